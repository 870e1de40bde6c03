// Painting: 2,000 stamps of a 32×32 brush into a 512×512 render texture per pass, the way the
// pens paint a stroke (one stamp sprite moved, turned and drawn again along the path). The
// stamps of a pass share texture, program and blend, so they should reach GL as one draw call.
// Reported: passes per second, stamps per second, main-thread CPU per stamp, draw calls per pass.

#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using namespace eng;

constexpr int kCanvas = 512;
constexpr int kBrush = 32;
constexpr int kStamps = 2000;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

HeadlessGLContext* headlessContext() {
    static std::unique_ptr<HeadlessGLContext> context = HeadlessGLContext::create(64, 64);
    if (context && !context->makeCurrent()) return nullptr;
    return context.get();
}

Texture* brushTexture() {
    std::vector<uint8_t> px(size_t(kBrush) * kBrush * 4);
    for (int y = 0; y < kBrush; ++y)
        for (int x = 0; x < kBrush; ++x) {
            float dx = x + 0.5f - kBrush / 2.f, dy = y + 0.5f - kBrush / 2.f;
            float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy) / (kBrush / 2.f), 0.f, 1.f);
            uint8_t* p = &px[(size_t(y) * kBrush + x) * 4];
            p[0] = 230, p[1] = 90, p[2] = 120, p[3] = uint8_t(a * 255.f);
        }
    Image* image = Image::create();
    (void)image->initWithRawData(px, kBrush, kBrush, false);
    image->premultiplyAlpha();
    Texture* texture = Texture::create();
    (void)texture->initWithImage(*image);
    return texture;
}

void BM_PaintStamps(benchmark::State& state) {
    const bool erase = state.range(0) != 0;
    if (!headlessContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    AutoreleasePool setup;
    RenderTexture* canvas = RenderTexture::create(kCanvas, kCanvas);
    Sprite* stamp = Sprite::createWithTexture(brushTexture());
    if (!canvas || !stamp) {
        state.SkipWithError("cannot make the canvas");
        return;
    }
    stamp->setBlendFunc(erase ? BlendFactors::erase() : BlendFactors::premultiplied());
    canvas->clearNow({1.f, 1.f, 1.f, 1.f});
    Renderer& renderer = Renderer::getInstance();
    double cpu = 0.0;
    uint32_t drawCalls = 0;
    float t = 0.f;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        double c0 = threadCpuSeconds();
        renderer.resetStats();
        canvas->begin();
        for (int i = 0; i < kStamps; ++i, t += 0.01f) {
            // A looping stroke over the whole canvas, each stamp turned along the way.
            stamp->setPosition(kCanvas * (0.5f + 0.4f * std::sin(t * 1.3f)),
                               kCanvas * (0.5f + 0.4f * std::sin(t * 0.7f)));
            stamp->setRotation(t * 57.f);
            canvas->visitNode(stamp);
        }
        canvas->end();
        renderer.render();
        renderer.finish();
        drawCalls = renderer.getStats().drawCalls;
        cpu += threadCpuSeconds() - c0;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double passes = double(state.iterations());
    state.counters["passes_per_s"] = passes / wall;
    state.counters["stamps_per_s"] = passes * kStamps / wall;
    state.counters["cpu_us_per_stamp"] = cpu * 1e6 / (passes * kStamps);
    state.counters["draw_calls_per_pass"] = drawCalls;
}
BENCHMARK(BM_PaintStamps)
    ->ArgName("erase")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
