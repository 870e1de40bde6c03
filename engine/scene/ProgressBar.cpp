/*
 * Draws a sprite's picture cut down to a rectangle that follows a percentage. The setters clamp
 * and store their values, and nothing is computed until draw asks getVisibleFraction for the shown
 * part of the unit square. draw then interpolates the sprite's quad to that part, mixes the
 * sprite's colour with the bar's own, transforms the corners and queues one quad. The sprite's
 * texture, program and blend are read afresh on each draw, so changes to them show without telling
 * the bar.
 */
#include "engine/scene/ProgressBar.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

namespace eng {

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* timer = new ProgressBar();
    if (!timer->init(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressBar::init(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

ProgressBar::~ProgressBar() {
    m_sprite = nullptr;
}

// The content size is taken at this moment; resizing the sprite later does not resize the bar
// until this is called again. Null gives an empty bar that draw skips.
void ProgressBar::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    setContentSize(m_sprite ? m_sprite->getContentSize() : Size{});
}

void ProgressBar::setMidpoint(const Vec2& midpoint) {
    m_midpoint = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
}

void ProgressBar::setBarChangeRate(const Vec2& rate) {
    m_barChangeRate = {std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f)};
}

void ProgressBar::setPercentage(float percentage) {
    m_percentage = std::clamp(percentage, 0.f, 100.f);
}

Rect ProgressBar::getVisibleFraction() const {
    float alpha = m_percentage / 100.f;
    // Along a growing axis the shown length is alpha, else the whole; it is centred on the
    // midpoint and pushed back inside the unit square.
    auto span = [](float mid, float length, float& lo, float& hi) {
        // With mid 0.9 and length 0.4 the span starts as 0.7..1.1 and is pushed back to 0.6..1.
        lo = mid - length * 0.5f;
        hi = mid + length * 0.5f;
        if (lo < 0.f) hi += -lo, lo = 0.f;
        if (hi > 1.f) lo -= hi - 1.f, hi = 1.f;
        lo = std::max(lo, 0.f);
    };
    // At 25 percent, rate 1 gives length 0.25 and rate 0 gives 1; with midpoint (0, 0.5) and rate
    // (1, 0) the result is the left quarter at full height.
    float lengthX = (1.f - m_barChangeRate.x) + alpha * m_barChangeRate.x;
    float lengthY = (1.f - m_barChangeRate.y) + alpha * m_barChangeRate.y;
    Vec2 mid = m_midpoint;
    if (m_reverse) mid = {1.f - mid.x, 1.f - mid.y};
    float x0, x1, y0, y1;
    span(mid.x, lengthX, x0, x1);
    span(mid.y, lengthY, y0, y1);
    // A midpoint strictly inside grows both ways; at an edge it grows away from the edge.
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (!m_sprite || !m_sprite->getTexture() || !m_sprite->getTexture()->isValid() || m_percentage <= 0.f)
        return;
    const Rect f = getVisibleFraction();
    if (f.isEmpty()) return;
    const Quad& src = m_sprite->getQuad();
    // Positions and texture coordinates are affine over the sprite's quad: interpolate both.
    auto at = [&](float s, float t) {
        // Working from the corners keeps flipped and rotated texture regions right, since their
        // layout is already in the corner coordinates.
        Vertex v;
        v.x = src.bl.x + (src.br.x - src.bl.x) * s + (src.tl.x - src.bl.x) * t;
        v.y = src.bl.y + (src.br.y - src.bl.y) * s + (src.tl.y - src.bl.y) * t;
        v.u = src.bl.u + (src.br.u - src.bl.u) * s + (src.tl.u - src.bl.u) * t;
        v.v = src.bl.v + (src.br.v - src.bl.v) * s + (src.tl.v - src.bl.v) * t;
        return v;
    };
    // The sprite's own quad spans its content size; place it into ours.
    Quad q{at(f.getMinX(), f.getMinY()), at(f.getMaxX(), f.getMinY()), at(f.getMinX(), f.getMaxY()),
           at(f.getMaxX(), f.getMaxY())};
    const RgbColor sc = m_sprite->getDisplayedColor();
    // Opacities multiply as fractions of 255: 128 and 128 give 64.
    const unsigned a = unsigned(m_sprite->getDisplayedOpacity()) * m_displayedOpacity / 255;
    RgbaColor color(uint8_t(sc.r * m_displayedColor.r / 255), uint8_t(sc.g * m_displayedColor.g / 255),
                    uint8_t(sc.b * m_displayedColor.b / 255), uint8_t(a));
    if (m_sprite->isOpacityModifyRGB()) {
        color.r = uint8_t((color.r * a + 127) / 255);
        color.g = uint8_t((color.g * a + 127) / 255);
        color.b = uint8_t((color.b * a + 127) / 255);
    }
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        Vec2 p = transform.apply(Vec2{v->x, v->y});
        v->x = p.x;
        v->y = p.y;
        v->color = color;
    }
    renderer.addQuads(m_globalZOrder, m_sprite->getTexture(), m_sprite->getProgramState(),
                      m_sprite->getBlendFunc(), &q, 1);
}

} // namespace eng
