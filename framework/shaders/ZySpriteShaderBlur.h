#pragma once

#include "framework/shaders/ZyBlurCache.h"
#include "framework/shaders/ZySpriteShader.h"

#include <string>

namespace eng {
class Program;
}

/// A blurred picture: a tent-weighted average of samples taken `getBlurRadius()` texels around
/// each point in steps of radius / sample count, along both axes (the weight of an offset (x, y)
/// is (R − |x|)(R − |y|)). Program "blur"; radius 5 and 3 samples after initialisation.
///
/// The blur is worked out once into a copy (`ZyBlurCache`: one pass per axis, at half resolution
/// from a radius of 4 texels) and the copy is what draws, until the picture, its rectangle or the
/// parameters change. Rotated atlas frames, and the sprite while its program is replaced (the grey
/// look), draw through the program directly.
///
/// The step count per axis (2 × samples − 1) has a ceiling in the program, so sample counts above
/// `kMaxSampleNum` blur with that many.
class ZySpriteShaderBlur final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "blur";
    static constexpr int kMaxSampleNum = 64;

    [[nodiscard]] static ZySpriteShaderBlur* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderBlur* createWithTexture(eng::Texture* texture);
    /// The shared blur program (compiled on first use); null when it does not compile.
    [[nodiscard]] static eng::Program* getShader();

    /// In texels; ignored when not above 0.
    void setBlurRadius(float radius);
    [[nodiscard]] float getBlurRadius() const { return m_blurRadius; }
    /// Ignored when not above 1.
    void setBlurSampleNum(int count);
    [[nodiscard]] int getBlurSampleNum() const { return m_blurSampleNum; }
    [[nodiscard]] const ZyBlurCache& getBlurCache() const { return m_cache; }

    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t flags) override;

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
    void onInitShaderEnded() override;
    void onDrawBindParameters(eng::ProgramState& state) override;

private:
    float m_blurRadius = 5.f;
    int m_blurSampleNum = 3;
    ZyBlurCache m_cache;
};

/// The blur for radius 5 and 3 samples with its 25 samples written out: cheaper than the general
/// blur's loops. Program "blurQuick". Drawn through a kept copy like `ZySpriteShaderBlur`.
class ZySpriteShaderBlurQuick final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "blurQuick";

    [[nodiscard]] static ZySpriteShaderBlurQuick* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderBlurQuick* createWithTexture(eng::Texture* texture);
    /// The shared quick-blur program (compiled on first use); null when it does not compile.
    [[nodiscard]] static eng::Program* getShader();

    [[nodiscard]] const ZyBlurCache& getBlurCache() const { return m_cache; }
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t flags) override;

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
    void onDrawBindParameters(eng::ProgramState& state) override;

private:
    ZyBlurCache m_cache;
};
