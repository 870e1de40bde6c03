// What a sound key costs at play time: the table lookup, the file choice and the start of the
// effect when the files were registered beforehand (as every phase's common sounds are), against
// a first play that still has to register and decode its file. The gap is why phases preload.

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "support/TempFolder.h"
#include "support/TestMedia.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

/// One second of a 16-bit mono tone at 22.05 kHz (the decoder reads the header, not the name).
std::string toneWav() {
    return sdtest::sineWav(1.0, 0.25, 22050, 350.0);
}

/// The "Common:" sound files in a temporary folder that the file access searches.
struct CommonSounds {
    sdtest::TempFolder dir;
    std::vector<std::string> keys;
    CommonSounds() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::Log::setConsoleLevel(eng::LogLevel::Warning);
        const std::string wav = toneWav();
        for (const SoundTemplate* record : SoundTemplate::Lis("Common")) {
            keys.push_back(record->key);
            dir.write(record->files, wav);
        }
        eng::Files::getInstance().setSearchPaths({dir.path()});
    }
    ~CommonSounds() {
        Common::sound.clearAllExcept(std::vector<std::string>{});
        eng::AudioEngine::stopAll();
        eng::AudioEngine::uncacheAll();
    }
};

void BM_PlayPreloadedKey(benchmark::State& state) {
    CommonSounds sounds;
    if (!eng::AudioEngine::lazyInit()) {
        state.SkipWithError("no audio");
        return;
    }
    Common::loadCommonEffect();
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = sounds.keys[i++ % sounds.keys.size()];
        benchmark::DoNotOptimize(Common::sound.play(key));
        Common::sound.stop(key);
    }
}
BENCHMARK(BM_PlayPreloadedKey);

void BM_FirstPlayOfAKey(benchmark::State& state) {
    CommonSounds sounds;
    if (!eng::AudioEngine::lazyInit()) {
        state.SkipWithError("no audio");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        state.ResumeTiming();
        benchmark::DoNotOptimize(Common::sound.play("Common:button"));
        Common::sound.stop("Common:button");
    }
}
BENCHMARK(BM_FirstPlayOfAKey)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
