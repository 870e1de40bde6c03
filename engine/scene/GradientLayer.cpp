/*
 * Draws a linear gradient as one quad by giving each corner its own colour and letting the
 * renderer blend between them. Each corner is projected on the direction vector, and its place
 * along it picks the mix of start and end values. Setters take effect at the next draw, because
 * nothing is computed ahead.
 */
#include "engine/scene/GradientLayer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"

#include <cmath>

namespace eng {

GradientLayer* GradientLayer::create() {
    auto* layer = new GradientLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GradientLayer* GradientLayer::create(const RgbaColor& start, const RgbaColor& end) {
    return create(start, end, {0.f, -1.f});
}

GradientLayer* GradientLayer::create(const RgbaColor& start, const RgbaColor& end, const Vec2& vector) {
    auto* layer = new GradientLayer();
    if (!layer->initWithColor(start, end, vector)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GradientLayer::init() {
    return initWithColor({0, 0, 0, 255}, {0, 0, 0, 255}, {0.f, -1.f});
}

bool GradientLayer::initWithColor(const RgbaColor& start, const RgbaColor& end, const Vec2& vector) {
    const Size& win = Stage::getInstance().getWinSize();
    // The base opacity is 255 because draw multiplies both end opacities by the layer's; passing
    // start.a here would count it twice.
    if (!ColorLayer::initWithColor({start.r, start.g, start.b, 255}, win.width, win.height)) return false;
    m_startColor = start.rgb();
    m_endColor = end.rgb();
    m_startOpacity = start.a;
    m_endOpacity = end.a;
    m_vector = vector;
    return true;
}

void GradientLayer::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (m_contentSize.width <= 0.f || m_contentSize.height <= 0.f) return;
    Vec2 dir = m_vector;
    const float length = dir.length();
    // A zero vector has no direction to normalise, so nothing is drawn.
    if (length <= 0.f) return;
    dir = dir / length;
    // Corners of the unit square around its centre; t = -1 at the start end, +1 at the end.
    const float reach = m_compressed ? (std::fabs(dir.x) + std::fabs(dir.y)) * 0.5f : std::sqrt(2.f) * 0.5f;
    const float layerAlpha = m_displayedOpacity / 255.f;
    const float sa = m_startOpacity / 255.f * layerAlpha, ea = m_endOpacity / 255.f * layerAlpha;
    const Vec2 corners[4] = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
    Quad q;
    Vertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (int i = 0; i < 4; ++i) {
        const Vec2 c = corners[i] - Vec2{0.5f, 0.5f};
        // For direction (0, -1) a top corner projects to -0.5. Compressed, reach is 0.5, so t = -1
        // and k = 0, the pure start colour. Uncompressed, reach is about 0.707, so k runs only
        // from about 0.15 to 0.85.
        float t = reach > 0.f ? c.dot(dir) / reach : 0.f;
        float k = std::fmin(1.f, std::fmax(0.f, (t + 1.f) * 0.5f)); // 0 start .. 1 end
        float a = sa + (ea - sa) * k;
        // Mixes the straight channels first and multiplies by the mixed alpha last: 0 to 255 at k
        // = 0.5 with a = 0.5 gives 0.25.
        auto mix = [&](uint8_t s, uint8_t e) { return (s + (e - s) * k) / 255.f * a; };
        // Premultiplied, like every other vertex colour.
        FloatColor color{mix(m_startColor.r, m_endColor.r), mix(m_startColor.g, m_endColor.g),
                         mix(m_startColor.b, m_endColor.b), a};
        const Vec2 p =
            transform.apply(Vec2{corners[i].x * m_contentSize.width, corners[i].y * m_contentSize.height});
        v[i]->x = p.x;
        v[i]->y = p.y;
        v[i]->color = RgbaColor(color);
        v[i]->u = v[i]->v = 0.5f;
    }
    renderer.addQuads(m_globalZOrder, nullptr, nullptr, BlendFactors::premultiplied(), &q, 1);
}

} // namespace eng
