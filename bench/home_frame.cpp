// The home page's busiest moments.
//
// BM_HomeFrame: one frame of the real home page through the frame loop, drawn on headless GL in
// the game's 384 × 682 headless window: the title skeleton idling, the play button breathing, and
// (burst 1) the play button's heart burst going off every second on top. Reported: main-thread
// CPU per frame (cpu_ms), the whole frame with the GL finished (frame_ms) and frames per second.
// Run with LP_NUM_THREADS=2 for the target machine; the resources come from SWEETDAYS_RESOURCES,
// else the build's own.
//
// BM_BuildHome: building the home page as the loading scene does (the layout, the title skeleton,
// the toolbar), with its pictures in the caches as after the preload. Main-thread CPU per build.

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/ZyUtils.h"
#include "game/MUtils.h"
#include "game/P001.h"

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
    return files.isFileExist(P001::kLayoutFile);
}

void BM_HomeFrame(benchmark::State& state) {
    eng::HeadlessGLContext* context = headlessContext();
    if (!context || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::FrameRenderer frames(*context);
    eng::Stage& stage = eng::Stage::getInstance();
    stage.reset();
    stage.setFrameSize({float(kWidth), float(kHeight)});
    stage.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
    stage.setSceneRenderer(&frames);
    P001::setFirstRun(false);

    auto* phase = dynamic_cast<P001*>(P001::createSceneNode(nullptr));
    if (!phase) {
        state.SkipWithError("the home page cannot be built");
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(phase);
    stage.runWithScene(scene);
    // Past the intro: the title idles and the play button breathes.
    for (int i = 0; i < 120; ++i)
        stage.step(1.f / 60.f);
    const bool burst = state.range(0) != 0;

    eng::Renderer& renderer = eng::Renderer::getInstance();
    double cpu = 0.0, wall = 0.0;
    int64_t count = 0;
    for (auto _ : state) {
        if (burst && count % 60 == 0)
            ZyUtils::playParticle(P001::kPlayParticle, phase->getPlayButton(), 10, true, true);
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        stage.step(1.f / 60.f);
        cpu += threadCpuSeconds() - c0;
        // Reading one pixel waits for the GL to finish the frame, so the time is the whole frame.
        eng::Image* pixel = renderer.readPixels(0, 0, 1, 1);
        benchmark::DoNotOptimize(pixel);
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
    P001::setFirstRun(true);
}
BENCHMARK(BM_HomeFrame)->ArgName("burst")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildHome(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::Stage& stage = eng::Stage::getInstance();
    stage.reset();
    stage.setFrameSize({float(kWidth), float(kHeight)});
    stage.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
    P001::setFirstRun(false);
    double cpu = 0.0;
    int64_t count = 0;
    for (auto _ : state) {
        const double c0 = threadCpuSeconds();
        eng::Node* phase = P001::createSceneNode(nullptr);
        cpu += threadCpuSeconds() - c0;
        if (!phase) {
            state.SkipWithError("the home page cannot be built");
            break;
        }
        benchmark::DoNotOptimize(phase);
        eng::AutoreleasePool::current().drain();
        ++count;
    }
    state.counters["cpu_ms"] = count ? cpu * 1e3 / double(count) : 0.0;
    stage.reset();
    MUtils::resetForNewProcess();
    P001::setFirstRun(true);
}
BENCHMARK(BM_BuildHome)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
