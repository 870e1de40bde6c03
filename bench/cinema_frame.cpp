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
    return files.isFileExist(P005::kLayoutFile) && files.isFileExist(P005::kCounterFile);
}

void setUpStage() {
    eng::Stage& stage = eng::Stage::getInstance();
    stage.reset();
    stage.setFrameSize({float(kWidth), float(kHeight)});
    stage.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
}

void steps(int frames) {
    for (int i = 0; i < frames; ++i)
        eng::Stage::getInstance().step(1.f / 60.f);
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
    const double cold0 = threadCpuSeconds();
    const auto coldWall0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(P005::create());
    state.counters["first_build_ms"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - coldWall0).count() * 1e3;
    state.counters["first_build_cpu_ms"] = (threadCpuSeconds() - cold0) * 1e3;
    pool.drain();
    double cpu = 0.0;
    int64_t builds = 0;
    for (auto _ : state) {
        const double c0 = threadCpuSeconds();
        P005* phase = P005::create();
        cpu += threadCpuSeconds() - c0;
        if (!phase || !phase->getSceneJson()) {
            state.SkipWithError("the cinema was not built");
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
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(phase);
    stage.runWithScene(scene);
    // The first frame draws every picture of the hall for the first time (without a preload,
    // they are read here).
    const auto first0 = std::chrono::steady_clock::now();
    stage.step(1.f / 60.f);
    benchmark::DoNotOptimize(eng::Renderer::getInstance().readPixels(0, 0, 1, 1));
    state.counters["first_frame_ms"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - first0).count() * 1e3;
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
            if (ZySkeletonAnimation* eater = hall->getSubSkeleton(name)) eater->playAnimation("aniEat", true, 0);
    } else if (machine) {
        machine->playAnimation("aniPopcorn02_2", true, 1);
        machine->setSlotOpacity("03", 255);
        machine->setSlotOpacity("04", 0);
    }
    if (served != phase->isServed() || (!served && !phase->getCounter())) {
        state.SkipWithError("the moment was not reached");
        return;
    }

    eng::Renderer& renderer = eng::Renderer::getInstance();
    double cpu = 0.0, wall = 0.0;
    int64_t count = 0;
    for (auto _ : state) {
        if (count % 60 == 0) {
            if (served)
                MUtils::runActionParticle(hall, "particles/show_007.plist", {220.f, 580.f}, 900);
            else
                MUtils::runActionParticle(counter, "particles/show_004.plist", {350.f, 540.f}, 900);
        }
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
BENCHMARK(BM_CinemaFrame)->ArgName("served")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
