// Parse + build of editor layouts of 500, 2,000 and 8,000 nodes (panels, sprites sharing a few
// pictures, labels, and a timeline over a tenth of the nodes), and the read and parse alone as the
// loader does them, to see the share of the JSON parsing in the whole load and that both stay
// linear in the size of the file (bytes per second must not fall as layouts grow). Runs on the
// headless GL context (pictures are uploaded once and then come from the texture cache, as in the
// game after preloading).

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "framework/layout/ZyJsonDocument.h"
#include "framework/layout/ZyLayerJson.h"
#include "support/TestMedia.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Generates layout JSON in three sizes, writes it with four small pictures into a temporary
// folder, and times loading it back by name through the search path. Both benchmarks go through
// setup(), which prepares the files, their byte counts and the GL context once per process. One
// benchmark only reads and parses; the other parses with the benchmark's clock stopped and then
// times the full load, so the two durations give the parse share. A panel count identifies a size
// throughout, selecting both the file name and the stored byte count.
constexpr int kChildrenPerPanel = 49; // 50 nodes per panel: 40 panels are 2,000 nodes

// The path keeps its trailing slash because callers append names to it directly. The folders are
// created on the first call only, and ones left by an earlier run are accepted.
std::string benchFolder() {
    static const std::string folder = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "sd-bench-layout/").string();
        std::filesystem::create_directories(dir + "pics");
        return dir;
    }();
    return folder;
}

// Builds the tree in one pass and gathers the timelines in a second string, since they go after
// the whole tree. 10 panels give 10 * 50 = 500 nodes below the root and 49 timelines, one for
// every tenth of the 490 children.
std::string makeLayout(int panels) {
    std::string out =
        R"({"Content":{"Content":{"ObjectData":{"ctype":"LayerObjectData","Name":"root","Size":{"X":768,"Y":1363},"Children":[)";
    std::string timelines;
    // Only children take tags, counted on across the panels, so a timeline's ActionTag matches
    // exactly one node.
    int tag = 1;
    for (int p = 0; p < panels; ++p) {
        if (p) out += ",";
        // The modulo keeps panels inside the 768 × 1363 root however many there are: panel 60 gets
        // 60 * 7 % 400 = 20, written as 20.257.
        out +=
            R"({"ctype":"PanelObjectData","Name":"panel)" + std::to_string(p) +
            R"(","Size":{"X":300,"Y":200},"ComboBoxIndex":1,"SingleColor":{"R":250,"G":220,"B":230},"Position":{"X":)" +
            std::to_string(p * 7 % 400) + R"(.257,"Y":)" + std::to_string(p * 31 % 1100) +
            R"(.9},"Children":[)";
        for (int c = 0; c < kChildrenPerPanel; ++c) {
            if (c) out += ",";
            const int actionTag = tag++;
            // Children 11, 23, 35 and 47 become labels, so a panel holds 4 labels and 45 sprites.
            if (c % 12 == 11) {
                out += R"({"ctype":"TextObjectData","Name":"label)" + std::to_string(p) + "_" +
                       std::to_string(c) + R"(","LabelText":"Hi","FontSize":18,"ActionTag":)" +
                       std::to_string(actionTag) + "}";
            } else {
                // c % 4 has to stay within the four pictures that setup() writes; child 6 uses
                // pics/p2.png.
                out +=
                    R"({"ctype":"SpriteObjectData","Name":"s)" + std::to_string(p) + "_" + std::to_string(c) +
                    R"(","ActionTag":)" + std::to_string(actionTag) +
                    R"(,"Tag":3,"AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5},"Position":{"X":)" +
                    std::to_string(c * 6) + R"(.5,"Y":)" + std::to_string(c * 4) +
                    R"(.25},"Scale":{"ScaleX":1.0,"ScaleY":1.0},"CColor":{},"FileData":{"Type":"Normal","Path":"pics/p)" +
                    std::to_string(c % 4) + R"(.png","Plist":""}})";
            }
            // Tag 60 is child 10 of panel 1. Labels can be animated too: tag 110 is child 11 of
            // panel 2.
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
    // Closes the root's children and ObjectData first, so that Animation and AnimationList become
    // siblings of ObjectData in the inner Content.
    out += R"(]},"Animation":{"Duration":60,"Speed":1.0,"Timelines":[)" + timelines +
           R"(]},"AnimationList":[{"Name":"all","StartIndex":0,"EndIndex":60}]}}})";
    return out;
}

// Keep these equal to the Arg lists of both benchmarks: setup() writes files only for the sizes
// listed here.
constexpr int kSizes[] = {10, 40, 160}; // panels

std::string layoutName(int panels) {
    return "big" + std::to_string(panels) + ".json";
}

// The entries of bytes run parallel to kSizes. ok is set last, so an early return from the
// preparation leaves it false.
struct Setup {
    std::unique_ptr<eng::HeadlessGLContext> context;
    size_t bytes[std::size(kSizes)] = {};
    bool ok = false;
    [[nodiscard]] size_t bytesOf(int panels) const {
        for (size_t i = 0; i < std::size(kSizes); ++i)
            if (kSizes[i] == panels) return bytes[i];
        // A size that is not in kSizes counts as 0 bytes, which would make its reported throughput
        // 0.
        return 0;
    }
};

// The result of the first call is kept, a failure included, so without a GL context both
// benchmarks skip at every size. The static also keeps the context alive between benchmarks.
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
        for (size_t i = 0; i < std::size(kSizes); ++i) {
            const std::string text = makeLayout(kSizes[i]);
            out.bytes[i] = text.size();
            // The temporary stream closes at the end of this statement, so the file is complete
            // before a benchmark opens it. Binary mode keeps the size on disk equal to
            // text.size().
            std::ofstream(dir + layoutName(kSizes[i]), std::ios::binary) << text;
        }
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
    const int panels = int(state.range(0));
    const std::string name = layoutName(panels);
    for (auto _ : state) {
        // As the loader does: the file read and parsed by a layout document.
        ZyJsonDocument document;
        const bool parsed = document.load(name);
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(document.getRoot());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytesOf(panels)));
    // Leaves out the root: 40 panels show 2,000.
    state.counters["nodes"] = panels * (kChildrenPerPanel + 1);
}
BENCHMARK(BM_LayoutParseOnly)->ArgName("panels")->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_LayoutParseAndBuild(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError("no headless GL context or temporary folder");
        return;
    }
    int nodes = 0;
    const std::string name = layoutName(int(state.range(0)));
    // The parse alone, timed in the same run, gives the share of the JSON parsing in a load.
    double parseSeconds = 0.0, loadSeconds = 0.0;
    for (auto _ : state) {
        // The separate parse must not count towards the reported time, so the library's clock
        // stops and steady_clock measures it instead.
        state.PauseTiming();
        const auto parseStart = std::chrono::steady_clock::now();
        {
            // The inner block destroys the document before the clock is read, so parseSeconds
            // includes freeing it.
            ZyJsonDocument document;
            benchmark::DoNotOptimize(document.load(name));
        }
        parseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - parseStart).count();
        state.ResumeTiming();
        const auto loadStart = std::chrono::steady_clock::now();
        ZyLayerJson* layout = ZyLayerJson::create(name);
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
        if (!layout) {
            state.SkipWithError("the layout did not load");
            return;
        }
        // Read before the drain below, after which the layout may be gone.
        nodes = layout->getSubNodeCount();
        state.PauseTiming();
        // Frees the round's autoreleased objects outside the timing, so layouts do not pile up
        // over the iterations.
        eng::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    // 3 ms of parsing against 12 ms of loading shows 25. The test avoids a division by zero.
    state.counters["parse_share_%"] = loadSeconds > 0.0 ? 100.0 * parseSeconds / loadSeconds : 0.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytesOf(int(state.range(0)))));
}
BENCHMARK(BM_LayoutParseAndBuild)
    ->ArgName("panels")
    ->Arg(10)
    ->Arg(40)
    ->Arg(160)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
