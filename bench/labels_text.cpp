// Cost of changing a label's text, as counters and the frame-time overlay do every frame: a
// TrueType label (text drawn into its texture) and a bitmap-font label (glyph quads rebuilt).

#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLContext.h"
#include "engine/scene/Label.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

std::string realData() {
    if (const char* dir = std::getenv("SD_REALDATA")) return std::string(dir) + "/";
    return SD_TEST_DATA_DIR "/realdata/";
}

void BM_SystemFontSetString(benchmark::State& state) {
    auto context = eng::HeadlessGLContext::create(64, 64);
    if (!context || !context->makeCurrent()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    eng::AutoreleasePool pool;
    eng::Label* label = eng::Label::createWithSystemFont("16.7 ms  12 draws", "", 22.f);
    label->retain();
    int frame = 0;
    for (auto _ : state) {
        // Same width every time, as a fixed-format overlay has.
        label->setString(std::to_string(10 + frame % 90) + ".7 ms  12 draws");
        ++frame;
    }
    label->release();
}
BENCHMARK(BM_SystemFontSetString)->Unit(benchmark::kMicrosecond);

void BM_BitmapFontSetString(benchmark::State& state) {
    auto context = eng::HeadlessGLContext::create(64, 64);
    if (!context || !context->makeCurrent()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    eng::AutoreleasePool pool;
    eng::Label* label = eng::Label::createWithBMFont(realData() + "bmfont/raylib/dejavu.fnt", "x");
    if (!label) {
        state.SkipWithError("dejavu.fnt does not load");
        return;
    }
    label->retain();
    int frame = 0;
    for (auto _ : state) {
        label->setString("Love " + std::to_string(frame % 1000) + " / 1000, grade " +
                         std::to_string(frame % 9));
        ++frame;
    }
    label->release();
}
BENCHMARK(BM_BitmapFontSetString)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
