/*
 * Creates the four listener kinds, each handed back autoreleased, so it outlives the pool's drain
 * only if someone retains it, as registering with the dispatcher does. One-by-one listeners also
 * hold their claimed touches, which the dispatcher fills in.
 */
#include "engine/events/EventListener.h"

#include "engine/events/Touch.h"

#include <algorithm>

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

// Balances the retain dispatchTouchEvent made for each touch whose end or cancel never arrived
// here.
EventListenerTouchOneByOne::~EventListenerTouchOneByOne() {
    for (Touch* touch : m_claimed) touch->release();
}

// Compares pointers, so a touch is recognised only while its phases reuse the same Touch object.
bool EventListenerTouchOneByOne::isClaimed(const Touch* touch) const {
    return std::find(m_claimed.begin(), m_claimed.end(), touch) != m_claimed.end();
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* listener = new EventListenerTouchAllAtOnce();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerCustom* EventListenerCustom::create(std::string eventName, std::function<void(EventCustom*)> callback) {
    auto* listener = new EventListenerCustom();
    listener->m_eventName = std::move(eventName);
    listener->m_callback = std::move(callback);
    listener->autorelease();
    return listener;
}

} // namespace eng
