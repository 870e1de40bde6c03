#include "framework/shaders/ZyBlurCache.h"

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "framework/shaders/ZyShaderPrograms.h"
#include "framework/shaders/ZySpriteShader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kTag = "ZyUtils";

/// One tap of a pass: an offset along the pass's axis in texels of what it reads, and a weight.
struct Tap {
    double offset = 0.0;
    double weight = 0.0;
};

/// The taps of one pass. The blur's own taps sit at R × (k − samples) / samples for
/// k = 1 … 2 × samples − 1 with tent weights, each read with linear filtering, so each spreads over
/// the two texels around it. Added up texel by texel, they give one weight per texel, and two
/// neighbouring texels are then read together by one filtered tap placed between them in the
/// ratio of their weights: the same sum from about half the reads. `between` is true when the
/// pixels being written sit between two texels of what is read (a pass that halves), false when
/// they sit on texel centres.
std::vector<Tap> passTaps(double radius, int samples, bool between) {
    std::map<int, double> texels; // texel index (centre at index, or index + 0.5 when between) to weight
    double total = 0.0;
    for (int k = 1; k < 2 * samples; ++k)
        total += 1.0 - std::abs(k - samples) / double(samples);
    for (int k = 1; k < 2 * samples; ++k) {
        const double offset = radius * double(k - samples) / samples;
        const double weight = (1.0 - std::abs(k - samples) / double(samples)) / total;
        const double s = between ? offset - 0.5 : offset;
        const double lower = std::floor(s);
        const double f = s - lower;
        texels[int(lower)] += weight * (1.0 - f);
        texels[int(lower) + 1] += weight * f;
    }
    const double shift = between ? 0.5 : 0.0;
    std::vector<Tap> taps;
    const auto add = [&](int a, int b) { // texels a and b (b = a + 1), either may be missing
        const double wa = texels.count(a) ? texels[a] : 0.0, wb = texels.count(b) ? texels[b] : 0.0;
        if (wa + wb <= 1e-9) return;
        taps.push_back({a + shift + wb / (wa + wb), wa + wb});
    };
    const int low = texels.begin()->first, high = texels.rbegin()->first;
    if (between) {
        // Texels at ..., -1.5, -0.5 | 0.5, 1.5, ...: pairs outward from the middle on each side.
        for (int a = 0; a <= high; a += 2)
            add(a, a + 1);
        for (int b = -1; b >= low; b -= 2)
            add(b - 1, b);
    } else {
        // The middle texel alone, then pairs outward.
        const double w0 = texels.count(0) ? texels[0] : 0.0;
        if (w0 > 1e-9) taps.push_back({0.0, w0});
        for (int a = 1; a <= high; a += 2)
            add(a, a + 1);
        for (int b = -1; b >= low; b -= 2)
            add(b - 1, b);
    }
    return taps;
}

/// The one-axis pass with `count` taps written out; the taps come in "u_taps" (offset in texels,
/// weight) and "u_texel" is one texel along the pass's axis in texture coordinates.
std::string passProgramText(size_t count) {
    std::string text = zyshaders::kFragmentHeader;
    text += "uniform vec2 u_texel;\nuniform vec2 u_taps[" + std::to_string(count) +
            "];\nvoid main() {\n    vec4 sum = vec4(0.0);\n";
    for (size_t i = 0; i < count; ++i) {
        const std::string tap = "u_taps[" + std::to_string(i) + "]";
        text += "    sum += texture2D(u_texture, v_texCoord + u_texel * " + tap + ".x) * " + tap + ".y;\n";
    }
    text += "    gl_FragColor = sum;\n}\n";
    return text;
}

eng::Program* passProgram(size_t count) {
    return ZySpriteShader::addShader("blurTaps" + std::to_string(count), passProgramText(count));
}

/// Hands `taps` to a pass's program state.
void setTaps(eng::ProgramState& state, const std::vector<Tap>& taps) {
    for (size_t i = 0; i < taps.size(); ++i)
        state.setUniformVec2("u_taps[" + std::to_string(i) + "]", float(taps[i].offset), float(taps[i].weight));
}

eng::Vertex corner(float x, float y, float u, float v) {
    eng::Vertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.color = eng::RgbaColor{255, 255, 255, 255};
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

} // namespace

eng::Program* ZyBlurCache::getPassProgram() {
    return passProgram(passTaps(5.0, 3, false).size());
}

ZyBlurCache::ZyBlurCache() = default;
ZyBlurCache::~ZyBlurCache() = default;

bool ZyBlurCache::draw(eng::Renderer& renderer, eng::Texture* source, const eng::Rect& rect,
                       const eng::Quad& worldQuad, eng::BlendFactors blend, float radius, int samples,
                       float globalZ) {
    const eng::Quad& q = worldQuad;
    const float x0 = std::min(std::min(q.bl.x, q.br.x), std::min(q.tl.x, q.tr.x));
    const float x1 = std::max(std::max(q.bl.x, q.br.x), std::max(q.tl.x, q.tr.x));
    const float y0 = std::min(std::min(q.bl.y, q.br.y), std::min(q.tl.y, q.tr.y));
    const float y1 = std::max(std::max(q.bl.y, q.br.y), std::max(q.tl.y, q.tr.y));
    if (!renderer.isInView(eng::Rect(x0, y0, x1 - x0, y1 - y0))) return true; // nothing to show or work out
    eng::Texture* blurred = update(renderer, source, rect, radius, samples, globalZ);
    if (!blurred) return false;
    // The quad's coordinates on the picture become coordinates on the copy, which holds just the
    // rectangle, bottom row first; flips come along because they are in the quad's coordinates.
    const float tw = float(source->getPixelsWide()), th = float(source->getPixelsHigh());
    const float u0 = rect.getMinX() / tw, du = rect.size.width / tw;
    const float vBottom = rect.getMaxY() / th, dv = rect.size.height / th;
    eng::Quad quad = worldQuad;
    for (eng::Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        v->u = (v->u - u0) / du;
        v->v = (vBottom - v->v) / dv;
    }
    renderer.addQuads(globalZ, blurred, nullptr, blend, &quad, 1);
    return true;
}

void ZyBlurCache::invalidate() {
    m_source = nullptr;
}

bool ZyBlurCache::ensureTargets(int width, int height) {
    for (auto& pass : m_passes) {
        if (pass && pass->getPixelsWide() == width && pass->getPixelsHigh() == height) continue;
        pass = nullptr;
        eng::RenderTexture* made = eng::RenderTexture::create(width, height);
        if (!made) return false;
        made->getTexture()->setAntiAliasTexParameters(); // the passes read between texels
        pass = made;
    }
    return true;
}

eng::Texture* ZyBlurCache::update(eng::Renderer& renderer, eng::Texture* source, const eng::Rect& rect,
                                  float radius, int samples, float globalZ) {
    if (!source || !source->isValid() || rect.size.width < 1.f || rect.size.height < 1.f) return nullptr;
    samples = std::clamp(samples, 2, 64);
    if (m_source == source && m_sourceSerial == source->getContentSerial() && m_rect == rect &&
        m_radius == radius && m_samples == samples && m_passes[1])
        return m_passes[1]->getTexture();

    // A wide blur hides working it out at half resolution; a narrow one would show the halving.
    // The halving pass reads the picture between texels, so it also averages pairs of rows.
    const int factor = radius >= kReducedFromRadius ? 2 : 1;
    const int width = std::max(1, int(std::ceil(rect.size.width / float(factor))));
    const int height = std::max(1, int(std::ceil(rect.size.height / float(factor))));
    // Along x in picture texels; along y in texels of the first render (the radius shrinks with
    // the resolution).
    const std::vector<Tap> taps[2] = {passTaps(radius, samples, factor > 1),
                                      passTaps(radius / float(factor), samples, false)};
    eng::Program* programs[2] = {passProgram(taps[0].size()), passProgram(taps[1].size())};
    if (!programs[0] || !programs[1]) return nullptr;
    if (!ensureTargets(width, height)) {
        ENG_LOG_WARN(kTag, "%s: %s %dx%d", "ZyBlurCache", "cannot make the blur's renders", width, height);
        return nullptr;
    }
    for (int pass = 0; pass < 2; ++pass) {
        auto& state = m_states[pass];
        if (!state || state->getProgram() != programs[pass]) state = eng::ProgramState::create(programs[pass]);
        setTaps(*state, taps[pass]);
    }

    // Along x: from the picture's part into the first render (bottom row first, as GL keeps it).
    const float tw = float(source->getPixelsWide()), th = float(source->getPixelsHigh());
    const float u0 = rect.getMinX() / tw, u1 = rect.getMaxX() / tw;
    const float vTop = rect.getMinY() / th, vBottom = rect.getMaxY() / th;
    const auto w = float(width), h = float(height);
    m_states[0]->setUniformVec2("u_texel", 1.f / tw, 0.f);
    m_states[1]->setUniformVec2("u_texel", 0.f, 1.f / h);
    const eng::Quad quads[2] = {{corner(0.f, 0.f, u0, vBottom), corner(w, 0.f, u1, vBottom),
                                 corner(0.f, h, u0, vTop), corner(w, h, u1, vTop)},
                                {corner(0.f, 0.f, 0.f, 0.f), corner(w, 0.f, 1.f, 0.f),
                                 corner(0.f, h, 0.f, 1.f), corner(w, h, 1.f, 1.f)}};
    const eng::Texture* inputs[2] = {source, m_passes[0]->getTexture()};
    for (int pass = 0; pass < 2; ++pass) {
        eng::RenderTexture* target = m_passes[pass].get();
        target->setGlobalZOrder(globalZ);
        target->begin();
        // Every pixel is written, so nothing needs clearing first.
        renderer.addQuads(globalZ, inputs[pass], m_states[pass], eng::BlendFactors::disable(), &quads[pass],
                          1);
        target->end();
    }

    m_source = source;
    m_sourceSerial = source->getContentSerial();
    m_rect = rect;
    m_radius = radius;
    m_samples = samples;
    ++m_builds;
    return m_passes[1]->getTexture();
}
