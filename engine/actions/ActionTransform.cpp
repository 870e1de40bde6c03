/*
 * Moves, jumps, scales and rotates a node by computing its state from a start, a delta and the
 * progress t. Starting an action reads the node's current state, and the To variants then turn the
 * requested end into a delta. MoveBy, JumpBy and RotateBy also compare the node with what they
 * last wrote and shift their start by the difference, so several of them can run on one node and
 * add up. ScaleTo and RotateTo write from the stored start alone, so the last one to update wins.
 * The start values are set in startWithTarget, which therefore has to run before update.
 */
#include "engine/actions/ActionTransform.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

namespace {

// The turn from `from` to `to` that is at most half a circle, in degrees.
float shortestTurn(float from, float to) {
    // The remainder lies in -180..180, because the quotient is rounded to the nearest whole
    // number. From 350 to 10 the difference of -340 becomes 20; from 10 to 350 it becomes -20.
    return std::remainder(to - from, 360.f);
}

} // namespace

// MoveBy / MoveTo --------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    m_delta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}
MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

void MoveBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // Both begin equal, so the first update finds a shift of zero unless something moved the node
    // in between.
    m_start = m_previous = target ? target->getPosition() : Vec2{};
}

void MoveBy::update(float t) {
    if (!m_target) return;
    // Whatever moved the node since our last step (another move, a drag) shifts our start too.
    const Vec2 current = m_target->getPosition();
    // With start 0 and delta 100, t = 0.5 writes 50. If a drag then puts the node at 60, the start
    // becomes 10 and the move ends at 110.
    m_start += current - m_previous;
    const Vec2 next = m_start + m_delta * t;
    m_target->setPosition(next);
    m_previous = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    m_end = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The base call has to come first, since it reads m_start. The distance is fixed here, so a
    // node pushed by 10 on the way ends 10 past m_end.
    m_delta = m_end - m_start;
}

// JumpBy / JumpTo --------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    // Zero is a valid count: phase then stays 0 in update and the node slides straight along the
    // delta with no arc.
    if (jumps < 0) {
        ENG_LOG_WARN("Actions", "JumpBy: negative jump count %d, using 0", jumps);
        jumps = 0;
    }
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const {
    return create(m_duration, m_delta, m_height, m_jumps);
}
JumpBy* JumpBy::reverse() const {
    // The height keeps its sign, so the way back has its arcs on the same side; each arc is
    // symmetric and retraces the same path.
    return create(m_duration, -m_delta, m_height, m_jumps);
}

void JumpBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = m_previous = target ? target->getPosition() : Vec2{};
}

void JumpBy::update(float t) {
    if (!m_target) return;
    const float phase = t * static_cast<float>(m_jumps);
    // The whole part of phase counts finished hops and frac is the place within the current one.
    // With 2 jumps and height 40, t = 0.25 gives frac 0.5 and a lift of 40, and t = 0.5 gives frac
    // 0 and no lift. Using floor keeps frac from going negative when an easing curve takes t below
    // 0.
    const float frac = phase - std::floor(phase);
    // At the end of the last hop frac wraps to 0; the arc height is 0 there either way.
    const float lift = m_height * 4.f * frac * (1.f - frac);
    const Vec2 current = m_target->getPosition();
    m_start += current - m_previous;
    const Vec2 next = m_start + Vec2{m_delta.x * t, m_delta.y * t + lift};
    m_target->setPosition(next);
    // The stored position includes the lift. Without it the next update would take the arc for an
    // outside move and fold it into m_start.
    m_previous = next;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    m_end = position;
    // The zero delta is a placeholder; the real one depends on where the node stands and is set in
    // startWithTarget.
    return JumpBy::init(duration, Vec2{}, height, jumps);
}

JumpTo* JumpTo::clone() const {
    return create(m_duration, m_end, m_height, m_jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

// ScaleTo / ScaleBy ------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

void ScaleTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    if (!target) return;
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void ScaleTo::update(float t) {
    // The scale is not tracked between steps, so one set from outside during the action is
    // overwritten by the next update.
    if (m_target) m_target->setScale(m_startX + m_deltaX * t, m_startY + m_deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return createAutoreleased<ScaleBy>(duration, factor, factor);
}
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_endX, m_endY);
}

ScaleBy* ScaleBy::reverse() const {
    // The reverse uses reciprocal factors, 2 becoming 0.5, and a zero on either axis rules it out
    // for both.
    if (m_endX == 0.f || m_endY == 0.f) {
        ENG_LOG_DEBUG("Actions", "ScaleBy::reverse: a factor of 0 cannot be undone");
        return nullptr;
    }
    return create(m_duration, 1.f / m_endX, 1.f / m_endY);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call reads the start scale but treats the factors as end scales, so both deltas are
    // replaced afterwards. With start 2 and factor 3 the delta changes from 1 to 4, and the scale
    // ends at 6.
    ScaleTo::startWithTarget(target);
    // For a scale-by the stored end values are the factors.
    m_deltaX = m_startX * m_endX - m_startX;
    m_deltaY = m_startY * m_endY - m_startY;
}

// RotateTo / RotateBy ----------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees, degrees);
}
RotateTo* RotateTo::create(float duration, float degreesX, float degreesY) {
    return createAutoreleased<RotateTo>(duration, degreesX, degreesY);
}

bool RotateTo::init(float duration, float degreesX, float degreesY) {
    m_endX = degreesX;
    m_endY = degreesY;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

void RotateTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    if (!target) return;
    m_startX = target->getRotationSkewX();
    m_startY = target->getRotationSkewY();
    // The delta can lead past a full circle: from 350 to 10 it is 20, so the angle climbs towards
    // 370 until the last update writes 10.
    m_deltaX = shortestTurn(m_startX, m_endX);
    m_deltaY = shortestTurn(m_startY, m_endY);
}

void RotateTo::update(float t) {
    if (!m_target) return;
    // At the end land on the requested angle itself rather than an equivalent one whole turns
    // away, so that code comparing rotations afterwards sees what it asked for.
    const float x = t == 1.f ? m_endX : m_startX + m_deltaX * t;
    const float y = t == 1.f ? m_endY : m_startY + m_deltaY * t;
    if (x == y) {
        m_target->setRotation(x);
    } else {
        m_target->setRotationSkewX(x);
        m_target->setRotationSkewY(y);
    }
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees, degrees);
}
RotateBy* RotateBy::create(float duration, float degreesX, float degreesY) {
    return createAutoreleased<RotateBy>(duration, degreesX, degreesY);
}

bool RotateBy::init(float duration, float degreesX, float degreesY) {
    // The turn is kept as given, without the shortest-way reduction of RotateTo, so 720 makes two
    // full turns.
    m_deltaX = degreesX;
    m_deltaY = degreesY;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_deltaX, m_deltaY);
}
RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_deltaX, -m_deltaY);
}

void RotateBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    if (!target) return;
    m_startX = m_previousX = target->getRotationSkewX();
    m_startY = m_previousY = target->getRotationSkewY();
}

void RotateBy::update(float t) {
    if (!m_target) return;
    // A turn made by something else since the last update moves the start along. Two of these
    // actions running together, by 90 and by 45, leave the node 135 further.
    m_startX += m_target->getRotationSkewX() - m_previousX;
    m_startY += m_target->getRotationSkewY() - m_previousY;
    const float x = m_startX + m_deltaX * t;
    const float y = m_startY + m_deltaY * t;
    if (x == y) {
        m_target->setRotation(x);
    } else {
        m_target->setRotationSkewX(x);
        m_target->setRotationSkewY(y);
    }
    // The comparison in the next update relies on the node reporting back the angle written here;
    // any difference counts as an outside turn.
    m_previousX = x;
    m_previousY = y;
}

} // namespace eng
