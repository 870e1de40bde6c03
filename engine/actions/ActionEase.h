#pragma once

#include "engine/actions/Easing.h"
#include "engine/actions/TimedAction.h"

namespace eng {

/// Runs an interval action with its progress reshaped by an easing curve. The eased progress may
/// leave 0..1 (back, elastic), and the inner action follows it there.
class EaseAction : public TimedAction {
public:
    /// `parameter` is the elastic period or the rate; the curve's default when left out.
    static EaseAction* create(TimedAction* action, EasingType type);
    static EaseAction* create(TimedAction* action, EasingType type, float parameter);
    ~EaseAction() override;

    bool init(TimedAction* action, EasingType type, float parameter);
    [[nodiscard]] EaseAction* clone() const override;
    /// The inner action reversed under the mirrored curve; null when the inner one has no reverse.
    [[nodiscard]] EaseAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    [[nodiscard]] TimedAction* getInnerAction() const { return m_inner; }
    [[nodiscard]] EasingType getEasingType() const { return m_type; }
    [[nodiscard]] float getParameter() const { return m_parameter; }

protected:
    Retained<TimedAction> m_inner;
    EasingType m_type = EasingType::Linear;
    float m_parameter = 0.f;
};

/// A named easing wrapper for one curve: `EaseSineIn::create(action)` and so on.
template <EasingType kType> class EaseWith final : public EaseAction {
public:
    static EaseWith* create(TimedAction* action, float parameter = easing::defaultParameter(kType)) {
        return createAutoreleased<EaseWith>(action, parameter);
    }
    bool init(TimedAction* action, float parameter) { return EaseAction::init(action, kType, parameter); }
    [[nodiscard]] EaseWith* clone() const override { return create(m_inner->clone(), m_parameter); }
    [[nodiscard]] EaseAction* reverse() const override {
        TimedAction* r = m_inner->reverse();
        return r ? EaseWith<easing::reversed(kType)>::create(r, m_parameter) : nullptr;
    }
};

using EaseSineIn = EaseWith<EasingType::SineIn>;
using EaseSineOut = EaseWith<EasingType::SineOut>;
using EaseSineInOut = EaseWith<EasingType::SineInOut>;
using EaseQuadIn = EaseWith<EasingType::QuadIn>;
using EaseQuadOut = EaseWith<EasingType::QuadOut>;
using EaseQuadInOut = EaseWith<EasingType::QuadInOut>;
using EaseCubicIn = EaseWith<EasingType::CubicIn>;
using EaseCubicOut = EaseWith<EasingType::CubicOut>;
using EaseCubicInOut = EaseWith<EasingType::CubicInOut>;
using EaseQuartIn = EaseWith<EasingType::QuartIn>;
using EaseQuartOut = EaseWith<EasingType::QuartOut>;
using EaseQuartInOut = EaseWith<EasingType::QuartInOut>;
using EaseQuintIn = EaseWith<EasingType::QuintIn>;
using EaseQuintOut = EaseWith<EasingType::QuintOut>;
using EaseQuintInOut = EaseWith<EasingType::QuintInOut>;
using EaseExponentialIn = EaseWith<EasingType::ExponentialIn>;
using EaseExponentialOut = EaseWith<EasingType::ExponentialOut>;
using EaseExponentialInOut = EaseWith<EasingType::ExponentialInOut>;
using EaseCircleIn = EaseWith<EasingType::CircleIn>;
using EaseCircleOut = EaseWith<EasingType::CircleOut>;
using EaseCircleInOut = EaseWith<EasingType::CircleInOut>;
/// The parameter is the period (0.3 by default).
using EaseElasticIn = EaseWith<EasingType::ElasticIn>;
using EaseElasticOut = EaseWith<EasingType::ElasticOut>;
using EaseElasticInOut = EaseWith<EasingType::ElasticInOut>;
using EaseBackIn = EaseWith<EasingType::BackIn>;
using EaseBackOut = EaseWith<EasingType::BackOut>;
using EaseBackInOut = EaseWith<EasingType::BackInOut>;
using EaseBounceIn = EaseWith<EasingType::BounceIn>;
using EaseBounceOut = EaseWith<EasingType::BounceOut>;
using EaseBounceInOut = EaseWith<EasingType::BounceInOut>;
/// The parameter is the rate (the power of t).
using EaseIn = EaseWith<EasingType::RateIn>;
using EaseOut = EaseWith<EasingType::RateOut>;
using EaseInOut = EaseWith<EasingType::RateInOut>;

/// Eases by a one-dimensional cubic Bézier through four control values (the curve starts at p0
/// and ends at p3; 0, p1, p2, 1 keeps the action's own end points). Reversing mirrors the curve.
class EaseBezier final : public TimedAction {
public:
    static EaseBezier* create(TimedAction* action, float p0, float p1, float p2, float p3);
    ~EaseBezier() override;

    bool init(TimedAction* action, float p0, float p1, float p2, float p3);
    [[nodiscard]] EaseBezier* clone() const override;
    [[nodiscard]] EaseBezier* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Retained<TimedAction> m_inner;
    float m_p0 = 0.f, m_p1 = 0.f, m_p2 = 1.f, m_p3 = 1.f;
};

} // namespace eng
