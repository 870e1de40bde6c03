#pragma once

#include "config/ConfigDataTemplate.h"

#include <string>

/// What a sound key plays: one of its files (alternatives separated by ':'), how the file is
/// chosen, whether it loops, which keys block it, its timing and volume. Built in code.
class SoundTemplate : public ConfigDataTemplate<SoundTemplate> {
public:
    std::string key;
    /// File paths separated by ':'; empty for keys that play nothing.
    std::string files;
    /// "NoRepetitionRandom", "Order", or anything else for plain random.
    std::string playMode = "NoRepetitionRandom";
    /// Seconds after the start when the sound is stopped; 0 = never.
    float stopAfter = 0.f;
    /// Seconds between the request and the start; 0 = at once.
    float delay = 0.f;
    bool loop = false;
    /// Keys separated by ','; while one of them plays (or is paused) this key is refused.
    std::string exclusiveKeys;
    float volume = 1.f;

    static void InitData();
    /// Number of rows the game defines.
    static constexpr int kRowCount = 125;
};
