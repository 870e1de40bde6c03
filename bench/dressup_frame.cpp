// The dress-up shop's busiest moments.
//
// BM_SetDressInfo: dressing the cooked heroine skeleton in a full look (every category worn, so
// every slot of the tables gets its picture; the pictures are in the texture cache after the
// first round, as they are after the first dressing in a phase). Main-thread CPU per call.
//
// BM_DressUpFrame: one frame of the real phase (the cooked layout, Mira in a full look, Ellie,
// both companions shown and animating, the item bar in, a change sparkle playing) through the
// frame loop, drawn on headless GL in the game's 384 × 682 headless window. Reported: main-thread CPU per
// frame (cpu_ms), the whole frame with the GL finished (frame_ms) and frames per second. Run with
// LP_NUM_THREADS=2 for the target machine; the resources come from SWEETDAYS_RESOURCES, else the
// build's own.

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
#include "game/MUtils.h"
#include "game/P004.h"

#include "place_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace placebench;

bool findResources() {
    return placebench::findResources({P004::kLayoutFile});
}

void wearEverything() {
    MUtils::initModelInfos();
    MModelInfo* look = MUtils::getModelInfo();
    look->hair = "005";
    look->dress.clear();
    look->waist = "015";
    look->pants = "010";
    look->shoe = "004";
    look->tiara = "016";
    look->necklace = "002";
    look->earings = "009";
    look->bracelet = "008";
    look->prop = "007";
}

void BM_SetDressInfo(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::AutoreleasePool pool;
    ZySkeletonAnimation* model =
        ZySkeletonAnimation::createWithFile("game/spine/mira/mira.json", "game/spine/mira/mira.atlas");
    if (!model) {
        state.SkipWithError("the heroine skeleton cannot be read");
        return;
    }
    model->retain();
    wearEverything();
    const bool dress = state.range(0) != 0;
    if (dress) {
        // A gown with every dress layer instead of the top and bottom.
        MUtils::getModelInfo()->dress = "015";
        MUtils::getModelInfo()->waist.clear();
        MUtils::getModelInfo()->pants.clear();
    }
    MUtils::setDressInfo(model);
    double cpu = 0.0;
    int64_t calls = 0;
    for (auto _ : state) {
        const double c0 = threadCpuSeconds();
        MUtils::setDressInfo(model);
        cpu += threadCpuSeconds() - c0;
        ++calls;
    }
    state.counters["cpu_us"] = calls ? cpu * 1e6 / double(calls) : 0.0;
    model->release();
    MUtils::resetForNewProcess();
}
BENCHMARK(BM_SetDressInfo)->ArgName("gown")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The made-up face kept on the skeleton every frame: putting the picture in again each frame
// (always 1) against putting it in only when the slot no longer shows it (always 0, the game's).
void BM_RefreshFace(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::AutoreleasePool pool;
    ZySkeletonAnimation* model =
        ZySkeletonAnimation::createWithFile("game/spine/mira/mira.json", "game/spine/mira/mira.atlas");
    if (!model) {
        state.SkipWithError("the heroine skeleton cannot be read");
        return;
    }
    model->retain();
    const bool always = state.range(0) != 0;
    const std::string face = "game/04_dressUp/thumb/hair/001.png"; // any cooked picture stands in
    for (auto _ : state) {
        if (always || model->getSlotPictureFile("face") != face) model->setSlotTexture("face", face);
        if (always || model->getSlotPictureFile("yanying") != MUtils::kNoPicture)
            model->setSlotTexture("yanying", MUtils::kNoPicture);
    }
    model->release();
}
BENCHMARK(BM_RefreshFace)->ArgName("always")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Building the phase as the loading scene does (layout, skeletons, the heroine dressed, buttons,
// love meter) with its pictures and skeletons already cached by the preload; the phase change
// must do its work in well under 500 ms.
void BM_DressUpBuild(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::Stage& stage = eng::Stage::getInstance();
    setUpStage();
    wearEverything();
    eng::AutoreleasePool pool;
    // The first build reads every picture and skeleton (what the loading scene does without a
    // preload); the timed ones find them cached.
    const Stopwatch cold;
    benchmark::DoNotOptimize(P004::create());
    state.counters["first_build_ms"] = cold.wallMs();
    state.counters["first_build_cpu_ms"] = cold.cpuMs();
    pool.drain();
    measureBuilds(state, pool, "the dress-up phase was not built", [] {
        P004* phase = P004::create();
        return !phase || !phase->getModel() || phase->getModel()->getSlotPictureFile("s").empty() ? nullptr
                                                                                                  : phase;
    });
    stage.reset();
    MUtils::resetForNewProcess();
}
BENCHMARK(BM_DressUpBuild)->Unit(benchmark::kMillisecond);

void BM_DressUpFrame(benchmark::State& state) {
    eng::HeadlessGLContext* context = headlessContext();
    if (!context || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::FrameRenderer frames(*context);
    eng::Stage& stage = eng::Stage::getInstance();
    setUpStage();
    stage.setSceneRenderer(&frames);
    wearEverything();
    P004::resetRunState();

    P004* phase = P004::create();
    if (!phase) {
        state.SkipWithError("the dress-up phase cannot be built");
        return;
    }
    // The first frame draws every picture for the first time (without a preload, they are read
    // here).
    enterPlace(state, phase);
    for (int i = 0; i < 120; ++i)
        stage.step(1.f / 60.f);
    // The busiest moment: the item bar in, both companions out, a sparkle of a change.
    phase->moveInThumbMenu(2);
    for (const char* name : {"dog", "qiqiu"})
        phase->getSceneJson()->getSubNode(name)->setVisible(true);
    for (int i = 0; i < 30; ++i)
        stage.step(1.f / 60.f);

    FrameMeter meter;
    for (auto _ : state) {
        if (meter.frames() % 60 == 0)
            MUtils::runActionParticle(phase->getSceneJson(), "particles/dressup_001.plist", {400.f, 765.f},
                                      900);
        meter.measureStep();
    }
    meter.report(state);
    finishFrames();
}
BENCHMARK(BM_DressUpFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
