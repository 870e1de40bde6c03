// The map's busiest moments.
//
// BM_MapBuild: building the map as the loading scene does (the town layout with its ten
// skeletons, Mira dressed, the buttons moved to the UI layers, the love meter), first with nothing
// cached, then with its pictures and skeletons cached as the preload leaves them. The phase change
// must do its work in well under 500 ms.
//
// BM_MapFrame: one frame of the real map through the frame loop, drawn on headless GL in the
// game's 384 x 682 headless window. Case 0 ("town"): the town scrolling under the finger across
// two of its screens, every on-screen building idling, Mira with a thought, Kevin, the reward box
// flying into the diary with its particles, the love meter. Case 1 ("diary"): the diary open over
// the town, its gift box jumping open with its particles and the gift flying onto the page.
// Reported: main-thread CPU per frame (cpu_ms), the whole frame with the GL finished (frame_ms) and
// frames per second. Run with LP_NUM_THREADS=2 for the target machine; the resources come from
// SWEETDAYS_RESOURCES, else the build's own.

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "game/MLove.h"
#include "game/MUtils.h"
#include "game/P008.h"

#include "place_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

using namespace placebench;

bool findResources() {
    return placebench::findResources({P008::kLayoutFile});
}

/// Settings in a folder of the benchmark's own, so no player's data is touched.
void useOwnSettings() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "sweetdays-bench-map";
    std::filesystem::create_directories(folder);
    eng::SettingsStore::getInstance().setFilePath((folder / "settings.xml").string());
}

void BM_MapBuild(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    useOwnSettings();
    setUpStage();
    MUtils::initModelInfos();
    P008::resetRunState();
    eng::AutoreleasePool pool;
    // The benchmark runs this function more than once; only its first build in the process reads
    // every picture and skeleton, so that one is kept for the report.
    static double s_coldWallMs = -1.0, s_coldCpuMs = -1.0;
    const double cold0 = threadCpuSeconds();
    const auto coldWall0 = std::chrono::steady_clock::now();
    P008* first = P008::create();
    if (s_coldWallMs < 0.0) {
        s_coldWallMs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - coldWall0).count() * 1e3;
        s_coldCpuMs = (threadCpuSeconds() - cold0) * 1e3;
    }
    state.counters["first_build_ms"] = s_coldWallMs;
    state.counters["first_build_cpu_ms"] = s_coldCpuMs;
    if (!first) {
        state.SkipWithError("the map cannot be built");
        return;
    }
    first->cleanup();
    pool.drain();
    measureBuilds(
        state, pool, "the map was not built",
        [] {
            P008* phase = P008::create();
            return !phase || !phase->getGirl() ? nullptr : phase;
        },
        [](P008* phase) { phase->cleanup(); });
    eng::Stage::getInstance().reset();
    MUtils::resetForNewProcess();
}
BENCHMARK(BM_MapBuild)->Unit(benchmark::kMillisecond);

void BM_MapFrame(benchmark::State& state) {
    eng::HeadlessGLContext* context = headlessContext();
    if (!context || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    const bool diary = state.range(0) != 0;
    useOwnSettings();
    eng::FrameRenderer frames(*context);
    setUpStage();
    eng::Stage& stage = eng::Stage::getInstance();
    stage.setSceneRenderer(&frames);
    MUtils::initModelInfos();
    P008::resetRunState();
    P008::setFirstVisit(false);
    P008::setLastMapPosX(-400.f);
    eng::SettingsStore::getInstance().setIntegerForKey(MLove::kGradeKey, 30);
    // Gifts waiting: the box stands by in the diary, and each opening brings the next.
    for (int level : {1, 2, 3, 5, 8, 12, 15, 20, 25})
        MUtils::addGradeGift(level);

    P008* phase = P008::create();
    if (!phase) {
        state.SkipWithError("the map cannot be built");
        return;
    }
    enterPlace(state, phase);
    for (int i = 0; i < 60; ++i)
        stage.step(1.f / 60.f);
    if (diary) {
        phase->showDiary();
        for (int i = 0; i < 60; ++i)
            stage.step(1.f / 60.f);
    }

    ZyLayerJson* town = phase->getSceneJson();
    FrameMeter meter;
    for (auto _ : state) {
        if (diary) {
            // A box opening every two seconds: the jump, its burst, the gift flying to its place.
            if (meter.frames() % 120 == 0 && phase->getDiary()) {
                ZySkeletonAnimation* box = phase->getDiary()->getSubSkeleton("ani_box");
                if (box && box->isEnabled()) {
                    phase->onBoxClick(box);
                } else {
                    for (int level : {1, 2, 3, 5, 8, 12, 15, 20, 25})
                        MUtils::addGradeGift(level);
                }
            }
        } else {
            // The town swept back and forth across two screens, as under a finger.
            const float t = float(meter.frames() % 240) / 240.f;
            town->setPositionX(-1100.f + 1400.f * (t < 0.5f ? 2.f * t : 2.f - 2.f * t));
            if (meter.frames() % 180 == 0) phase->flyRewardBox();
            if (meter.frames() % 120 == 0) phase->showBubbleTip();
            if (meter.frames() % 60 == 0) phase->playBuildingIdle();
        }
        meter.measureStep();
    }
    meter.report(state);
    finishFrames();
}
BENCHMARK(BM_MapFrame)->ArgName("diary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
