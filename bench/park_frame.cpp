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

#include "place_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

namespace {

using namespace placebench;

bool findResources() {
    return placebench::findResources({P007::kLayoutFile});
}

/// The design stage, Mira's look with the dog along: a companion out with them.
void setUpParkStage() {
    placebench::setUpStage();
    MUtils::initModelInfos();
    MUtils::getModelInfo()->prop = "008";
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
    setUpParkStage();
    eng::AutoreleasePool pool;
    const Stopwatch cold;
    benchmark::DoNotOptimize(P007::create());
    state.counters["first_build_ms"] = cold.wallMs();
    state.counters["first_build_cpu_ms"] = cold.cpuMs();
    pool.drain();
    measureBuilds(state, pool, "the park was not built", [] {
        P007* phase = P007::create();
        return !phase || !phase->getGirl() || !phase->getBoy() ? nullptr : phase;
    });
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
    setUpParkStage();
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

    FrameMeter meter;
    for (auto _ : state) {
        everyFrame(phase, meter.frames());
        meter.measureStep();
    }
    meter.report(state);
    finishFrames();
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
