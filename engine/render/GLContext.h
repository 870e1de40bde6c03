#pragma once

#include "engine/math/Size.h"

#include <cstdint>
#include <memory>

namespace eng {

/// A GL ES 2 context and the framebuffer a frame is drawn into.
///
/// The renderer works with whatever context is current; this interface only lets the frame
/// renderer make it current, find the frame's framebuffer and present the finished frame. The
/// window implementation (an SDL window) lives with the application; the headless one is below.
/// Requested attributes everywhere: RGBA 8888, depth 24, stencil 8.
class GLContext {
public:
    virtual ~GLContext() = default;
    [[nodiscard]] virtual bool makeCurrent() = 0;
    /// Shows the finished frame (a buffer swap for a window, nothing headless).
    virtual void present() = 0;
    /// The frame's size in pixels.
    [[nodiscard]] virtual Size getDrawableSize() const = 0;
    /// The framebuffer object a frame is drawn into: 0 for a window's own surface.
    [[nodiscard]] virtual uint32_t getFramebuffer() const { return 0; }
    [[nodiscard]] virtual bool isHeadless() const { return false; }
};

/// A context with no display: EGL surfaceless (Mesa), drawing into an offscreen framebuffer of the
/// frame size (BGRA8 colour where GL has it, else RGBA8; an 8-bit stencil buffer that the renderer
/// attaches while clipping). Used by tests, benchmarks and headless runs. Create and use it on one
/// thread.
class HeadlessGLContext final : public GLContext {
public:
    /// Null (with a log line) when EGL or the GL ES 2 context cannot be had.
    [[nodiscard]] static std::unique_ptr<HeadlessGLContext> create(int width, int height);
    ~HeadlessGLContext() override;

    [[nodiscard]] bool makeCurrent() override;
    void present() override;
    [[nodiscard]] Size getDrawableSize() const override;
    [[nodiscard]] uint32_t getFramebuffer() const override { return m_framebuffer; }
    [[nodiscard]] bool isHeadless() const override { return true; }

    /// Reallocates the offscreen framebuffer; its contents are lost.
    [[nodiscard]] bool resize(int width, int height);

private:
    HeadlessGLContext() = default;
    bool createFramebuffer(int width, int height);
    void destroyFramebuffer();

    void* m_display = nullptr; // EGLDisplay
    void* m_context = nullptr; // EGLContext
    uint32_t m_framebuffer = 0;
    uint32_t m_colorBuffer = 0;  // a renderbuffer, or
    uint32_t m_colorTexture = 0; // a BGRA texture
    uint32_t m_depthStencilBuffer = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace eng
