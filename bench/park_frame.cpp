// The park date's busiest moments.
//
// BM_ParkBuild: building the phase as the loading scene does (layout, both people with Mira
// dressed, buttons, speech frames, love meter) with its pictures and skeletons cached by the
// preload; the phase change must do its work in well under 500 ms.
//
// BM_ParkStall: one frame with the flower stall up: its ten flower and two paper skeletons
// swaying, the kind bar, a colour's sparkle burst every second, the park under the dialog.
//
// BM_ParkHandOver: one frame of the gift: the bouquet (twelve skeletons) flying to Kevin and on to
// Mira, both companions out, the big heart looping, the rising hearts and both petal emitters,
// started again every 5 s. Both frame benchmarks go through the real frame loop on headless GL in
// the game's 384 × 682 headless window and report main-thread CPU per frame (cpu_ms), the whole
// frame with the GL finished (frame_ms) and frames per second. Run with LP_NUM_THREADS=2 for the
// target machine; the resources come from SWEETDAYS_RESOURCES, else the build's own.

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "game/MUtils.h"
#include "game/P007.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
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
    return files.isFileExist(P007::kLayoutFile);
}

void setUpStage() {
    eng::Stage& stage = eng::Stage::getInstance();
    stage.reset();
    stage.setFrameSize({float(kWidth), float(kHeight)});
    stage.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
    MUtils::initModelInfos();
    MUtils::getModelInfo()->prop = "008"; // the dog: a companion out with them
}

/// Picks the third colour of every flower kind and the paper (each plays its sparkle).
void pickColours(P007* phase) {
    ZyLayerJson* stall = phase->getStall();
    if (!stall) return;
    for (const char* layer :
         {"flowerItem001", "flowerItem002", "flowerItem003", "flowerItem004", "flowerItem005"})
        if (ZyLayer* colours = stall->getSubLayer(layer))
            phase->onFlowerItemClick(colours->getChildByName("chrysanthemum003"));
    if (ZyLayer* papers = stall->getSubLayer("paperItem006"))
        phase->onFlowerItemClick(papers->getChildByName("paper003"));
}

void BM_ParkBuild(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    setUpStage();
    eng::AutoreleasePool pool;
    const double cold0 = threadCpuSeconds();
    const auto coldWall0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(P007::create());
    state.counters["first_build_ms"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - coldWall0).count() * 1e3;
    state.counters["first_build_cpu_ms"] = (threadCpuSeconds() - cold0) * 1e3;
    pool.drain();
    double cpu = 0.0;
    int64_t builds = 0;
    for (auto _ : state) {
        const double c0 = threadCpuSeconds();
        P007* phase = P007::create();
        cpu += threadCpuSeconds() - c0;
        if (!phase || !phase->getGirl() || !phase->getBoy()) {
            state.SkipWithError("the park was not built");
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
BENCHMARK(BM_ParkBuild)->Unit(benchmark::kMillisecond);

/// Frames of the running park, `everyFrame(phase, frame)` called before each one is timed.
void measureFrames(benchmark::State& state, const std::function<void(P007*)>& prepare,
                   const std::function<void(P007*, int64_t)>& everyFrame) {
    eng::HeadlessGLContext* context = headlessContext();
    if (!context || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::FrameRenderer frames(*context);
    eng::Stage& stage = eng::Stage::getInstance();
    setUpStage();
    stage.setSceneRenderer(&frames);
    P007* phase = P007::create();
    if (!phase) {
        state.SkipWithError("the park cannot be built");
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(phase);
    stage.runWithScene(scene);
    for (int i = 0; i < 240; ++i)
        stage.step(1.f / 60.f);
    prepare(phase);
    for (int i = 0; i < 60; ++i)
        stage.step(1.f / 60.f);

    eng::Renderer& renderer = eng::Renderer::getInstance();
    double cpu = 0.0, wall = 0.0;
    int64_t count = 0;
    for (auto _ : state) {
        everyFrame(phase, count);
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

void BM_ParkStall(benchmark::State& state) {
    measureFrames(
        state, [](P007* phase) { phase->showFlowerDialog(); },
        [](P007* phase, int64_t frame) {
            if (frame % 60 == 0) pickColours(phase);
        });
}
BENCHMARK(BM_ParkStall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ParkHandOver(benchmark::State& state) {
    auto give = [](P007* phase) {
        if (!phase->getStallDialog()) phase->showFlowerDialog();
        pickColours(phase);
        phase->onCloseClick();
        phase->onEffectClick(phase->getSpot(2));
        phase->onEffectClick(phase->getSpot(3));
    };
    measureFrames(state, give, [give](P007* phase, int64_t frame) {
        if (frame % 300 == 299) give(phase);
    });
}
BENCHMARK(BM_ParkHandOver)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
