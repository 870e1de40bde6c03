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

// One context for the process: the texture cache keeps pictures from one benchmark to the next.
// The size is the game's headless window.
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
    return files.isFileExist(P004::kLayoutFile);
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
    stage.reset();
    stage.setFrameSize({float(kWidth), float(kHeight)});
    stage.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
    wearEverything();
    eng::AutoreleasePool pool;
    // The first build reads every picture and skeleton (what the loading scene does without a
    // preload); the timed ones find them cached.
    const double cold0 = threadCpuSeconds();
    const auto coldWall0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(P004::create());
    state.counters["first_build_ms"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - coldWall0).count() * 1e3;
    state.counters["first_build_cpu_ms"] = (threadCpuSeconds() - cold0) * 1e3;
    pool.drain();
    double cpu = 0.0;
    int64_t builds = 0;
    for (auto _ : state) {
        const double c0 = threadCpuSeconds();
        P004* phase = P004::create();
        cpu += threadCpuSeconds() - c0;
        if (!phase || !phase->getModel() || phase->getModel()->getSlotPictureFile("s").empty()) {
            state.SkipWithError("the dress-up phase was not built");
            break;
        }
        state.PauseTiming();
        pool.drain();
        state.ResumeTiming();
        ++builds;
    }
    state.counters["cpu_ms"] = builds ? cpu * 1e3 / double(builds) : 0.0;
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
    stage.reset();
    stage.setFrameSize({float(kWidth), float(kHeight)});
    stage.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
    stage.setSceneRenderer(&frames);
    wearEverything();
    P004::resetRunState();

    P004* phase = P004::create();
    if (!phase) {
        state.SkipWithError("the dress-up phase cannot be built");
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(phase);
    stage.runWithScene(scene);
    // The first frame draws every picture for the first time (without a preload, they are read
    // here).
    const auto first0 = std::chrono::steady_clock::now();
    stage.step(1.f / 60.f);
    benchmark::DoNotOptimize(eng::Renderer::getInstance().readPixels(0, 0, 1, 1));
    state.counters["first_frame_ms"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - first0).count() * 1e3;
    for (int i = 0; i < 120; ++i)
        stage.step(1.f / 60.f);
    // The busiest moment: the item bar in, both companions out, a sparkle of a change.
    phase->moveInThumbMenu(2);
    for (const char* name : {"dog", "qiqiu"})
        phase->getSceneJson()->getSubNode(name)->setVisible(true);
    for (int i = 0; i < 30; ++i)
        stage.step(1.f / 60.f);

    eng::Renderer& renderer = eng::Renderer::getInstance();
    double cpu = 0.0, wall = 0.0;
    int64_t count = 0;
    for (auto _ : state) {
        if (count % 60 == 0)
            MUtils::runActionParticle(phase->getSceneJson(), "particles/dressup_001.plist", {400.f, 765.f},
                                      900);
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
}
BENCHMARK(BM_DressUpFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
