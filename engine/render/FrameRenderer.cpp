#include "engine/render/FrameRenderer.h"

#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

FrameRenderer::FrameRenderer(GLContext& context) : m_context(context) {}

void FrameRenderer::renderFrame(Node& root, Node* overlay) {
    if (!m_context.makeCurrent()) return;
    Renderer& renderer = Renderer::getInstance();
    Stage& director = Stage::getInstance();
    renderer.resetStats();
    const Size frame = m_context.getDrawableSize();
    const uint32_t framebuffer = m_context.getFramebuffer();
    renderer.setView(framebuffer, Rect(0.f, 0.f, frame.width, frame.height), frame);
    if (renderer.isScissorEnabled()) renderer.setScissorEnabled(false);
    renderer.setBlendEquation(BlendEquation::Add);
    // Depth is never used and each clipping level clears its own stencil bit: colour is enough.
    renderer.clear(m_clearColor, false, false);
    renderer.setView(framebuffer, director.getViewportRect(), director.getDesignResolutionSize(), frame);
    // Every frame recomputes world transforms from the root: a node drawn into a render texture
    // in between leaves a world transform of that pass behind.
    // Nodes wholly outside what the frame shows need not be queued (a point of margin for
    // rounding at the edges).
    const Rect visible(director.getVisibleOrigin() - Vec2{1.f, 1.f},
                       director.getVisibleSize() + Size{2.f, 2.f});
    renderer.pushCullRect(visible);
    root.visit(renderer, AffineTransform::identity(), kVisitTransformDirty);
    renderer.popCullRect();
    if (overlay) overlay->visit(renderer, AffineTransform::identity(), kVisitTransformDirty);
    renderer.render();
    renderer.endFrameStats();
    m_context.present();
}

Image* FrameRenderer::captureFrame() {
    if (!m_context.makeCurrent()) return nullptr;
    Renderer& renderer = Renderer::getInstance();
    renderer.render();
    const Size frame = m_context.getDrawableSize();
    renderer.pushView(m_context.getFramebuffer(), Rect(0.f, 0.f, frame.width, frame.height), frame);
    Image* image = renderer.readPixels(0, 0, int(frame.width), int(frame.height));
    renderer.popView();
    return image;
}

} // namespace eng
