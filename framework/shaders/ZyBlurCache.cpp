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
#include <string>

namespace {

constexpr const char* kTag = "ZyUtils";

/// The one-axis blur with `samples` per half written out: taps at R × (k − samples) / samples for
/// k = 1 … 2 × samples − 1, weighted by the tent, sum of weights 1. "u_axis" is the radius along
/// the pass's axis in texture coordinates. Written out, the taps cost a third of a loop's.
std::string passProgramText(int samples) {
    std::string text = zyshaders::kFragmentHeader;
    text += "uniform vec2 u_axis;\nvoid main() {\n    vec4 sum = vec4(0.0);\n";
    double total = 0.0;
    for (int k = 1; k < 2 * samples; ++k)
        total += 1.0 - std::abs(k - samples) / double(samples);
    char line[160];
    for (int k = 1; k < 2 * samples; ++k) {
        const double offset = double(k - samples) / samples;
        const double weight = (1.0 - std::abs(k - samples) / double(samples)) / total;
        std::snprintf(line, sizeof line,
                      "    sum += texture2D(u_texture, v_texCoord + u_axis * %.9f) * %.9f;\n", offset,
                      weight);
        text += line;
    }
    text += "    gl_FragColor = sum;\n}\n";
    return text;
}

eng::Program* passProgram(int samples) {
    return ZySpriteShader::addShader("blurPass" + std::to_string(samples), passProgramText(samples));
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
    return passProgram(3);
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

    eng::Program* program = passProgram(samples);
    if (!program) return nullptr;
    // A wide blur hides working it out at half resolution; a narrow one would show the halving.
    const int factor = radius >= kReducedFromRadius ? 2 : 1;
    const int width = std::max(1, int(std::ceil(rect.size.width / float(factor))));
    const int height = std::max(1, int(std::ceil(rect.size.height / float(factor))));
    if (!ensureTargets(width, height)) {
        ENG_LOG_WARN(kTag, "%s: %s %dx%d", "ZyBlurCache", "cannot make the blur's renders", width, height);
        return nullptr;
    }
    for (auto& state : m_states)
        if (!state || state->getProgram() != program) state = eng::ProgramState::create(program);

    // Along x: from the picture's part into the first render (bottom row first, as GL keeps it).
    const float tw = float(source->getPixelsWide()), th = float(source->getPixelsHigh());
    const float u0 = rect.getMinX() / tw, u1 = rect.getMaxX() / tw;
    const float vTop = rect.getMinY() / th, vBottom = rect.getMaxY() / th;
    const auto w = float(width), h = float(height);
    m_states[0]->setUniformVec2("u_axis", radius / tw, 0.f);
    // Along y, in the first render's texels: the radius shrinks with the resolution.
    m_states[1]->setUniformVec2("u_axis", 0.f, radius / float(factor) / h);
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
