/*
 * Provides an axis-aligned rectangle with tests and combinations built on its minimum and maximum
 * edges. The size is stored as given, so a negative width or height is possible and puts the
 * maximum edge before the minimum one.
 */
#pragma once

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

#include <algorithm>

namespace eng {

/// An axis-aligned rectangle: origin is the bottom-left corner (y up).
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    [[nodiscard]] constexpr float getMinX() const { return origin.x; }
    [[nodiscard]] constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    [[nodiscard]] constexpr float getMaxX() const { return origin.x + size.width; }
    [[nodiscard]] constexpr float getMinY() const { return origin.y; }
    [[nodiscard]] constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    [[nodiscard]] constexpr float getMaxY() const { return origin.y + size.height; }
    [[nodiscard]] constexpr Vec2 getCenter() const { return {getMidX(), getMidY()}; }

    /// Edges count as inside.
    [[nodiscard]] constexpr bool containsPoint(Vec2 p) const {
        // With a negative width or height no point can satisfy both bounds, so nothing is inside.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    /// True when the rectangles overlap or touch.
    [[nodiscard]] constexpr bool intersectsRect(const Rect& r) const {
        // Looks for a gap on either axis. {0, 0, 2, 2} and {2, 0, 1, 1} share an edge, so they
        // intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    /// The overlap; an empty rectangle (zero size) at the origin when there is none.
    [[nodiscard]] constexpr Rect intersection(const Rect& r) const {
        float x0 = std::max(getMinX(), r.getMinX());
        float y0 = std::max(getMinY(), r.getMinY());
        float x1 = std::min(getMaxX(), r.getMaxX());
        float y1 = std::min(getMaxY(), r.getMaxY());
        // Strict comparison keeps touching rectangles: the pair above gives {2, 0, 0, 1}, a strip
        // of zero width that `isEmpty` reports as empty.
        if (x1 < x0 || y1 < y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    /// The smallest rectangle holding both.
    [[nodiscard]] constexpr Rect unionWithRect(const Rect& r) const {
        // Empty rectangles are not skipped: joining `zero()` with {5, 5, 1, 1} gives {0, 0, 6, 6},
        // so do not start a running union from `zero()`.
        float x0 = std::min(getMinX(), r.getMinX());
        float y0 = std::min(getMinY(), r.getMinY());
        float x1 = std::max(getMaxX(), r.getMaxX());
        float y1 = std::max(getMaxY(), r.getMaxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // One flat or negative side is enough.
    [[nodiscard]] constexpr bool isEmpty() const { return size.width <= 0.f || size.height <= 0.f; }
    constexpr bool operator==(const Rect&) const = default;

    static constexpr Rect zero() { return {}; }
};

} // namespace eng
