/*
 * Keeps one textured quad up to date and queues it for drawing. The quad has three independent
 * parts, each with its own rebuild step: positions follow the region, trim offset and content
 * size, texture coordinates follow the texture, region and flips, and vertex colours follow the
 * displayed colour and opacity. Setters store their state first and then rerun the steps that
 * depend on it, so draw has nothing left to do but transform, cull and queue. All the init
 * variants end in the three-argument initWithTexture.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrame.h"

#include <algorithm>
#include <utility>

namespace eng {

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    // Init runs before autorelease, so a sprite that fails can be deleted directly without the
    // pool still holding it. The other factories follow the same order.
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* sprite = new Sprite();
    if (!sprite->initWithFile(file, rect)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    // A null texture is refused here although initWithTexture accepts one; create() is the way to
    // get an empty sprite.
    if (!texture) return nullptr;
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture, rect, rotated)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(AtlasFrame* frame) {
    if (!frame) return nullptr;
    auto* sprite = new Sprite();
    if (!sprite->initWithSpriteFrame(frame)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    m_texture = nullptr;
    m_spriteFrame = nullptr;
    m_programState = nullptr;
}

// Leaves m_hasRect false, so the first texture set later is shown whole.
bool Sprite::init() {
    return initWithTexture(nullptr, Rect{}, false);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture* texture) {
    Rect rect = texture ? Rect(Vec2{}, texture->getContentSize()) : Rect{};
    return initWithTexture(texture, rect, false);
}

// m_hasRect is cleared so that no region from earlier use survives, and setTexture may briefly
// select the whole texture. The setTextureRect call after it then installs the requested region,
// so it has to come second.
bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    m_flippedX = m_flippedY = false;
    m_offsetPosition = {};
    m_hasRect = false;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    m_hasRect = texture != nullptr;
    return true;
}

bool Sprite::initWithSpriteFrame(AtlasFrame* frame) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // Must follow initWithTexture, which zeroes the offset and takes the trimmed size as the
    // content size; this puts the frame's offset and original size in place.
    setSpriteFrame(frame);
    return true;
}

// Setting the current texture again does nothing. Any other non-null texture also resets
// m_opacityModifyRGB to match its alpha, so an explicit setOpacityModifyRGB has to come after this
// call.
void Sprite::setTexture(Texture* texture) {
    if (texture == m_texture) return;
    m_texture = texture;
    // Straight-alpha pictures need the straight-alpha blend and unscaled colours; only the
    // default blend is switched so an explicit choice stays.
    if (m_texture && !m_texture->hasPremultipliedAlpha()) {
        if (m_blendFunc == BlendFactors::premultiplied()) m_blendFunc = BlendFactors::alphaNonPremultiplied();
        m_opacityModifyRGB = false;
    } else if (m_texture) {
        if (m_blendFunc == BlendFactors::alphaNonPremultiplied()) m_blendFunc = BlendFactors::premultiplied();
        m_opacityModifyRGB = true;
    }
    if (m_texture && !m_hasRect) {
        setTextureRect(Rect(Vec2{}, m_texture->getContentSize()));
        m_hasRect = true;
    } else {
        // The region stays in pixels but its coordinates depend on the texture size: 64 pixels
        // span 0.5 of a 128-pixel texture and 0.25 of a 256-pixel one.
        updateQuadTexCoords();
    }
    updateQuadColor();
}

void Sprite::setTexture(const std::string& file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return;
    m_hasRect = false;
    setTexture(texture);
    // Needed even after setTexture, which returns early when the cache hands back the texture
    // already in use and would leave an old region in place.
    setTextureRect(Rect(Vec2{}, texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    m_untrimmedSize = untrimmedSize;
    // The region and untrimmed size are stored before this because updateQuadPositions reads them,
    // through onContentSizeChanged when the size differs. An equal size goes there directly, so a
    // new region of the same untrimmed size still gets its positions.
    if (m_contentSize == untrimmedSize)
        updateQuadPositions();
    else
        setContentSize(untrimmedSize); // rebuilds the positions
    updateQuadTexCoords();
    updateQuadColor();
}

void Sprite::setSpriteFrame(AtlasFrame* frame) {
    if (!frame) return;
    m_spriteFrame = frame;
    // The offset goes in before setTextureRect, which builds the positions from it. Setting
    // m_hasRect first keeps setTexture from selecting the whole texture and resizing the sprite on
    // the way.
    m_offsetPosition = frame->getOffset();
    m_hasRect = true;
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(AtlasFrame* frame) const {
    if (!frame) return false;
    // Compares what is shown, not the frame pointer, so a different frame object with the same
    // texture, region and rotation also matches.
    return frame->getTexture() == m_texture && frame->getRect() == m_rect &&
           frame->isRotated() == m_rectRotated;
}

void Sprite::setFlippedX(bool flipped) {
    if (m_flippedX == flipped) return;
    m_flippedX = flipped;
    updateQuadTexCoords();
}

void Sprite::setFlippedY(bool flipped) {
    if (m_flippedY == flipped) return;
    m_flippedY = flipped;
    updateQuadTexCoords();
}

void Sprite::setOpacityModifyRGB(bool modify) {
    if (m_opacityModifyRGB == modify) return;
    m_opacityModifyRGB = modify;
    updateQuadColor();
}

void Sprite::setProgramState(ProgramState* state) {
    m_programState = state;
}

void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base class goes first because updateQuadColor reads the displayed opacity.
    Node::updateDisplayedOpacity(parentOpacity);
    updateQuadColor();
}

void Sprite::updateDisplayedColor(const RgbColor& parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateQuadColor();
}

void Sprite::onContentSizeChanged() {
    updateQuadPositions();
}

void Sprite::updateQuadPositions() {
    // The drawn rectangle is the trimmed picture placed by its offset inside the untrimmed size;
    // a content size other than the untrimmed size stretches it.
    const Size shown = m_rect.size;
    // The trimmed picture is centred and then shifted: 60 wide inside 100 with offset 10 gives x1
    // = 10 + 20 = 30 and x2 = 90.
    float x1 = m_offsetPosition.x + (m_untrimmedSize.width - shown.width) * 0.5f;
    float y1 = m_offsetPosition.y + (m_untrimmedSize.height - shown.height) * 0.5f;
    float x2 = x1 + shown.width;
    float y2 = y1 + shown.height;
    // The zero check avoids a division by zero for an empty sprite. In the example above, a
    // content width of 200 doubles the edges to 60 and 180.
    if (m_untrimmedSize.width > 0.f && m_contentSize.width != m_untrimmedSize.width) {
        float s = m_contentSize.width / m_untrimmedSize.width;
        x1 *= s;
        x2 *= s;
    }
    if (m_untrimmedSize.height > 0.f && m_contentSize.height != m_untrimmedSize.height) {
        float s = m_contentSize.height / m_untrimmedSize.height;
        y1 *= s;
        y2 *= s;
    }
    m_quad.bl.x = x1, m_quad.bl.y = y1;
    m_quad.br.x = x2, m_quad.br.y = y1;
    m_quad.tl.x = x1, m_quad.tl.y = y2;
    m_quad.tr.x = x2, m_quad.tr.y = y2;
}

void Sprite::updateQuadTexCoords() {
    if (!m_texture || m_texture->getPixelsWide() == 0 || m_texture->getPixelsHigh() == 0) return;
    const float w = float(m_texture->getPixelsWide());
    const float h = float(m_texture->getPixelsHigh());
    const Rect& r = m_rect;
    // Texture rows run top-down, so v grows downwards.
    if (!m_rectRotated) {
        // A region at (32, 0) of size 64 x 32 in a 128 x 64 texture gives u 0.25..0.75 and v
        // 0..0.5.
        float left = r.origin.x / w, right = (r.origin.x + r.size.width) / w;
        float top = r.origin.y / h, bottom = (r.origin.y + r.size.height) / h;
        m_quad.bl.u = left, m_quad.bl.v = bottom;
        m_quad.br.u = right, m_quad.br.v = bottom;
        m_quad.tl.u = left, m_quad.tl.v = top;
        m_quad.tr.u = right, m_quad.tr.v = top;
    } else {
        // Stored turned 90° clockwise: the picture's top-left corner sits at the region's
        // top-right.
        float left = r.origin.x / w, right = (r.origin.x + r.size.height) / w;
        // The region's size is that of the upright picture, so width and height trade places in
        // the texture. The same 64 x 32 region covers 32 x 64 texels here: u 0.25..0.5 and v 0..1.
        float top = r.origin.y / h, bottom = (r.origin.y + r.size.width) / h;
        m_quad.tl.u = right, m_quad.tl.v = top;
        m_quad.tr.u = right, m_quad.tr.v = bottom;
        m_quad.br.u = left, m_quad.br.v = bottom;
        m_quad.bl.u = left, m_quad.bl.v = top;
    }
    // Flips exchange coordinates between corners and leave positions alone. They start from the
    // freshly computed, unflipped coordinates, so repeated calls do not add up.
    auto swapUV = [](Vertex& a, Vertex& b) {
        std::swap(a.u, b.u);
        std::swap(a.v, b.v);
    };
    if (m_flippedX) {
        swapUV(m_quad.tl, m_quad.tr);
        swapUV(m_quad.bl, m_quad.br);
    }
    if (m_flippedY) {
        swapUV(m_quad.tl, m_quad.bl);
        swapUV(m_quad.tr, m_quad.br);
    }
}

void Sprite::updateQuadColor() {
    RgbaColor c(m_displayedColor, m_displayedOpacity);
    if (m_opacityModifyRGB) {
        // Adding 127 rounds to the nearest value: 201 at opacity 128 becomes 101, where plain
        // division would give 100. Opacity 255 leaves the colour unchanged.
        auto scale = [a = unsigned(m_displayedOpacity)](uint8_t v) { return uint8_t((v * a + 127) / 255); };
        c.r = scale(c.r);
        c.g = scale(c.g);
        c.b = scale(c.b);
    }
    m_quad.bl.color = m_quad.br.color = m_quad.tl.color = m_quad.tr.color = c;
}

Quad Sprite::getWorldQuad(const AffineTransform& t) const {
    // Works on a copy, so m_quad stays in content points and can be transformed again next frame.
    Quad q = m_quad;
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        Vec2 p = t.apply(Vec2{v->x, v->y});
        v->x = p.x;
        v->y = p.y;
        v->z = 0.f;
    }
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (!m_texture || !m_texture->isValid() || m_rect.size.width <= 0.f || m_rect.size.height <= 0.f) return;
    Quad q = getWorldQuad(transform);
    // A rotation or mirroring can make any corner the outermost one, so all four are compared. A
    // 10 x 10 quad turned by 45 degrees needs a box about 14.1 wide.
    const float x0 = std::min(std::min(q.bl.x, q.br.x), std::min(q.tl.x, q.tr.x));
    const float x1 = std::max(std::max(q.bl.x, q.br.x), std::max(q.tl.x, q.tr.x));
    const float y0 = std::min(std::min(q.bl.y, q.br.y), std::min(q.tl.y, q.tr.y));
    const float y1 = std::max(std::max(q.bl.y, q.br.y), std::max(q.tl.y, q.tr.y));
    // Off-screen sprites cost the driver as much as visible ones: skip them.
    if (!renderer.isInView(Rect(x0, y0, x1 - x0, y1 - y0))) return;
    renderer.addQuads(m_globalZOrder, m_texture, m_programState, m_blendFunc, &q, 1);
}

} // namespace eng
