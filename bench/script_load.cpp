// Reading a long recorded or generated script: commands come in any order (a merged recording, a
// generator that writes by finger) and are sorted by time once, so the cost grows as n log n and a
// 200,000-line script reads in a fraction of a second rather than minutes.

#include "engine/app/Script.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

/// `lines` commands at shuffled times: taps, moves and keys, frames and seconds mixed.
std::string unsortedScript(int lines) {
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> frame(0, lines * 4);
    std::string text;
    text.reserve(size_t(lines) * 24);
    for (int i = 0; i < lines; ++i) {
        const int when = frame(random);
        switch (i % 4) {
        case 0:
            text += std::to_string(when) + " tap 384 681\n";
            break;
        case 1:
            text += std::to_string(when) + " move 1 100.5 200.25\n";
            break;
        case 2:
            text += std::to_string(when / 60) + "." + std::to_string(when % 60) + "s key back\n";
            break;
        default:
            text += std::to_string(when) + " down 2 5 5\n";
            break;
        }
    }
    return text;
}

void BM_ParseUnsortedScript(benchmark::State& state) {
    const std::string text = unsortedScript(int(state.range(0)));
    for (auto _ : state) {
        auto script = eng::Script::parse(text, "bench.txt");
        benchmark::DoNotOptimize(script);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseUnsortedScript)->Arg(1000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
