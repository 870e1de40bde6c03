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

#include "place_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace placebench;

bool findResources() {
    return placebench::findResources({P009::kLayoutFile, P009::kDialogueLayoutFile});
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
    const Stopwatch cold;
    benchmark::DoNotOptimize(P009::create());
    state.counters["first_build_cpu_ms"] = cold.cpuMs();
    pool.drain();
    measureBuilds(state, pool, "the story was not built", [] {
        P009* phase = P009::create();
        return !phase || !phase->getDialogueBox() || !phase->getBoy() ? nullptr : phase;
    });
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

    FrameMeter meter;
    for (auto _ : state) {
        meter.measureStep();
    }
    meter.report(state);
    finishFrames();
}
// 240 frames (4 s of the story) keep the scene as it was set up: line 002 moves on after 5 s.
BENCHMARK(BM_StoryFrame)->ArgName("park")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(240);

} // namespace

BENCHMARK_MAIN();
