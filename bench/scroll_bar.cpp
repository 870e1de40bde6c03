// Cost of an item bar as the spa and dress-up phases use it: 200 interactive items in a sideways
// bar (each with its own listener, not swallowing). Measured: one drag step of the bar past its
// end (elastic damping, the items' will-move checks and the position update), and a whole flick
// from touch-down to the settled bar (frames stepped with a virtual clock).

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/events/TouchInput.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/widgets/ZyScrollLayer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kItems = 200;
constexpr float kCell = 100.f;
constexpr float kDt = 1.f / 60.f;

int g_checks = 0;

struct BarPage {
    eng::VirtualClock clock;
    eng::ScopedClock clockGuard{clock};
    eng::AutoreleasePool pool;
    std::unique_ptr<eng::TouchInput> touches;
    ZyHScrollLayer* bar = nullptr;

    BarPage() {
        eng::Stage& director = eng::Stage::getInstance();
        director.reset();
        eng::Scene* scene = eng::Scene::create();
        director.runWithScene(scene);
        director.step(kDt);
        std::vector<ZyScrollItem*> items;
        for (int i = 0; i < kItems; ++i) {
            ZyLayer* box = ZyLayer::create();
            box->setContentSize({kCell, kCell});
            box->setIgnoreAnchorPointForPosition(false);
            box->setPosition(0.f, 550.f);
            box->setOnWillMoveTo([](eng::Node*, ZyTouchEvent* e) {
                ++g_checks;
                return e->isDragOutUpDown(30.f, 50.f, 10.f);
            });
            items.push_back(ZyScrollItem::create(box, kCell, kCell));
        }
        bar = ZyHScrollLayer::create(items, {0.f, 500.f, 768.f, 100.f});
        scene->addChild(bar);
        touches = std::make_unique<eng::TouchInput>(director.getEventDispatcher());
        step(1);
        pool.drain();
    }
    ~BarPage() {
        touches.reset();
        eng::Stage::getInstance().reset();
        pool.drain();
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.advance(kDt);
            eng::Stage::getInstance().step(kDt);
        }
    }
};

void BM_BarDragStepPastTheEnd(benchmark::State& state) {
    BarPage page;
    eng::Vec2 at{300.f, 550.f};
    page.touches->down(0, at);
    for (auto _ : state) {
        at.x += 1.f; // pulling the first page further right: every step is damped
        page.touches->move(0, at);
    }
    page.touches->up(0, at);
    benchmark::DoNotOptimize(g_checks);
    state.counters["barX"] = page.bar->getPositionX();
}
BENCHMARK(BM_BarDragStepPastTheEnd);

void BM_BarFlickToSettled(benchmark::State& state) {
    BarPage page;
    for (auto _ : state) {
        page.bar->setPosition(-5000.f, 0.f);
        eng::Vec2 at{400.f, 550.f};
        page.touches->down(0, at);
        for (int i = 0; i < 6; ++i) {
            page.step(1);
            at.x -= 15.f;
            page.touches->move(0, at);
        }
        page.touches->up(0, at);
        page.step(30); // the 0.3 s carry-on
    }
    benchmark::DoNotOptimize(g_checks);
    state.counters["barX"] = page.bar->getPositionX();
}
BENCHMARK(BM_BarFlickToSettled);

} // namespace

BENCHMARK_MAIN();
