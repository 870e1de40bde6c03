/*
 * Implements actions that change a node's visibility, z order or touch state, stop a sound, or
 * wait for a random time. Each `create` forwards its arguments to `createAutoreleased`, each
 * `init` stores them, and each `clone` goes back through `create`, so a copy has the same settings
 * and passes the same checks. Showing and hiding work on the node stored at creation, while the z
 * order, enabled and user tag actions work on `m_target`, the node running them. The random wait
 * draws its length from the stored range in `init` and again on every start.
 */
#include "framework/nodes/ZyActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "framework/nodes/ZyBase.h"
#include "framework/utils/ZyUtils.h"

#include <cmath>

namespace {
constexpr const char* kTag = "ZyUtils";

// Finds the touch behaviour of the node running an action. A null result is a normal outcome,
// logged under the action's name, and callers must test it before use.
ZyBase* baseOf(eng::Node* target, const char* action) {
    ZyBase* base = ZyBase::convertToZyBase(target);
    if (!base) ENG_LOG_DEBUG(kTag, "%s: %s", action, "the node running it has no touch behaviour");
    return base;
}
} // namespace

// Show / hide -------------------------------------------------------------------------------------

ZyActionShow* ZyActionShow::create(eng::Node* node) {
    return eng::createAutoreleased<ZyActionShow>(node);
}

bool ZyActionShow::init(eng::Node* node) {
    // Refusing a null node here is what lets `update` use `m_node` without a test.
    if (!node) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyActionShow::create", "no node");
        return false;
    }
    m_node = node;
    return true;
}

ZyActionShow* ZyActionShow::clone() const {
    return create(m_node);
}

void ZyActionShow::update(float /*t*/) {
    m_node->setVisible(true);
}

ZyActionHide* ZyActionHide::create(eng::Node* node) {
    return eng::createAutoreleased<ZyActionHide>(node);
}

bool ZyActionHide::init(eng::Node* node) {
    if (!node) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyActionHide::create", "no node");
        return false;
    }
    m_node = node;
    return true;
}

ZyActionHide* ZyActionHide::clone() const {
    return create(m_node);
}

void ZyActionHide::update(float /*t*/) {
    m_node->setVisible(false);
}

// Node state --------------------------------------------------------------------------------------

ZyActionSetZOrder* ZyActionSetZOrder::create(int zOrder) {
    return eng::createAutoreleased<ZyActionSetZOrder>(zOrder);
}

bool ZyActionSetZOrder::init(int zOrder) {
    m_zOrder = zOrder;
    return true;
}

ZyActionSetZOrder* ZyActionSetZOrder::clone() const {
    return create(m_zOrder);
}

void ZyActionSetZOrder::update(float /*t*/) {
    if (hasTarget("ZyActionSetZOrder")) m_target->setLocalZOrder(m_zOrder);
}

ZyActionSetEnabled* ZyActionSetEnabled::create(bool enabled, bool recursive) {
    return eng::createAutoreleased<ZyActionSetEnabled>(enabled, recursive);
}

bool ZyActionSetEnabled::init(bool enabled, bool recursive) {
    m_enabled = enabled;
    m_recursive = recursive;
    return true;
}

ZyActionSetEnabled* ZyActionSetEnabled::clone() const {
    return create(m_enabled, m_recursive);
}

void ZyActionSetEnabled::update(float /*t*/) {
    if (!hasTarget("ZyActionSetEnabled")) return;
    if (ZyBase* base = baseOf(m_target, "ZyActionSetEnabled")) base->setEnabled(m_enabled, m_recursive);
}

ZyActionSetUserTag* ZyActionSetUserTag::create(float tag) {
    return eng::createAutoreleased<ZyActionSetUserTag>(tag);
}

bool ZyActionSetUserTag::init(float tag) {
    m_tag = tag;
    return true;
}

ZyActionSetUserTag* ZyActionSetUserTag::clone() const {
    return create(m_tag);
}

void ZyActionSetUserTag::update(float /*t*/) {
    if (!hasTarget("ZyActionSetUserTag")) return;
    if (ZyBase* base = baseOf(m_target, "ZyActionSetUserTag")) base->setUserTag(m_tag);
}

ZyActionStopEffect* ZyActionStopEffect::create(unsigned int soundId) {
    return eng::createAutoreleased<ZyActionStopEffect>(soundId);
}

bool ZyActionStopEffect::init(unsigned int soundId) {
    m_soundId = soundId;
    return true;
}

ZyActionStopEffect* ZyActionStopEffect::clone() const {
    return create(m_soundId);
}

void ZyActionStopEffect::update(float /*t*/) {
    ZyUtils::stopEffect(static_cast<int>(m_soundId));
}

// Random delay ------------------------------------------------------------------------------------

ZyActionDelayTimeRandom* ZyActionDelayTimeRandom::create(float minSeconds, float maxSeconds) {
    return eng::createAutoreleased<ZyActionDelayTimeRandom>(minSeconds, maxSeconds);
}

bool ZyActionDelayTimeRandom::init(float minSeconds, float maxSeconds) {
    // A NaN or infinite minimum would become the duration itself, so neither end of the range may
    // be one.
    if (!std::isfinite(minSeconds) || !std::isfinite(maxSeconds)) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZyActionDelayTimeRandom::create", "range is not a number");
        return false;
    }
    m_min = minSeconds;
    m_max = maxSeconds;
    // Both ends must be stored first, because `drawDuration` reads them.
    return eng::Delay::init(drawDuration());
}

float ZyActionDelayTimeRandom::drawDuration() const {
    // Steps of 1/10000 s; a reversed range gives a negative span, which draws nothing extra.
    const double span = (static_cast<double>(m_max) - static_cast<double>(m_min)) * 10000.0;
    // The upper test keeps the cast within `int`, and a span outside the limits gives 0 steps. A
    // range of 1 to 1.5 s has a span of 5000 steps, so a draw of 1234 waits 1.1234 s.
    const int steps = span >= 1.0 && span < 2147483647.0 ? static_cast<int>(span) : 0;
    return m_min + static_cast<float>(ZyUtils::randomInt(steps)) / 10000.f;
}

ZyActionDelayTimeRandom* ZyActionDelayTimeRandom::clone() const {
    // Copies the range and not the drawn length, so the clone draws a wait of its own.
    return create(m_min, m_max);
}

void ZyActionDelayTimeRandom::startWithTarget(eng::Node* target) {
    // The new length has to be in place before the base class starts the wait.
    setDuration(drawDuration());
    eng::Delay::startWithTarget(target);
}
