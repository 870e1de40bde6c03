#include "engine/actions/ActionEase.h"

#include "engine/base/Log.h"

namespace eng {

EaseAction* EaseAction::create(TimedAction* action, EasingType type) {
    return createAutoreleased<EaseAction>(action, type, easing::defaultParameter(type));
}

EaseAction* EaseAction::create(TimedAction* action, EasingType type, float parameter) {
    return createAutoreleased<EaseAction>(action, type, parameter);
}

EaseAction::~EaseAction() = default;

bool EaseAction::init(TimedAction* action, EasingType type, float parameter) {
    if (!action) {
        ENG_LOG_WARN("Actions", "EaseAction: null action");
        return false;
    }
    if (static_cast<int>(type) >= kEasingTypeCount) {
        ENG_LOG_WARN("Actions", "EaseAction: unknown easing %d, using linear", static_cast<int>(type));
        type = EasingType::Linear;
    }
    m_inner = action;
    m_type = type;
    m_parameter = parameter;
    return initWithDuration(action->getDuration());
}

EaseAction* EaseAction::clone() const {
    // The inner action is cloned too, because it holds a target and progress state that two
    // wrappers must not share.
    return create(m_inner->clone(), m_type, m_parameter);
}

EaseAction* EaseAction::reverse() const {
    TimedAction* r = m_inner->reverse();
    return r ? create(r, easing::reversed(m_type), m_parameter) : nullptr;
}

void EaseAction::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void EaseAction::stop() {
    if (m_target) m_inner->stop();
    TimedAction::stop();
}

void EaseAction::update(float t) {
    m_inner->update(easing::ease(m_type, t, m_parameter));
}

EaseBezier* EaseBezier::create(TimedAction* action, float p0, float p1, float p2, float p3) {
    return createAutoreleased<EaseBezier>(action, p0, p1, p2, p3);
}

EaseBezier::~EaseBezier() = default;

bool EaseBezier::init(TimedAction* action, float p0, float p1, float p2, float p3) {
    if (!action) {
        ENG_LOG_WARN("Actions", "EaseBezier: null action");
        return false;
    }
    m_inner = action;
    m_p0 = p0;
    m_p1 = p1;
    m_p2 = p2;
    m_p3 = p3;
    return initWithDuration(action->getDuration());
}

EaseBezier* EaseBezier::clone() const {
    return create(m_inner->clone(), m_p0, m_p1, m_p2, m_p3);
}

EaseBezier* EaseBezier::reverse() const {
    TimedAction* r = m_inner->reverse();
    // Played backwards, the mirrored curve is g(t) = 1 - f(1 - t).
    return r ? create(r, 1.f - m_p3, 1.f - m_p2, 1.f - m_p1, 1.f - m_p0) : nullptr;
}

void EaseBezier::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void EaseBezier::stop() {
    if (m_target) m_inner->stop();
    TimedAction::stop();
}

// The inner action gets its progress from here, not from its own step, so it keeps no time of its
// own.
void EaseBezier::update(float t) {
    m_inner->update(easing::bezier(t, m_p0, m_p1, m_p2, m_p3));
}

} // namespace eng
