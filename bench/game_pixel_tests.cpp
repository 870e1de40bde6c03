// Cost of the pixel hit tests a dragged tool makes on every touch move: the same sprite tested
// again (the decoded picture is held), and the worst case of two sprites taking turns, which
// decodes the picture on each test. A 256 × 256 picture stands for a tool or a face part.

#include "engine/base/AutoreleasePool.h"
#include "engine/events/Touch.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "game/MUtils.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 256;

/// A round shape on a clear square, written once to the temporary folder.
std::string writeShape(const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::vector<uint8_t> rgba(static_cast<size_t>(kSide * kSide * 4), 255);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - kSide / 2, dy = y - kSide / 2;
            rgba[static_cast<size_t>((y * kSide + x) * 4 + 3)] = dx * dx + dy * dy < 100 * 100 ? 255 : 0;
        }
    eng::Image* image = eng::Image::createUnmanaged();
    if (!image->initWithRawData(rgba, kSide, kSide, false) || !image->saveToFile(path))
        std::remove(path.c_str());
    image->release();
    return path;
}

struct PixelBench {
    std::unique_ptr<eng::HeadlessGLContext> context = eng::HeadlessGLContext::create(64, 64);
    eng::AutoreleasePool pool;
    eng::Sprite* make(const std::string& path) {
        eng::Sprite* sprite = eng::Sprite::create(path);
        if (sprite) {
            sprite->retain();
            sprite->setAnchorPoint({0.f, 0.f});
        }
        return sprite;
    }
};

void BM_PixelTestSameSprite(benchmark::State& state) {
    PixelBench bench;
    if (!bench.context || !bench.context->makeCurrent()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    eng::Sprite* sprite = bench.make(writeShape("bench-pixel-a.png"));
    if (!sprite) {
        state.SkipWithError("picture not written");
        return;
    }
    eng::Touch* touch = eng::Touch::create(0, {128.f, 128.f});
    touch->retain();
    float x = 20.f;
    for (auto _ : state) {
        // A drag across the picture, in and out of the shape.
        x = x > 236.f ? 20.f : x + 1.f;
        touch->moveTo({x, 128.f});
        benchmark::DoNotOptimize(MUtils::isTouchInPixel(sprite, touch));
        benchmark::DoNotOptimize(MUtils::isSpriteInSpriteByPixel({x, 120.f}, sprite, 8.f));
    }
    MUtils::releasePixelTestCache();
    touch->release();
    sprite->release();
}
BENCHMARK(BM_PixelTestSameSprite);

void BM_PixelTestAlternatingSprites(benchmark::State& state) {
    PixelBench bench;
    if (!bench.context || !bench.context->makeCurrent()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    eng::Sprite* a = bench.make(writeShape("bench-pixel-a.png"));
    eng::Sprite* b = bench.make(writeShape("bench-pixel-b.png"));
    if (!a || !b) {
        state.SkipWithError("pictures not written");
        return;
    }
    bool first = true;
    for (auto _ : state) {
        first = !first;
        benchmark::DoNotOptimize(MUtils::isSpriteInSpriteByPixel({128.f, 128.f}, first ? a : b, 8.f));
    }
    MUtils::releasePixelTestCache();
    a->release();
    b->release();
}
BENCHMARK(BM_PixelTestAlternatingSprites)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
