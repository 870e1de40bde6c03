// File lookup, settings and audio costs the frame loop pays: resolving names through the search
// paths (cached and not), reading and saving settings, and starting and stopping an effect.

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"
#include "support/TempFolder.h"
#include "support/TestMedia.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using eng::Files;

/// Five language-style search paths with 200 pictures in the last one, like a phase's folder.
struct Tree {
    sdtest::TempFolder root;
    std::vector<std::string> names;
    Tree() {
        for (int i = 0; i < 200; ++i) {
            names.push_back("pictures/item_" + std::to_string(i) + ".png");
            root.write("common/" + names.back(), "x");
        }
        Files::getInstance().setResourceRoot(root.path());
        Files::getInstance().setSearchPaths({"fr-fr", "de-de", "es-es", "it-it", "common"});
    }
};

void BM_FullPathCached(benchmark::State& state) {
    Tree tree;
    auto& files = Files::getInstance();
    for (const auto& n : tree.names)
        benchmark::DoNotOptimize(files.fullPathForFilename(n));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.fullPathForFilename(tree.names[i++ % tree.names.size()]));
    }
}
BENCHMARK(BM_FullPathCached);

void BM_FullPathUncached(benchmark::State& state) {
    Tree tree;
    auto& files = Files::getInstance();
    size_t i = 0;
    for (auto _ : state) {
        files.purgeCachedEntries();
        benchmark::DoNotOptimize(files.fullPathForFilename(tree.names[i++ % tree.names.size()]));
    }
}
BENCHMARK(BM_FullPathUncached);

void BM_SettingsGet(benchmark::State& state) {
    sdtest::TempFolder dir;
    eng::SettingsStore store(dir / "settings.xml");
    for (int i = 0; i < 60; ++i)
        store.setIntegerForKey("gift" + std::to_string(i) + "ZOrder", i);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getIntegerForKey("gift30ZOrder", -1));
}
BENCHMARK(BM_SettingsGet);

/// One changed value saved durably (temporary file, fsync, rename) among 60 others.
void BM_SettingsFlush(benchmark::State& state) {
    sdtest::TempFolder dir;
    eng::SettingsStore store(dir / "settings.xml");
    for (int i = 0; i < 60; ++i)
        store.setStringForKey("gift" + std::to_string(i) + "Pos", "{120,340}");
    int n = 0;
    for (auto _ : state) {
        store.setIntegerForKey("loveRate", ++n);
        benchmark::DoNotOptimize(store.flush());
    }
}
BENCHMARK(BM_SettingsFlush)->Unit(benchmark::kMicrosecond);

void BM_EffectPlayStop(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Log::setConsoleLevel(eng::LogLevel::Warning); // the device opens once per benchmark run
    sdtest::TempFolder dir;
    const std::string wav = sdtest::sineWav(0.1, 0.25, 22050, 350.0);
    const std::string file = dir.write("blip.wav", wav);
    if (!eng::AudioEngine::preload(file)) {
        state.SkipWithError("no audio");
        return;
    }
    for (auto _ : state) {
        int id = eng::AudioEngine::play(file);
        eng::AudioEngine::stop(id);
    }
    eng::AudioEngine::end();
}
BENCHMARK(BM_EffectPlayStop);

} // namespace

BENCHMARK_MAIN();
