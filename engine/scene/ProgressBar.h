#pragma once

#include "engine/actions/ProgressTarget.h"
#include "engine/base/Retained.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite;

/// Shows part of a sprite's picture as a fill level (0..100 percent): a bar growing from a
/// midpoint.
///
/// Bar geometry: `midpoint` (0..1 in the picture) is where the bar starts; `barChangeRate` says
/// which axes grow with the percentage (1) and which are always full (0). So midpoint (0, 0.5) with
/// rate (1, 0) fills left to right, (1, 0.5) with (1, 0) right to left, (0.5, 0) with (0, 1)
/// bottom to top. The sprite is retained, not a child; its texture, colour and blend are used.
/// The content size is the sprite's.
class ProgressBar : public Node, public ProgressTarget {
public:
    enum class Type { Bar };

    static ProgressBar* create(Sprite* sprite);
    bool init(Sprite* sprite);
    ~ProgressBar() override;

    void setSprite(Sprite* sprite);
    [[nodiscard]] Sprite* getSprite() const { return m_sprite; }
    void setType(Type type) { m_type = type; }
    [[nodiscard]] Type getType() const { return m_type; }
    void setMidpoint(const Vec2& midpoint);
    [[nodiscard]] const Vec2& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Vec2& rate);
    [[nodiscard]] const Vec2& getBarChangeRate() const { return m_barChangeRate; }
    /// Clamped to 0..100.
    void setPercentage(float percentage) override;
    [[nodiscard]] float getPercentage() const override { return m_percentage; }
    /// Fills from the other end.
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    [[nodiscard]] bool isReverseDirection() const { return m_reverse; }

    /// The shown part in the picture's unit square (0..1, y up).
    [[nodiscard]] Rect getVisibleFraction() const;

    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    ProgressBar() = default;

    Retained<Sprite> m_sprite;
    Type m_type = Type::Bar;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1.f, 1.f};
    float m_percentage = 0.f;
    bool m_reverse = false;
};

} // namespace eng
