// Per-frame cost of particle effects: the simulation step of a full 2,000-particle emitter (the
// pool size of the real "sun" effect), and the same emitter drawn (quads built and queued, drawn
// headless in one batch, and the GL work finished inside each iteration: wall time). Reported per
// particle so effects of other sizes can be budgeted.

#include "engine/base/AutoreleasePool.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.f / 60.f;
// The real sample files are the tests' (tests/data/realdata); $SD_REALDATA points elsewhere.
std::string realData() {
    if (const char* dir = std::getenv("SD_REALDATA")) return std::string(dir) + "/";
    return SD_TEST_DATA_DIR "/realdata/";
}
const std::string kSun = realData() + "particles/zame-haxe-particles/sun.plist";

eng::ParticleSystem* makeFullSystem() {
    eng::ParticleSystem* system = eng::ParticleSystem::create(kSun);
    if (!system) return nullptr;
    system->retain();
    system->setPosition(384.f, 680.f);
    system->setRandomSeed(1);
    // Warm up until the pool is full and emission and deaths balance.
    for (int i = 0; i < 120; ++i)
        system->update(kFrame);
    return system;
}

void setCounters(benchmark::State& state, int particles) {
    state.counters["particles"] = particles;
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * particles,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParticleUpdate(benchmark::State& state) {
    eng::AutoreleasePool pool;
    eng::ParticleSystem* system = makeFullSystem();
    if (!system) {
        state.SkipWithError("sun.plist does not load");
        return;
    }
    for (auto _ : state) {
        system->update(kFrame);
        benchmark::ClobberMemory();
    }
    setCounters(state, system->getParticleCount());
    system->release();
}
BENCHMARK(BM_ParticleUpdate);

void BM_ParticleDraw(benchmark::State& state) {
    auto context = eng::HeadlessGLContext::create(768, 1363);
    if (!context || !context->makeCurrent()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    eng::AutoreleasePool pool;
    eng::ParticleSystem* system = makeFullSystem();
    if (!system) {
        state.SkipWithError("sun.plist does not load");
        return;
    }
    eng::Node* root = eng::Node::create();
    root->retain();
    root->addChild(system);
    eng::Renderer& renderer = eng::Renderer::getInstance();
    renderer.setView(context->getFramebuffer(), eng::Rect(0.f, 0.f, 768.f, 1363.f), eng::Size(768.f, 1363.f));
    for (auto _ : state) {
        renderer.resetStats();
        root->visit(renderer, eng::AffineTransform::identity(), eng::kVisitTransformDirty);
        renderer.render();
        renderer.finish(); // the drawing itself, not only handing it to the driver
        renderer.endFrameStats();
    }
    setCounters(state, system->getParticleCount());
    state.counters["draw_calls"] = renderer.getLastFrameStats().drawCalls;
    root->release();
    system->release();
    renderer.resetGLState();
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
