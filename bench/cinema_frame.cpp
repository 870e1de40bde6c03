// The cinema date's busiest moments.
//
// BM_CinemaBuild: building the phase as the loading scene does (the hall layout, the dressed
// heroine, Kevin, buttons, love meter) with its pictures and skeletons cached by the preload;
// the phase change must do its work in well under 500 ms.
//
// BM_CinemaFrame: one frame of the real phase through the frame loop, drawn on headless GL in the
// game's 384 × 682 headless window, at two moments: 0, the snack counter up over the hall (the
// modal mask, the counter's full-size panel, the popcorn machine popping, a burst of stars every
// second, the couple sitting behind); 1, the order served (every snack on the ledge, the feeding
// hint's hands moving, both of them eating and a sparkle every second). Reported: main-thread
// CPU per frame (cpu_ms), the whole frame with the GL finished (frame_ms) and frames per second.
// Run with LP_NUM_THREADS=2 for the target machine; the resources come from SWEETDAYS_RESOURCES,
// else the build's own.

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MUtils.h"
#include "game/P005.h"

#include "place_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace placebench;

bool findResources() {
    return placebench::findResources({P005::kLayoutFile, P005::kCounterFile});
}

eng::Node* firstCard(ZyLayerJson* counter, const char* bar) {
    ZyScrollLayer* layer = counter->getSubScrollLayer(bar);
    return layer && layer->getItem(1) ? layer->getItem(1)->getContentNode() : nullptr;
}

void BM_CinemaBuild(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    setUpStage();
    MUtils::initModelInfos();
    eng::AutoreleasePool pool;
    const Stopwatch cold;
    benchmark::DoNotOptimize(P005::create());
    state.counters["first_build_ms"] = cold.wallMs();
    state.counters["first_build_cpu_ms"] = cold.cpuMs();
    pool.drain();
    measureBuilds(state, pool, "the cinema was not built", [] {
        P005* phase = P005::create();
        return !phase || !phase->getSceneJson() ? nullptr : phase;
    });
    eng::Stage::getInstance().reset();
    MUtils::resetForNewProcess();
}
BENCHMARK(BM_CinemaBuild)->Unit(benchmark::kMillisecond);

void BM_CinemaFrame(benchmark::State& state) {
    eng::HeadlessGLContext* context = headlessContext();
    if (!context || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    const bool served = state.range(0) != 0;
    eng::FrameRenderer frames(*context);
    setUpStage();
    eng::Stage& stage = eng::Stage::getInstance();
    stage.setSceneRenderer(&frames);
    MUtils::initModelInfos();
    P005::resetRunState();

    P005* phase = P005::create();
    if (!phase) {
        state.SkipWithError("the cinema cannot be built");
        return;
    }
    // The first frame draws every picture of the hall for the first time (without a preload,
    // they are read here).
    enterPlace(state, phase);
    steps(1);
    if (!phase->getCounter()) phase->showPopcornDialog();
    steps(60);
    ZyLayerJson* counter = phase->getCounter();
    if (!counter) {
        state.SkipWithError("the counter did not open");
        return;
    }
    // The lever, the boxes sliding in, the popping, the box designs.
    phase->onMachineClick();
    steps(150);
    phase->onMachine005Click();
    steps(200);
    ZySkeletonAnimation* machine = counter->getSubSkeleton("ani_machine");
    ZyLayerJson* hall = phase->getSceneJson();
    if (served) {
        for (const char* bar : {"cupScrollView", "dessertScrollView", "drinkScrollView"}) {
            phase->onScrollItemClick(firstCard(counter, bar));
            phase->onNextClick();
            steps(30);
        }
        steps(240); // the counter closes and the level-up card comes and goes
        for (const char* name : {"ani_girl", "ani_boy"})
            if (ZySkeletonAnimation* eater = hall->getSubSkeleton(name))
                eater->playAnimation("aniEat", true, 0);
    } else if (machine) {
        machine->playAnimation("aniPopcorn02_2", true, 1);
        machine->setSlotOpacity("03", 255);
        machine->setSlotOpacity("04", 0);
    }
    if (served != phase->isServed() || (!served && !phase->getCounter())) {
        state.SkipWithError("the moment was not reached");
        return;
    }

    FrameMeter meter;
    for (auto _ : state) {
        if (meter.frames() % 60 == 0) {
            if (served)
                MUtils::runActionParticle(hall, "particles/show_007.plist", {220.f, 580.f}, 900);
            else
                MUtils::runActionParticle(counter, "particles/show_004.plist", {350.f, 540.f}, 900);
        }
        meter.measureStep();
    }
    meter.report(state);
    finishFrames();
}
BENCHMARK(BM_CinemaFrame)->ArgName("served")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
