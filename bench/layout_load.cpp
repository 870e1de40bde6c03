// Parse + build of an editor layout of 2,000 nodes (panels, sprites sharing a few pictures,
// labels, and a timeline over a tenth of the nodes), and the parse alone, to see the share of
// the JSON parsing in the whole load. Runs on the headless GL context (pictures are uploaded once
// and then come from the texture cache, as in the game after preloading).

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "framework/layout/ZyLayerJson.h"
#include "support/TestMedia.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kPanels = 40;
constexpr int kChildrenPerPanel = 49; // 40 + 40 * 49 = 2,000 nodes

std::string benchFolder() {
    static const std::string folder = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "sd-bench-layout/").string();
        std::filesystem::create_directories(dir + "pics");
        return dir;
    }();
    return folder;
}

std::string makeLayout() {
    std::string out =
        R"({"Content":{"Content":{"ObjectData":{"ctype":"LayerObjectData","Name":"root","Size":{"X":768,"Y":1363},"Children":[)";
    std::string timelines;
    int tag = 1;
    for (int p = 0; p < kPanels; ++p) {
        if (p) out += ",";
        out +=
            R"({"ctype":"PanelObjectData","Name":"panel)" + std::to_string(p) +
            R"(","Size":{"X":300,"Y":200},"ComboBoxIndex":1,"SingleColor":{"R":250,"G":220,"B":230},"Position":{"X":)" +
            std::to_string(p * 7 % 400) + R"(.257,"Y":)" + std::to_string(p * 31 % 1100) +
            R"(.9},"Children":[)";
        for (int c = 0; c < kChildrenPerPanel; ++c) {
            if (c) out += ",";
            const int actionTag = tag++;
            if (c % 12 == 11) {
                out += R"({"ctype":"TextObjectData","Name":"label)" + std::to_string(p) + "_" +
                       std::to_string(c) + R"(","LabelText":"Hi","FontSize":18,"ActionTag":)" +
                       std::to_string(actionTag) + "}";
            } else {
                out +=
                    R"({"ctype":"SpriteObjectData","Name":"s)" + std::to_string(p) + "_" + std::to_string(c) +
                    R"(","ActionTag":)" + std::to_string(actionTag) +
                    R"(,"Tag":3,"AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5},"Position":{"X":)" +
                    std::to_string(c * 6) + R"(.5,"Y":)" + std::to_string(c * 4) +
                    R"(.25},"Scale":{"ScaleX":1.0,"ScaleY":1.0},"CColor":{},"FileData":{"Type":"Normal","Path":"pics/p)" +
                    std::to_string(c % 4) + R"(.png","Plist":""}})";
            }
            if (actionTag % 10 == 0) {
                if (!timelines.empty()) timelines += ",";
                timelines +=
                    R"({"ActionTag":)" + std::to_string(actionTag) +
                    R"(,"Property":"Position","Frames":[{"FrameIndex":0,"Tween":true,"EasingData":{"Type":0},"X":0,"Y":0},)"
                    R"({"FrameIndex":30,"Tween":true,"EasingData":{"Type":2},"X":50,"Y":20}]})";
            }
        }
        out += "]}";
    }
    out += R"(]},"Animation":{"Duration":60,"Speed":1.0,"Timelines":[)" + timelines +
           R"(]},"AnimationList":[{"Name":"all","StartIndex":0,"EndIndex":60}]}}})";
    return out;
}

struct Setup {
    std::unique_ptr<eng::HeadlessGLContext> context;
    std::string text;
    bool ok = false;
};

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
        out.text = makeLayout();
        std::ofstream(dir + "big.json", std::ios::binary) << out.text;
        eng::Files::getInstance().addSearchPath(dir, true);
        out.ok = true;
        return out;
    }();
    return s;
}

void BM_LayoutParseOnly(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError("no headless GL context or temporary folder");
        return;
    }
    simdjson::dom::parser parser;
    for (auto _ : state) {
        // As the loader does: the file text read, then parsed.
        const auto text = eng::Files::getInstance().getStringFromFile("big.json");
        simdjson::dom::element root;
        const auto error = parser.parse(simdjson::padded_string(*text)).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.text.size()));
}
BENCHMARK(BM_LayoutParseOnly)->Unit(benchmark::kMillisecond);

void BM_LayoutParseAndBuild(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError("no headless GL context or temporary folder");
        return;
    }
    int nodes = 0;
    // The parse alone, timed in the same run, gives the share of the JSON parsing in a load.
    simdjson::dom::parser parser;
    double parseSeconds = 0.0, loadSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto parseStart = std::chrono::steady_clock::now();
        {
            const auto text = eng::Files::getInstance().getStringFromFile("big.json");
            simdjson::dom::element root;
            benchmark::DoNotOptimize(parser.parse(simdjson::padded_string(*text)).get(root));
        }
        parseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - parseStart).count();
        state.ResumeTiming();
        const auto loadStart = std::chrono::steady_clock::now();
        ZyLayerJson* layout = ZyLayerJson::create("big.json");
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
        if (!layout) {
            state.SkipWithError("the layout did not load");
            return;
        }
        nodes = layout->getSubNodeCount();
        state.PauseTiming();
        eng::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    state.counters["parse_share_%"] = loadSeconds > 0.0 ? 100.0 * parseSeconds / loadSeconds : 0.0;
}
BENCHMARK(BM_LayoutParseAndBuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
