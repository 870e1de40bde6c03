#pragma once

#include "framework/shaders/ZySpriteShader.h"

#include <string>

// Mask blends: each draws its picture combined with the mask (`setMaskTexture`) by one formula,
// times the vertex colour. The HSL ones leave the picture as it is wherever the mask or the picture
// is fully transparent.

/// Mask blend "hue": HSL of the mask's hue with the picture's saturation and lightness.
class ZySpriteShaderHue final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "hue";
    [[nodiscard]] static ZySpriteShaderHue* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderHue* createWithTexture(eng::Texture* texture);

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
};

/// Mask blend "saturation": the mask's saturation with the picture's hue and lightness.
class ZySpriteShaderSaturation final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "saturation";
    [[nodiscard]] static ZySpriteShaderSaturation* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderSaturation* createWithTexture(eng::Texture* texture);

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
};

/// Mask blend "color": the mask's hue and saturation with the picture's lightness.
class ZySpriteShaderColor final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "color";
    [[nodiscard]] static ZySpriteShaderColor* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderColor* createWithTexture(eng::Texture* texture);

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
};

/// Mask blend "luminosity": the mask's lightness with the picture's hue and saturation.
class ZySpriteShaderLuminosity final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "luminosity";
    [[nodiscard]] static ZySpriteShaderLuminosity* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderLuminosity* createWithTexture(eng::Texture* texture);

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
};

/// Mask blend "screen": picture × mask on all four channels (a multiplication, despite the name).
class ZySpriteShaderScreen final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "screen";
    [[nodiscard]] static ZySpriteShaderScreen* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderScreen* createWithTexture(eng::Texture* texture);

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
};

/// Mask blend "multiply": 1 − (1 − picture)(1 − mask) per colour channel, the picture's alpha (the screen
/// formula, despite the name).
class ZySpriteShaderMultiply final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "multiply";
    [[nodiscard]] static ZySpriteShaderMultiply* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderMultiply* createWithTexture(eng::Texture* texture);

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
};

/// Mask blend "overlay": overlay per colour channel (2 t m where the picture is dark, 1 − 2 (1 − t)(1 − m)
/// elsewhere), the picture's alpha.
class ZySpriteShaderOverlay final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "overlay";
    [[nodiscard]] static ZySpriteShaderOverlay* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderOverlay* createWithTexture(eng::Texture* texture);

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
};
