/*
 * Builds the sprite a pen stamps with and picks, at each draw, how it reaches the renderer. Both
 * factories run an initialiser that loads the base sprite and then moves its anchor, and hand out
 * an autoreleased object. Drawing either falls through to the base sprite or records a custom
 * command holding everything the stamp needs.
 */
#include "framework/paint/ZyPenSprite.h"

#include "engine/base/Retained.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "framework/paint/ZyPaintQueue.h"

#include <memory>
#include <type_traits>

namespace {
constexpr uint32_t kTriangleStrip = 5;
} // namespace

ZyPenSprite* ZyPenSprite::create(const std::string& file) {
    auto* sprite = new ZyPenSprite();
    if (!sprite->initWithFile(file)) {
        // Not autoreleased yet, so it is deleted directly; a pool entry would release it a second
        // time.
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

ZyPenSprite* ZyPenSprite::createWithTexture(eng::Texture* texture) {
    auto* sprite = new ZyPenSprite();
    if (!sprite->initWithTexture(texture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool ZyPenSprite::initWithFile(const std::string& file) {
    if (!Sprite::initWithFile(file)) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool ZyPenSprite::initWithTexture(eng::Texture* texture) {
    if (!Sprite::initWithTexture(texture)) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void ZyPenSprite::draw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t flags) {
    // Asked on every draw, so a change of mode takes effect from the next stamp.
    if (ZyPaintQueue::isOn()) {
        Sprite::draw(renderer, transform, flags);
        return;
    }
    drawImmediately(renderer, transform);
}

void ZyPenSprite::drawImmediately(eng::Renderer& renderer, const eng::AffineTransform& transform) {
    if (!m_texture || !m_texture->isValid() || m_rect.size.width <= 0.f || m_rect.size.height <= 0.f) return;
    const eng::Quad q = getWorldQuad(transform);
    eng::Program* program =
        eng::ProgramCache::getInstance().getProgram(eng::ProgramCache::kPositionTextureColor);
    if (!program) return;
    // Quad corners in strip order: bl, br, tl, tr.
    struct Strip {
        eng::Vertex v[4];
    } strip{{q.bl, q.br, q.tl, q.tr}};
    // The command may run after this sprite has let its texture go, or be dropped unrun.
    const eng::Retained<eng::Texture> texture = m_texture.get();
    const eng::Retained<eng::Program> shader = program;
    const eng::BlendFactors blend = m_blendFunc;
    // Captured by value: moving or recolouring the sprite before the command runs leaves this
    // stamp as it was.
    renderer.addCustom(m_globalZOrder, [strip, texture, shader, blend] {
        eng::Renderer& r = eng::Renderer::getInstance();
        // Four strip vertices make two triangles, bl-br-tl and br-tl-tr, sharing the diagonal.
        r.drawVertices(*shader, r.getProjection(), texture.get(), blend, strip.v, 4, kTriangleStrip);
    });
}
