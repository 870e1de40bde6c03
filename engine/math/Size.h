/*
 * Provides a width and height pair with componentwise arithmetic; no operation clamps its result.
 */
#pragma once

#include "engine/math/Vec2.h"

namespace eng {

/// A width and height in points.
struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit, so a position is not silently taken for a size.
    constexpr explicit Size(Vec2 v) : width(v.x), height(v.y) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr Size operator+(Size o) const { return {width + o.width, height + o.height}; }
    // Either side can turn negative when `o` is larger.
    constexpr Size operator-(Size o) const { return {width - o.width, height - o.height}; }
    // Exact float comparison, with no tolerance for rounding.
    constexpr bool operator==(const Size&) const = default;
    [[nodiscard]] constexpr Vec2 toVec2() const { return {width, height}; }

    static constexpr Size zero() { return {0.f, 0.f}; }
};

} // namespace eng
