#pragma once

#include "engine/actions/Timeline.h"
#include "engine/base/Retained.h"
#include "engine/math/Vec2.h"

#include <string>

namespace simdjson::dom {
class element;
}

/// The timeline of a version-2 layout: the engine's timeline action read from the layout's
/// animation data, bound to the layout's nodes by their animation action tag.
///
/// A layout keeps one of these as its prototype and runs clones of it (tag 32019), so several
/// animations play at once and a play never disturbs the prototype. Binding stops at nested
/// layouts: their nodes belong to their own timeline. With an animation target every timeline
/// drives that one node instead. A clone is done once it stopped playing at its end frame (a
/// looping play never is). Main thread only.
class ZyActionTimeline : public eng::TimelineAction {
public:
    static constexpr int kActionTag = 32019;

    [[nodiscard]] static ZyActionTimeline* create();
    /// From the "Content" object of a layout; null when it has no animation (or a duration below 1).
    [[nodiscard]] static ZyActionTimeline* createActionTimeline(const simdjson::dom::element& content);
    ~ZyActionTimeline() override;

    /// Duration, speed, timelines with their frames and the named ranges; not the animation
    /// target, the loop flag or the callbacks.
    [[nodiscard]] ZyActionTimeline* clone() const override;
    [[nodiscard]] bool isDone() const override;
    void startWithTarget(eng::Node* target) override;

    // Reading ----------------------------------------------------------------------------------
    /// One timeline object; frames of unknown properties are skipped.
    [[nodiscard]] static eng::Timeline* readTimeline(const simdjson::dom::element& json);
    static void readFrameEasingData(eng::TimelineFrame* frame, const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readVisibleFrame(const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readPositionFrame(const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readScaleFrame(const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readRotationSkewFrame(const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readColorFrame(const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readTextureFrame(const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readEventFrame(const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readAlphaFrame(const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readAnchorPointFrame(const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readZOrderFrame(const simdjson::dom::element& json);
    [[nodiscard]] static eng::TimelineFrame* readInnerActionFrame(const simdjson::dom::element& json);

    // Playing ----------------------------------------------------------------------------------
    /// Every timeline drives `node` (retained) instead of the nodes found by action tag.
    void setAnimationTarget(eng::Node* node);
    [[nodiscard]] eng::Node* getAnimationTarget() const { return m_animationTarget; }
    /// Binds to `node` and shows `frame` paused (without running through the action manager).
    void gotoFrame(eng::Node* node, int frame);
    /// Stops every action of each descendant of `root` (visited as in binding) whose action tag
    /// has timelines here.
    void stopAllNodeAction(eng::Node* root);
    /// Keeps only what the named range animates: timelines that miss the range go, and with
    /// `removeFrames` the frames outside it too. Timelines without frames stay; an unknown name
    /// changes nothing.
    void removeOtherAnimationTimeline(const std::string& name, bool removeFrames);
    /// Seconds: a named range, or the whole timeline for an empty name; 0 for an unknown name.
    [[nodiscard]] float getAnimationDuration(const std::string& name) const;

    // Position key frames ----------------------------------------------------------------------
    void setPositionFrameRelative(eng::Node* node);
    void setPositionFrameOffset(const eng::Vec2& offset);
    void setPositionFrameOffset(const std::string& nodeName, const eng::Vec2& offset);
    void setFirstKeyframePosition();
    void setLastKeyframePosition(const eng::Vec2& position);
    void setKeyframePosition(int index, const eng::Vec2& position);

    /// A node's animation action tag: the touch model's for interactive nodes, else its user value.
    [[nodiscard]] static int animationActionTagOf(eng::Node* node);

protected:
    ZyActionTimeline() = default;
    [[nodiscard]] int actionTagOf(eng::Node* node) const override { return animationActionTagOf(node); }
    [[nodiscard]] bool bindsInside(eng::Node* node) const override;

private:
    eng::Retained<eng::Node> m_animationTarget;
};
