// Cost of the touch model on a busy page: 400 interactive layers in a 20 × 20 grid, each with its
// own single-touch listener in scene-graph order, as a phase with many items has them. Measured:
// a tap that lands on the front-most item (claimed at once), a tap that lands where only the
// back-most item is (every listener hit-tests and refuses first), and one drag step of a held
// item (will-move-to, moving and the position update).

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/events/TouchInput.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/nodes/ZyLayer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kSide = 20;
constexpr int kItems = kSide * kSide;
constexpr float kCell = 30.f;

int g_events = 0; // read at the end so the callbacks cannot be dropped

/// A running scene with the grid; the last item added is the front-most.
struct Page {
    eng::VirtualClock clock;
    eng::ScopedClock clockGuard{clock};
    eng::AutoreleasePool pool;
    eng::Scene* scene = nullptr;
    std::unique_ptr<eng::TouchInput> touches;
    ZyLayer* backMost = nullptr;
    ZyLayer* frontMost = nullptr;

    Page() {
        eng::Stage& director = eng::Stage::getInstance();
        director.reset();
        scene = eng::Scene::create();
        director.runWithScene(scene);
        director.step(1.f / 60.f);
        for (int i = 0; i < kItems; ++i) {
            ZyLayer* item = ZyLayer::create();
            item->setContentSize({kCell, kCell});
            item->setPosition(static_cast<float>(i % kSide) * kCell, static_cast<float>(i / kSide) * kCell);
            item->setOnClick([](eng::Node*, ZyTouchEvent*) { ++g_events; });
            item->setOnMoving([](eng::Node*, ZyTouchEvent*) { ++g_events; });
            scene->addChild(item);
            if (!backMost) backMost = item;
            frontMost = item;
        }
        // One big item under everything, so the back-most tap walks the whole list first.
        backMost->setContentSize({kCell * kSide, kCell * kSide});
        backMost->setLocalZOrder(-1);
        touches = std::make_unique<eng::TouchInput>(director.getEventDispatcher());
        pool.drain();
    }
    ~Page() {
        touches.reset();
        eng::Stage::getInstance().reset();
        pool.drain();
    }
};

void setCounters(benchmark::State& state) {
    state.counters["listeners"] = kItems;
}

void BM_TapFrontMost(benchmark::State& state) {
    Page page;
    const eng::Vec2 at = page.frontMost->getPosition() + eng::Vec2{kCell / 2, kCell / 2};
    for (auto _ : state) {
        page.touches->down(0, at);
        page.touches->up(0, at);
        page.clock.advance(0.5); // never a double click
    }
    setCounters(state);
}
BENCHMARK(BM_TapFrontMost);

void BM_TapBackMost(benchmark::State& state) {
    Page page;
    // Outside every small item: only the big back-most one contains it.
    const eng::Vec2 at{kCell * kSide + 5.f, 5.f};
    page.backMost->setContentSize({kCell * kSide + 10.f, kCell * kSide});
    for (auto _ : state) {
        page.touches->down(0, at);
        page.touches->up(0, at);
        page.clock.advance(0.5);
    }
    setCounters(state);
}
BENCHMARK(BM_TapBackMost);

void BM_DragStep(benchmark::State& state) {
    Page page;
    const eng::Vec2 start = page.frontMost->getPosition() + eng::Vec2{kCell / 2, kCell / 2};
    page.touches->down(0, start);
    float offset = 0.f;
    for (auto _ : state) {
        offset = offset > 100.f ? 0.f : offset + 1.f;
        page.touches->move(0, start + eng::Vec2{offset, offset});
    }
    page.touches->up(0, start);
    setCounters(state);
}
BENCHMARK(BM_DragStep);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("callbacks run: %d\n", g_events);
    return 0;
}
