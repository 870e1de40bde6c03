#pragma once

namespace eng {

/// Bits of the frame's colour, depth and stencil buffers the game asks for before the view exists.
struct GLContextAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

/// What the game implements to hear about its application's life.
///
/// The application calls these on the main thread: `onLaunched` once the
/// window (or the headless context) and the Stage's view exist and before the first frame;
/// `onEnterBackground` when the window is minimised or loses focus (or a script says
/// so); `onEnterForeground` when it comes back. The two always alternate, a
/// foreground only ever following a background. Touches held when the app leaves are cancelled.
class AppListener {
public:
    virtual ~AppListener() = default;

    /// Asked once before the window is made.
    [[nodiscard]] virtual GLContextAttributes getContextAttributes() const { return {}; }
    /// Builds the first scene. Returning false ends the program with a failure status.
    [[nodiscard]] virtual bool onLaunched() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
    /// The application is closing and its GL context is still current: the last moment to let go
    /// of GL objects the game keeps for the whole process (the engine's own go right after).
    virtual void onClosing() {}
};

} // namespace eng
