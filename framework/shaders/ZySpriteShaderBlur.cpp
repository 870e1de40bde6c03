/*
 * Draws blurred sprites by one of two routes. The first choice is the blur cache, which draws a
 * kept copy; when the sprite does not qualify or the cache declines, the base class draws through
 * the blur program, with the uniforms bound by a command queued just before the sprite. The
 * general blur passes its radius and sample count down both routes, while the quick one has them
 * fixed.
 */
#include "framework/shaders/ZySpriteShaderBlur.h"

#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "framework/shaders/ZyShaderPrograms.h"

#include <algorithm>

// With 64 samples this is 2 * 64 - 1 = 127, exactly the ceiling. Raising the maximum to 65 needs
// 129 steps and stops the build until the program's ceiling is raised as well.
static_assert(2 * ZySpriteShaderBlur::kMaxSampleNum - 1 <= zyshaders::kBlurMaxStepsPerAxis,
              "the blur program must reach the radius with the most samples allowed");

namespace {
/// One over the picture's size in pixels: a texel in texture coordinates.
void bindResolution(eng::ProgramState& state, const eng::Texture* texture) {
    // Guards the divisions below; on this path the uniform is left as it was. A 512 by 256 picture
    // gives (1/512, 1/256).
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    state.setUniformVec2("resolution", 1.f / float(texture->getPixelsWide()),
                         1.f / float(texture->getPixelsHigh()));
}
/// Whether the sprite draws its own program now (not the grey look or another replacement).
bool ownsProgram(const eng::ProgramState* state, const eng::Program* own) {
    // A program that failed to compile leaves `own` null, and testing it first keeps two nulls
    // from counting as a match.
    return own && state && state->getProgram() == own;
}
} // namespace

// Blur ------------------------------------------------------------------------------------------

ZySpriteShaderBlur* ZySpriteShaderBlur::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderBlur>(file);
}

ZySpriteShaderBlur* ZySpriteShaderBlur::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderBlur>(texture);
}

// Must stay the same text as `getShaderFrag`: both register under one name, so whichever runs
// first compiles the program for both.
eng::Program* ZySpriteShaderBlur::getShader() {
    return addShader(kShaderName, std::string(zyshaders::kFragmentHeader) + zyshaders::kBlurBody);
}

std::string ZySpriteShaderBlur::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kBlurBody;
}

void ZySpriteShaderBlur::setBlurRadius(float radius) {
    if (radius <= 0.f) return;
    m_blurRadius = radius;
}

void ZySpriteShaderBlur::setBlurSampleNum(int count) {
    // Larger counts are stored as given and capped only on use: after 100 the getter says 100 and
    // the blur takes 64.
    if (count <= 1) return;
    m_blurSampleNum = count;
}

void ZySpriteShaderBlur::draw(eng::Renderer& renderer, const eng::AffineTransform& transform,
                              uint32_t flags) {
    if (m_texture && m_texture->isValid() && !m_rectRotated &&
        ownsProgram(m_programState, getShaderProgram())) {
        const eng::Quad quad = getWorldQuad(transform);
        const int samples = std::min(m_blurSampleNum, kMaxSampleNum);
        // Returning on success keeps the sprite from being drawn a second time by the base class.
        if (m_cache.draw(renderer, m_texture, m_rect, quad, m_blendFunc, m_blurRadius, samples,
                         m_globalZOrder))
            return;
    }
    ZySpriteShader::draw(renderer, transform, flags);
}

// Runs once per sprite, so values set after creation survive a later change of picture.
void ZySpriteShaderBlur::onInitShaderEnded() {
    m_blurRadius = 5.f;
    m_blurSampleNum = 3;
}

void ZySpriteShaderBlur::onDrawBindParameters(eng::ProgramState& state) {
    bindResolution(state, m_texture);
    // The same cap as in `draw`, so both routes blur alike. With radius 5 and 3 samples the step
    // is about 1.67 texels.
    const int samples = std::min(m_blurSampleNum, kMaxSampleNum);
    state.setUniformFloat("blurRadius", m_blurRadius);
    state.setUniformFloat("sampleNum", float(samples));
    state.setUniformFloat("sampleStep", m_blurRadius / float(samples));
}

// Quick blur ------------------------------------------------------------------------------------

ZySpriteShaderBlurQuick* ZySpriteShaderBlurQuick::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderBlurQuick>(file);
}

ZySpriteShaderBlurQuick* ZySpriteShaderBlurQuick::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderBlurQuick>(texture);
}

eng::Program* ZySpriteShaderBlurQuick::getShader() {
    return addShader(kShaderName, std::string(zyshaders::kFragmentHeader) + zyshaders::kBlurQuickBody);
}

std::string ZySpriteShaderBlurQuick::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kBlurQuickBody;
}

void ZySpriteShaderBlurQuick::draw(eng::Renderer& renderer, const eng::AffineTransform& transform,
                                   uint32_t flags) {
    if (m_texture && m_texture->isValid() && !m_rectRotated &&
        ownsProgram(m_programState, getShaderProgram())) {
        // The literals 5 and 3 have to match what is written into the quick program, or the copy
        // and the direct drawing would differ.
        if (m_cache.draw(renderer, m_texture, m_rect, getWorldQuad(transform), m_blendFunc, 5.f, 3,
                         m_globalZOrder))
            return;
    }
    ZySpriteShader::draw(renderer, transform, flags);
}

void ZySpriteShaderBlurQuick::onDrawBindParameters(eng::ProgramState& state) {
    bindResolution(state, m_texture);
}
