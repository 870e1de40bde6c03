/*
 * Moves a node's percentage over time by interpolating between a start and an end value. Starting
 * the action looks up the target's ProgressTarget side once and keeps the pointer, and each update
 * writes through it. ProgressFromTo reuses this path and replaces only the start value.
 */
#include "engine/actions/ActionProgress.h"

#include "engine/actions/ProgressTarget.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return createAutoreleased<ProgressTo>(duration, percentage);
}

bool ProgressTo::init(float duration, float percentage) {
    m_to = percentage;
    return initWithDuration(duration);
}

ProgressTo* ProgressTo::clone() const {
    return create(m_duration, m_to);
}

void ProgressTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_progress = dynamic_cast<ProgressTarget*>(target);
    if (target && !m_progress) {
        ENG_LOG_WARN("Actions", "ProgressTo: node '%s' has no percentage to drive",
                     target->getName().c_str());
        return;
    }
    // The start is read here, not in init, so a repeated run begins from the percentage of that
    // moment. From 20 to 100, t = 0.25 gives 20 + 80 * 0.25 = 40.
    if (m_progress) m_from = m_progress->getPercentage();
}

void ProgressTo::update(float t) {
    if (m_target && m_progress) m_progress->setPercentage(m_from + (m_to - m_from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float fromPercentage, float toPercentage) {
    m_fixedFrom = fromPercentage;
    return ProgressTo::init(duration, toPercentage);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(m_duration, m_fixedFrom, m_to);
}
ProgressFromTo* ProgressFromTo::reverse() const {
    return create(m_duration, m_to, m_fixedFrom);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    // Must follow the base call, which has just put the target's current percentage in m_from.
    m_from = m_fixedFrom;
}

} // namespace eng
