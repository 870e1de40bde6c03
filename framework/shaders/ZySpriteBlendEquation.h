#pragma once

#include "engine/render/RenderTypes.h"
#include "framework/nodes/ZySprite.h"

#include <string>

/// An interactive sprite that switches the GL blend equation while it and its children are drawn.
///
/// The equation is queued as a render-state command at the sprite's global z, before the sprite,
/// and put back to add after its children; with the add equation (the default) nothing extra is
/// queued. Main thread only.
class ZySpriteBlendEquation : public ZySprite {
public:
    /// Null (logged by the texture cache) when the picture cannot be loaded.
    [[nodiscard]] static ZySpriteBlendEquation* create(const std::string& file);
    [[nodiscard]] static ZySpriteBlendEquation* createWithTexture(eng::Texture* texture);

    void setBlendGlFuncAdd() { m_blendEquation = eng::BlendEquation::Add; }
    void setBlendGlFuncSubtract() { m_blendEquation = eng::BlendEquation::Subtract; }
    void setBlendGlFuncReverseSutract() { m_blendEquation = eng::BlendEquation::ReverseSubtract; }
    [[nodiscard]] eng::BlendEquation getBlendEquation() const { return m_blendEquation; }

    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform,
               uint32_t parentFlags) override;

private:
    eng::BlendEquation m_blendEquation = eng::BlendEquation::Add;
};

/// Shared `create` bodies of the shader sprite family: a failed initialiser destroys the object.
namespace zyshaders {
template <typename T> T* createFromFile(const std::string& file) {
    auto* sprite = new T();
    if (!sprite->initWithFile(file, true)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

/// Null when `texture` is null.
template <typename T> T* createFromTexture(eng::Texture* texture) {
    if (!texture) return nullptr;
    auto* sprite = new T();
    if (!sprite->initWithTexture(texture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
} // namespace zyshaders
