#pragma once

#include "engine/actions/Easing.h"
#include "engine/base/RefCounted.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

#include <string>
#include <vector>

namespace eng {

class Node;
class Timeline;
class TimelineAction;

/// One key frame of a per-property timeline.
///
/// A frame becomes the *current* frame when the timeline's play head reaches its index
/// (`onEnter`, which shows its value); while it is current and tweening is on, `apply(percent)`
/// blends its value toward the next key frame's, `percent` 0..1 running over the frames between
/// the two and shaped by this frame's easing. Frames hold no node of their own: they drive the
/// node their timeline is bound to (nothing happens while it has none).
class TimelineFrame : public RefCounted {
public:
    [[nodiscard]] virtual TimelineFrame* clone() const = 0;

    void setFrameIndex(int index) { m_frameIndex = index; }
    [[nodiscard]] int getFrameIndex() const { return m_frameIndex; }
    void setTween(bool tween) { m_tween = tween; }
    [[nodiscard]] bool isTween() const { return m_tween; }

    /// A named curve; clears any Bézier points.
    void setEasing(EasingType type);
    [[nodiscard]] EasingType getEasing() const { return m_easing; }
    /// A timing curve given by control points x1, y1, x2, y2 (from (0,0) to (1,1)), or by four
    /// whole points p0, c1, c2, p3 (eight values). Other counts fall back to the named curve.
    void setEasingPoints(std::vector<float> points) { m_easingPoints = std::move(points); }
    [[nodiscard]] const std::vector<float>& getEasingPoints() const { return m_easingPoints; }
    /// The eased progress for a linear `percent`.
    [[nodiscard]] float easedPercent(float percent) const;

    void setTimeline(Timeline* timeline) { m_timeline = timeline; }
    [[nodiscard]] Timeline* getTimeline() const { return m_timeline; }
    /// The bound node of the timeline, or null.
    [[nodiscard]] Node* getNode() const;

    /// The play head reached this frame: remembers `next` (the following key frame, may be null)
    /// for tweening, then calls `onEnter`.
    void enter(TimelineFrame* next, int currentFrameIndex) {
        m_next = next;
        onEnter(next, currentFrameIndex);
    }
    /// Shows the frame's value. `currentFrameIndex` is the timeline action's frame at that moment.
    virtual void onEnter(TimelineFrame* next, int currentFrameIndex) {}
    /// Whether the node takes this frame's value while the play head is still before it (true for
    /// property frames; events and nested plays wait for their frame).
    [[nodiscard]] virtual bool showsValueBeforeItsIndex() const { return true; }
    /// Tween toward `next` (set by `onEnter`); `percent` is linear, easing is applied here.
    void apply(float percent);

protected:
    TimelineFrame() = default;
    /// The property at the eased progress `t` between this frame and `m_next`.
    virtual void onApply(float t) {}
    /// Copies index, tween flag and easing.
    void copyBaseTo(TimelineFrame* other) const;

    int m_frameIndex = 0;
    bool m_tween = true;
    EasingType m_easing = EasingType::Linear;
    std::vector<float> m_easingPoints;
    Timeline* m_timeline = nullptr;  // plain: the timeline owns its frames
    TimelineFrame* m_next = nullptr; // plain: a sibling in the same timeline
};

/// Shows or hides the node.
class VisibleFrame final : public TimelineFrame {
public:
    static VisibleFrame* create();
    [[nodiscard]] VisibleFrame* clone() const override;
    void setVisible(bool visible) { m_visible = visible; }
    [[nodiscard]] bool isVisible() const { return m_visible; }
    void onEnter(TimelineFrame* next, int currentFrameIndex) override;

private:
    bool m_visible = true;
};

/// Moves the node (points in its parent's space), tweened.
class PositionFrame final : public TimelineFrame {
public:
    static PositionFrame* create();
    [[nodiscard]] PositionFrame* clone() const override;
    void setPosition(const Vec2& position) { m_position = position; }
    [[nodiscard]] const Vec2& getPosition() const { return m_position; }
    void onEnter(TimelineFrame* next, int currentFrameIndex) override;

protected:
    void onApply(float t) override;

private:
    Vec2 m_position;
};

/// Scales the node on both axes, tweened.
class ScaleFrame final : public TimelineFrame {
public:
    static ScaleFrame* create();
    [[nodiscard]] ScaleFrame* clone() const override;
    void setScale(float scaleX, float scaleY) {
        m_scaleX = scaleX;
        m_scaleY = scaleY;
    }
    [[nodiscard]] float getScaleX() const { return m_scaleX; }
    [[nodiscard]] float getScaleY() const { return m_scaleY; }
    void onEnter(TimelineFrame* next, int currentFrameIndex) override;

protected:
    void onApply(float t) override;

private:
    float m_scaleX = 1.f, m_scaleY = 1.f;
};

/// Sets both rotation skews (degrees, clockwise), tweened.
class RotationSkewFrame final : public TimelineFrame {
public:
    static RotationSkewFrame* create();
    [[nodiscard]] RotationSkewFrame* clone() const override;
    void setSkew(float skewX, float skewY) {
        m_skewX = skewX;
        m_skewY = skewY;
    }
    [[nodiscard]] float getSkewX() const { return m_skewX; }
    [[nodiscard]] float getSkewY() const { return m_skewY; }
    void onEnter(TimelineFrame* next, int currentFrameIndex) override;

protected:
    void onApply(float t) override;

private:
    float m_skewX = 0.f, m_skewY = 0.f;
};

/// Tints the node, tweened.
class ColorFrame final : public TimelineFrame {
public:
    static ColorFrame* create();
    [[nodiscard]] ColorFrame* clone() const override;
    void setColor(const RgbColor& color) { m_color = color; }
    [[nodiscard]] const RgbColor& getColor() const { return m_color; }
    void onEnter(TimelineFrame* next, int currentFrameIndex) override;

protected:
    void onApply(float t) override;

private:
    RgbColor m_color;
};

/// Sets the node's opacity, tweened.
class AlphaFrame final : public TimelineFrame {
public:
    static AlphaFrame* create();
    [[nodiscard]] AlphaFrame* clone() const override;
    void setAlpha(uint8_t alpha) { m_alpha = alpha; }
    [[nodiscard]] uint8_t getAlpha() const { return m_alpha; }
    void onEnter(TimelineFrame* next, int currentFrameIndex) override;

protected:
    void onApply(float t) override;

private:
    uint8_t m_alpha = 255;
};

/// Sets the anchor point (no tween: a moving anchor makes the picture jump anyway).
class AnchorPointFrame final : public TimelineFrame {
public:
    static AnchorPointFrame* create();
    [[nodiscard]] AnchorPointFrame* clone() const override;
    void setAnchorPoint(const Vec2& anchor) { m_anchor = anchor; }
    [[nodiscard]] const Vec2& getAnchorPoint() const { return m_anchor; }
    void onEnter(TimelineFrame* next, int currentFrameIndex) override;

private:
    Vec2 m_anchor;
};

/// Sets the node's local order among its siblings.
class ZOrderFrame final : public TimelineFrame {
public:
    static ZOrderFrame* create();
    [[nodiscard]] ZOrderFrame* clone() const override;
    void setZOrder(int z) { m_zOrder = z; }
    [[nodiscard]] int getZOrder() const { return m_zOrder; }
    void onEnter(TimelineFrame* next, int currentFrameIndex) override;

private:
    int m_zOrder = 0;
};

/// Swaps a sprite's picture (a file path resolved by the search paths). A picture that cannot be
/// loaded leaves the sprite as it was; a node that is not a sprite is left alone.
class TextureFrame final : public TimelineFrame {
public:
    static TextureFrame* create();
    [[nodiscard]] TextureFrame* clone() const override;
    void setTextureName(std::string name) { m_textureName = std::move(name); }
    [[nodiscard]] const std::string& getTextureName() const { return m_textureName; }
    void onEnter(TimelineFrame* next, int currentFrameIndex) override;

private:
    std::string m_textureName;
};

/// Reports its name through the timeline action's frame-event callback while the action plays.
class EventFrame final : public TimelineFrame {
public:
    static EventFrame* create();
    [[nodiscard]] EventFrame* clone() const override;
    void setEvent(std::string event) { m_event = std::move(event); }
    [[nodiscard]] const std::string& getEvent() const { return m_event; }
    void onEnter(TimelineFrame* next, int currentFrameIndex) override;
    [[nodiscard]] bool showsValueBeforeItsIndex() const override { return false; }

private:
    std::string m_event;
};

/// How an inner-action frame plays the nested animation.
enum class InnerActionType : uint8_t { LoopAction = 0, NoLoopAction = 1, SingleFrame = 2 };

/// A key frame that starts the bound node's own animation. This class holds what to play; the
/// layer that knows about nested animations gives it its behaviour by overriding `onEnter`.
class InnerActionFrame : public TimelineFrame {
public:
    static constexpr const char* kAllAnimation = "-- ALL --";

    static InnerActionFrame* create();
    [[nodiscard]] InnerActionFrame* clone() const override;

    void setInnerActionType(InnerActionType type) { m_innerActionType = type; }
    [[nodiscard]] InnerActionType getInnerActionType() const { return m_innerActionType; }
    void setSingleFrameIndex(int index) { m_singleFrameIndex = index; }
    [[nodiscard]] int getSingleFrameIndex() const { return m_singleFrameIndex; }
    /// Naming an animation plays that range (or everything for `kAllAnimation`).
    void setAnimationName(std::string name);
    [[nodiscard]] const std::string& getAnimationName() const { return m_animationName; }
    [[nodiscard]] bool isEnterWithName() const { return m_enterWithName; }
    void setStartFrameIndex(int index) {
        m_startFrameIndex = index;
        m_enterWithName = false;
    }
    void setEndFrameIndex(int index) {
        m_endFrameIndex = index;
        m_enterWithName = false;
    }
    [[nodiscard]] int getStartFrameIndex() const { return m_startFrameIndex; }
    [[nodiscard]] int getEndFrameIndex() const { return m_endFrameIndex; }
    [[nodiscard]] bool showsValueBeforeItsIndex() const override { return false; }

protected:
    /// Copies the inner-action fields and the base frame properties.
    void copyInnerTo(InnerActionFrame* other) const;

    InnerActionType m_innerActionType = InnerActionType::LoopAction;
    int m_singleFrameIndex = 0;
    int m_startFrameIndex = 0;
    int m_endFrameIndex = 0;
    bool m_enterWithName = false;
    std::string m_animationName;
};

} // namespace eng
