/*
 * Recolours a picture with one colour and two scales held by the sprite. The uniform locations are
 * looked up once, at the first initialisation, and the current values are bound before each
 * drawing, so a setter takes effect without touching the program.
 */
#include "framework/shaders/ZySpriteShaderColorHSL.h"

#include "engine/render/Program.h"
#include "framework/shaders/ZyShaderPrograms.h"

#include <cstdint>

ZySpriteShaderColorHSL* ZySpriteShaderColorHSL::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteShaderColorHSL>(file);
}

ZySpriteShaderColorHSL* ZySpriteShaderColorHSL::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteShaderColorHSL>(texture);
}

std::string ZySpriteShaderColorHSL::getShaderFrag() const {
    return std::string(zyshaders::kFragmentHeader) + zyshaders::kHslFunctions + zyshaders::kColorHslBody;
}

// The values reach the program undivided, so 255 is bound as 255.0.
void ZySpriteShaderColorHSL::setMaskColor(const eng::RgbColor& rgb) {
    m_maskColor[0] = float(rgb.r);
    m_maskColor[1] = float(rgb.g);
    m_maskColor[2] = float(rgb.b);
}

// The casts lose nothing, since a float holds every whole number from 0 to 255 exactly.
eng::RgbColor ZySpriteShaderColorHSL::getMaskColor() const {
    return {uint8_t(m_maskColor[0]), uint8_t(m_maskColor[1]), uint8_t(m_maskColor[2])};
}

void ZySpriteShaderColorHSL::onInitShaderEnded() {
    eng::Program* program = getShaderProgram();
    // The locations then stay -1, and the base class queues no binding without a program.
    if (!program) return;
    m_saturationLocation = program->getUniformLocation("s_scale");
    m_luminosityLocation = program->getUniformLocation("l_scale");
    m_colorLocation = program->getUniformLocation("c_mask");
}

void ZySpriteShaderColorHSL::onDrawBindParameters(eng::ProgramState& state) {
    state.setUniformFloat(m_saturationLocation, m_saturationScale);
    state.setUniformFloat(m_luminosityLocation, m_luminosityScale);
    state.setUniformVec3(m_colorLocation, m_maskColor[0], m_maskColor[1], m_maskColor[2]);
}
