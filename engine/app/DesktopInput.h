#pragma once

#include "engine/app/Script.h"
#include "engine/events/Event.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <functional>
#include <map>

namespace eng {

class EventDispatcher;
class TouchInput;

/// Turns desktop input into the game's touches and keys.
///
/// The mouse is finger 0. Holding the mirror modifier (Ctrl) adds finger 1 at the mouse's mirror
/// image about the centre of the visible area, so dragging pinches or turns about the centre
/// (two-finger zoom and rotate without a touch screen). Real touch-screen fingers get the lowest
/// finger numbers not in use. Window positions are in window points with the origin top-left (as
/// the window system reports them); they become design points through the Stage's view.
/// Keys go to the dispatcher as `KeyEvent`. Main thread only.
class DesktopInput final {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kMirrorFinger = 1;

    /// What reached the game, for recording: a touch phase (Down, Move, Up) with its finger and
    /// design point, or a key press (Key).
    struct Record {
        ScriptAction action; ///< Down, Move, Up or Key
        int finger;
        Vec2 point;
        KeyCode key;
    };
    using Recorder = std::function<void(const Record&)>;

    DesktopInput(TouchInput& touches, EventDispatcher& dispatcher);

    /// Drawable pixels per window point (more than 1 on high-density screens).
    void setPixelRatio(float x, float y);

    void mouseDown(Vec2 windowPoint, bool mirrorHeld);
    /// Moves are ignored while no button is down.
    void mouseMove(Vec2 windowPoint, bool mirrorHeld);
    void mouseUp(Vec2 windowPoint);
    /// The mirror modifier went down or up: finger 1 joins or leaves a drag in progress.
    void setMirrorHeld(bool held);

    /// `normalized` is 0..1 across the window, origin top-left.
    void fingerDown(int64_t deviceFinger, Vec2 normalized, Vec2 windowSize);
    void fingerMove(int64_t deviceFinger, Vec2 normalized, Vec2 windowSize);
    void fingerUp(int64_t deviceFinger, Vec2 normalized, Vec2 windowSize);

    void key(KeyCode key, bool pressed);

    /// Every held finger is cancelled (the app left the foreground).
    void cancelAll();

    void setRecorder(Recorder recorder) { m_recorder = std::move(recorder); }

    /// Window points (origin top-left) to design points.
    [[nodiscard]] Vec2 toDesign(Vec2 windowPoint) const;
    /// The mirror image of a design point about the centre of the visible area.
    [[nodiscard]] static Vec2 mirrored(Vec2 designPoint);

    [[nodiscard]] bool isMouseDown() const { return m_mouseDown; }
    [[nodiscard]] bool isMirrorActive() const { return m_mirrorActive; }

private:
    void send(ScriptAction action, int finger, Vec2 point);
    int freeFinger() const;

    TouchInput& m_touches;
    EventDispatcher& m_dispatcher;
    Recorder m_recorder;
    float m_ratioX = 1.f, m_ratioY = 1.f;
    bool m_mouseDown = false;
    bool m_mirrorActive = false;
    Vec2 m_mouseDesign;
    std::map<int64_t, int> m_deviceFingers; // device finger id -> our finger number
};

} // namespace eng
