// The coffee shop's busiest moments.
//
// BM_CoffeeBuild: building the phase as the loading scene does (the café layout, Mira dressed,
// Kevin, the buttons, the love meter) with its pictures and skeletons cached. Main-thread CPU.
//
// BM_CoffeeFrame: one frame of the real phase with the juice bar open over the café, in the
// middle of the pour: the juicer pouring, the glass filling, the couple moving behind the dialog's
// mask and a sparkle every second, drawn on headless GL in the game's 384 x 682 headless window.
// Reported: main-thread CPU per frame (cpu_ms), the whole frame with the GL finished (frame_ms)
// and frames per second. Run with LP_NUM_THREADS=2 for the target machine; the resources come
// from SWEETDAYS_RESOURCES, else the build's own.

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
#include "framework/nodes/ZySprite.h"
#include "game/MUtils.h"
#include "game/P006.h"

#include "place_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace placebench;

bool findResources() {
    return placebench::findResources({P006::kLayoutFile});
}

void BM_CoffeeBuild(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::Stage& stage = eng::Stage::getInstance();
    setUpStage();
    MUtils::initModelInfos();
    eng::AutoreleasePool pool;
    const Stopwatch cold;
    benchmark::DoNotOptimize(P006::create());
    state.counters["first_build_ms"] = cold.wallMs();
    pool.drain();
    measureBuilds(state, pool, "the coffee shop was not built", [] {
        P006* phase = P006::create();
        return !phase || !phase->getGirl() || !phase->getSign() ? nullptr : phase;
    });
    stage.reset();
    MUtils::resetForNewProcess();
}
BENCHMARK(BM_CoffeeBuild)->Unit(benchmark::kMillisecond);

void BM_CoffeeFrame(benchmark::State& state) {
    eng::HeadlessGLContext* context = headlessContext();
    if (!context || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::FrameRenderer frames(*context);
    eng::Stage& stage = eng::Stage::getInstance();
    setUpStage();
    stage.setSceneRenderer(&frames);
    MUtils::initModelInfos();

    P006* phase = P006::create();
    if (!phase) {
        state.SkipWithError("the coffee shop cannot be built");
        return;
    }
    enterPlace(state, phase);
    phase->showJuiceDialog();
    for (int i = 0; i < 90; ++i)
        stage.step(1.f / 60.f);
    ZyLayerJson* dialog = phase->getDialogLayout();
    ZySkeletonAnimation* juicer = dialog ? dialog->getSubSkeleton("juicerAni") : nullptr;
    ZySkeletonAnimation* glass = dialog ? dialog->getSubSkeleton("juice003Ani") : nullptr;
    ZySkeletonAnimation* back = dialog ? dialog->getSubSkeleton("juice003BackAni") : nullptr;
    if (!juicer || !glass || !back) {
        state.SkipWithError("the juice bar cannot be opened");
        return;
    }
    // The pour, over and over: the juicer in the recipe's juice, the glass filling.
    juicer->setSkin("juice02");
    juicer->playAnimation("aniFruitJuice2", true, 0);
    glass->setVisible(true);
    back->setVisible(true);
    glass->setSkin("02");
    glass->playAnimation("aniJuice02", true, 0);
    for (int i = 0; i < 30; ++i)
        stage.step(1.f / 60.f);

    FrameMeter meter;
    for (auto _ : state) {
        if (meter.frames() % 60 == 0)
            MUtils::runActionParticle(dialog, "particles/show_004.plist", {300.f, 640.f}, 1000);
        meter.measureStep();
    }
    meter.report(state);
    finishFrames();
}
BENCHMARK(BM_CoffeeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
