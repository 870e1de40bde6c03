#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/math/Color.h"
#include "engine/render/Image.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

// Header-only so benchmarks can use it too (they do not link the test library).
namespace sdtest {

/// A mono 16-bit PCM WAV file (as bytes) holding a sine tone of `hz` at `amplitude` (0..1).
[[nodiscard]] inline std::string sineWav(double seconds, double amplitude = 0.8, int rate = 22050,
                                         double hz = 440.0);

/// Writes a `width` × `height` picture of one unpremultiplied colour as a PNG at `fullPath`,
/// making its folders. Returns whether the file was written.
[[nodiscard]] inline bool writeSolidPng(const std::string& fullPath, int width, int height,
                                        eng::RgbaColor color);

inline std::string sineWav(double seconds, double amplitude, int rate, double hz) {
    const auto frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * 2;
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
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const double sample = amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate);
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample))));
    }
    return out;
}

inline bool writeSolidPng(const std::string& fullPath, int width, int height, eng::RgbaColor color) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(fullPath).parent_path(), ignored);
    eng::AutoreleasePool pool;
    eng::Image* image = eng::Image::create();
    return image && image->initWithColor(width, height, color, false) && image->saveToFile(fullPath);
}

} // namespace sdtest
