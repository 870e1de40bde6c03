#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace eng {

/// A 2D affine transform, column-vector convention:
///   x' = a·x + c·y + tx
///   y' = b·x + d·y + ty
/// `concat(t, parent)` applies t first, then parent (a node's world = concat(local, parentWorld)).
struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    [[nodiscard]] constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Applies the linear part only (vectors, not points).
    [[nodiscard]] constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    /// Bounding box of the transformed rectangle.
    [[nodiscard]] Rect apply(const Rect& r) const;
    [[nodiscard]] AffineTransform inverted() const;
    [[nodiscard]] constexpr float determinant() const { return a * d - b * c; }
    constexpr bool operator==(const AffineTransform&) const = default;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
    static constexpr AffineTransform scale(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
    /// Counter-clockwise rotation by `radians`.
    static AffineTransform rotation(float radians);
};

/// `first` then `second`.
constexpr AffineTransform concat(const AffineTransform& first, const AffineTransform& second) {
    return {first.a * second.a + first.b * second.c,
            first.a * second.b + first.b * second.d,
            first.c * second.a + first.d * second.c,
            first.c * second.b + first.d * second.d,
            first.tx * second.a + first.ty * second.c + second.tx,
            first.tx * second.b + first.ty * second.d + second.ty};
}

} // namespace eng
