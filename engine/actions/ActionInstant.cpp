/*
 * Actions that do their whole work in one update call and ignore the progress value. Those that
 * change the node first check that a target is set, while the callback action runs without that
 * check. Two of them, the callback and the removal, can destroy objects still in use, so they hold
 * an extra reference for the duration of the call.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
constexpr const char* kTag = "Actions";
}

// Guards the updates that dereference m_target; the name identifies the action in the warning.
bool ActionInstant::hasTarget(const char* name) const {
    if (m_target) return true;
    ENG_LOG_WARN(kTag, "%s: updated without a target", name);
    return false;
}

Show* Show::create() {
    return createAutoreleased<Show>();
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}
void Show::update(float t) {
    if (hasTarget("Show")) m_target->setVisible(true);
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::update(float t) {
    if (hasTarget("Hide")) m_target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
// Depends on the current state, so a second update would undo the first, unlike showing or hiding,
// which can be repeated.
void ToggleVisibility::update(float t) {
    if (hasTarget("ToggleVisibility")) m_target->setVisible(!m_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}
bool Place::init(const Vec2& position) {
    m_position = position;
    return true;
}
Place* Place::clone() const {
    return create(m_position);
}
void Place::update(float t) {
    if (hasTarget("Place")) m_target->setPosition(m_position);
}

// The std::function type selects the matching init, and each init fills a different member. That
// member later decides whether the callback receives the node.
CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}
CallFunc* CallFunc::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}
bool CallFunc::init(std::function<void()> function) {
    m_function = std::move(function);
    return true;
}
bool CallFunc::init(std::function<void(Node*)> function) {
    m_nodeFunction = std::move(function);
    return true;
}
CallFunc* CallFunc::clone() const {
    // Picks the overload by the member that is filled, so the copy calls back with the same
    // signature. The function object is copied, including whatever it captured.
    if (m_nodeFunction) return create(m_nodeFunction);
    return create(m_function);
}
void CallFunc::update(float t) {
    // The call may release this action (by stopping it and dropping the last owner outside the
    // manager), so nothing of `this` is used after it.
    Ref* keepAlive = this;
    keepAlive->retain();
    // The node callback receives m_target as it stands, which is null if no target is set. With
    // both functions empty, nothing is called.
    if (m_nodeFunction)
        m_nodeFunction(m_target);
    else if (m_function)
        m_function();
    // Has to be the last statement, as it may destroy this action.
    keepAlive->release();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}
bool RemoveSelf::init(bool cleanup) {
    m_cleanup = cleanup;
    return true;
}
RemoveSelf* RemoveSelf::clone() const {
    return create(m_cleanup);
}
void RemoveSelf::update(float t) {
    if (!hasTarget("RemoveSelf")) return;
    // Cleanup stops this action, which clears m_target, and the parent may hold the last
    // reference to the node: keep it alive until the removal has finished.
    Node* node = m_target;
    // Uses the local pointer from here on: m_target may already be null when the removal returns,
    // and the balancing release would then have no node to act on.
    node->retain();
    node->removeFromParentAndCleanup(m_cleanup);
    node->release();
}

} // namespace eng
