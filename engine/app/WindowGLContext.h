#pragma once

#include "engine/app/AppListener.h"
#include "engine/render/GLContext.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

class Image;

/// A resizable SDL window with a GL ES 2.0 context (RGBA8, depth 24, stencil 8 unless the game asks
/// otherwise) and vsync where the driver offers it. SDL's video subsystem must be up.
class WindowGLContext final : public GLContext {
public:
    /// Null (with a log line naming what failed) when no window or context can be had. When the
    /// display refuses the exact buffer sizes, a window without alpha and with 16-bit depth is
    /// tried before giving up.
    [[nodiscard]] static std::unique_ptr<WindowGLContext>
    create(const std::string& title, int width, int height, const GLContextAttributes& attributes);
    ~WindowGLContext() override;
    WindowGLContext(const WindowGLContext&) = delete;
    WindowGLContext& operator=(const WindowGLContext&) = delete;

    [[nodiscard]] bool makeCurrent() override;
    void present() override;
    [[nodiscard]] Size getDrawableSize() const override;

    /// The window's size in window points (differs from the drawable on high-density screens).
    [[nodiscard]] Size getWindowSize() const;
    void setTitle(const std::string& title);
    /// The picture the desktop shows for the window (rows top-down; premultiplied or not).
    void setIcon(const Image& image);
    /// Switches between the window and the whole screen (the desktop's resolution).
    void toggleFullscreen();
    [[nodiscard]] bool isFullscreen() const;
    [[nodiscard]] bool hasVsync() const { return m_vsync; }
    [[nodiscard]] SDL_Window* getWindow() const { return m_window; }
    [[nodiscard]] uint32_t getWindowId() const;

private:
    WindowGLContext() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr; // SDL_GLContext
    bool m_vsync = false;
};

} // namespace eng
