/*
 * Defines colours as bytes or floats and the conversions between them. Going from bytes to floats
 * divides by 255; the way back runs through `toByte`, which clamps and rounds, so a byte colour
 * survives the round trip unchanged.
 */
#pragma once

#include <cstdint>

namespace eng {

// Declared early because `Color4B` names it in a constructor before the full type exists.
struct Color4F;

/// An RGB colour, one byte per channel.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

/// An RGBA colour, one byte per channel.
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    // Explicit because it loses precision and clamps channels outside 0..1.
    explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B&) const = default;
    [[nodiscard]] constexpr Color3B rgb() const { return {r, g, b}; }
};

/// An RGBA colour with float channels, 0..1.
struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color4F(Color4B c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr Color4F(Color3B c, float a_) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
    constexpr bool operator==(const Color4F&) const = default;
};

/// Rounds a 0..1 channel to a byte, clamping out-of-range values.
constexpr uint8_t toByte(float channel) {
    float v = channel < 0.f ? 0.f : (channel > 1.f ? 1.f : channel);
    // Adding 0.5 before the cut rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5,
    // cut to 255.
    return static_cast<uint8_t>(v * 255.f + 0.5f);
}

// Defined down here because it needs the complete `Color4F` and `toByte`.
inline Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

} // namespace eng
