/*
 * Provides the 2D vector on which the other geometry types are built, plus angle conversion.
 * Operations return new values except the compound assignments, which change the vector in place.
 */
#pragma once

#include <cmath>

namespace eng {

/// A point or vector in points (design units unless stated otherwise).
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison; use `fuzzyEquals` for computed values.
    constexpr bool operator==(const Vec2&) const = default;

    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, which is enough for comparing lengths.
    [[nodiscard]] constexpr float lengthSquared() const { return x * x + y * y; }
    [[nodiscard]] float distance(Vec2 o) const { return (*this - o).length(); }
    [[nodiscard]] constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies counter-clockwise from this vector: (1, 0) with (0, 1) gives 1, and
    // swapping them gives -1.
    [[nodiscard]] constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    /// Angle of the vector in radians, counter-clockwise from +x.
    [[nodiscard]] float angle() const { return std::atan2(y, x); }
    [[nodiscard]] Vec2 normalized() const {
        float len = length();
        // The zero vector has no direction and stays zero, which avoids dividing by zero.
        return len > 0.f ? Vec2{x / len, y / len} : Vec2{};
    }
    [[nodiscard]] Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        // Counter-clockwise with y up: (1, 0) turned by kPi / 2 lands at about (0, 1).
        return {x * c - y * s, x * s + y * c};
    }
    [[nodiscard]] bool fuzzyEquals(Vec2 o, float epsilon) const {
        // Each axis is checked separately, so with epsilon 1 the points (0, 0) and (1, 1) match
        // although they are about 1.41 apart.
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }

    static constexpr Vec2 zero() { return {0.f, 0.f}; }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

/// Points are vectors from the origin.
using Point = Vec2;

constexpr float kPi = 3.14159265358979323846f;
// Multiplies first, then divides: 90 degrees give kPi / 2.
constexpr float degreesToRadians(float degrees) { return degrees * kPi / 180.f; }
constexpr float radiansToDegrees(float radians) { return radians * 180.f / kPi; }

} // namespace eng
