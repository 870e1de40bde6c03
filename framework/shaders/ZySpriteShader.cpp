#include "framework/shaders/ZySpriteShader.h"

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <memory>

namespace {
constexpr const char* kTag = "ZyUtils";
} // namespace

eng::Program* ZySpriteShader::getShader(const std::string& name) {
    if (name.empty()) return nullptr;
    return eng::ProgramCache::getInstance().getProgram(name);
}

eng::Program* ZySpriteShader::addShader(const std::string& name, const std::string& fragmentText) {
    if (name.empty()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "addShader", "a program needs a name");
        return nullptr;
    }
    // Attribute locations (position 0, colour 1, texture coordinate 2) and the projection uniform
    // are the engine's for every program, so the cache's standard vertex program fits.
    eng::Program* program =
        eng::ProgramCache::getInstance().addProgramWithFragment(name, fragmentText.c_str());
    if (!program)
        ENG_LOG_DEBUG(kTag, "%s: %s", "addShader", ("program " + name + " does not compile").c_str());
    return program;
}

ZySpriteShader::ZySpriteShader() = default;

ZySpriteShader::~ZySpriteShader() {
    m_maskTexture = nullptr;
    m_shaderProgram = nullptr;
}

bool ZySpriteShader::initWithTexture(eng::Texture* texture, const eng::Rect& rect, bool rotated) {
    if (!ZySprite::initWithTexture(texture, rect, rotated)) return false;
    // Loading a picture later (lazy sprites, pressed looks) initialises the sprite again; the
    // program and the parameters set since must survive that.
    if (m_shaderReady) return true;
    m_shaderReady = true;
    eng::Program* program = addShader(getShaderName(), getShaderFrag());
    if (program) {
        m_shaderProgram = program;
        m_maskLocation = program->getUniformLocation(kMaskUniform);
        setProgramState(eng::ProgramState::create(program));
    }
    onInitShaderEnded();
    onInit();
    return true;
}

void ZySpriteShader::setMaskTexture(eng::Texture* texture) {
    m_maskTexture = texture;
}

void ZySpriteShader::setGrayEnabled(bool enabled, bool recursive) {
    const bool wasGray = isGrayEnabled();
    ZySpriteBlendEquation::setGrayEnabled(enabled, recursive);
    // The touch model hands back the standard program, which would drop this sprite's effect.
    if (wasGray && !enabled && m_shaderProgram && getShaderName() != ZyBase::kGrayProgramName)
        setProgramState(eng::ProgramState::create(m_shaderProgram));
}

void ZySpriteShader::draw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t flags) {
    if (m_shaderProgram && m_programState && m_programState->getProgram() == m_shaderProgram) {
        // The command runs later in the frame; the holder keeps the sprite alive until then even
        // if it is removed meanwhile.
        renderer.addCustom(getGlobalZOrder(), [hold = eng::Retained<ZySpriteShader>(this)] { hold->onDraw(); });
    }
    ZySprite::draw(renderer, transform, flags);
}

void ZySpriteShader::onDraw() {
    eng::ProgramState* state = m_programState;
    // The grey look (or any other caller) may have swapped the program since this was queued.
    if (!state || state->getProgram() != m_shaderProgram) return;
    if (m_maskLocation >= 0) {
        // Bound on every draw, never left to the program: it is shared and keeps whatever unit the
        // last sprite chose. Without a mask the picture stands in for it.
        state->setUniformTexture(m_maskLocation, m_maskTexture ? m_maskTexture.get() : m_texture.get());
    }
    onDrawBindParameters(*state);
}
