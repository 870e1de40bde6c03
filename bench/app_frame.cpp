// One frame of the engine demo scene (three sprites with actions, two particle systems, three
// labels) through the real frame loop: update only (with the particles alive in the scene), and
// update plus drawing on headless GL (wall time, the GL work finished inside each frame).
#include "bench/demo/EngineDemo.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void startDemo(eng::EngineDemo& demo) {
    eng::Stage& director = eng::Stage::getInstance();
    director.reset();
    if (!demo.onLaunched()) std::abort();
    for (int i = 0; i < 120; ++i)
        director.step(1.f / 60.f); // let the sparkles fill up
}

/// Particles alive under `node`, the node included.
int liveParticles(const eng::Node* node) {
    if (!node) return 0;
    int count = 0;
    if (const auto* system = dynamic_cast<const eng::ParticleSystem*>(node))
        count += system->getParticleCount();
    for (const eng::Node* child : node->getChildren())
        count += liveParticles(child);
    return count;
}

void BM_DemoFrameUpdate(benchmark::State& state) {
    eng::Stage& director = eng::Stage::getInstance();
    director.setSceneRenderer(nullptr);
    eng::EngineDemo demo;
    // Labels and pictures need a context even when nothing is drawn.
    auto context = eng::HeadlessGLContext::create(384, 682);
    if (!context) {
        state.SkipWithError("no headless GL");
        return;
    }
    director.setFrameSize({384.f, 682.f});
    startDemo(demo);
    for (auto _ : state)
        director.step(1.f / 60.f);
    // What the frames had to move: the sparkles alive when they ended.
    state.counters["live_particles"] = liveParticles(director.getRunningScene());
    director.reset();
}
BENCHMARK(BM_DemoFrameUpdate);

void BM_DemoFrameDrawn(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 1363 / 768;
    auto context = eng::HeadlessGLContext::create(width, height);
    if (!context) {
        state.SkipWithError("no headless GL");
        return;
    }
    eng::FrameRenderer frames(*context);
    eng::Stage& director = eng::Stage::getInstance();
    director.setFrameSize({float(width), float(height)});
    director.setSceneRenderer(&frames);
    eng::EngineDemo demo;
    startDemo(demo);
    eng::Renderer& renderer = eng::Renderer::getInstance();
    for (auto _ : state) {
        director.step(1.f / 60.f);
        // Reading one pixel waits for the GL to finish the frame, so the time is the whole frame.
        eng::Image* pixel = renderer.readPixels(0, 0, 1, 1);
        benchmark::DoNotOptimize(pixel);
        eng::AutoreleasePool::current().drain();
    }
    state.counters["draw_calls"] = renderer.getLastFrameStats().drawCalls;
    director.reset();
    director.setSceneRenderer(nullptr);
    renderer.resetGLState();
}
BENCHMARK(BM_DemoFrameDrawn)->Arg(384)->Arg(768)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
