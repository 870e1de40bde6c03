/*
 * Holds colours in byte and float form and converts between them. Bytes become floats by dividing
 * by 255, and floats go back through `toByte`, which clamps and rounds. Default-constructed
 * colours are white, and opaque where they have alpha.
 */
#pragma once

#include <cstdint>

namespace eng {

struct FloatColor;

/// An RGB colour, one byte per channel.
struct RgbColor {
    uint8_t r = 255, g = 255, b = 255;

    constexpr RgbColor() = default;
    constexpr RgbColor(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const RgbColor&) const = default;

    static constexpr RgbColor white() { return {255, 255, 255}; }
    static constexpr RgbColor black() { return {0, 0, 0}; }
};

/// An RGBA colour, one byte per channel.
struct RgbaColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr RgbaColor() = default;
    constexpr RgbaColor(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr RgbaColor(RgbColor c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    // Explicit because it loses information: channels are clamped to 0..1 and land on one of 256
    // steps.
    explicit RgbaColor(const FloatColor& c);
    constexpr bool operator==(const RgbaColor&) const = default;
    [[nodiscard]] constexpr RgbColor rgb() const { return {r, g, b}; }
};

/// An RGBA colour with float channels, 0..1.
struct FloatColor {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr FloatColor() = default;
    constexpr FloatColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit FloatColor(RgbaColor c)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr FloatColor(RgbColor c, float a_) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
    constexpr bool operator==(const FloatColor&) const = default;
};

/// Rounds a 0..1 channel to a byte, clamping out-of-range values.
constexpr uint8_t toByte(float channel) {
    float v = channel < 0.f ? 0.f : (channel > 1.f ? 1.f : channel);
    // Adding 0.5 turns the cast's truncation into rounding: 0.5 gives 127.5 + 0.5 = 128, and 1
    // gives 255.5, cut to 255, so the top never wraps to 0.
    return static_cast<uint8_t>(v * 255.f + 0.5f);
}

// Defined down here because the body needs `FloatColor` complete and `toByte` declared.
inline RgbaColor::RgbaColor(const FloatColor& c)
    : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

} // namespace eng
