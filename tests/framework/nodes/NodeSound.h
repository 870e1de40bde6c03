#pragma once

#include "TempFolder.h"

#include "engine/audio/AudioEngine.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"
#include "framework/utils/ZyUtils.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sdtest {

/// A mono 16-bit PCM WAV tone, long enough to be still playing when a test looks.
inline std::string toneWav(double seconds, int rate = 8000) {
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    u32(36 + frames * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(0.5 * 32767.0 * std::sin(0.3 * i)))));
    return out;
}

/// Real effects on SDL's dummy audio driver, with the settings store (mute switches) in a
/// temporary folder; everything is put back afterwards.
class SoundScope final {
public:
    SoundScope() {
        m_ready = eng::AudioEngine::lazyInit();
        eng::Files& files = eng::Files::getInstance();
        m_oldPaths = files.getSearchPaths();
        files.addSearchPath(m_dir.path(), true);
        eng::SettingsStore& settings = eng::SettingsStore::getInstance();
        m_oldSettings = settings.getFilePath();
        settings.setFilePath(m_dir / "settings.xml");
        ZyUtils::reloadMuteSwitches();
    }
    ~SoundScope() {
        ZyUtils::clearAllEffect();
        eng::AudioEngine::stopAll();
        eng::AudioEngine::uncacheAll();
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
        ZyUtils::reloadMuteSwitches();
        eng::Files::getInstance().setSearchPaths(m_oldPaths);
    }
    SoundScope(const SoundScope&) = delete;
    SoundScope& operator=(const SoundScope&) = delete;

    [[nodiscard]] bool ready() const { return m_ready; }
    /// Writes a tone and registers it under `key`.
    void addTone(const std::string& key, const std::string& file) {
        ZyUtils::addEffect(key, m_dir.write(file, toneWav(4.0)));
    }

private:
    TempFolder m_dir;
    bool m_ready = false;
    std::vector<std::string> m_oldPaths;
    std::string m_oldSettings;
};

} // namespace sdtest
