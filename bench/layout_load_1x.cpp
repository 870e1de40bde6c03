// Load of an older-shape (widget tree) layout of 1,000 widgets, a tenth of them animated by a
// 20-frame track, which the reader turns into ready-made actions at load time; and the start of
// that animation on every animated node. Runs on the headless GL context (pictures come from the
// texture cache after the first load, as in the game after preloading).

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "framework/layout/ZyLayerJson1x.h"
#include "support/TestMedia.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Generates one widget-tree layout with animation tracks, writes it and its pictures to a
// temporary folder, and times two things on it. The load benchmark creates the layout afresh in
// every iteration, while the playback benchmark loads it once, keeps it retained and times only
// the start of its animation. Both depend on setup(), which makes the GL context current and adds
// the search path through which big1x.json is found. Each completed iteration drains the
// autorelease pool with the clock stopped, which keeps that cleanup out of the results.
constexpr int kPanels = 20;
constexpr int kChildrenPerPanel = 49; // 20 + 20 * 49 = 1,000 widgets
constexpr int kFramesPerTrack = 20;

// The folder differs from the one in layout_load.cpp, which uses the same picture names, so the
// two programs do not overwrite each other's files.
std::string benchFolder() {
    static const std::string folder = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "sd-bench-layout1x/").string();
        std::filesystem::create_directories(dir + "pics");
        return dir;
    }();
    return folder;
}

// Widgets and tracks come from the same loops but go into separate strings, as the tracks belong
// in the animation section after the tree. The 20 panels give 1,000 widgets below the root and 20
// * 5 = 100 tracks.
std::string makeLayout() {
    std::string out =
        R"({"widgetTree":{"classname":"Panel","options":{"name":"root","width":768,"height":1363},"children":[)";
    std::string tracks;
    for (int p = 0; p < kPanels; ++p) {
        if (p) out += ",";
        out += R"({"classname":"Panel","options":{"name":"panel)" + std::to_string(p) +
               R"(","width":300,"height":200,"x":)" + std::to_string(p * 7 % 400) + R"(.25,"y":)" +
               std::to_string(p * 31 % 1100) + R"(},"children":[)";
        for (int c = 0; c < kChildrenPerPanel; ++c) {
            if (c) out += ",";
            // The widget's options carry no tag, so this name is the only value a track shares
            // with its widget and has to be unique. Child 20 of panel 3 is w3_20.
            const std::string name = "w" + std::to_string(p) + "_" + std::to_string(c);
            if (c % 12 == 11) {
                out +=
                    R"({"classname":"Label","options":{"name":")" + name + R"(","text":"Hi","fontSize":18}})";
            } else {
                out += R"({"classname":"ImageView","options":{"name":")" + name + R"(","x":)" +
                       std::to_string(c * 6) + R"(.5,"y":)" + std::to_string(c * 4) +
                       R"(,"colorR":250,"fileNameData":{"path":"pics/p)" + std::to_string(c % 4) +
                       R"(.png"}}})";
            }
            // Picks children 0, 10, 20, 30 and 40. The labels are 11, 23, 35 and 47, so only
            // pictures are animated.
            if (c % 10 == 0) {
                if (!tracks.empty()) tracks += ",";
                // The tag stays unique while a panel has at most 100 children: w3_20 gets 3 * 100
                // + 20 = 320.
                tracks += R"({"name":")" + name + R"(","ActionTag":)" + std::to_string(p * 100 + c) +
                          R"(,"actionframelist":[)";
                for (int f = 0; f < kFramesPerTrack; ++f) {
                    if (f) tracks += ",";
                    // The 20 key frames lie 5 apart, from 0 to 95, while x runs from 0 to 57.
                    // Tween types go from 0 to 19; the modulo first takes effect with a 29th
                    // frame.
                    tracks += R"({"frameid":)" + std::to_string(f * 5) + R"(,"positionx":)" +
                              std::to_string(f * 3) + R"(,"positiony":)" + std::to_string(f) +
                              R"(,"tweenType":)" + std::to_string(f % 28) + R"(,"opacity":200})";
                }
                tracks += "]}";
            }
        }
        out += "]}";
    }
    out += R"(]},"animation":{"actionlist":[{"name":"all","unittime":0.05,"actionnodelist":[)" + tracks +
           "]}]}}";
    return out;
}

struct Setup {
    std::unique_ptr<eng::HeadlessGLContext> context;
    bool ok = false;
};

// Runs once per process and remembers a failure too, so both benchmarks then skip.
Setup& setup() {
    static Setup s = [] {
        Setup out;
        out.context = eng::HeadlessGLContext::create(64, 64);
        if (!out.context || !out.context->makeCurrent()) return out;
        const std::string dir = benchFolder();
        for (int i = 0; i < 4; ++i) {
            const std::string picture = dir + "pics/p" + std::to_string(i) + ".png";
            if (!sdtest::writeSolidPng(picture, 32, 32, eng::RgbaColor{200, 120, 150, 255})) return out;
        }
        // The temporary stream closes with this statement, so the file is complete before the
        // first load.
        std::ofstream(dir + "big1x.json", std::ios::binary) << makeLayout();
        eng::Files::getInstance().addSearchPath(dir, true);
        out.ok = true;
        return out;
    }();
    return s;
}

void BM_Layout1xLoad(benchmark::State& state) {
    if (!setup().ok) {
        state.SkipWithError("no headless GL context or temporary folder");
        return;
    }
    int nodes = 0;
    for (auto _ : state) {
        ZyLayerJson* layout = ZyLayerJson::create("big1x.json");
        if (!layout) {
            state.SkipWithError("the layout did not load");
            return;
        }
        // Has to come before the drain, which may free the layout.
        nodes = layout->getSubNodeCount();
        state.PauseTiming();
        eng::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_Layout1xLoad)->Unit(benchmark::kMillisecond);

void BM_Layout1xPlayAnimation(benchmark::State& state) {
    if (!setup().ok) {
        state.SkipWithError("no headless GL context or temporary folder");
        return;
    }
    // Loaded ahead of the loop, so the load is not part of the measured time.
    ZyLayerJson* layout = ZyLayerJson::create("big1x.json");
    if (!layout) {
        state.SkipWithError("the layout did not load");
        return;
    }
    // The loop drains the pool after every play, so this reference is what keeps the layout alive
    // until the release() at the end.
    layout->retain();
    for (auto _ : state) {
        // Every play copies each node's action and replaces the one running.
        layout->playAnimation("all", false, false, nullptr, nullptr);
        state.PauseTiming();
        eng::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    // The animation stops while the layout is still held; after release() the pointer must not be
    // used. The last drain then clears what remains in the pool.
    layout->stopAllAnimation();
    layout->release();
    eng::AutoreleasePool::current().drain();
}
BENCHMARK(BM_Layout1xPlayAnimation)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
