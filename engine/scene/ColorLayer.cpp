/*
 * Draws a rectangle of one colour as a single quad. The colour given at creation is stored as the
 * node's own colour and opacity, so draw works from the displayed values. Sizes left out default
 * to the stage's window size.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"

namespace eng {

ColorLayer* ColorLayer::create() {
    return createAutoreleased<ColorLayer>();
}

ColorLayer* ColorLayer::create(const RgbaColor& color) {
    const Size& win = Stage::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

ColorLayer* ColorLayer::create(const RgbaColor& color, float width, float height) {
    auto* layer = new ColorLayer();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool ColorLayer::init() {
    const Size& win = Stage::getInstance().getWinSize();
    return initWithColor(RgbaColor(0, 0, 0, 0), win.width, win.height);
}

bool ColorLayer::initWithColor(const RgbaColor& color, float width, float height) {
    if (!Layer::init()) return false;
    m_realColor = m_displayedColor = color.rgb();
    m_realOpacity = m_displayedOpacity = color.a;
    // Draw reads the size back from here, so a later resize needs no other update.
    setContentSize({width, height});
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (m_contentSize.width <= 0.f || m_contentSize.height <= 0.f || m_displayedOpacity == 0) return;
    // Drawn with the shared white texture so colour layers batch with sprites.
    const unsigned a = m_displayedOpacity;
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100, and alpha
    // 255 returns the channel unchanged.
    auto premultiply = [a](uint8_t v) { return uint8_t((v * a + 127) / 255); };
    RgbaColor c(premultiply(m_displayedColor.r), premultiply(m_displayedColor.g),
                premultiply(m_displayedColor.b), m_displayedOpacity);
    Quad q;
    const Vec2 corners[4] = {{0.f, 0.f},
                             {m_contentSize.width, 0.f},
                             {0.f, m_contentSize.height},
                             {m_contentSize.width, m_contentSize.height}};
    // Same order as the corners above; the two arrays must change together.
    Vertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        v[i]->x = p.x;
        v[i]->y = p.y;
        v[i]->color = c;
        // All four vertices sample the texture's middle, so no edge texel can tint the fill.
        v[i]->u = 0.5f;
        v[i]->v = 0.5f;
    }
    renderer.addQuads(m_globalZOrder, nullptr, nullptr, BlendFactors::premultiplied(), &q, 1);
}

} // namespace eng
