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
    return files.isFileExist(P006::kLayoutFile);
}

void BM_CoffeeBuild(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::Stage& stage = eng::Stage::getInstance();
    stage.reset();
    stage.setFrameSize({float(kWidth), float(kHeight)});
    stage.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
    MUtils::initModelInfos();
    eng::AutoreleasePool pool;
    const auto coldWall0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(P006::create());
    state.counters["first_build_ms"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - coldWall0).count() * 1e3;
    pool.drain();
    double cpu = 0.0;
    int64_t builds = 0;
    for (auto _ : state) {
        const double c0 = threadCpuSeconds();
        P006* phase = P006::create();
        cpu += threadCpuSeconds() - c0;
        if (!phase || !phase->getGirl() || !phase->getSign()) {
            state.SkipWithError("the coffee shop was not built");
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
BENCHMARK(BM_CoffeeBuild)->Unit(benchmark::kMillisecond);

void BM_CoffeeFrame(benchmark::State& state) {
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
    MUtils::initModelInfos();

    P006* phase = P006::create();
    if (!phase) {
        state.SkipWithError("the coffee shop cannot be built");
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(phase);
    stage.runWithScene(scene);
    const auto first0 = std::chrono::steady_clock::now();
    stage.step(1.f / 60.f);
    benchmark::DoNotOptimize(eng::Renderer::getInstance().readPixels(0, 0, 1, 1));
    state.counters["first_frame_ms"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - first0).count() * 1e3;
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

    eng::Renderer& renderer = eng::Renderer::getInstance();
    double cpu = 0.0, wall = 0.0;
    int64_t count = 0;
    for (auto _ : state) {
        if (count % 60 == 0)
            MUtils::runActionParticle(dialog, "particles/show_004.plist", {300.f, 640.f}, 1000);
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        stage.step(1.f / 60.f);
        cpu += threadCpuSeconds() - c0;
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
BENCHMARK(BM_CoffeeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
