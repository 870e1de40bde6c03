#pragma once

#include "engine/scene/ColorLayer.h"

namespace eng {

/// A layer filled with a linear gradient from a start colour and opacity to an end colour and
/// opacity along a direction vector (default (0, -1): start at the top, end at the bottom).
///
/// With compressed interpolation (the default) the whole range shows inside the rectangle
/// whatever the direction; without it, a diagonal direction only reaches the pure colours
/// outside the corners. The layer's own opacity scales both ends.
class GradientLayer : public ColorLayer {
public:
    static GradientLayer* create();
    static GradientLayer* create(const RgbaColor& start, const RgbaColor& end);
    static GradientLayer* create(const RgbaColor& start, const RgbaColor& end, const Vec2& vector);
    bool init() override;
    virtual bool initWithColor(const RgbaColor& start, const RgbaColor& end, const Vec2& vector);

    void setStartColor(const RgbColor& color) { m_startColor = color; }
    [[nodiscard]] const RgbColor& getStartColor() const { return m_startColor; }
    void setEndColor(const RgbColor& color) { m_endColor = color; }
    [[nodiscard]] const RgbColor& getEndColor() const { return m_endColor; }
    void setStartOpacity(uint8_t opacity) { m_startOpacity = opacity; }
    [[nodiscard]] uint8_t getStartOpacity() const { return m_startOpacity; }
    void setEndOpacity(uint8_t opacity) { m_endOpacity = opacity; }
    [[nodiscard]] uint8_t getEndOpacity() const { return m_endOpacity; }
    void setVector(const Vec2& vector) { m_vector = vector; }
    [[nodiscard]] const Vec2& getVector() const { return m_vector; }
    void setCompressedInterpolation(bool compressed) { m_compressed = compressed; }
    [[nodiscard]] bool isCompressedInterpolation() const { return m_compressed; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    GradientLayer() = default;

    RgbColor m_startColor{0, 0, 0};
    RgbColor m_endColor{0, 0, 0};
    uint8_t m_startOpacity = 255;
    uint8_t m_endOpacity = 255;
    Vec2 m_vector{0.f, -1.f};
    bool m_compressed = true;
};

} // namespace eng
