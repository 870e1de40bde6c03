/*
 * Maps progress t to eased progress through functions that keep no state. A family typically has
 * an accelerating curve, a decelerating one that mirrors it through the centre, and an in-out one
 * that joins two half-size copies at 0.5. ease picks the function by enum value and hands its
 * parameter only to the elastic and rate curves. The Bézier timing curve stands apart: it has to
 * search for the curve parameter that matches t.
 */
#include "engine/actions/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::easing {

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.f;
constexpr float kTwoPi = std::numbers::pi_v<float> * 2.f;

// Eased actions nest, so a curve can receive t outside 0..1 from an overshooting outer curve;
// the square roots and fractional powers must not turn that into NaN.
float safeSqrt(float v) {
    return std::sqrt(std::max(v, 0.f));
}

float powerIn(float t, int n) {
    float r = 1.f;
    for (int i = 0; i < n; ++i)
        r *= t;
    return r;
}

// Point mirror of powerIn, fast at first and slowing into 1. For n = 2, t = 0.25 gives 1 - 0.75 *
// 0.75 = 0.4375.
float powerOut(float t, int n) {
    return 1.f - powerIn(1.f - t, n);
}

float powerInOut(float t, int n) {
    // Each half runs the curve at double speed and half height, and both give 0.5 in the middle.
    // For n = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    if (t < 0.5f) return powerIn(2.f * t, n) * 0.5f;
    return 1.f - powerIn(2.f - 2.f * t, n) * 0.5f;
}

float periodOrDefault(float period) {
    // The elastic curves divide by the period, so a zero must not get through.
    return period > 0.f ? period : kDefaultElasticPeriod;
}

} // namespace

float linear(float t) {
    return t;
}

float sineIn(float t) {
    return 1.f - std::cos(t * kHalfPi);
}
float sineOut(float t) {
    return std::sin(t * kHalfPi);
}
float sineInOut(float t) {
    return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.f);
}

float quadIn(float t) {
    return powerIn(t, 2);
}
float quadOut(float t) {
    return powerOut(t, 2);
}
float quadInOut(float t) {
    return powerInOut(t, 2);
}
float cubicIn(float t) {
    return powerIn(t, 3);
}
float cubicOut(float t) {
    return powerOut(t, 3);
}
float cubicInOut(float t) {
    return powerInOut(t, 3);
}
float quartIn(float t) {
    return powerIn(t, 4);
}
float quartOut(float t) {
    return powerOut(t, 4);
}
float quartInOut(float t) {
    return powerInOut(t, 4);
}
float quintIn(float t) {
    return powerIn(t, 5);
}
float quintOut(float t) {
    return powerOut(t, 5);
}
float quintInOut(float t) {
    return powerInOut(t, 5);
}

// The exponential curves are pinned at both ends: 2^-10 is close to but not exactly 0.
float exponentialIn(float t) {
    return t <= 0.f ? 0.f : std::exp2(10.f * (t - 1.f));
}
float exponentialOut(float t) {
    return t >= 1.f ? 1.f : 1.f - std::exp2(-10.f * t);
}
float exponentialInOut(float t) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    // The exponent runs from -10 to 0 over the first half and back to -10 over the second, so the
    // halves meet at 0.5.
    if (t < 0.5f) return 0.5f * std::exp2(20.f * t - 10.f);
    return 1.f - 0.5f * std::exp2(-20.f * t + 10.f);
}

float circleIn(float t) {
    return 1.f - safeSqrt(1.f - t * t);
}
float circleOut(float t) {
    return safeSqrt(1.f - (t - 1.f) * (t - 1.f));
}
float circleInOut(float t) {
    if (t < 0.5f) return 0.5f * (1.f - safeSqrt(1.f - 4.f * t * t));
    const float u = 2.f * t - 2.f;
    return 0.5f * (safeSqrt(1.f - u * u) + 1.f);
}

float elasticIn(float t, float period) {
    if (t == 0.f || t == 1.f) return t;
    period = periodOrDefault(period);
    // The quarter-period shift puts the sine at -1 when u is 0, so the wave arrives at 1 by itself
    // when t is 1. At t = 0 a remnant of up to 2^-10 would be left, hence the early return.
    const float s = period / 4.f;
    const float u = t - 1.f;
    return -std::exp2(10.f * u) * std::sin((u - s) * kTwoPi / period);
}

float elasticOut(float t, float period) {
    if (t == 0.f || t == 1.f) return t;
    period = periodOrDefault(period);
    const float s = period / 4.f;
    // With a period of 0.3, t = 0.15 gives 2^-1.5 + 1, about 1.35, and t = 0.3 gives 1 - 2^-3 =
    // 0.875.
    return std::exp2(-10.f * t) * std::sin((t - s) * kTwoPi / period) + 1.f;
}

float elasticInOut(float t, float period) {
    if (t == 0.f || t == 1.f) return t;
    period = periodOrDefault(period);
    const float s = period / 4.f;
    const float u = 2.f * t - 1.f;
    if (u < 0.f) return -0.5f * std::exp2(10.f * u) * std::sin((u - s) * kTwoPi / period);
    return 0.5f * std::exp2(-10.f * u) * std::sin((u - s) * kTwoPi / period) + 1.f;
}

float backIn(float t) {
    constexpr float s = kBackOvershoot;
    // The bracket is negative until t reaches s / (s + 1), about 0.63, which makes the pull
    // backwards: t = 0.5 gives about -0.088.
    return t * t * ((s + 1.f) * t - s);
}

float backOut(float t) {
    constexpr float s = kBackOvershoot;
    const float u = t - 1.f;
    return u * u * ((s + 1.f) * u + s) + 1.f;
}

float backInOut(float t) {
    constexpr float s = kBackOvershoot * 1.525f;
    float u = 2.f * t;
    if (u < 1.f) return 0.5f * (u * u * ((s + 1.f) * u - s));
    u -= 2.f;
    return 0.5f * (u * u * ((s + 1.f) * u + s)) + 1.f;
}

// Pieces of one parabola, shifted sideways and up. k equals d squared, so the first piece climbs
// from 0 to 1 and each later one starts and ends at 1, dipping to its added constant: 0.75, then
// 0.9375, then 0.984375. Changing k or d alone would make the pieces stop meeting.
float bounceOut(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return k * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) {
    return 1.f - bounceOut(1.f - t);
}

float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * (1.f - bounceOut(1.f - 2.f * t));
    return 0.5f * (1.f + bounceOut(2.f * t - 1.f));
}

// Rates are powers; a negative base with a fractional exponent has no real value, so the progress
// is clamped first.
float rateIn(float t, float rate) {
    return std::pow(std::clamp(t, 0.f, 1.f), rate);
}
float rateOut(float t, float rate) {
    // Avoids dividing by zero below; the result is then 1 whatever t is.
    if (rate == 0.f) return 1.f;
    return std::pow(std::clamp(t, 0.f, 1.f), 1.f / rate);
}
float rateInOut(float t, float rate) {
    const float u = std::clamp(t, 0.f, 1.f) * 2.f;
    if (u < 1.f) return 0.5f * std::pow(u, rate);
    return 1.f - 0.5f * std::pow(2.f - u, rate);
}

float bezier(float t, float p0, float p1, float p2, float p3) {
    const float u = 1.f - t;
    return u * u * u * p0 + 3.f * t * u * u * p1 + 3.f * t * t * u * p2 + t * t * t * p3;
}

// y1 and y2 are not clamped, so the result may leave 0..1. With x1 = x2 = 0, x is the cube of the
// parameter, so t = 0.125 leads to the parameter 0.5.
float bezierCurve(float t, float x1, float y1, float x2, float y2) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    x1 = std::clamp(x1, 0.f, 1.f);
    x2 = std::clamp(x2, 0.f, 1.f);
    // x(s) is monotonic on 0..1 with clamped controls: a few Newton steps usually land, and the
    // bisection bracket keeps a flat derivative from throwing the search off.
    float lo = 0.f, hi = 1.f, s = t;
    for (int i = 0; i < 8; ++i) {
        const float x = bezier(s, 0.f, x1, x2, 1.f) - t;
        if (std::fabs(x) < 1e-6f) return bezier(s, 0.f, y1, y2, 1.f);
        // x does not fall as s grows, so the sign of the error tells which side the answer is on,
        // and it stays between lo and hi.
        if (x > 0.f)
            hi = s;
        else
            lo = s;
        const float u = 1.f - s;
        const float dx = 3.f * u * u * x1 + 6.f * u * s * (x2 - x1) + 3.f * s * s * (1.f - x2);
        // The -1 lies outside the bracket, so a slope near 0 leads to the midpoint instead of a
        // huge jump. With x1 = 1 and x2 = 0 the slope is 0 at s = 0.5.
        float next = dx > 1e-6f ? s - x / dx : -1.f;
        if (next <= lo || next >= hi) next = 0.5f * (lo + hi);
        s = next;
    }
    // Reached only when eight Newton steps did not land. It continues from the bracket they
    // narrowed and stops at a width of about the spacing of floats near 1.
    for (int i = 0; i < 30 && hi - lo > 1e-7f; ++i) {
        s = 0.5f * (lo + hi);
        if (bezier(s, 0.f, x1, x2, 1.f) > t)
            hi = s;
        else
            lo = s;
    }
    return bezier(0.5f * (lo + hi), 0.f, y1, y2, 1.f);
}

// The parameter is used as given, without consulting defaultParameter. The elastic curves replace
// values of 0 or less by their default period; the rate curves have no such fallback.
float ease(EasingType type, float t, float parameter) {
    switch (type) {
    case EasingType::Linear:
        return t;
    case EasingType::SineIn:
        return sineIn(t);
    case EasingType::SineOut:
        return sineOut(t);
    case EasingType::SineInOut:
        return sineInOut(t);
    case EasingType::QuadIn:
        return quadIn(t);
    case EasingType::QuadOut:
        return quadOut(t);
    case EasingType::QuadInOut:
        return quadInOut(t);
    case EasingType::CubicIn:
        return cubicIn(t);
    case EasingType::CubicOut:
        return cubicOut(t);
    case EasingType::CubicInOut:
        return cubicInOut(t);
    case EasingType::QuartIn:
        return quartIn(t);
    case EasingType::QuartOut:
        return quartOut(t);
    case EasingType::QuartInOut:
        return quartInOut(t);
    case EasingType::QuintIn:
        return quintIn(t);
    case EasingType::QuintOut:
        return quintOut(t);
    case EasingType::QuintInOut:
        return quintInOut(t);
    case EasingType::ExponentialIn:
        return exponentialIn(t);
    case EasingType::ExponentialOut:
        return exponentialOut(t);
    case EasingType::ExponentialInOut:
        return exponentialInOut(t);
    case EasingType::CircleIn:
        return circleIn(t);
    case EasingType::CircleOut:
        return circleOut(t);
    case EasingType::CircleInOut:
        return circleInOut(t);
    case EasingType::ElasticIn:
        return elasticIn(t, parameter);
    case EasingType::ElasticOut:
        return elasticOut(t, parameter);
    case EasingType::ElasticInOut:
        return elasticInOut(t, parameter);
    case EasingType::BackIn:
        return backIn(t);
    case EasingType::BackOut:
        return backOut(t);
    case EasingType::BackInOut:
        return backInOut(t);
    case EasingType::BounceIn:
        return bounceIn(t);
    case EasingType::BounceOut:
        return bounceOut(t);
    case EasingType::BounceInOut:
        return bounceInOut(t);
    case EasingType::RateIn:
        return rateIn(t, parameter);
    case EasingType::RateOut:
        return rateOut(t, parameter);
    case EasingType::RateInOut:
        return rateInOut(t, parameter);
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer, which is
    // treated as linear. Leaving out a default label lets compilers warn when a new enumerator has
    // no case.
    return t;
}

} // namespace eng::easing
