#pragma once

#include <cstdint>

namespace eng {

/// The easing curves the actions and the layout timeline share, in their conventional order.
/// Every family after Linear is laid out In, Out, InOut (`reversed` depends on it).
// clang-format off
enum class EasingType : uint8_t {
    Linear,
    SineIn, SineOut, SineInOut,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut,
    QuintIn, QuintOut, QuintInOut,
    ExponentialIn, ExponentialOut, ExponentialInOut,
    CircleIn, CircleOut, CircleInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    BackIn, BackOut, BackInOut,
    BounceIn, BounceOut, BounceInOut,
    /// t^rate and its mirrors; the parameter is the rate.
    RateIn, RateOut, RateInOut,
};
// clang-format on

/// Number of values of `EasingType`.
inline constexpr int kEasingTypeCount = static_cast<int>(EasingType::RateInOut) + 1;

/// Pure easing functions of the progress t (0..1 maps 0 to 0 and 1 to 1; back and elastic curves
/// leave the range in between). Every function accepts any t without producing NaN.
namespace easing {

inline constexpr float kDefaultElasticPeriod = 0.3f;
inline constexpr float kBackOvershoot = 1.70158f;

float linear(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float quartIn(float t);
float quartOut(float t);
float quartInOut(float t);
float quintIn(float t);
float quintOut(float t);
float quintInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float circleIn(float t);
float circleOut(float t);
float circleInOut(float t);
/// `period` is the length of one oscillation in units of t; values <= 0 use the default.
float elasticIn(float t, float period = kDefaultElasticPeriod);
float elasticOut(float t, float period = kDefaultElasticPeriod);
float elasticInOut(float t, float period = kDefaultElasticPeriod);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

/// A one-dimensional cubic Bézier through the four control values: p0 at t = 0, p3 at t = 1.
float bezier(float t, float p0, float p1, float p2, float p3);
/// A timing curve from (0,0) to (1,1) with control points (x1,y1) and (x2,y2): finds the curve
/// parameter whose x is t (x1 and x2 are clamped to 0..1 so x is monotonic) and returns its y.
float bezierCurve(float t, float x1, float y1, float x2, float y2);

/// The curve of `type`; `parameter` is the elastic period or the rate, ignored by the others.
float ease(EasingType type, float t, float parameter);
/// The parameter `ease` uses for `type` when the caller gives none.
constexpr float defaultParameter(EasingType type) {
    switch (type) {
    case EasingType::ElasticIn:
    case EasingType::ElasticOut:
    case EasingType::ElasticInOut:
        return kDefaultElasticPeriod;
    case EasingType::RateIn:
    case EasingType::RateOut:
    case EasingType::RateInOut:
        return 2.f;
    default:
        return 0.f;
    }
}

/// The mirrored curve (in <-> out); in-out curves and linear are their own mirror.
constexpr EasingType reversed(EasingType type) {
    if (type == EasingType::Linear) return type;
    // Every family is laid out as In, Out, InOut.
    const int index = static_cast<int>(type) - 1;
    switch (index % 3) {
    case 0:
        return static_cast<EasingType>(static_cast<int>(type) + 1);
    case 1:
        return static_cast<EasingType>(static_cast<int>(type) - 1);
    default:
        return type;
    }
}

} // namespace easing
} // namespace eng
