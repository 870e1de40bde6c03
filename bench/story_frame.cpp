// The story's busiest frames.
//
// BM_StoryFrame: one frame of the real phase through the frame loop, drawn on headless GL in the
// game's 384 × 682 headless window. Arg 0, the hallway: both backgrounds, Mira, the three panels
// in and the dialogue box with a line and a name plate. Arg 1, the park: Kevin's skeleton
// animating beside Mira and the box with his line. Reported: main-thread CPU per frame (cpu_ms),
// the whole frame with the GL finished (frame_ms) and frames per second. Run with
// LP_NUM_THREADS=2 for the target machine; the resources come from SWEETDAYS_RESOURCES, else the
// build's own.
//
// BM_StoryBuild: building the phase (both layouts, the boy's skeleton, the skip button) with its
// pictures cached, as after the loading scene's preload.

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/utils/ZyUtils.h"
#include "game/MUtils.h"
#include "game/P009.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr int kWidth = 384;
constexpr int kHeight = 682;
eng::HeadlessGLContext* headlessContext() {
    static std::unique_ptr<eng::HeadlessGLContext> context = eng::HeadlessGLContext::create(kWidth, kHeight);
    if (context && !context->makeCurrent()) return nullptr;
    return context.get();
}

bool findResources() {
    eng::Files& files = eng::Files::getInstance();
    const char* env = std::getenv("SWEETDAYS_RESOURCES");
    files.addSearchPath(env ? env : SD_RESOURCES_DIR, false);
    return files.isFileExist(P009::kLayoutFile) && files.isFileExist(P009::kDialogueLayoutFile);
}

void setUpStage() {
    eng::Stage& stage = eng::Stage::getInstance();
    stage.reset();
    stage.setFrameSize({float(kWidth), float(kHeight)});
    stage.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
}

void stepSeconds(float seconds) {
    for (int i = 0; i < int(seconds * 60.f); ++i)
        eng::Stage::getInstance().step(1.f / 60.f);
}

/// The next line, as a tap on the box gives it (the one-a-second gate opened first).
void nextLine(P009* phase) {
    ZyUtils::s_canClickLastTimeMap.clear();
    phase->onDialogueClick();
}

void BM_StoryBuild(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    setUpStage();
    eng::AutoreleasePool pool;
    const double cold0 = threadCpuSeconds();
    benchmark::DoNotOptimize(P009::create());
    state.counters["first_build_cpu_ms"] = (threadCpuSeconds() - cold0) * 1e3;
    pool.drain();
    double cpu = 0.0;
    int64_t builds = 0;
    for (auto _ : state) {
        const double c0 = threadCpuSeconds();
        P009* phase = P009::create();
        cpu += threadCpuSeconds() - c0;
        if (!phase || !phase->getDialogueBox() || !phase->getBoy()) {
            state.SkipWithError("the story was not built");
            break;
        }
        state.PauseTiming();
        pool.drain();
        state.ResumeTiming();
        ++builds;
    }
    state.counters["cpu_ms"] = builds ? cpu * 1e3 / double(builds) : 0.0;
    eng::Stage::getInstance().reset();
    MUtils::resetForNewProcess();
}
BENCHMARK(BM_StoryBuild)->Unit(benchmark::kMillisecond);

void BM_StoryFrame(benchmark::State& state) {
    eng::HeadlessGLContext* context = headlessContext();
    if (!context || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::FrameRenderer frames(*context);
    setUpStage();
    eng::Stage& stage = eng::Stage::getInstance();
    stage.setSceneRenderer(&frames);
    P009* phase = P009::create();
    if (!phase) {
        state.SkipWithError("the story cannot be built");
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(phase);
    stage.runWithScene(scene);
    stage.step(1.f / 60.f);
    // The opening tapped away: the panels slide in and Mira's first line comes 4 s later.
    nextLine(phase);
    stepSeconds(4.5f);
    if (state.range(0) == 1) {
        nextLine(phase); // line 003
        nextLine(phase); // Kevin walks up
        stepSeconds(3.5f);
    }
    if (phase->getCurrentLine() != (state.range(0) == 1 ? "004" : "002")) {
        state.SkipWithError("the story did not reach its line");
        return;
    }

    eng::Renderer& renderer = eng::Renderer::getInstance();
    double cpu = 0.0, wall = 0.0;
    int64_t count = 0;
    for (auto _ : state) {
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        stage.step(1.f / 60.f);
        cpu += threadCpuSeconds() - c0;
        // Reading one pixel waits for the GL to finish the frame, so the time is the whole frame.
        benchmark::DoNotOptimize(renderer.readPixels(0, 0, 1, 1));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        eng::AutoreleasePool::current().drain();
        ++count;
    }
    state.counters["cpu_ms"] = count ? cpu * 1e3 / double(count) : 0.0;
    state.counters["frame_ms"] = count ? wall * 1e3 / double(count) : 0.0;
    state.counters["fps"] = wall > 0.0 ? double(count) / wall : 0.0;
    state.counters["draw_calls"] = renderer.getLastFrameStats().drawCalls;
    stage.reset();
    stage.setSceneRenderer(nullptr);
    renderer.resetGLState();
    eng::AutoreleasePool::current().drain();
    MUtils::resetForNewProcess();
}
// 240 frames (4 s of the story) keep the scene as it was set up: line 002 moves on after 5 s.
BENCHMARK(BM_StoryFrame)->ArgName("park")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(240);

} // namespace

BENCHMARK_MAIN();
