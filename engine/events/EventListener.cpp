/*
 * Builds the four kinds of listener, each through its own static factory that hands back an
 * autoreleased object, and tells which touches a one-by-one listener holds.
 */
#include "engine/events/EventListener.h"

#include "engine/events/Touch.h"

#include <algorithm>

namespace eng {

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener();
    listener->autorelease();
    return listener;
}

TouchListener::~TouchListener() = default; // here, where a touch is a complete type

// Compares pointers, so another Touch object with the same id does not count as claimed.
bool TouchListener::isClaimed(const Touch* touch) const {
    return std::find(m_claimed.begin(), m_claimed.end(), touch) != m_claimed.end();
}

MultiTouchListener* MultiTouchListener::create() {
    auto* listener = new MultiTouchListener();
    listener->autorelease();
    return listener;
}

KeyListener* KeyListener::create() {
    auto* listener = new KeyListener();
    listener->autorelease();
    return listener;
}

CustomEventListener* CustomEventListener::create(std::string eventName,
                                                 std::function<void(CustomEvent*)> callback) {
    auto* listener = new CustomEventListener();
    // Both arguments were taken by value, so moving them in spares a second copy.
    listener->m_eventName = std::move(eventName);
    listener->m_callback = std::move(callback);
    listener->autorelease();
    return listener;
}

} // namespace eng
