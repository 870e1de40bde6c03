#pragma once

#include "engine/math/Color.h"
#include "framework/shaders/ZySpriteShader.h"

#include <string>

/// Recolours its picture with one colour: the colour's hue, its saturation times the picture's
/// (times a scale) and its lightness times the picture's (times a scale); alpha stays the
/// picture's. No mask picture is read. Program "colorhsl".
class ZySpriteShaderColorHSL final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "colorhsl";

    [[nodiscard]] static ZySpriteShaderColorHSL* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderColorHSL* createWithTexture(eng::Texture* texture);

    void setSaturationScale(float scale) { m_saturationScale = scale; }
    [[nodiscard]] float getSaturationScale() const { return m_saturationScale; }
    void setLuminosityScale(float scale) { m_luminosityScale = scale; }
    [[nodiscard]] float getLuminosityScale() const { return m_luminosityScale; }
    /// Kept as the bytes are (0 to 255 each).
    void setMaskColor(const eng::RgbColor& rgb);
    [[nodiscard]] eng::RgbColor getMaskColor() const;

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
    void onInitShaderEnded() override;
    void onDrawBindParameters(eng::ProgramState& state) override;

private:
    float m_saturationScale = 1.f;
    float m_luminosityScale = 1.f;
    float m_maskColor[3] = {0.f, 0.f, 0.f};
    int m_saturationLocation = -1;
    int m_luminosityLocation = -1;
    int m_colorLocation = -1;
};
