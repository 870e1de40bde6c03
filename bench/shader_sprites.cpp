// Fill cost of the shader sprites: one 512×512 picture drawn through each program into a render
// texture of its size, finished inside the pass (wall time). Plain drawing is the baseline. The
// blurs keep their result while the picture does not change: "fresh" 1 marks the picture changed
// before every pass, so the blur is worked out each time (the cost of one 512² blur, goal 3 ms at
// LP_NUM_THREADS=2); "fresh" 0 draws the kept copy.
// Reported: passes per second and megapixels per second for each program.

#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "framework/shaders/ZySpriteShaderBlends.h"
#include "framework/shaders/ZySpriteShaderBlur.h"
#include "framework/shaders/ZySpriteShaderColorHSL.h"
#include "framework/shaders/ZySpriteShaderGray.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace eng;

constexpr int kSize = 512;

HeadlessGLContext* headlessContext() {
    static std::unique_ptr<HeadlessGLContext> context = HeadlessGLContext::create(64, 64);
    if (context && !context->makeCurrent()) return nullptr;
    return context.get();
}

/// Soft diagonal stripes, opaque, so every program has colour to work on.
Texture* picture(int seed) {
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint8_t* p = &px[(size_t(y) * kSize + x) * 4];
            p[0] = uint8_t((x + y + seed) & 255), p[1] = uint8_t((x * 2 + seed) & 255),
            p[2] = uint8_t(y & 255);
            p[3] = 255;
        }
    Texture* texture = Texture::create();
    (void)texture->initWithData(px.data(), kSize, kSize, true);
    return texture;
}

enum Kind { kPlain, kGray, kHue, kColorHsl, kBlur, kBlurQuick };

Sprite* makeSprite(Kind kind, Texture* texture, Texture* mask) {
    switch (kind) {
    case kPlain:
        return Sprite::createWithTexture(texture);
    case kGray:
        return ZySpriteShaderGray::createWithTexture(texture);
    case kHue: {
        ZySpriteShaderHue* s = ZySpriteShaderHue::createWithTexture(texture);
        if (s) s->setMaskTexture(mask);
        return s;
    }
    case kColorHsl: {
        ZySpriteShaderColorHSL* s = ZySpriteShaderColorHSL::createWithTexture(texture);
        if (s) s->setMaskColor({250, 120, 150});
        return s;
    }
    case kBlur:
        return ZySpriteShaderBlur::createWithTexture(texture);
    case kBlurQuick:
        return ZySpriteShaderBlurQuick::createWithTexture(texture);
    }
    return nullptr;
}

void BM_ShaderFill(benchmark::State& state) {
    if (!headlessContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    AutoreleasePool setup;
    RenderTexture* target = RenderTexture::create(kSize, kSize);
    Texture* source = picture(0);
    const bool fresh = state.range(1) != 0;
    Sprite* sprite = makeSprite(Kind(state.range(0)), source, picture(77));
    if (!target || !sprite) {
        state.SkipWithError("cannot make the sprite or its target");
        return;
    }
    sprite->setAnchorPoint({0.f, 0.f});
    Renderer& renderer = Renderer::getInstance();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (fresh) source->markContentChanged();
        target->begin();
        target->visitNode(sprite);
        target->end();
        renderer.render();
        renderer.finish();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double passes = double(state.iterations());
    state.counters["passes_per_s"] = passes / wall;
    state.counters["mpixels_per_s"] = passes * kSize * kSize / wall / 1e6;
}

} // namespace

BENCHMARK(BM_ShaderFill)
    ->ArgNames({"program", "fresh"})
    ->Args({kPlain, 0})
    ->Args({kGray, 0})
    ->Args({kHue, 0})
    ->Args({kColorHsl, 0})
    ->Args({kBlur, 1})
    ->Args({kBlurQuick, 1})
    ->Args({kBlur, 0})
    ->Args({kBlurQuick, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

BENCHMARK_MAIN();
