/*
 * Keeps one Touch per held finger and dispatches a TouchEvent within the call for reports that
 * change something. The same Touch object serves a finger from down() through move() until up() or
 * cancel() takes it out.
 */
#include "engine/events/TouchInput.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"

namespace eng {

TouchInput::~TouchInput() = default;

void TouchInput::down(int finger, Vec2 location) {
    if (m_touches.count(finger)) {
        move(finger, location);
        return;
    }
    Touch* touch = Touch::create(finger, location);
    m_touches[finger] = touch;
    TouchEvent event(TouchEvent::Phase::Began, {touch});
    m_dispatcher.dispatchEvent(&event);
}

void TouchInput::move(int finger, Vec2 location) {
    auto it = m_touches.find(finger);
    if (it == m_touches.end()) return;
    Touch* touch = it->second;
    if (touch->getLocation() == location) return;
    touch->moveTo(location);
    TouchEvent event(TouchEvent::Phase::Moved, {touch});
    m_dispatcher.dispatchEvent(&event);
}

void TouchInput::up(int finger, Vec2 location) {
    auto it = m_touches.find(finger);
    if (it == m_touches.end()) return;
    const Retained<Touch> touch = std::move(it->second); // alive until the dispatch is over
    // Erased before the dispatch, so callbacks already see the finger as not down and may start a
    // new touch under the same id.
    m_touches.erase(it);
    // Skipped for an unchanged location, since moveTo() would overwrite the previous location and
    // make the delta zero.
    if (touch->getLocation() != location) touch->moveTo(location);
    TouchEvent event(TouchEvent::Phase::Ended, {touch});
    m_dispatcher.dispatchEvent(&event);
}

void TouchInput::cancel(int finger) {
    auto it = m_touches.find(finger);
    if (it == m_touches.end()) return;
    const Retained<Touch> touch = std::move(it->second); // alive until the dispatch is over
    m_touches.erase(it);
    TouchEvent event(TouchEvent::Phase::Cancelled, {touch});
    m_dispatcher.dispatchEvent(&event);
}

void TouchInput::cancelAll() {
    // Starts from the first entry each time, because cancel() erases it and callbacks may change
    // the map.
    while (!m_touches.empty())
        cancel(m_touches.begin()->first);
}

} // namespace eng
