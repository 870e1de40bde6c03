#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Layer.h"

namespace eng {

/// A layer filled with one colour, blended with the layer's opacity.
class LayerColor : public Layer {
public:
    LayerColor() = default;
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;
};

} // namespace eng
