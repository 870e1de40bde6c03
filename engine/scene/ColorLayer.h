#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Layer.h"

namespace eng {

/// A layer filled with one colour, blended with the layer's opacity.
class ColorLayer : public Layer {
public:
    ColorLayer() = default;
    static ColorLayer* create();
    static ColorLayer* create(const RgbaColor& color);
    static ColorLayer* create(const RgbaColor& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const RgbaColor& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;
};

} // namespace eng
