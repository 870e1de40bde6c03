// The spa's face painting: one painting pass of the face layer (the 630 × 600 face of the cooked
// spa heroine, "game/json/01_spa_girl.json", with its real dirt, mask and cream pictures) while a
// mask brush paints and cleans: the dirt erased, the old mask replaced and the mask picture
// revealed where the strokes went since the last pass.
//
// kind 0: the finger moved 60 points since the last pass (a brisk stroke at the 100 ms rhythm);
// kind 1: one sweep corner to corner, so the pass covers the whole face (what every pass cost
// before passes were cut to the rectangle the strokes touched).
// Reported: wall time per pass (GL finished, so llvmpipe's fill is in it), main-thread CPU per
// pass, and the pixels the pass covered.
//
// BM_SpaBuild: building the phase as the loading scene does, from a cold and from a warm cache.
// BM_SpaBusiestFrame: one frame of the real phase at its busiest: 300 pieces of foam on her face
// and 500 on her hair, a mask brush painting (a pass at the painting rhythm), the shower, foam
// and mask particles playing, drawn in the game's 384 x 682 headless window. Main-thread CPU
// per frame, the whole frame with GL finished, frames per second.
//
// Run with LP_NUM_THREADS=2 for the target machine; the cooked resources come from
// SWEETDAYS_RESOURCES, else the build's own resources folder.

#include "engine/base/AutoreleasePool.h"
#include "engine/events/Touch.h"
#include "engine/io/Files.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZySprite.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MDrawing.h"
#include "game/MUtils.h"
#include "game/P002.h"

#include "place_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace placebench;

using eng::Vec2;

bool findResources() {
    return placebench::findResources({"game/json/01_spa_girl.json"});
}

void BM_FacePaintPass(benchmark::State& state) {
    const bool whole = state.range(0) != 0;
    if (!headlessContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    if (!findResources()) {
        state.SkipWithError("no cooked resources (build the resources target or set SWEETDAYS_RESOURCES)");
        return;
    }
    eng::AutoreleasePool pool;
    ZyLayerJson* girl = ZyLayerJson::create("game/json/01_spa_girl.json");
    MDrawing* face = girl ? MDrawing::create(girl, SceneType::Spa) : nullptr;
    if (!face) {
        state.SkipWithError("the spa heroine cannot be painted");
        return;
    }
    girl->retain();
    face->retain();
    const eng::Rect area = face->getPaintArea();
    eng::Renderer& renderer = eng::Renderer::getInstance();

    // The mask brush: paints the mask, cleans the dirt.
    face->clearRenderData();
    face->setCanvasPen("pen/solid_32.png", {}, 2.5f);
    face->setCurSpriteImage(girl->getSubSprite("faceMask"));
    face->setCurRenderType(RenderType::FaceMask);
    face->setBeClearedRender(RenderType::Soot, RenderType::None);
    eng::Touch* touch = eng::Touch::create(0, area.origin + Vec2(80.f, 80.f));
    touch->retain();
    face->doCanvasTouchBegan(touch);
    face->paintPass();
    renderer.finish();

    double cpu = 0.0, wall = 0.0, pixels = 0.0;
    int64_t passes = 0;
    float t = 0.f;
    for (auto _ : state) {
        // Where the finger went since the last pass (not timed: the canvas stamps are the pen's).
        if (whole) {
            touch->moveTo(area.origin + Vec2(40.f, 40.f));
            face->doCanvasTouchMoved(touch);
            touch->moveTo(area.origin + Vec2(area.size.width - 40.f, area.size.height - 40.f));
            face->doCanvasTouchMoved(touch);
        } else {
            t += 1.f;
            const Vec2 from = touch->getLocation();
            Vec2 to = from + Vec2(60.f * std::cos(t * 0.7f), 60.f * std::sin(t * 0.7f));
            to.x = std::clamp(to.x, area.getMinX() + 60.f, area.getMaxX() - 60.f);
            to.y = std::clamp(to.y, area.getMinY() + 60.f, area.getMaxY() - 60.f);
            touch->moveTo(to);
            face->doCanvasTouchMoved(touch);
        }
        renderer.finish();
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        face->paintPass();
        renderer.finish();
        cpu += threadCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        ++passes;
        pixels += whole ? double(area.size.width * area.size.height) : 0.0;
    }
    face->doCanvasTouchEnded(touch);
    touch->release();
    face->release();
    girl->release();
    state.counters["pass_ms"] = passes ? wall * 1e3 / double(passes) : 0.0;
    state.counters["cpu_ms"] = passes ? cpu * 1e3 / double(passes) : 0.0;
    if (whole) state.counters["MP_per_pass"] = passes ? pixels / double(passes) * 1e-6 : 0.0;
}
BENCHMARK(BM_FacePaintPass)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SpaBuild(benchmark::State& state) {
    if (!headlessContext() || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    setUpStage();
    eng::AutoreleasePool pool;
    eng::TextureCache::getInstance().removeAllTextures();
    const Stopwatch cold;
    benchmark::DoNotOptimize(P002::createSceneNode(nullptr));
    state.counters["first_build_ms"] = cold.wallMs();
    pool.drain();
    measureBuilds(state, pool, "the spa was not built", [] {
        eng::Node* phase = P002::createSceneNode(nullptr);
        return !phase ? nullptr : phase;
    });
    eng::Stage::getInstance().reset();
    MUtils::resetForNewProcess();
}
BENCHMARK(BM_SpaBuild)->Unit(benchmark::kMillisecond);

void BM_SpaBusiestFrame(benchmark::State& state) {
    eng::HeadlessGLContext* context = headlessContext();
    if (!context || !findResources()) {
        state.SkipWithError("no headless GL or no cooked resources");
        return;
    }
    eng::FrameRenderer frames(*context);
    setUpStage();
    eng::Stage& stage = eng::Stage::getInstance();
    stage.setSceneRenderer(&frames);
    P002::resetFirstRun();
    auto* phase = dynamic_cast<P002*>(P002::createSceneNode(nullptr));
    if (!phase) {
        state.SkipWithError("the spa cannot be built");
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(phase);
    stage.runWithScene(scene);
    for (int i = 0; i < 120; ++i)
        stage.step(1.f / 60.f); // the bar slides in

    // The mask page: the face painting layer on, foam all over her face and hair.
    phase->onScrollPageChange(phase->getScroll(), 2, 1);
    phase->onScrollPageChange(phase->getScroll(), 3, 2);
    phase->onScrollPageChange(phase->getScroll(), 4, 3);
    ZyLayerJson* girl = phase->getGirl();
    eng::Node* faceRect = girl->getSubNode("faceRect");
    eng::Node* hair = girl->getSubNode("hair01");
    hair->setVisible(true);
    for (int i = 0; i < P002::kFaceFoamLimit; ++i) {
        eng::Sprite* foam = eng::Sprite::create("game/02_spa/02_wash/bubble.png");
        foam->setPosition({float(40 + (i * 37) % 550), float(40 + (i * 53) % 520)});
        foam->setScale(1.2f + 0.1f * float(i % 10));
        faceRect->addChild(foam);
    }
    for (int i = 0; i < P002::kHairFoamLimit; ++i) {
        eng::Sprite* foam = eng::Sprite::create("game/02_spa/01_washHair/bubble.png");
        foam->setPosition({float(20 + (i * 41) % 550), float(20 + (i * 59) % 850)});
        foam->setScale(1.f + 0.1f * float(i % 10));
        hair->addChild(foam);
    }
    MDrawing* face = phase->getFaceDrawing();
    face->clearRenderData();
    face->setCanvasPen("pen/solid_32.png", {}, 2.5f);
    face->setCurSpriteImage(girl->getSubSprite("faceMask"));
    face->setCurRenderType(RenderType::FaceMask);
    face->setBeClearedRender(RenderType::Soot, RenderType::None);
    eng::Touch* touch = eng::Touch::create(0, {380.f, 600.f});
    touch->retain();
    face->doCanvasTouchBegan(touch);
    ZyLayerJson* sceneJson = phase->getSceneJson();
    for (const char* plist :
         {"particles/spa_shower.plist", "particles/spa_002.plist", "particles/spa_003.plist"})
        MUtils::runActionParticle(sceneJson, plist, {380.f, 640.f}, 9000);
    for (int i = 0; i < 30; ++i)
        stage.step(1.f / 60.f);

    FrameMeter meter;
    const int passes0 = face->getPassCount();
    for (auto _ : state) {
        const float t = float(meter.frames()) * 0.05f;
        touch->moveTo({380.f + 180.f * std::cos(t), 620.f + 160.f * std::sin(t * 1.3f)});
        meter.measure([&] {
            face->doCanvasTouchMoved(touch);
            stage.step(1.f / 60.f);
        });
        if (meter.frames() % 60 == 0)
            MUtils::runActionParticle(sceneJson, "particles/spa_002.plist", {380.f, 640.f}, 9000);
    }
    meter.report(state);
    state.counters["passes_per_s"] =
        meter.wallSeconds() > 0.0 ? double(face->getPassCount() - passes0) / meter.wallSeconds() : 0.0;
    face->doCanvasTouchEnded(touch);
    touch->release();
    finishFrames();
}
BENCHMARK(BM_SpaBusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
