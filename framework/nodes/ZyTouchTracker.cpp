/*
 * Measures one finger's touch step by step and, once a second finger is down, the zoom and turn
 * between the two. begin seeds the start, last and turn points. fill and updateDirection compare a
 * new point with the last one, so stepTo has to follow them within a step. pinch measures from
 * that same last point to the second finger.
 */
#include "framework/nodes/ZyTouchTracker.h"

#include "framework/nodes/ZyBase.h"

#include <algorithm>
#include <cmath>

void ZyTouchTracker::begin(eng::Vec2 world, eng::Vec2 parent, int64_t nowMs) {
    m_startParent = parent;
    m_startWorld = world;
    m_previousParent = parent;
    m_previousWorld = world;
    m_maxMoved = {};
    m_startTime = nowMs;
    m_previousDistance = 0.0;
    m_previousAngle = 0.0;
    m_turnWorld = world;
    m_firstMove = true;
    m_isClick = true;
}

void ZyTouchTracker::fill(ZyTouchEvent& event, eng::Vec2 world, eng::Vec2 parent, int64_t nowMs) {
    event.point = parent;
    event.offsetFromStart = parent - m_startParent;
    event.movedFromStart = world - m_startWorld;
    // Each axis keeps its own maximum: moves to (30, 0) and then (0, -40) from the start give (30,
    // 40).
    m_maxMoved.x = std::max(m_maxMoved.x, std::fabs(event.movedFromStart.x));
    m_maxMoved.y = std::max(m_maxMoved.y, std::fabs(event.movedFromStart.y));
    event.maxMoved = m_maxMoved;
    event.movedSinceLast = world - m_previousWorld;
    event.movedSinceTurn = world - m_turnWorld;
    event.elapsedMs = nowMs - m_startTime;
}

void ZyTouchTracker::updateClick(eng::Vec2 world, bool multiTouchUsed) {
    if (!m_isClick) return;
    m_isClick = !multiTouchUsed && std::fabs(world.x - m_startWorld.x) < kClickSlop &&
                std::fabs(world.y - m_startWorld.y) < kClickSlop;
}

void ZyTouchTracker::updateDirection(eng::Vec2 world) {
    const eng::Vec2 delta = world - m_previousWorld;
    bool horizontal = m_horizontalDirection;
    bool vertical = m_verticalDirection;
    // A step within 20 points keeps the old direction, so jitter makes no turn: after +25, a step
    // of -10 changes nothing and -25 flips the flag.
    if (delta.x > kTurnThreshold)
        horizontal = true;
    else if (delta.x < -kTurnThreshold)
        horizontal = false;
    if (delta.y > kTurnThreshold)
        vertical = true;
    else if (delta.y < -kTurnThreshold)
        vertical = false;
    // begin leaves the direction flags of an earlier touch in place, so the first step just sets
    // them and marks no turn.
    if (!m_firstMove && (horizontal != m_horizontalDirection || vertical != m_verticalDirection))
        m_turnWorld = m_previousWorld;
    m_horizontalDirection = horizontal;
    m_verticalDirection = vertical;
    m_firstMove = false;
}

void ZyTouchTracker::stepTo(eng::Vec2 world, eng::Vec2 parent) {
    m_previousParent = parent;
    m_previousWorld = world;
}

ZyTouchTracker::PinchStep ZyTouchTracker::pinch(eng::Vec2 second, float zoomWidth, bool rotate) {
    PinchStep step;
    const eng::Vec2 d = second - m_previousWorld;
    const double distance = std::hypot(static_cast<double>(d.x), static_cast<double>(d.y));
    if (m_previousDistance != 0.0) {
        step.active = true;
        // With zoomWidth 1000, parting from 200 to 250 points gives 1 + 2 * 50 / 1000 = 1.1.
        step.scaleFactor = 1.0 + 2.0 * (distance - m_previousDistance) / zoomWidth;
        // Two fingers on one spot have no direction; keep the last angle until they part.
        if (rotate && (d.x != 0.f || d.y != 0.f)) {
            // The absolute values give an angle in the first quadrant, which the branches below
            // mirror into place: (-10, 10) gives 45, then 135.
            double angle = std::atan(std::fabs(d.y) / std::fabs(d.x)) * 57.29578;
            if (d.y > 0 && d.x < 0)
                angle = 180.0 - angle;
            else if (d.y < 0 && d.x < 0)
                angle = 180.0 + angle;
            else if (d.y < 0 && d.x > 0)
                angle = 360.0 - angle;
            if (m_previousAngle != 0.0) step.rotateBy = angle - m_previousAngle;
            m_previousAngle = angle;
        }
    }
    m_previousDistance = distance;
    return step;
}

void ZyTouchTracker::resetPinch() {
    m_previousDistance = 0.0;
    m_previousAngle = 0.0;
}
