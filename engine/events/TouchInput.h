#pragma once

#include "engine/base/Retained.h"
#include "engine/events/Touch.h"
#include "engine/math/Vec2.h"

#include <map>

namespace eng {

class EventDispatcher;

/// Turns raw finger reports (id + design point) into touch events for a dispatcher.
/// The window's input code and the test harness both feed it. Unknown ids on move/up are ignored;
/// a second down on a held id is treated as a move.
class TouchInput final {
public:
    explicit TouchInput(EventDispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    ~TouchInput();
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;

    void down(int finger, Vec2 location);
    void move(int finger, Vec2 location);
    void up(int finger, Vec2 location);
    void cancel(int finger);
    /// Cancels every held finger (the app went to the background, say).
    void cancelAll();
    [[nodiscard]] bool isDown(int finger) const { return m_touches.count(finger) != 0; }
    [[nodiscard]] size_t getActiveCount() const { return m_touches.size(); }

private:
    EventDispatcher& m_dispatcher;
    std::map<int, Retained<Touch>> m_touches;
};

} // namespace eng
