/*
 * Fills a rectangle with one colour by submitting a single quad per draw. The plain init and the
 * sized create both go through initWithColor, which stores the colour and its alpha in the node's
 * real and displayed values. Drawing reads only the displayed ones, so tints and fades applied
 * later through Node show up without further work here.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    const Size& win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    const Size& win = Director::getInstance().getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Assigning both values skips the cascade in Node::setColor, which fits a layer that has no
    // parent or children yet.
    m_realColor = m_displayedColor = color.rgb();
    m_realOpacity = m_displayedOpacity = color.a;
    // Replaces the window size that Layer::init has just set, so it must come after it.
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (m_contentSize.width <= 0.f || m_contentSize.height <= 0.f || m_displayedOpacity == 0) return;
    // Drawn with the shared white texture so colour layers batch with sprites.
    const unsigned a = m_displayedOpacity;
    // Adding 127 rounds to nearest instead of down: 200 at alpha 127 gives 25527 / 255 = 100,
    // where plain division would give 99.
    auto premultiply = [a](uint8_t v) { return uint8_t((v * a + 127) / 255); };
    Color4B c(premultiply(m_displayedColor.r), premultiply(m_displayedColor.g), premultiply(m_displayedColor.b),
              m_displayedOpacity);
    Quad q;
    const Vec2 corners[4] = {{0.f, 0.f}, {m_contentSize.width, 0.f}, {0.f, m_contentSize.height},
                             {m_contentSize.width, m_contentSize.height}};
    Vertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        v[i]->x = p.x;
        v[i]->y = p.y;
        v[i]->color = c;
        v[i]->u = 0.5f;
        v[i]->v = 0.5f;
    }
    renderer.addQuads(m_globalZOrder, nullptr, nullptr, BlendFunc::premultiplied(), &q, 1);
}

} // namespace eng
