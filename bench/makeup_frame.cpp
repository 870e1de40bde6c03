// The beauty salon at its busiest, and the cost of building it.
//
// BM_MakeupBuild: building the phase as the loading scene does, from a cold and from a warm
// texture cache (the phase change's own work).
// BM_MakeupBusiestFrame: one frame of the real phase with every one of her nine paint layers
// painted over her whole face, the colour bar in, a lipstick held with its held copy and its
// following stars painting at the painting rhythm, and the hair colour's sparkle playing, drawn
// in the game's 384 x 682 headless window. Main-thread CPU per frame, the whole frame with GL
// finished, frames per second, paint passes per second.
//
// Run with LP_NUM_THREADS=2 for the target machine; the cooked resources come from
// SWEETDAYS_RESOURCES, else the build's own resources folder.

#include "engine/base/AutoreleasePool.h"
#include "engine/events/Touch.h"
#include "engine/io/Files.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZySprite.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MDrawing.h"
#include "game/MUtils.h"
#include "game/P003.h"

#include "place_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace placebench;

using eng::Vec2;

bool findResources() {
    return placebench::findResources({P003::kSceneFile});
}

void BM_MakeupBuild(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    setUpStage();
    MUtils::resetForNewProcess();
    eng::AutoreleasePool pool;
    eng::TextureCache::getInstance().removeAllTextures();
    const Stopwatch cold;
    benchmark::DoNotOptimize(P003::createSceneNode(nullptr));
    state.counters["first_build_ms"] = cold.wallMs();
    pool.drain();
    measureBuilds(state, pool, "the makeup was not built", [] {
        eng::Node* phase = P003::createSceneNode(nullptr);
        return !phase ? nullptr : phase;
    });
    eng::Stage::getInstance().reset();
    MUtils::resetForNewProcess();
}
BENCHMARK(BM_MakeupBuild)->Unit(benchmark::kMillisecond);

/// One stroke of `type` in its own picture, zig-zagging over the whole face.
void paintEverywhere(MDrawing* drawing, ZyLayerJson* girl, RenderType type, eng::Touch* touch) {
    const eng::Rect area = drawing->getPaintArea();
    drawing->clearRenderData();
    drawing->setCanvasPen("pen/solid_32.png", {}, 3.5f);
    drawing->setCurSpriteImage(girl->getSubSprite(MDrawing::spriteName(type)));
    drawing->setCurRenderType(type);
    touch->moveTo(girl->convertToWorldSpace(area.origin));
    drawing->doCanvasTouchBegan(touch);
    for (float y = 0.f; y < area.size.height; y += 40.f) {
        touch->moveTo(girl->convertToWorldSpace(area.origin + Vec2(0.f, y)));
        drawing->doCanvasTouchMoved(touch);
        touch->moveTo(girl->convertToWorldSpace(area.origin + Vec2(area.size.width, y)));
        drawing->doCanvasTouchMoved(touch);
    }
    drawing->doCanvasTouchEnded(touch);
}

void BM_MakeupBusiestFrame(benchmark::State& state) {
    eng::HeadlessGLContext* context = headlessContext();
    if (!context || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    MUtils::resetForNewProcess();
    eng::FrameRenderer frames(*context);
    setUpStage();
    eng::Stage& stage = eng::Stage::getInstance();
    stage.setSceneRenderer(&frames);
    P003::resetFirstRun();
    auto* phase = dynamic_cast<P003*>(P003::createSceneNode(nullptr));
    if (!phase) {
        state.SkipWithError("the makeup cannot be built");
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(phase);
    stage.runWithScene(scene);
    for (int i = 0; i < 120; ++i)
        stage.step(1.f / 60.f); // the page bar slides in

    ZyLayerJson* girl = phase->getGirl();
    MDrawing* drawing = phase->getDrawing();
    eng::Touch* touch = eng::Touch::create(0, {345.f, 680.f});
    touch->retain();
    for (RenderType type : {RenderType::MakeupFacial, RenderType::EyeBrow, RenderType::EyeLiner,
                            RenderType::EyeShadow, RenderType::Mascara, RenderType::BlusherMatte,
                            RenderType::BlusherBlink, RenderType::LipMatte, RenderType::LipBlink})
        paintEverywhere(drawing, girl, type, touch);

    phase->moveInThumbMenu(1);
    ZyLayerJson* sceneJson = phase->getSceneJson();
    MUtils::runActionParticle(sceneJson, "particles/makeup_004.plist", {345.f, 800.f}, 900);
    // A lipstick held over her lips with its copy and stars, painting.
    ZySprite* lipstick = nullptr;
    for (ZyScrollItem* item : phase->getScroll()->getItems())
        if (auto* page = dynamic_cast<ZyLayerJson*>(item->getContentNode());
            page && page->getName() == "page07")
            lipstick = page->getSubSprite("lipMatte_03");
    ZyBase* held = lipstick ? lipstick->cloneToNode(sceneJson, P003::kHeldZOrder, false, false) : nullptr;
    if (held) held->followNode(lipstick);
    eng::ParticleSystem* stars =
        lipstick ? MUtils::createFollowParticle(sceneJson, "particles/makeup_star04.plist",
                                                P003::kParticleZOrder, lipstick)
                 : nullptr;
    benchmark::DoNotOptimize(stars);
    drawing->clearRenderData();
    drawing->setCanvasPen("pen/solid_32.png", {}, 1.5f);
    drawing->setCurSpriteImage(girl->getSubSprite("lipMatte"));
    drawing->setCurRenderType(RenderType::LipMatte);
    touch->moveTo({345.f, 555.f});
    drawing->doCanvasTouchBegan(touch);
    for (int i = 0; i < 30; ++i)
        stage.step(1.f / 60.f);

    FrameMeter meter;
    const int passes0 = drawing->getPassCount();
    for (auto _ : state) {
        const float t = float(meter.frames()) * 0.08f;
        const Vec2 at(345.f + 40.f * std::cos(t), 555.f + 10.f * std::sin(t * 1.7f));
        touch->moveTo(at);
        if (lipstick)
            lipstick->setPosition(lipstick->getParent()->convertToNodeSpace(at + Vec2(-40.f, 20.f)));
        meter.measure([&] {
            drawing->doCanvasTouchMoved(touch);
            stage.step(1.f / 60.f);
        });
    }
    meter.report(state);
    state.counters["passes_per_s"] =
        meter.wallSeconds() > 0.0 ? double(drawing->getPassCount() - passes0) / meter.wallSeconds() : 0.0;
    drawing->doCanvasTouchEnded(touch);
    touch->release();
    if (held) {
        held->followNode(nullptr);
        held->nodeInstance()->removeFromParent();
    }
    finishFrames();
}
BENCHMARK(BM_MakeupBusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
