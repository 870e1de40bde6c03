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

#include "place_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace placebench;

bool findResources() {
    return placebench::findResources({P001::kLayoutFile});
}

void BM_HomeFrame(benchmark::State& state) {
    eng::HeadlessGLContext* context = headlessContext();
    if (!context || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::FrameRenderer frames(*context);
    eng::Stage& stage = eng::Stage::getInstance();
    setUpStage();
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

    FrameMeter meter;
    for (auto _ : state) {
        if (burst && meter.frames() % 60 == 0)
            ZyUtils::playParticle(P001::kPlayParticle, phase->getPlayButton(), 10, true, true);
        meter.measureStep();
    }
    meter.report(state);
    finishFrames();
    P001::setFirstRun(true);
}
BENCHMARK(BM_HomeFrame)->ArgName("burst")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildHome(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::Stage& stage = eng::Stage::getInstance();
    setUpStage();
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
