/*
 * Opens an SDL window with a GL ES 2.0 context and passes calls on it to SDL. The create method
 * makes up to two attempts with different buffer sizes, then makes the context current, because
 * the picture limits and the swap interval are both read or set through the current context. The
 * object owns the window and the context from the moment they are stored in it, so an early return
 * from create releases them through the destructor. Sizes come in two units, drawable pixels for
 * rendering and window points for the desktop.
 */
#include "engine/app/WindowGLContext.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PictureLimits.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace eng {

namespace {

constexpr const char* kTag = "Window";

// SDL keeps these attributes as global state and reads them when a window and its context are
// created, so this has to run before SDL_CreateWindow. The reset drops whatever an earlier attempt
// left behind.
void setAttributes(const GLContextAttributes& a) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

} // namespace

std::unique_ptr<WindowGLContext> WindowGLContext::create(const std::string& title, int width, int height,
                                                         const GLContextAttributes& attributes) {
    std::unique_ptr<WindowGLContext> self(new WindowGLContext());
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

    const GLContextAttributes requested = attributes;
    // The second attempt changes just alpha and depth; the colour and stencil sizes stay as the
    // caller asked.
    GLContextAttributes fallback = attributes;
    fallback.alpha = 0;
    fallback.depth = 16;
    // The buffer format belongs to the window, so each attempt makes a new window instead of
    // retrying the context on the old one.
    for (const GLContextAttributes* attempt :
         {&requested, static_cast<const GLContextAttributes*>(&fallback)}) {
        setAttributes(*attempt);
        self->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags);
        if (!self->m_window) {
            ENG_LOG_WARN(kTag, "create: cannot open a %dx%d window: %s", width, height, SDL_GetError());
            continue;
        }
        self->m_context = SDL_GL_CreateContext(self->m_window);
        if (self->m_context) {
            if (attempt == &fallback) {
                ENG_LOG_WARN(kTag, "create: the display has no RGBA8/depth-24 buffer, using RGB/depth-16");
            }
            break;
        }
        ENG_LOG_WARN(kTag, "create: no GL ES 2.0 context for the window: %s", SDL_GetError());
        // The pointer is cleared after the window is destroyed, so that neither the next attempt
        // nor the destructor touches a dead window.
        SDL_DestroyWindow(self->m_window);
        self->m_window = nullptr;
    }
    if (!self->m_context) {
        ENG_LOG_ERROR(kTag, "create: cannot make a window with a GL ES 2.0 context");
        return nullptr;
    }
    if (!self->makeCurrent()) return nullptr;
    PictureLimits::readFromCurrentContext();
    // Small enough for any screen, large enough that the picture never collapses.
    SDL_SetWindowMinimumSize(self->m_window, 160, 284);
    // Adaptive vsync first (tears instead of stalling when a frame is late), then plain vsync.
    self->m_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    // The driver may grant other sizes than those requested, so the log reports what is read back
    // from the context.
    int stencil = 0, depth = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    Size drawable = self->getDrawableSize();
    ENG_LOG_INFO(kTag, "window %dx%d points, %gx%g pixels, depth %d, stencil %d, vsync %s", width, height,
                 drawable.width, drawable.height, depth, stencil, self->m_vsync ? "on" : "off");
    return self;
}

// The context goes before the window it was made for. Both checks matter because create can drop
// an object that has neither.
WindowGLContext::~WindowGLContext() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(m_window);
}

bool WindowGLContext::makeCurrent() {
    if (SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) != 0) {
        ENG_LOG_ERROR(kTag, "makeCurrent: %s", SDL_GetError());
        return false;
    }
    return true;
}

void WindowGLContext::present() {
    SDL_GL_SwapWindow(m_window);
}

Size WindowGLContext::getDrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return Size{static_cast<float>(w), static_cast<float>(h)};
}

Size WindowGLContext::getWindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return Size{static_cast<float>(w), static_cast<float>(h)};
}

// Passing 0 as the flag returns to the ordinary window. A failure is logged and leaves the mode to
// SDL.
void WindowGLContext::toggleFullscreen() {
    if (SDL_SetWindowFullscreen(m_window, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        ENG_LOG_WARN(kTag, "toggleFullscreen: %s", SDL_GetError());
    }
}

bool WindowGLContext::isFullscreen() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowGLContext::setTitle(const std::string& title) {
    SDL_SetWindowTitle(m_window, title.c_str());
}

void WindowGLContext::setIcon(const Image& image) {
    if (image.isEmpty()) return;
    std::vector<uint8_t> pixels(image.getData(), image.getData() + image.getDataLen());
    // Dividing by alpha undoes the premultiplication, and adding a / 2 rounds to nearest: a stored
    // 64 with alpha 128 gives (64 * 255 + 64) / 128 = 128.
    if (image.hasPremultipliedAlpha()) {
        // The desktop expects straight alpha.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            unsigned a = pixels[i + 3];
            // Alpha 0 would divide by zero, and at 255 the colour is already its straight value.
            if (a == 0 || a == 255) continue;
            for (size_t c = 0; c < 3; ++c)
                pixels[i + c] = static_cast<uint8_t>(std::min(255u, (pixels[i + c] * 255u + a / 2) / a));
        }
    }
    // The surface borrows the vector's memory instead of copying it, so pixels must stay alive
    // until the surface is freed. Rows are taken as tightly packed, four bytes per pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), image.getWidth(), image.getHeight(), 32, image.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        ENG_LOG_WARN(kTag, "setIcon: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(m_window, surface); // SDL copies the pixels
    SDL_FreeSurface(surface);
}

uint32_t WindowGLContext::getWindowId() const {
    return SDL_GetWindowID(m_window);
}

} // namespace eng
