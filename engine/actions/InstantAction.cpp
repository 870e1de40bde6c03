#include "engine/actions/InstantAction.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
constexpr const char* kTag = "Actions";
}

bool InstantAction::hasTarget(const char* name) const {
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
InstantAction* Show::reverse() const {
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
InstantAction* Hide::reverse() const {
    return Show::create();
}
void Hide::update(float t) {
    if (hasTarget("Hide")) m_target->setVisible(false);
}

ToggleVisible* ToggleVisible::create() {
    return createAutoreleased<ToggleVisible>();
}
ToggleVisible* ToggleVisible::clone() const {
    return create();
}
void ToggleVisible::update(float t) {
    if (hasTarget("ToggleVisible")) m_target->setVisible(!m_target->isVisible());
}

PlaceAt* PlaceAt::create(const Vec2& position) {
    return createAutoreleased<PlaceAt>(position);
}
bool PlaceAt::init(const Vec2& position) {
    m_position = position;
    return true;
}
PlaceAt* PlaceAt::clone() const {
    return create(m_position);
}
void PlaceAt::update(float t) {
    if (hasTarget("PlaceAt")) m_target->setPosition(m_position);
}

Call* Call::create(std::function<void()> function) {
    return createAutoreleased<Call>(std::move(function));
}
Call* Call::create(std::function<void(Node*)> function) {
    return createAutoreleased<Call>(std::move(function));
}
bool Call::init(std::function<void()> function) {
    m_function = std::move(function);
    return true;
}
bool Call::init(std::function<void(Node*)> function) {
    m_nodeFunction = std::move(function);
    return true;
}
Call* Call::clone() const {
    if (m_nodeFunction) return create(m_nodeFunction);
    return create(m_function);
}
void Call::update(float t) {
    // The call may release this action (by stopping it and dropping the last owner outside the
    // manager), so nothing of `this` is used after it.
    const Retained<Call> keepAlive(this);
    if (m_nodeFunction)
        m_nodeFunction(m_target);
    else if (m_function)
        m_function();
}

Remove* Remove::create(bool cleanup) {
    return createAutoreleased<Remove>(cleanup);
}
bool Remove::init(bool cleanup) {
    m_cleanup = cleanup;
    return true;
}
Remove* Remove::clone() const {
    return create(m_cleanup);
}
void Remove::update(float t) {
    if (!hasTarget("Remove")) return;
    // Cleanup stops this action, which clears m_target, and the parent may hold the last
    // reference to the node: keep it alive until the removal has finished.
    const Retained<Node> node = m_target;
    node->removeFromParentAndCleanup(m_cleanup);
}

} // namespace eng
