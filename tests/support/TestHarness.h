#pragma once

#include "engine/base/Clock.h"
#include "engine/events/TouchInput.h"
#include "engine/math/Vec2.h"

#include <memory>

namespace eng {
class Scene;
}

namespace sdtest {

/// Drives the real frame loop for a test: installs a virtual clock, resets the director to the
/// game's design size (768 × 1363, fill and crop, frame = design), and injects touches in design
/// points through the real event dispatcher. Nothing sleeps: each frame advances the clock by
/// exactly one frame time. Destroying the harness ends the scene and clears every service.
class Harness {
public:
    explicit Harness(float framesPerSecond = 60.f);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    [[nodiscard]] eng::VirtualClock& clock() { return m_clock; }
    [[nodiscard]] float frameTime() const { return m_dt; }

    /// Runs `frames` whole frames (clock first, then the director's step).
    void stepFrames(int frames);
    /// Runs as many frames as fit in `seconds` (rounded to the nearest frame, at least one).
    void advance(float seconds);

    /// Makes `scene` (or a new empty scene) the running one and steps one frame so it has entered.
    eng::Scene* runScene(eng::Scene* scene = nullptr);

    void touchDown(int finger, eng::Vec2 location) { m_touches->down(finger, location); }
    void touchMove(int finger, eng::Vec2 location) { m_touches->move(finger, location); }
    void touchUp(int finger, eng::Vec2 location) { m_touches->up(finger, location); }
    void touchCancel(int finger) { m_touches->cancel(finger); }
    /// Down and up at one point, `framesBetween` frames apart.
    void tap(eng::Vec2 location, int framesBetween = 1);
    /// Finger 0 down at `from`, `steps` moves to `to` one frame apart, then up.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps = 10);
    [[nodiscard]] eng::TouchInput& touches() { return *m_touches; }

private:
    eng::VirtualClock m_clock;
    eng::ScopedClock m_clockGuard;
    float m_dt;
    std::unique_ptr<eng::TouchInput> m_touches;
};

} // namespace sdtest
