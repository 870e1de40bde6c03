#pragma once

#include <cmath>

/// Angle helpers shared by the pose code (bones, constraints): degrees in, degrees out.
namespace eng::skel::math {

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
inline constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;

inline float cosDeg(float degrees) {
    return std::cos(degrees * kDegToRad);
}
inline float sinDeg(float degrees) {
    return std::sin(degrees * kDegToRad);
}
inline float atan2Deg(float y, float x) {
    return std::atan2(y, x) * kRadToDeg;
}

/// Brings an angle difference into -180..180.
inline float wrapDegrees(float degrees) {
    degrees = std::fmod(degrees, 360.f);
    if (degrees > 180.f)
        degrees -= 360.f;
    else if (degrees < -180.f)
        degrees += 360.f;
    return degrees;
}

} // namespace eng::skel::math
