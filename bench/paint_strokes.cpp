// Strokes of many stamps into a 630 × 600 canvas (the painting layer's size) through the pens and
// the canvas, the way the painting layers draw while the player drags a tool: a looping stroke of
// line pieces with the stamps queued (one batch per piece) or drawn one by one, a smoothed touch
// stroke (drawn aside, redrawn as curves, merged) and a double-pen stroke (both looks drawn every
// piece, combined when shown and at the end). The pens are the game's own pictures
// ("pen/solid_32.png", "pen/solid_brush.png") from the cooked resources.
// Times are wall clock with the GL work finished inside each stroke; run with LP_NUM_THREADS=2
// for the figures the game is held to. Reported: stamps per second, main-thread CPU per stamp,
// stamps and draw calls per stroke.

#include "support/TempFolder.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/events/Touch.h"
#include "engine/io/Files.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "framework/paint/ZyCanvas.h"
#include "framework/paint/ZyPen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using eng::Vec2;

constexpr int kCanvasWidth = 630;
constexpr int kCanvasHeight = 600;
constexpr int kPieces = 200; // touch moves per stroke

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

/// The game's pen pictures from the cooked resources (SWEETDAYS_RESOURCES, else this build's), or
/// when they are missing a soft round 32 × 32 stamp made here under the same names.
void providePenPictures() {
    static sdtest::TempFolder folder;
    static bool done = false;
    if (done) return;
    done = true;
    eng::Files& files = eng::Files::getInstance();
    if (const char* resources = std::getenv("SWEETDAYS_RESOURCES"))
        files.addSearchPath(resources, false);
    else
        files.addSearchPath(SD_BINARY_DIR "/resources", false);
    if (files.isFileExist("pen/solid_32.png") && files.isFileExist("pen/solid_brush.png")) return;
    std::fprintf(stderr, "paint_strokes: the cooked pen pictures are missing; a stand-in stamp is used\n");
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = x + 0.5f - 16.f, dy = y + 0.5f - 16.f;
            const float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy) / 16.f, 0.f, 1.f);
            uint8_t* p = &px[size_t(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * 255.f);
        }
    eng::Image* image = eng::Image::create();
    (void)image->initWithRawData(px, 32, 32, false);
    std::filesystem::create_directories(folder / "pen");
    (void)image->saveToFile(folder / "pen/solid_32.png");
    (void)image->saveToFile(folder / "pen/solid_brush.png");
    files.addSearchPath(folder.path(), true);
}

/// The finger's path: a loop over most of the canvas, or with `reach` below 1 over that share of
/// it around the centre.
Vec2 pathPoint(int i, float reach = 1.f) {
    const float t = float(i) * 0.05f;
    return {kCanvasWidth * (0.5f + 0.4f * reach * std::sin(t * 1.3f)),
            kCanvasHeight * (0.5f + 0.4f * reach * std::sin(t * 0.7f))};
}

struct Totals {
    double cpu = 0.0;
    uint64_t stamps = 0;
    uint32_t drawCalls = 0;
};

void report(benchmark::State& state, const Totals& totals, double wall) {
    const double strokes = double(state.iterations());
    state.counters["stamps_per_s"] = double(totals.stamps) / wall;
    state.counters["cpu_us_per_stamp"] = totals.cpu * 1e6 / double(std::max<uint64_t>(totals.stamps, 1));
    state.counters["stamps_per_stroke"] = double(totals.stamps) / strokes;
    state.counters["draw_calls_per_stroke"] = double(totals.drawCalls) / strokes;
}

/// Line pieces inside one continuous line, as the painting layer strokes (step 2 at size 1: 32-pixel
/// stamps 2 points apart). Arg 0: queue mode on/off.
void BM_StrokeLines(benchmark::State& state) {
    if (!headlessContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    providePenPictures();
    const bool queued = state.range(0) != 0;
    const bool savedMode = ZyCanvas::isUseRenderQueueMode();
    ZyCanvas::setUseRenderQueueMode(queued);
    eng::AutoreleasePool pool;
    ZyCanvas* canvas = ZyCanvas::create(kCanvasWidth, kCanvasHeight);
    ZyPen* pen = ZyPen::create("pen/solid_32.png");
    if (!canvas || !pen) {
        state.SkipWithError("cannot make the canvas or the pen");
        return;
    }
    pen->setDrawStep(2);
    pen->setPenColor({230, 90, 120});
    canvas->setPen(pen);
    eng::Renderer& renderer = eng::Renderer::getInstance();
    Totals totals;
    int offset = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const double c0 = threadCpuSeconds();
        const uint64_t s0 = pen->getStampCount();
        renderer.resetStats();
        canvas->beginContinuousLine(true);
        for (int i = 0; i < kPieces; ++i) {
            canvas->beginDraw();
            pen->drawLine(pathPoint(offset + i), pathPoint(offset + i + 1));
            canvas->endDraw();
        }
        canvas->endContinuousLine(true);
        renderer.render();
        renderer.finish();
        offset += kPieces;
        totals.drawCalls += renderer.getStats().drawCalls;
        totals.stamps += pen->getStampCount() - s0;
        totals.cpu += threadCpuSeconds() - c0;
    }
    report(state, totals, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    ZyCanvas::setUseRenderQueueMode(savedMode);
}
BENCHMARK(BM_StrokeLines)
    ->ArgName("queued")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

/// A whole touch stroke: began, moves, ended. Arg 0: 0 plain, 1 smoothed (aside while drawing,
/// curves at the end), 2 double pen (the solid pen with the brush at half size as its core).
/// Arg 1: the share of the canvas the stroke reaches, in percent (a small stroke must cost less
/// than one over the whole canvas).
void BM_TouchStroke(benchmark::State& state) {
    if (!headlessContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    providePenPictures();
    const int kind = int(state.range(0));
    const float reach = float(state.range(1)) / 100.f;
    eng::AutoreleasePool pool;
    ZyCanvas* canvas = ZyCanvas::create(kCanvasWidth, kCanvasHeight);
    ZyPen* pen = kind == 2 ? ZyPenDouble::create("pen/solid_32.png", 255, "pen/solid_brush.png")
                           : ZyPen::create("pen/solid_32.png");
    if (!canvas || !pen) {
        state.SkipWithError("cannot make the canvas or the pen");
        return;
    }
    pen->setDrawStep(2);
    if (kind == 2) static_cast<ZyPenDouble*>(pen)->getSecondPen()->setPenSize(0.5f);
    canvas->setPen(pen);
    canvas->setTouchDrawEnabled(false, false, kind == 1);
    ZyPen* second = kind == 2 ? static_cast<ZyPenDouble*>(pen)->getSecondPen() : nullptr;
    eng::Renderer& renderer = eng::Renderer::getInstance();
    Totals totals;
    int offset = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        eng::AutoreleasePool strokePool;
        const double c0 = threadCpuSeconds();
        const uint64_t s0 = pen->getStampCount() + (second ? second->getStampCount() : 0);
        renderer.resetStats();
        eng::Touch* touch = eng::Touch::create(0, pathPoint(offset, reach));
        canvas->doTouchBegan(touch);
        for (int i = 1; i <= kPieces; ++i) {
            touch->moveTo(pathPoint(offset + i, reach));
            canvas->doTouchMoved(touch);
        }
        canvas->doTouchEnded(touch);
        renderer.render();
        renderer.finish();
        offset += kPieces;
        totals.drawCalls += renderer.getStats().drawCalls;
        totals.stamps += pen->getStampCount() + (second ? second->getStampCount() : 0) - s0;
        totals.cpu += threadCpuSeconds() - c0;
    }
    report(state, totals, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_TouchStroke)
    ->ArgNames({"kind", "reach"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({2, 100})
    ->Args({0, 10})
    ->Args({2, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
