// The spa's face painting: one painting pass of the face layer (the 630 × 600 face of the cooked
// spa heroine, "game/json/01_spa_girl.json", with its real dirt, mask and cream pictures) while a
// mask brush paints and cleans: the dirt erased, the old mask replaced and the mask picture
// revealed where the strokes went since the last pass.
//
// kind 0: the finger moved 60 points since the last pass (a brisk stroke at the 100 ms rhythm);
// kind 1: one sweep corner to corner, so the pass covers the whole face (what every pass cost
// before passes were cut to the rectangle the strokes touched).
// Reported: wall time per pass (GL finished, so llvmpipe's fill is in it), main-thread CPU per
// pass, and the pixels the pass covered. Run with LP_NUM_THREADS=2 for the target machine; the
// cooked resources come from SWEETDAYS_RESOURCES, else the build's own resources folder.

#include "engine/base/AutoreleasePool.h"
#include "engine/events/Touch.h"
#include "engine/io/Files.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZySprite.h"
#include "game/MDrawing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using eng::Vec2;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

eng::HeadlessGLContext* headlessContext() {
    static std::unique_ptr<eng::HeadlessGLContext> context = eng::HeadlessGLContext::create(64, 64);
    if (context && !context->makeCurrent()) return nullptr;
    return context.get();
}

bool findResources() {
    eng::Files& files = eng::Files::getInstance();
    const char* env = std::getenv("SWEETDAYS_RESOURCES");
    files.addSearchPath(env ? env : SD_RESOURCES_DIR, false);
    return files.isFileExist("game/json/01_spa_girl.json");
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

} // namespace

BENCHMARK_MAIN();
