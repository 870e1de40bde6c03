#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/TimelineFrames.h"
#include "engine/base/Retained.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

/// The key frames of one property of one node, in frame order.
///
/// A timeline is bound to at most one node (retained while bound) and finds its nodes through
/// its action tag. `stepToFrame` moves its play head: entering a key frame shows its value, the
/// frames in between tween toward the next key frame.
class Timeline final : public RefCounted {
public:
    static Timeline* create();
    ~Timeline() override;

    [[nodiscard]] Timeline* clone() const;

    /// Keeps frames sorted by index (a frame with an index already present goes after it).
    void addFrame(TimelineFrame* frame);
    void removeFrame(TimelineFrame* frame);
    [[nodiscard]] RetainedView<TimelineFrame> getFrames() const { return m_frames; }

    void setActionTag(int tag) { m_actionTag = tag; }
    [[nodiscard]] int getActionTag() const { return m_actionTag; }

    void setNode(Node* node);
    [[nodiscard]] Node* getNode() const { return m_node; }

    void setTimelineAction(TimelineAction* action) { m_action = action; }
    [[nodiscard]] TimelineAction* getTimelineAction() const { return m_action; }

    /// Shows `frameIndex`. Before the first key frame the first one's value is shown.
    void stepToFrame(int frameIndex);
    /// Forgets the current key frame so the next step enters its frame again.
    void resetPlayHead() { m_currentKey = -1; }

private:
    Timeline() = default;

    std::vector<Retained<TimelineFrame>> m_frames; // by frame index
    int m_actionTag = 0;
    Retained<Node> m_node;              // while bound
    TimelineAction* m_action = nullptr; // plain: the action owns its timelines
    static constexpr int kBeforeFirst = -2;
    int m_currentKey = -1;
};

/// A named range of a timeline action's frames.
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

/// The frame-based timeline action of editor layouts: a list of per-property timelines played
/// together over a number of frames, 60 to the second at speed 1.
///
/// Runs on a node; when it starts it binds its timelines to that node's descendants by action tag
/// (see `bindTimelines`). `gotoFrameAndPlay` plays a range once or looping, `play(name, loop)` a
/// named range, `gotoFrameAndPause` shows one frame. At the end frame of a range the last-frame
/// callback fires (each time round when looping). The action never finishes by itself: stop it,
/// or let a subclass decide in `isDone`.
class TimelineAction : public Action {
public:
    static constexpr float kDefaultFrameInterval = 1.f / 60.f;

    static TimelineAction* create();
    ~TimelineAction() override;

    /// Duration, speed, frame interval, cloned timelines and the named ranges; not the target,
    /// play state or callbacks.
    [[nodiscard]] TimelineAction* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    [[nodiscard]] bool isDone() const override { return false; }
    void step(float dt) override;

    // Timelines --------------------------------------------------------------------------------
    void addTimeline(Timeline* timeline);
    void removeTimeline(Timeline* timeline);
    [[nodiscard]] RetainedView<Timeline> getTimelines() const { return m_timelines; }
    /// The timelines with `tag` (empty when none).
    [[nodiscard]] const std::vector<Timeline*>& getTimelinesByTag(int tag) const;
    [[nodiscard]] bool hasTimelinesForTag(int tag) const { return m_tagToTimelines.count(tag) != 0; }

    // Timing -----------------------------------------------------------------------------------
    /// Length in frames.
    void setDuration(int frames) { m_duration = frames; }
    [[nodiscard]] int getDuration() const { return m_duration; }
    void setTimeSpeed(float speed) { m_timeSpeed = speed; }
    [[nodiscard]] float getTimeSpeed() const { return m_timeSpeed; }
    void setFrameInterval(float seconds) {
        m_frameInterval = seconds > 0.f ? seconds : kDefaultFrameInterval;
    }
    [[nodiscard]] float getFrameInterval() const { return m_frameInterval; }

    // Playing ----------------------------------------------------------------------------------
    /// Plays from `startIndex` to `endIndex` (clamped to the duration) beginning at `currentIndex`.
    void gotoFrameAndPlay(int startIndex, int endIndex, int currentIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
        gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
    }
    /// From `startIndex` to the last frame.
    void gotoFrameAndPlay(int startIndex, bool loop) {
        gotoFrameAndPlay(startIndex, m_duration, startIndex, loop);
    }
    /// Shows one frame and stops playing.
    void gotoFrameAndPause(int frameIndex);
    /// Plays a named range; false (nothing changes) when the name is not one.
    bool play(const std::string& name, bool loop);
    void pause() { m_playing = false; }
    void resume() { m_playing = true; }
    [[nodiscard]] bool isPlaying() const { return m_playing; }
    [[nodiscard]] bool isLoop() const { return m_loop; }
    [[nodiscard]] int getCurrentFrame() const { return m_currentFrame; }
    [[nodiscard]] int getStartFrame() const { return m_startFrame; }
    [[nodiscard]] int getEndFrame() const { return m_endFrame; }
    /// Seconds since frame 0 of the timeline at the play head (frames × interval, speed included).
    [[nodiscard]] float getElapsed() const { return m_elapsed; }

    // Named ranges -----------------------------------------------------------------------------
    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);
    [[nodiscard]] bool isAnimationInfoExists(const std::string& name) const;
    /// Null when the name is not a range.
    [[nodiscard]] const AnimationInfo* getAnimationInfo(const std::string& name) const;
    [[nodiscard]] const std::vector<AnimationInfo>& getAnimationInfos() const { return m_animationInfos; }

    // Callbacks --------------------------------------------------------------------------------
    void setLastFrameCallFunc(std::function<void()> callback) { m_lastFrameCallback = std::move(callback); }
    void clearLastFrameCallFunc() { m_lastFrameCallback = nullptr; }
    void setFrameEventCallFunc(std::function<void(EventFrame*)> callback) {
        m_frameEventCallback = std::move(callback);
    }
    void clearFrameEventCallFunc() { m_frameEventCallback = nullptr; }
    /// Called by event frames; forwards while playing.
    void emitFrameEvent(EventFrame* frame);

protected:
    TimelineAction() = default;
    /// Copies duration, speed, interval, timelines and ranges into `other`.
    void copyInto(TimelineAction* other) const;

    /// Gives each descendant of `root` with a non-zero action tag to every timeline of that tag,
    /// depth first in child order.
    virtual void bindTimelines(Node* root);
    /// The action tag of `node`; the node's user value unless a subclass knows better.
    [[nodiscard]] virtual int actionTagOf(Node* node) const;
    /// Whether the children of a visited node are visited too.
    [[nodiscard]] virtual bool bindsInside(Node* node) const { return true; }
    void bindNode(Node* node);

    void showFrame(int frameIndex);

    std::vector<Retained<Timeline>> m_timelines;
    std::unordered_map<int, std::vector<Timeline*>> m_tagToTimelines; // plain: an index of m_timelines
    int m_duration = 0;
    float m_timeSpeed = 1.f;
    float m_frameInterval = kDefaultFrameInterval;
    bool m_playing = false;
    bool m_loop = false;
    int m_currentFrame = 0;
    int m_startFrame = 0;
    int m_endFrame = 0;
    float m_elapsed = 0.f;
    std::vector<AnimationInfo> m_animationInfos;
    std::function<void()> m_lastFrameCallback;
    std::function<void(EventFrame*)> m_frameEventCallback;
};

} // namespace eng
