/*
 * Opens a surfaceless EGL display, makes a GL ES 2 context on it and builds an offscreen
 * framebuffer for it to draw into. Creation runs in a fixed order: display, context, make current,
 * framebuffer, picture limits, since the GL steps need a current context. The stencil buffer is
 * handed to the Renderer instead of staying attached, so building, reselecting and deleting the
 * framebuffer are all reported there. A width and height of 0 mean that no framebuffer exists.
 */
#include "engine/render/GLContext.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/PictureLimits.h"
#include "engine/render/Renderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace eng {

namespace {
constexpr const char* kTag = "GLContext";

#ifndef EGL_PLATFORM_SURFACELESS_MESA
// Lets this build with EGL headers that lack the Mesa token; the number is the one the EGL
// registry gives it.
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif
} // namespace

// Every failure logs or has its callee log, then returns null. Before the object exists there is
// only a plain return; from then on the unique_ptr's destructor releases the context and whatever
// part of the framebuffer was made.
std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int width, int height) {
    // An extension entry point, which the EGL library need not export, so it is looked up at run
    // time.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        ENG_LOG_ERROR(kTag, "headless GL: eglGetPlatformDisplayEXT is not available");
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        ENG_LOG_ERROR(kTag, "headless GL: no surfaceless EGL display");
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        ENG_LOG_ERROR(kTag, "headless GL: eglInitialize failed (0x%x)", eglGetError());
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        ENG_LOG_ERROR(kTag, "headless GL: GL ES is not available (0x%x)", eglGetError());
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // Surfaceless contexts need no config on Mesa, but ask for one first for drivers that want it.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount == 0) config = nullptr;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // Without a config the context is made with EGL_NO_CONFIG_KHR. That works here because it is
    // only ever bound without a surface, so there is no surface format to match.
    EGLContext context = eglCreateContext(display, config ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                          contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        ENG_LOG_ERROR(kTag, "headless GL: eglCreateContext failed (0x%x)", eglGetError());
        return nullptr;
    }
    std::unique_ptr<HeadlessGLContext> result(new HeadlessGLContext());
    // Both handles go in before makeCurrent, which reads them and whose failure leaves the
    // clean-up to the destructor.
    result->m_display = display;
    result->m_context = context;
    if (!result->makeCurrent()) return nullptr;
    if (!result->createFramebuffer(width, height)) return nullptr;
    // Reads from the current context, so it has to come after makeCurrent.
    PictureLimits::readFromCurrentContext();
    ENG_LOG_INFO(kTag, "headless GL: %s, %s (%dx%d)", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)), width, height);
    return result;
}

HeadlessGLContext::~HeadlessGLContext() {
    if (m_context) {
        // GL names can only be deleted with their own context current. If it cannot be made
        // current, they go when the context is destroyed.
        if (makeCurrent()) destroyFramebuffer();
        // EGL puts off destroying a context that is still current, so it is unbound first.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
    }
}

// Skips the EGL call when this context is already current on the calling thread, but still tells
// the renderer about the stencil buffer. During create the framebuffer name is still 0, so nothing
// is reported until createFramebuffer does it.
bool HeadlessGLContext::makeCurrent() {
    if (eglGetCurrentContext() != m_context &&
        !eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context)) {
        ENG_LOG_ERROR(kTag, "headless GL: eglMakeCurrent failed (0x%x)", eglGetError());
        return false;
    }
    // Names belong to their context: another context's framebuffer may have the same name, so the
    // renderer learns this one's stencil buffer again whenever it is the one drawn with.
    if (m_framebuffer) Renderer::getInstance().setStencilOnDemand(m_framebuffer, m_depthStencilBuffer);
    return true;
}

// There is no surface to swap. The flush sends the queued commands on without waiting for them to
// finish.
void HeadlessGLContext::present() { glFlush(); }

Size HeadlessGLContext::getDrawableSize() const { return {float(m_width), float(m_height)}; }

// The same size keeps the framebuffer and its contents. Otherwise the old one is destroyed before
// the new one is built, so a failure leaves no framebuffer and a size of 0x0, not the old frame.
bool HeadlessGLContext::resize(int width, int height) {
    if (width == m_width && height == m_height) return true;
    if (!makeCurrent()) return false;
    destroyFramebuffer();
    return createFramebuffer(width, height);
}

// Expects a current context and no framebuffer held, since the names are overwritten. The size is
// stored only on success.
bool HeadlessGLContext::createFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) {
        ENG_LOG_ERROR(kTag, "headless GL: bad frame size %dx%d", width, height);
        return false;
    }
    // The caller's framebuffer binding is put back below, on success and on failure alike.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // A software GL (llvmpipe) draws plain blended quads far faster into a BGRA colour buffer with
    // no depth or stencil buffer attached: the frame keeps its stencil buffer aside and the
    // renderer attaches it only while a clipping node draws.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool bgra = extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888");
    if (bgra) {
        glGenTextures(1, &m_colorTexture);
        glBindTexture(GL_TEXTURE_2D, m_colorTexture);
        // The texture has a single level. GL's default minifying filter wants mipmaps, which would
        // make the texture incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
        Renderer::getInstance().forgetBindings(); // texture unit 0 changed behind its back
    } else {
        glGenRenderbuffers(1, &m_colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    }
    // Allocated at the colour buffer's size but not attached yet, so the first completeness check
    // covers colour alone.
    glGenRenderbuffers(1, &m_depthStencilBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        // The stencil buffer must also fit when it is attached.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencilBuffer);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Detached again after the trial: the renderer attaches it when needed.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENG_LOG_ERROR(kTag, "headless GL: frame buffer incomplete (0x%x)", status);
        destroyFramebuffer();
        return false;
    }
    Renderer::getInstance().setStencilOnDemand(m_framebuffer, m_depthStencilBuffer);
    m_width = width;
    m_height = height;
    return true;
}

// Copes with a half-built framebuffer, because a name of 0 means not made. Names and sizes are
// zeroed at the end, so a second call does nothing.
void HeadlessGLContext::destroyFramebuffer() {
    if (m_framebuffer) {
        // Reported before the delete, as GL may give the same name to a later framebuffer that has
        // a different stencil buffer.
        Renderer::getInstance().forgetStencilOnDemand(m_framebuffer);
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    if (m_colorBuffer) glDeleteRenderbuffers(1, &m_colorBuffer);
    if (m_colorTexture) {
        glDeleteTextures(1, &m_colorTexture);
        Renderer::getInstance().forgetBindings(); // GL may hand the name out again
    }
    if (m_depthStencilBuffer) glDeleteRenderbuffers(1, &m_depthStencilBuffer);
    m_framebuffer = m_colorBuffer = m_colorTexture = m_depthStencilBuffer = 0;
    m_width = m_height = 0;
}

} // namespace eng
