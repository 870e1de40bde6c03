/*
 * Checks the easing curves and the cubic Bézier helpers by number, calling plain functions without
 * a scene or a frame loop. Curves are reached through ease(type, t, parameter), with the parameter
 * taken from defaultParameter(type), so the loops can treat all types alike. A table pins single
 * values, while the loops check properties: end values, mirror symmetry and finite results. For
 * the Bézier part, bezier() is pinned by hand values and then serves as the reference for
 * bezierCurve().
 */
#include "engine/actions/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::EasingType;
namespace easing = eng::easing;

struct MidValue {
    EasingType type;
    float t;
    float expected;
};

// Values worked out by hand from the curves' closed forms (default elastic period 0.3).
const MidValue kMidValues[] = {
    {EasingType::Linear, 0.3f, 0.3f},
    {EasingType::SineIn, 0.5f, 0.2928932f},
    {EasingType::SineOut, 0.5f, 0.7071068f},
    {EasingType::SineInOut, 0.25f, 0.1464466f},
    {EasingType::QuadIn, 0.5f, 0.25f},
    {EasingType::QuadOut, 0.5f, 0.75f},
    {EasingType::QuadInOut, 0.25f, 0.125f},
    {EasingType::CubicIn, 0.5f, 0.125f},
    {EasingType::CubicOut, 0.5f, 0.875f},
    {EasingType::CubicInOut, 0.25f, 0.0625f},
    {EasingType::QuartIn, 0.5f, 0.0625f},
    {EasingType::QuartOut, 0.5f, 0.9375f},
    {EasingType::QuartInOut, 0.25f, 0.03125f},
    {EasingType::QuintIn, 0.5f, 0.03125f},
    {EasingType::QuintOut, 0.5f, 0.96875f},
    {EasingType::QuintInOut, 0.25f, 0.015625f},
    {EasingType::ExponentialIn, 0.5f, 0.03125f},
    {EasingType::ExponentialOut, 0.5f, 0.96875f},
    {EasingType::ExponentialInOut, 0.25f, 0.015625f},
    {EasingType::CircleIn, 0.5f, 0.1339746f},
    {EasingType::CircleOut, 0.5f, 0.8660254f},
    {EasingType::CircleInOut, 0.25f, 0.0669873f},
    {EasingType::ElasticIn, 0.75f, 0.0883883f},
    {EasingType::ElasticOut, 0.25f, 0.9116117f},
    {EasingType::ElasticInOut, 0.75f, 1.0078125f},
    {EasingType::BackIn, 0.5f, -0.0876975f},
    {EasingType::BackOut, 0.5f, 1.0876975f},
    {EasingType::BackInOut, 0.25f, -0.0996818f},
    {EasingType::BounceIn, 0.5f, 0.234375f},
    {EasingType::BounceOut, 0.5f, 0.765625f},
    {EasingType::BounceOut, 0.9f, 0.988125f},
    {EasingType::BounceInOut, 0.25f, 0.1171875f},
    {EasingType::RateIn, 0.5f, 0.25f},  // rate 2
    {EasingType::RateOut, 0.25f, 0.5f}, // square root
    {EasingType::RateInOut, 0.25f, 0.125f},
};

// BounceOut at 0.5 is 7.5625·(0.5 − 1.5/2.75)² + 0.75 = 0.765625, and BounceIn at 0.5 is its
// mirror, 1 − 0.765625 = 0.234375. The tolerance covers float rounding and the seven decimals of
// the table.
TEST(Easing, KnownMidValues) {
    for (const MidValue& c : kMidValues) {
        const float got = easing::ease(c.type, c.t, easing::defaultParameter(c.type));
        EXPECT_NEAR(got, c.expected, 2e-5f) << "type " << static_cast<int>(c.type) << " at t=" << c.t;
    }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The cast needs enum values that run from 0 to kEasingTypeCount − 1 without gaps; a type
    // added inside that range is then covered with no change here.
    for (int i = 0; i < eng::kEasingTypeCount; ++i) {
        const auto type = static_cast<EasingType>(i);
        const float p = easing::defaultParameter(type);
        EXPECT_NEAR(easing::ease(type, 0.f, p), 0.f, 1e-6f) << "type " << i;
        EXPECT_NEAR(easing::ease(type, 1.f, p), 1.f, 1e-6f) << "type " << i;
    }
}

TEST(Easing, OutCurvesMirrorInCurves) {
    // For the shaped families, out(t) = 1 - in(1 - t) and in-out is symmetric about (0.5, 0.5);
    // this is what makes reversing an eased action retrace the same path.
    for (int i = static_cast<int>(EasingType::SineIn); i <= static_cast<int>(EasingType::BounceInOut); ++i) {
        // The range relies on the enum order from SineIn to BounceInOut. The rate curves do not
        // fit the rule: RateOut at 0.25 is 0.5, but 1 − RateIn(0.75) is 1 − 0.5625 = 0.4375.
        const auto type = static_cast<EasingType>(i);
        // An in-out type is its own reverse, so for it the check becomes f(t) = 1 − f(1 − t).
        const auto mirror = easing::reversed(type);
        const float p = easing::defaultParameter(type);
        for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
            EXPECT_NEAR(easing::ease(mirror, t, p), 1.f - easing::ease(type, 1.f - t, p), 1e-4f)
                << "type " << i << " at t=" << t;
        }
    }
}

TEST(Easing, ReversedPairsInAndOut) {
    EXPECT_EQ(easing::reversed(EasingType::SineIn), EasingType::SineOut);
    EXPECT_EQ(easing::reversed(EasingType::BackOut), EasingType::BackIn);
    EXPECT_EQ(easing::reversed(EasingType::BounceInOut), EasingType::BounceInOut);
    EXPECT_EQ(easing::reversed(EasingType::RateIn), EasingType::RateOut);
    EXPECT_EQ(easing::reversed(EasingType::Linear), EasingType::Linear);
}

TEST(Easing, ElasticPeriodChangesTheCurveAndNonPositiveUsesTheDefault) {
    // The phase shift is a quarter of the period, 0.1125, so the value is 2^−2.5 · sin(2π · 0.1375
    // / 0.45) + 1 = 0.17678 · sin 110° + 1 ≈ 1.16612.
    EXPECT_NEAR(easing::elasticOut(0.25f, 0.45f), 1.1661158f, 2e-5f);
    EXPECT_NEAR(easing::elasticIn(0.5f, 0.45f), 0.0239389f, 2e-5f);
    EXPECT_FLOAT_EQ(easing::elasticOut(0.25f, 0.f), easing::elasticOut(0.25f));
    EXPECT_FLOAT_EQ(easing::elasticInOut(0.3f, -1.f), easing::elasticInOut(0.3f));
}

// Finite results are all that is asked here. The plain closed forms would not give them: sqrt(1 −
// t²) of a circle curve has a negative argument at t = 1.1, and a fractional power of a negative t
// is NaN.
TEST(Easing, OutOfRangeProgressGivesNumbers) {
    // An overshooting outer ease feeds inner curves values outside 0..1.
    for (int i = 0; i < eng::kEasingTypeCount; ++i) {
        const auto type = static_cast<EasingType>(i);
        for (float t : {-0.4f, -0.1f, 1.1f, 1.5f}) {
            EXPECT_TRUE(std::isfinite(easing::ease(type, t, easing::defaultParameter(type))))
                << "type " << i << " at t=" << t;
        }
    }
}

TEST(Easing, BezierThroughControlValues) {
    EXPECT_FLOAT_EQ(easing::bezier(0.f, 0.2f, 0.5f, 0.9f, 1.f), 0.2f);
    EXPECT_FLOAT_EQ(easing::bezier(1.f, 0.2f, 0.5f, 0.9f, 1.f), 1.f);
    // (1/8)·0 + (3/8)·1 + (3/8)·0 + (1/8)·1
    EXPECT_FLOAT_EQ(easing::bezier(0.5f, 0.f, 1.f, 0.f, 1.f), 0.5f);
    // 3 · 0.75 · 0.25² + 0.25³ = 0.140625 + 0.015625.
    EXPECT_NEAR(easing::bezier(0.25f, 0.f, 0.f, 1.f, 1.f), 0.15625f, 1e-6f);
}

// bezierCurve(t, x1, y1, x2, y2) has fixed ends (0, 0) and (1, 1): it finds the curve parameter
// whose x equals t and returns the y at that parameter.
TEST(Easing, BezierCurveSolvesForX) {
    // Straight controls on the diagonal are the identity.
    for (float t : {0.1f, 0.5f, 0.8f})
        EXPECT_NEAR(easing::bezierCurve(t, 0.25f, 0.25f, 0.75f, 0.75f), t, 1e-4f);
    // The symmetric ease-in-out curve passes through the middle and mirrors about it.
    EXPECT_NEAR(easing::bezierCurve(0.5f, 0.42f, 0.f, 0.58f, 1.f), 0.5f, 1e-4f);
    const float a = easing::bezierCurve(0.2f, 0.42f, 0.f, 0.58f, 1.f);
    const float b = easing::bezierCurve(0.8f, 0.42f, 0.f, 0.58f, 1.f);
    EXPECT_NEAR(a + b, 1.f, 1e-4f);
    EXPECT_LT(a, 0.2f);
    // Against a brute-force search over the curve parameter, including flat-ended controls where
    // Newton's method stalls.
    const float curves[][4] = {{1.f, 0.f, 1.f, 1.f}, {0.f, 1.f, 0.f, 1.f}, {0.9f, -0.5f, 0.1f, 1.5f}};
    for (const auto& c : curves) {
        for (float t : {0.05f, 0.3f, 0.5f, 0.95f}) {
            float bestS = 0.f, bestErr = 1e9f;
            // The scan steps s by 1/200000 and keeps the one whose x, built from c[0] and c[2],
            // comes closest to t; y is then read at that s from c[1] and c[3].
            for (int i = 0; i <= 200000; ++i) {
                const float s = static_cast<float>(i) / 200000.f;
                const float err = std::fabs(easing::bezier(s, 0.f, c[0], c[2], 1.f) - t);
                if (err < bestErr) bestErr = err, bestS = s;
            }
            EXPECT_NEAR(easing::bezierCurve(t, c[0], c[1], c[2], c[3]),
                        easing::bezier(bestS, 0.f, c[1], c[3], 1.f), 2e-3f)
                << "controls " << c[0] << "," << c[1] << "," << c[2] << "," << c[3] << " t=" << t;
        }
    }
    // The ends have to come back exact: EXPECT_FLOAT_EQ against 0 leaves no room for the residue
    // of an iterative solver.
    EXPECT_FLOAT_EQ(easing::bezierCurve(0.f, 0.3f, 0.9f, 0.6f, 0.1f), 0.f);
    EXPECT_FLOAT_EQ(easing::bezierCurve(1.f, 0.3f, 0.9f, 0.6f, 0.1f), 1.f);
}

} // namespace
