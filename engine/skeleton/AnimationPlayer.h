#pragma once

#include "engine/skeleton/Animation.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng::skel {

class AnimationPlayer;
class Skeleton;

/// Mix durations between pairs of animations of one skeleton data, plus a default.
class AnimationMixes final {
public:
    explicit AnimationMixes(SkeletonData& skeletonData) : m_skeletonData(skeletonData) {}
    [[nodiscard]] SkeletonData& getSkeletonData() const { return m_skeletonData; }

    void setDefaultMix(float seconds) { m_defaultMix = seconds; }
    [[nodiscard]] float getDefaultMix() const { return m_defaultMix; }
    /// False (and a log line) when either animation is missing.
    bool setMix(std::string_view fromName, std::string_view toName, float seconds);
    void setMix(const Animation* from, const Animation* to, float seconds);
    /// The pair's duration, else the default.
    [[nodiscard]] float getMix(const Animation* from, const Animation* to) const;

private:
    SkeletonData& m_skeletonData;
    float m_defaultMix = 0.f;
    std::map<std::pair<const Animation*, const Animation*>, float> m_mixes;
};

enum class AnimationEventType { Start, Interrupt, End, Complete, Dispose, Event };

class TrackAnimation;

/// Told about track entries: started, interrupted by another, ended (then disposed), completed a
/// loop or a play, disposed, or an event key passed (`event` is only set for Event).
using AnimationStateListener =
    std::function<void(AnimationPlayer&, AnimationEventType, TrackAnimation&, const Event* event)>;

/// One animation playing (or queued) on a track. Owned by the animation state; valid until its
/// dispose notification.
class TrackAnimation final {
public:
    [[nodiscard]] const Animation* getAnimation() const { return m_animation; }
    [[nodiscard]] int getTrackIndex() const { return m_trackIndex; }
    [[nodiscard]] bool getLoop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    /// Seconds to wait before starting (queued entries count from the start of the previous one).
    [[nodiscard]] float getDelay() const { return m_delay; }
    void setDelay(float delay) { m_delay = delay; }
    /// Seconds since the entry started, scaled by its time scale.
    [[nodiscard]] float getTrackTime() const { return m_trackTime; }
    void setTrackTime(float time) { m_trackTime = time; }
    /// The track time at which the entry ends by itself (no end for set/added entries).
    [[nodiscard]] float getTrackEnd() const { return m_trackEnd; }
    void setTrackEnd(float time) { m_trackEnd = time; }
    [[nodiscard]] float getAnimationStart() const { return m_animationStart; }
    void setAnimationStart(float time) { m_animationStart = time; }
    [[nodiscard]] float getAnimationEnd() const { return m_animationEnd; }
    void setAnimationEnd(float time) { m_animationEnd = time; }
    [[nodiscard]] float getAnimationLast() const { return m_animationLast; }
    /// The time within the animation: wrapped when looping, held at the end otherwise.
    [[nodiscard]] float getAnimationTime() const;
    /// True once the track time has reached one whole play of the animation.
    [[nodiscard]] bool isComplete() const { return m_trackTime >= m_animationEnd - m_animationStart; }
    [[nodiscard]] float getTimeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale; }
    [[nodiscard]] float getAlpha() const { return m_alpha; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    /// While mixing out, events (attachment keys, draw order keys) still apply below these mix
    /// fractions.
    float eventThreshold = 0.f;
    float attachmentThreshold = 0.f;
    float drawOrderThreshold = 0.f;
    /// Keep the previous entry's keyed values fully applied while this one mixes in.
    bool holdPrevious = false;
    [[nodiscard]] float getMixTime() const { return m_mixTime; }
    void setMixTime(float time) { m_mixTime = time; }
    [[nodiscard]] float getMixDuration() const { return m_mixDuration; }
    void setMixDuration(float seconds) { m_mixDuration = seconds; }
    [[nodiscard]] MixBlend getMixBlend() const { return m_mixBlend; }
    void setMixBlend(MixBlend blend) { m_mixBlend = blend; }
    [[nodiscard]] TrackAnimation* getNext() const { return m_next; }
    [[nodiscard]] TrackAnimation* getMixingFrom() const { return m_mixingFrom; }
    [[nodiscard]] TrackAnimation* getMixingTo() const { return m_mixingTo; }
    void setListener(AnimationStateListener listener) { m_listener = std::move(listener); }
    void setUserData(void* data) { m_userData = data; }
    [[nodiscard]] void* getUserData() const { return m_userData; }

private:
    friend class AnimationPlayer;
    enum class Mode : uint8_t { Subsequent, First, Hold, HoldMix };

    const Animation* m_animation = nullptr;
    int m_trackIndex = 0;
    bool m_loop = false;
    float m_delay = 0.f;
    float m_trackTime = 0.f, m_trackLast = -1.f, m_nextTrackLast = -1.f, m_trackEnd = 0.f;
    float m_animationStart = 0.f, m_animationEnd = 0.f, m_animationLast = -1.f, m_nextAnimationLast = -1.f;
    float m_timeScale = 1.f, m_alpha = 1.f, m_interruptAlpha = 1.f;
    float m_mixTime = 0.f, m_mixDuration = 0.f;
    MixBlend m_mixBlend = MixBlend::Replace;
    TrackAnimation* m_next = nullptr;
    TrackAnimation* m_mixingFrom = nullptr;
    TrackAnimation* m_mixingTo = nullptr;
    std::vector<Mode> m_modes;
    /// For HoldMix timelines: the newer entry whose mix in fades the hold out.
    std::vector<const TrackAnimation*> m_holdMix;
    AnimationStateListener m_listener;
    void* m_userData = nullptr;
};

/// Plays animations on numbered tracks and poses a skeleton with them.
///
/// Per frame: `update(dt)` advances time (and starts queued entries, ends finished mixes),
/// `apply(skeleton)` poses it; then the skeleton's world transform is updated. Setting an
/// animation on a busy track mixes from the old one over the mix duration. Listeners run from
/// inside update/apply/set/add/clear, after the state has changed; they may call back into the
/// state. Main thread only.
class AnimationPlayer final {
public:
    explicit AnimationPlayer(AnimationMixes& data);
    ~AnimationPlayer();
    AnimationPlayer(const AnimationPlayer&) = delete;
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;

    void update(float delta);
    /// False when no track had anything to apply.
    bool apply(Skeleton& skeleton);

    /// Replaces what plays on the track (mixing from it). Null, with a log line, when the
    /// animation does not exist.
    TrackAnimation* setAnimation(int trackIndex, std::string_view animationName, bool loop);
    TrackAnimation* setAnimation(int trackIndex, const Animation* animation, bool loop);
    /// Queues after the last entry of the track. `delay` > 0: seconds after that entry starts;
    /// `delay` <= 0: when it ends (its loop ends, for a looping one) minus the mix duration,
    /// plus `delay`.
    TrackAnimation* addAnimation(int trackIndex, std::string_view animationName, bool loop, float delay);
    TrackAnimation* addAnimation(int trackIndex, const Animation* animation, bool loop, float delay);
    /// Mixes the track out to the setup pose over `mixDuration`.
    TrackAnimation* setEmptyAnimation(int trackIndex, float mixDuration);
    TrackAnimation* addEmptyAnimation(int trackIndex, float mixDuration, float delay);

    void clearTrack(int trackIndex);
    void clearTracks();
    [[nodiscard]] TrackAnimation* getCurrent(int trackIndex) const;
    [[nodiscard]] const std::vector<TrackAnimation*>& getTracks() const { return m_tracks; }

    void setTimeScale(float scale) { m_timeScale = scale; }
    [[nodiscard]] float getTimeScale() const { return m_timeScale; }
    void setListener(AnimationStateListener listener) { m_listener = std::move(listener); }
    [[nodiscard]] AnimationMixes& getData() const { return m_data; }

private:
    struct QueuedEvent {
        AnimationEventType type;
        TrackAnimation* entry;
        Event event;
    };

    TrackAnimation* newEntry(int trackIndex, const Animation* animation, bool loop, TrackAnimation* last);
    void setCurrent(int trackIndex, TrackAnimation* entry, bool interrupt);
    bool updateMixingFrom(TrackAnimation* to, float delta);
    float applyMixingFrom(TrackAnimation* to, Skeleton& skeleton, MixBlend blend);
    void queueEvents(TrackAnimation* entry, float animationTime);
    void disposeNext(TrackAnimation* entry);
    void computeModes();
    void computeModes(TrackAnimation* entry);
    void queue(AnimationEventType type, TrackAnimation* entry, const Event* event = nullptr);
    void drain();
    TrackAnimation*& trackSlot(int trackIndex);

    AnimationMixes& m_data;
    std::vector<TrackAnimation*> m_tracks;
    std::vector<Event> m_firedEvents;
    std::vector<QueuedEvent> m_queue;
    std::unordered_set<uint64_t> m_propertyIds;
    AnimationStateListener m_listener;
    float m_timeScale = 1.f;
    bool m_modesDirty = false;
    bool m_draining = false;
};

} // namespace eng::skel
