#pragma once

#include "framework/shaders/ZySpriteShader.h"

#include <string>

namespace eng {
class Program;
}

/// A picture shown in grey (luminance 0.299 r + 0.587 g + 0.114 b of the tinted picture, alpha
/// kept), with its grey state switched on. Its program "gray" is also the grey look of every
/// interactive node (`ZyBase::setGrayEnabled`).
class ZySpriteShaderGray final : public ZySpriteShader {
public:
    static constexpr const char* kShaderName = "gray";

    [[nodiscard]] static ZySpriteShaderGray* create(const std::string& file);
    [[nodiscard]] static ZySpriteShaderGray* createWithTexture(eng::Texture* texture);
    /// The shared grey program (compiled on first use); null when it does not compile.
    [[nodiscard]] static eng::Program* getShader();

protected:
    [[nodiscard]] std::string getShaderFrag() const override;
    [[nodiscard]] std::string getShaderName() const override { return kShaderName; }
    void onInit() override;
};
