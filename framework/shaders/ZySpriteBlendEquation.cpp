/*
 * Confines a blend equation to one sprite and its children by queuing the switch before their
 * visit and the return to add after it.
 */
#include "framework/shaders/ZySpriteBlendEquation.h"

#include "engine/render/Renderer.h"

ZySpriteBlendEquation* ZySpriteBlendEquation::create(const std::string& file) {
    return zyshaders::createFromFile<ZySpriteBlendEquation>(file);
}

ZySpriteBlendEquation* ZySpriteBlendEquation::createWithTexture(eng::Texture* texture) {
    return zyshaders::createFromTexture<ZySpriteBlendEquation>(texture);
}

void ZySpriteBlendEquation::visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform,
                                  uint32_t parentFlags) {
    // Leaving before anything is queued means a hidden sprite adds neither half of the pair.
    if (!isVisible()) return;
    // Captured now: a callback run while visiting the children must not unbalance the pair.
    const eng::BlendEquation equation = m_blendEquation;
    // Read once, so switch and restore share one z even if a callback changes the sprite's.
    const float z = getGlobalZOrder();
    if (equation != eng::BlendEquation::Add) renderer.addBlendEquation(z, equation);
    ZySprite::visit(renderer, parentTransform, parentFlags);
    if (equation != eng::BlendEquation::Add) renderer.addBlendEquation(z, eng::BlendEquation::Add);
}
