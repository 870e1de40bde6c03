#pragma once

#include "engine/math/Color.h"

#include <string>

namespace sdtest {

/// A mono 16-bit PCM WAV file (as bytes) holding a sine tone of `hz` at `amplitude` (0..1).
[[nodiscard]] std::string sineWav(double seconds, double amplitude = 0.8, int rate = 22050, double hz = 440.0);

/// Writes a `width` × `height` picture of one unpremultiplied colour as a PNG at `fullPath`,
/// making its folders. Returns whether the file was written.
[[nodiscard]] bool writeSolidPng(const std::string& fullPath, int width, int height, eng::Color4B color);

} // namespace sdtest
