#pragma once

#include "engine/math/Size.h"

union SDL_Event;

namespace eng {

class DesktopInput;

/// Turns the window system's input events into the desktop input's touches and keys: the left
/// mouse button is a finger (Ctrl held mirrors a second one), touch-screen fingers are fingers,
/// Escape / Backspace / the back key is the back key, F1 / M / the menu keys the menu key.
/// The keys that act on the program itself come back as a request. Main thread only.
class EventTranslator final {
public:
    enum class Request { None, ToggleFullscreen, Screenshot };

    /// `windowPoints` is the window's size in points (what normalised finger positions scale
    /// to); `windowed` is false without a window (no whole-screen toggle then).
    Request translate(const SDL_Event& event, DesktopInput& input, Size windowPoints, bool windowed);

    /// Forgets held Ctrl keys (their key-up goes to another window).
    void releaseModifiers() { m_ctrlKeys = 0; }

private:
    unsigned m_ctrlKeys = 0; // bit 0 left Ctrl, bit 1 right Ctrl
};

} // namespace eng
