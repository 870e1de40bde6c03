/*
 * Gives a node its own framebuffer and queues drawing into it as passes. `begin` opens a renderer
 * group and queues `onBegin` with the lowest z, and `end` queues `onEnd` with the highest, so the
 * two enclose whatever is queued between them even after the group is sorted. When the queue runs,
 * `onBegin` saves the scissor, blend equation and stencil levels and switches the view, and
 * `onEnd` puts them back. `clearNow` and `newImage` instead run the queue and then work on the
 * framebuffer directly. The saved state sits in single fields, so one pass of a texture has to
 * finish before its next one starts.
 */
#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

#include <limits>

namespace eng {

namespace {
constexpr const char* kTag = "RenderTexture";
// The lowest finite float, not the smallest positive one: content queued at z -1000 must still
// sort after the commands that open the pass.
constexpr float kFirst = std::numeric_limits<float>::lowest();
constexpr float kLast = std::numeric_limits<float>::max();
} // namespace

// Null on failure; the half-built object is deleted here, and its destructor frees whatever `init`
// had already stored in the fields. A success is autoreleased, so the caller must retain it to
// keep it.
RenderTexture* RenderTexture::create(int widthPixels, int heightPixels) {
    auto* rt = new RenderTexture();
    if (!rt->init(widthPixels, heightPixels)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

bool RenderTexture::init(int widthPixels, int heightPixels) {
    if (!Node::init()) return false;
    if (widthPixels <= 0 || heightPixels <= 0) {
        ENG_LOG_DEBUG(kTag, "%s: bad size %dx%d", "create", widthPixels, heightPixels);
        return false;
    }
    auto* texture = Texture::create();
    if (!texture->initWithData(nullptr, widthPixels, heightPixels, true)) return false;
    // Building the framebuffer changes the binding, so the current one is read from GL and
    // restored below on success and on failure alike.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0, depthStencil = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, widthPixels, heightPixels);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    // One renderbuffer holds both depth and stencil. It is attached twice because OpenGL ES 2 has
    // no combined attachment point.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        // New storage is undefined: start transparent.
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        // `glClear` obeys the scissor and the write masks. With the scissor left on, pixels
        // outside its box would keep undefined contents.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.f, 0.f, 0.f, 0.f);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // Leaves stencil writes closed, the same state the renderer returns to after its own
        // stencil clears.
        glStencilMask(0);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENG_LOG_DEBUG(kTag, "%s: frame buffer incomplete (0x%x) for %dx%d", "create", status, widthPixels,
                      heightPixels);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &depthStencil);
        return false;
    }
    // From here the fields own the GL names, so a failure below leaves their release to the
    // destructor. Until this point they were locals and had to be deleted by hand.
    m_width = widthPixels;
    m_height = heightPixels;
    m_framebuffer = fbo;
    m_depthStencil = depthStencil;
    m_texture = texture;
    Sprite* sprite = Sprite::createWithTexture(m_texture);
    if (!sprite) return false;
    // The sprite's bottom-left corner goes to this node's origin, so the picture covers the
    // content rectangle exactly. The node's own centre anchor then moves both together.
    sprite->setAnchorPoint({0.f, 0.f});
    sprite->setFlippedY(true); // GL rows run bottom-up
    m_sprite = sprite;
    setContentSize({float(widthPixels), float(heightPixels)});
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

RenderTexture::~RenderTexture() {
    m_sprite = nullptr;
    m_texture = nullptr;
    // Zero means `init` never got as far as storing a framebuffer, so there is nothing to delete.
    if (m_framebuffer) {
        GLuint fbo = m_framebuffer;
        glDeleteFramebuffers(1, &fbo);
    }
    if (m_depthStencil) {
        GLuint rb = m_depthStencil;
        glDeleteRenderbuffers(1, &rb);
    }
}

void RenderTexture::begin() {
    begin(Rect(0.f, 0.f, float(m_width), float(m_height)));
}

// Only queues work; GL is not touched until the renderer runs the group. A second `begin` before
// `end` is refused with a warning, since the group and culling rectangle are pushed once per pass.
void RenderTexture::begin(const Rect& pixels) {
    if (m_begun) {
        ENG_LOG_WARN(kTag, "%s: %s", "begin", "already begun; end() first");
        return;
    }
    m_begun = true;
    m_texture->markContentChanged();
    Renderer& renderer = Renderer::getInstance();
    m_pass = std::make_shared<const Retained<RenderTexture>>(this); // until the pass has run, or is dropped
    // Culling uses the pass's own coordinates, which start at zero. For `pixels` at (100, 50)
    // sized 64x64 the rectangle is (0, 0, 64, 64), not the place inside the picture.
    renderer.pushCullRect(Rect(Vec2::zero(), pixels.size));
    // The group takes this node's global z, which decides when the whole pass runs among the
    // commands of the enclosing list.
    renderer.pushGroup(m_globalZOrder);
    renderer.addCustom(kFirst, [this, pixels, pass = m_pass] { onBegin(pixels); });
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (!m_begun) return;
    FloatColor color{r, g, b, a};
    // It has the same z as the `onBegin` command. The renderer's sort is stable, so queue order
    // holds and the clear runs after the switch to this framebuffer.
    Renderer::getInstance().addCustom(kFirst, [color] { Renderer::getInstance().clear(color); });
}

void RenderTexture::end() {
    if (!m_begun) {
        ENG_LOG_WARN(kTag, "%s: %s", "end", "not begun");
        return;
    }
    m_begun = false;
    Renderer& renderer = Renderer::getInstance();
    // Moving `m_pass` into the closure leaves the queued commands as the sole holders of this
    // texture. It must be queued before `popGroup`, or it would land in the enclosing list.
    renderer.addCustom(kLast, [this, pass = std::move(m_pass)] { onEnd(); });
    renderer.popGroup();
    renderer.popCullRect();
}

// Runs while the queue is drawn, so it saves the state in force at that moment rather than at
// `begin`. The scissor goes off because its box is in the outer view's pixels.
void RenderTexture::onBegin(const Rect& pixels) {
    Renderer& renderer = Renderer::getInstance();
    m_savedScissor = renderer.isScissorEnabled();
    m_savedScissorBox = renderer.getScissorBox();
    m_savedEquation = renderer.getBlendEquation();
    if (m_savedScissor) renderer.setScissorEnabled(false);
    m_stencilToken = renderer.suspendStencil();
    renderer.pushView(m_framebuffer, pixels, pixels.size);
}

void RenderTexture::onEnd() {
    Renderer& renderer = Renderer::getInstance();
    // The outer framebuffer comes back before the stencil levels, so the resumed stencil test
    // applies to the buffer that holds their bits.
    renderer.popView();
    renderer.resumeStencil(m_stencilToken);
    renderer.setBlendEquation(m_savedEquation);
    if (m_savedScissor) {
        renderer.setScissorBox(m_savedScissorBox);
        renderer.setScissorEnabled(true);
    } else if (renderer.isScissorEnabled()) {
        // Content of the pass may have switched the scissor on itself; it must not leak into the
        // outer view.
        renderer.setScissorEnabled(false);
    }
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearNow(const FloatColor& color) {
    m_texture->markContentChanged();
    Renderer& renderer = Renderer::getInstance();
    // Work queued earlier has to be drawn before the clear, otherwise it would run later and paint
    // over the cleared picture.
    renderer.render();
    bool scissor = renderer.isScissorEnabled();
    if (scissor) renderer.setScissorEnabled(false);
    renderer.pushView(m_framebuffer, Rect(0.f, 0.f, float(m_width), float(m_height)),
                      Size(float(m_width), float(m_height)));
    renderer.clear(color);
    renderer.popView();
    if (scissor) renderer.setScissorEnabled(true);
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    static int s_warnings = 0;
    // The counter is static, so the three warnings are shared by all render textures together.
    if (!m_begun && s_warnings < 3) {
        ++s_warnings; // a per-frame mistake must not flood the log
        ENG_LOG_WARN(kTag, "%s: %s", "visitNode", "drawing outside begin/end goes to the current view");
    }
    // The identity parent transform makes the node's own position count from the picture's
    // bottom-left corner, whatever its parent is. Visiting just queues, so the drawing appears
    // when the pass runs.
    node->visit(Renderer::getInstance(), AffineTransform::identity(), kVisitTransformDirty);
}

Image* RenderTexture::newImage() {
    Renderer& renderer = Renderer::getInstance();
    if (m_begun) ENG_LOG_WARN(kTag, "%s: %s", "newImage", "read while a pass is open; it is not drawn yet");
    // Passes that were queued but not yet run would be missing from the pixels read below.
    renderer.render();
    renderer.pushView(m_framebuffer, Rect(0.f, 0.f, float(m_width), float(m_height)),
                      Size(float(m_width), float(m_height)));
    Image* image = renderer.readPixels(0, 0, m_width, m_height);
    renderer.popView();
    return image;
}

bool RenderTexture::saveToFile(const std::string& path, bool unpremultiply) {
    Image* image = newImage();
    if (!image) return false;
    // Changes the copy just read back; the texture itself stays premultiplied.
    if (unpremultiply) image->unpremultiplyAlpha();
    return image->saveToFile(path, false);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (!m_autoDraw || !m_sprite) return;
    // The sprite is not a child, so opacity, colour and z do not reach it through the scene graph
    // and are handed over on each draw.
    m_sprite->setOpacity(m_displayedOpacity);
    m_sprite->setColor(m_displayedColor);
    m_sprite->setGlobalZOrder(m_globalZOrder);
    m_sprite->visit(renderer, transform, kVisitTransformDirty);
}

} // namespace eng
