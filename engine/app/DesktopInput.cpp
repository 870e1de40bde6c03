/*
 * Feeds mouse, touch-screen and key input to the game as numbered fingers in design points and as
 * key events. Mouse and device-finger calls convert their position with toDesign and pass through
 * send, which tells the touch input first and the recorder second. The mouse, its mirror finger
 * and real fingers share one set of numbers, so each path looks for a number already in use before
 * it starts a new touch.
 */
#include "engine/app/DesktopInput.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/TouchInput.h"
#include "engine/scene/Stage.h"

namespace eng {

namespace {
constexpr ScriptAction kDown = ScriptAction::Down, kMove = ScriptAction::Move, kUp = ScriptAction::Up,
                       kKey = ScriptAction::Key;
}

DesktopInput::DesktopInput(TouchInput& touches, EventDispatcher& dispatcher)
    : m_touches(touches), m_dispatcher(dispatcher) {}

void DesktopInput::setPixelRatio(float x, float y) {
    m_ratioX = x > 0.f ? x : 1.f;
    m_ratioY = y > 0.f ? y : 1.f;
}

Vec2 DesktopInput::toDesign(Vec2 windowPoint) const {
    return Stage::getInstance().convertFramePixelToDesign(
        Vec2{windowPoint.x * m_ratioX, windowPoint.y * m_ratioY});
}

// Reflects through the centre: with a visible area of 768 × 1363 at origin (0, 0) the centre is
// (384, 681.5), and (100, 200) maps to (668, 1163).
Vec2 DesktopInput::mirrored(Vec2 designPoint) {
    const Stage& director = Stage::getInstance();
    Vec2 origin = director.getVisibleOrigin();
    Size size = director.getVisibleSize();
    Vec2 centre{origin.x + size.width * 0.5f, origin.y + size.height * 0.5f};
    return Vec2{2.f * centre.x - designPoint.x, 2.f * centre.y - designPoint.y};
}

void DesktopInput::send(ScriptAction action, int finger, Vec2 point) {
    if (action == kDown)
        m_touches.down(finger, point);
    else if (action == kMove)
        m_touches.move(finger, point);
    else
        m_touches.up(finger, point);
    if (m_recorder) m_recorder(Record{action, finger, point, KeyCode::Other});
}

void DesktopInput::mouseDown(Vec2 windowPoint, bool mirrorHeld) {
    // A real finger may hold number 0 already (a touch screen with a mouse beside it).
    if (m_mouseDown || m_touches.isDown(kMouseFinger)) return;
    m_mouseDown = true;
    m_mouseDesign = toDesign(windowPoint);
    send(kDown, kMouseFinger, m_mouseDesign);
    // This comes after the mouse's own touch, as setMirrorHeld needs m_mouseDown set and places
    // its finger from m_mouseDesign.
    if (mirrorHeld) setMirrorHeld(true);
}

void DesktopInput::mouseMove(Vec2 windowPoint, bool mirrorHeld) {
    if (!m_mouseDown) return;
    Vec2 point = toDesign(windowPoint);
    // The modifier is settled at the old mouse position, so a joining mirror finger goes down at
    // the old image and then moves with the mouse. It runs before the equality check so that a
    // change counts even when the mouse has not moved.
    if (mirrorHeld != m_mirrorActive) setMirrorHeld(mirrorHeld);
    if (point == m_mouseDesign) return;
    m_mouseDesign = point;
    send(kMove, kMouseFinger, point);
    if (m_mirrorActive) send(kMove, kMirrorFinger, mirrored(point));
}

void DesktopInput::mouseUp(Vec2 windowPoint) {
    if (!m_mouseDown) return;
    Vec2 point = toDesign(windowPoint);
    if (m_mirrorActive) {
        send(kUp, kMirrorFinger, mirrored(point));
        m_mirrorActive = false;
    }
    m_mouseDown = false;
    send(kUp, kMouseFinger, point);
}

void DesktopInput::setMirrorHeld(bool held) {
    if (!m_mouseDown || held == m_mirrorActive) return;
    if (held) {
        // m_mirrorActive stays false here, so the next mouse move with the modifier held tries
        // again.
        if (m_touches.isDown(kMirrorFinger)) return; // a real finger has that number
        m_mirrorActive = true;
        send(kDown, kMirrorFinger, mirrored(m_mouseDesign));
    } else {
        m_mirrorActive = false;
        send(kUp, kMirrorFinger, mirrored(m_mouseDesign));
    }
}

// During a mirrored drag 0 and 1 are taken, so the first real finger gets 2.
int DesktopInput::freeFinger() const {
    int finger = 0;
    for (;; ++finger) {
        bool taken = m_touches.isDown(finger) || (finger == kMouseFinger && m_mouseDown) ||
                     (finger == kMirrorFinger && m_mirrorActive);
        for (const auto& [device, number] : m_deviceFingers)
            taken = taken || number == finger;
        if (!taken) return finger;
    }
}

void DesktopInput::fingerDown(int64_t deviceFinger, Vec2 normalized, Vec2 windowSize) {
    // A second down for a finger already held is treated as a move, so it keeps its number and no
    // touch starts twice.
    if (m_deviceFingers.count(deviceFinger)) {
        fingerMove(deviceFinger, normalized, windowSize);
        return;
    }
    int finger = freeFinger();
    m_deviceFingers[deviceFinger] = finger;
    send(kDown, finger, toDesign(Vec2{normalized.x * windowSize.x, normalized.y * windowSize.y}));
}

void DesktopInput::fingerMove(int64_t deviceFinger, Vec2 normalized, Vec2 windowSize) {
    auto it = m_deviceFingers.find(deviceFinger);
    if (it == m_deviceFingers.end()) return;
    send(kMove, it->second, toDesign(Vec2{normalized.x * windowSize.x, normalized.y * windowSize.y}));
}

void DesktopInput::fingerUp(int64_t deviceFinger, Vec2 normalized, Vec2 windowSize) {
    auto it = m_deviceFingers.find(deviceFinger);
    if (it == m_deviceFingers.end()) return;
    int finger = it->second;
    m_deviceFingers.erase(it);
    send(kUp, finger, toDesign(Vec2{normalized.x * windowSize.x, normalized.y * windowSize.y}));
}

void DesktopInput::key(KeyCode code, bool pressed) {
    KeyEvent event(code, pressed);
    m_dispatcher.dispatchEvent(&event);
    // Only presses are recorded, while the dispatcher gets releases too.
    if (pressed && m_recorder) m_recorder(Record{kKey, 0, Vec2{}, code});
}

// The recorder is not told of the cancelled touches. Later moves and lifts of the forgotten
// fingers are ignored until a new down.
void DesktopInput::cancelAll() {
    m_touches.cancelAll();
    m_mouseDown = false;
    m_mirrorActive = false;
    m_deviceFingers.clear();
}

} // namespace eng
