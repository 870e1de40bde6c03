/*
 * Plays animations on tracks and blends each new entry with the ones it replaces. A track slot
 * points at its newest entry, m_next links the entries waiting behind it, and
 * m_mixingFrom/m_mixingTo link the older ones still fading out. Update moves times and relinks
 * these lists, while apply poses the skeleton and records how far each entry was applied, which
 * the next update reads back. State changes post notifications to m_queue, and drain hands them to
 * listeners and then frees ended or dropped entries, so an entry must be unlinked before its End
 * or Dispose is queued.
 */
#include "engine/skeleton/AnimationPlayer.h"

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::skel {

namespace {

// One shared instance, so its address is the same for every player and can be a key in the mix
// table. Having no timelines, it poses nothing itself: an entry playing it just lets the older
// ones fade out.
const Animation& emptyAnimation() {
    static const Animation animation("<empty>", {}, 0.f);
    return animation;
}

} // namespace

// Mix durations ---------------------------------------------------------------------------------

bool AnimationMixes::setMix(std::string_view fromName, std::string_view toName, float seconds) {
    // Both names are resolved before anything is stored, so a failed call leaves the table as it
    // was.
    const Animation* from = m_skeletonData.findAnimation(fromName);
    const Animation* to = m_skeletonData.findAnimation(toName);
    if (!from || !to) {
        ENG_LOG_WARN("Skeleton", "%s: cannot mix \"%.*s\" to \"%.*s\": animation not found",
                     m_skeletonData.name.c_str(), static_cast<int>(fromName.size()), fromName.data(),
                     static_cast<int>(toName.size()), toName.data());
        return false;
    }
    setMix(from, to, seconds);
    return true;
}

// The pair is ordered: walk to run and run to walk are separate durations, and setting a pair
// again overwrites it. Entries copy their duration when created, so a later change does not reach
// those already playing or queued.
void AnimationMixes::setMix(const Animation* from, const Animation* to, float seconds) {
    m_mixes[{from, to}] = seconds;
}

float AnimationMixes::getMix(const Animation* from, const Animation* to) const {
    auto it = m_mixes.find({from, to});
    return it == m_mixes.end() ? m_defaultMix : it->second;
}

// Track entries ---------------------------------------------------------------------------------

float TrackAnimation::getAnimationTime() const {
    if (m_loop) {
        const float duration = m_animationEnd - m_animationStart;
        if (duration == 0.f) return m_animationStart;
        return std::fmod(m_trackTime, duration) + m_animationStart;
    }
    // Played backwards past its start, a non-looping entry holds its first frame.
    return std::clamp(m_trackTime + m_animationStart, m_animationStart, m_animationEnd);
}

// State -----------------------------------------------------------------------------------------

AnimationPlayer::AnimationPlayer(AnimationMixes& data) : m_data(data) {}

AnimationPlayer::~AnimationPlayer() {
    // No notifications while going away: listeners usually belong to the owner being destroyed.
    m_queue.clear();
    // The two lists hang off the slot separately: queued entries through m_next, fading ones
    // through m_mixingFrom. Each link is read before its entry is deleted.
    for (TrackAnimation* current : m_tracks) {
        if (!current) continue;
        for (TrackAnimation* next = current->m_next; next;) {
            TrackAnimation* following = next->m_next;
            delete next;
            next = following;
        }
        for (TrackAnimation* entry = current; entry;) {
            TrackAnimation* from = entry->m_mixingFrom;
            delete entry;
            entry = from;
        }
    }
}

// Grows the track list on demand, leaving the gaps null, which is why loops over tracks test for
// null. The index must not be negative, so callers check first. The reference returned is into the
// vector and dies with the next resize.
TrackAnimation*& AnimationPlayer::trackSlot(int trackIndex) {
    if (static_cast<size_t>(trackIndex) >= m_tracks.size())
        m_tracks.resize(static_cast<size_t>(trackIndex) + 1, nullptr);
    return m_tracks[static_cast<size_t>(trackIndex)];
}

TrackAnimation* AnimationPlayer::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= m_tracks.size()) return nullptr;
    return m_tracks[static_cast<size_t>(trackIndex)];
}

void AnimationPlayer::update(float delta) {
    delta *= m_timeScale;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        TrackAnimation* current = m_tracks[i];
        if (!current) continue;
        // Apply left its end point in the next-last fields, and here it becomes the start of the
        // coming apply's window. If several updates pass without an apply, the start stays put and
        // the window covers them all, so no event key is skipped.
        current->m_animationLast = current->m_nextAnimationLast;
        current->m_trackLast = current->m_nextTrackLast;
        float currentDelta = delta * current->m_timeScale;

        if (current->m_delay > 0.f) {
            // The part of the step beyond the delay is played at once: with 0.1 left and a step of
            // 0.25, the delay reaches -0.15 and the entry advances by 0.15.
            current->m_delay -= currentDelta;
            if (current->m_delay > 0.f) continue;
            currentDelta = -current->m_delay;
            current->m_delay = 0.f;
        }

        if (TrackAnimation* next = current->m_next) {
            // The queued entry starts once the current one's track time passes its delay; it
            // keeps the time by which it was overdue.
            const float overdue = current->m_trackLast - next->m_delay;
            if (overdue >= 0.f) {
                next->m_delay = 0.f;
                // Overdue time is in the current entry's scaled time, so it is divided by that
                // scale before the next entry's own is applied. Example: a delay of 1.0, last
                // track time 1.1, scale 2 and delta 0.05 give 0.1 / 2 + 0.05 = 0.1 seconds for a
                // next entry of scale 1. A frozen entry (scale 0) adds nothing, which also avoids
                // the division.
                next->m_trackTime += current->m_timeScale == 0.f
                                         ? 0.f
                                         : (overdue / current->m_timeScale + delta) * next->m_timeScale;
                current->m_trackTime += currentDelta;
                setCurrent(static_cast<int>(i), next, true);
                // The new entry's mix time was just reset to zero, and the continue below bypasses
                // updateMixingFrom, so this frame's step is added here for every mix in the chain.
                for (TrackAnimation* from = next; from->m_mixingFrom; from = from->m_mixingFrom)
                    from->m_mixTime += delta;
                continue;
            }
        } else if (current->m_trackLast >= current->m_trackEnd && !current->m_mixingFrom) {
            // The test uses the last applied time, not the current one, so the entry has been
            // applied at or past its end before it goes.
            m_tracks[i] = nullptr;
            queue(AnimationEventType::End, current);
            disposeNext(current);
            continue;
        }

        if (current->m_mixingFrom && updateMixingFrom(current, delta)) {
            // Every entry below has finished mixing out.
            TrackAnimation* from = current->m_mixingFrom;
            current->m_mixingFrom = nullptr;
            if (from) from->m_mixingTo = nullptr;
            while (from) {
                TrackAnimation* older = from->m_mixingFrom;
                queue(AnimationEventType::End, from);
                from = older;
            }
        }
        current->m_trackTime += currentDelta;
    }
    // Listeners run only after the loop, since they may set or clear tracks while it is walking
    // them.
    drain();
}

// Advances the chain below an entry, oldest first, and unlinks entries whose mix is complete. True
// means nothing below is still mixing. Mix time runs on the player's delta, while the old entry's
// track time also follows its own time scale.
bool AnimationPlayer::updateMixingFrom(TrackAnimation* to, float delta) {
    TrackAnimation* from = to->m_mixingFrom;
    if (!from) return true;
    const bool finished = updateMixingFrom(from, delta);
    from->m_animationLast = from->m_nextAnimationLast;
    from->m_trackLast = from->m_nextTrackLast;

    // mixTime > 0: the old entry has been applied at least once with the mix complete.
    if (to->m_mixTime > 0.f && to->m_mixTime >= to->m_mixDuration) {
        to->m_mixingFrom = from->m_mixingFrom;
        if (from->m_mixingFrom) from->m_mixingFrom->m_mixingTo = to;
        // An entry's interrupt alpha scales the one it mixes from. With the finished entry cut
        // out, this one now mixes from the next older, so it takes over the factor that applied to
        // that.
        to->m_interruptAlpha = from->m_interruptAlpha;
        from->m_mixingFrom = nullptr;
        from->m_mixingTo = nullptr;
        queue(AnimationEventType::End, from);
        return finished;
    }
    from->m_trackTime += delta * from->m_timeScale;
    to->m_mixTime += delta;
    return false;
}

bool AnimationPlayer::apply(Skeleton& skeleton) {
    // Modes are rebuilt here rather than at each change, so several changes between two applies
    // cost one pass. It must come before the loop, because the old modes may describe entries no
    // longer in the chain.
    if (m_modesDirty) computeModes();
    bool applied = false;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        TrackAnimation* current = m_tracks[i];
        if (!current || current->m_delay > 0.f) continue;
        applied = true;
        const MixBlend blend = i == 0 ? MixBlend::First : current->m_mixBlend;

        // The older entries are applied first, and their mix fraction then scales this one.
        // Without a mix, an entry past its end with nothing queued is applied at zero, which takes
        // its pose away before the next update ends it.
        float mix = current->m_alpha;
        if (current->m_mixingFrom)
            mix *= applyMixingFrom(current, skeleton, blend);
        else if (current->m_trackTime >= current->m_trackEnd && !current->m_next)
            mix = 0.f;

        const float animationLast = current->m_animationLast;
        const float animationTime = current->getAnimationTime();
        // Running backwards (a negative time scale) fires no events and completes nothing: the
        // wrap test would otherwise see a loop end every frame.
        const bool forward = current->m_trackTime >= current->m_trackLast;
        std::vector<Event>* events = forward ? &m_firedEvents : nullptr;
        const auto& timelines = current->m_animation->getTimelines();
        // At full strength on the first track nothing needs to show through from below, so every
        // timeline gets the same blend and the modes are not consulted.
        if ((i == 0 && mix == 1.f) || blend == MixBlend::Add) {
            for (const auto& timeline : timelines)
                timeline->apply(skeleton, animationLast, animationTime, events, mix, blend, MixDirection::In);
        } else {
            for (size_t t = 0; t < timelines.size(); ++t) {
                const MixBlend timelineBlend =
                    t < current->m_modes.size() && current->m_modes[t] == TrackAnimation::Mode::Subsequent
                        ? blend
                        : MixBlend::Setup;
                timelines[t]->apply(skeleton, animationLast, animationTime, events, mix, timelineBlend,
                                    MixDirection::In);
            }
        }
        if (forward) queueEvents(current, animationTime);
        // The buffer is shared by all entries, so it is emptied before the next one fires into it.
        // Queued notifications hold their own copies.
        m_firedEvents.clear();
        current->m_nextAnimationLast = animationTime;
        current->m_nextTrackLast = current->m_trackTime;
    }
    drain();
    return applied;
}

// Applies everything below an entry, oldest first, and returns how far that entry has mixed in.
// With 0.1 of a 0.4 second mix gone the fraction is 0.25: the old entry is applied at 0.75 of its
// alpha and the caller uses 0.25 for the new one. A zero duration counts as fully mixed, so
// nothing is divided by it.
float AnimationPlayer::applyMixingFrom(TrackAnimation* to, Skeleton& skeleton, MixBlend blend) {
    TrackAnimation* from = to->m_mixingFrom;
    if (from->m_mixingFrom) applyMixingFrom(from, skeleton, blend);

    const float mix = to->m_mixDuration == 0.f ? 1.f : std::min(1.f, to->m_mixTime / to->m_mixDuration);
    if (blend != MixBlend::First) blend = from->m_mixBlend;

    const bool forward = from->m_trackTime >= from->m_trackLast;
    // The comparison is strict, so the default threshold of 0 silences the old entry's events from
    // the start of the mix. At 0.5 they keep firing until the mix is half done.
    std::vector<Event>* events = forward && mix < from->eventThreshold ? &m_firedEvents : nullptr;
    const bool attachments = mix < from->attachmentThreshold;
    const bool drawOrder = mix < from->drawOrderThreshold;
    const float animationLast = from->m_animationLast;
    const float animationTime = from->getAnimationTime();
    const auto& timelines = from->m_animation->getTimelines();
    // Two strengths are prepared: alphaHold stays constant through the mix, alphaMix falls to zero
    // as it completes. The mode of each timeline picks one of them.
    const float alphaHold = from->m_alpha * to->m_interruptAlpha;
    const float alphaMix = alphaHold * (1.f - mix);

    if (blend == MixBlend::Add) {
        for (const auto& timeline : timelines)
            timeline->apply(skeleton, animationLast, animationTime, events, alphaMix, blend,
                            MixDirection::Out);
    } else {
        for (size_t t = 0; t < timelines.size(); ++t) {
            const Timeline& timeline = *timelines[t];
            // An entry without a mode for this timeline is treated as the first to key the
            // property.
            const TrackAnimation::Mode mode =
                t < from->m_modes.size() ? from->m_modes[t] : TrackAnimation::Mode::First;
            MixBlend timelineBlend;
            float alpha;
            switch (mode) {
            case TrackAnimation::Mode::Subsequent:
                timelineBlend = blend;
                alpha = alphaMix;
                break;
            case TrackAnimation::Mode::First:
                timelineBlend = MixBlend::Setup;
                alpha = alphaMix;
                break;
            case TrackAnimation::Mode::Hold:
                // The new entry keys this too and mixes from the old value: keep it whole.
                timelineBlend = MixBlend::Setup;
                alpha = alphaHold;
                break;
            case TrackAnimation::Mode::HoldMix:
            default: {
                // Held for an entry that is itself mixing out to one that does not key this:
                // let go as that mix progresses, so the value reaches the setup pose with it.
                timelineBlend = MixBlend::Setup;
                const TrackAnimation* holdMix = t < from->m_holdMix.size() ? from->m_holdMix[t] : nullptr;
                const float fade = holdMix && holdMix->m_mixDuration > 0.f
                                       ? std::max(0.f, 1.f - holdMix->m_mixTime / holdMix->m_mixDuration)
                                       : 1.f;
                alpha = alphaHold * fade;
                break;
            }
            }
            MixDirection direction = MixDirection::Out;
            if (timeline.getKind() == TimelineKind::Attachment) {
                if (attachments) direction = MixDirection::In;
            } else if (timeline.getKind() == TimelineKind::DrawOrder) {
                // Past the threshold, a draw order timeline that would blend onto existing values
                // is skipped, and one that starts from the setup pose is still applied, in the Out
                // direction.
                if (drawOrder)
                    direction = MixDirection::In;
                else if (timelineBlend != MixBlend::Setup)
                    continue;
            }
            timeline.apply(skeleton, animationLast, animationTime, events, alpha, timelineBlend, direction);
        }
    }
    // The event threshold only empties the event list. A completion can still be queued while
    // mixing out, unless the mix has no length or time runs backwards.
    if (to->m_mixDuration > 0.f && forward) queueEvents(from, animationTime);
    m_firedEvents.clear();
    from->m_nextAnimationLast = animationTime;
    from->m_nextTrackLast = from->m_trackTime;
    return mix;
}

// Sorts fired events around the completion notice. With a loop of 1 second, last time 0.9 and
// track time 1.1, events fired at 0.95 then 0.05 come out as 0.95, Complete, 0.05: the second lies
// before 0.9, so it belongs to the new loop. The wrap itself shows as the wrapped time falling
// from 0.9 to 0.1.
void AnimationPlayer::queueEvents(TrackAnimation* entry, float animationTime) {
    const float animationStart = entry->m_animationStart, animationEnd = entry->m_animationEnd;
    const float duration = animationEnd - animationStart;
    const float trackLastWrapped = duration > 0.f ? std::fmod(entry->m_trackLast, duration) : 0.f;

    // Events before the loop wrapped (or the end was reached) come before the completion.
    size_t i = 0;
    const size_t n = m_firedEvents.size();
    for (; i < n; ++i) {
        const Event& event = m_firedEvents[i];
        if (event.time < trackLastWrapped) break;
        if (event.time > animationEnd) continue;
        queue(AnimationEventType::Event, entry, &event);
    }
    // A non-looping entry completes once, on the apply that crosses its end. A looping one of zero
    // length completes on each forward apply.
    const bool complete =
        entry->m_loop ? (duration == 0.f || trackLastWrapped > std::fmod(entry->m_trackTime, duration))
                      : (animationTime >= animationEnd && entry->m_animationLast < animationEnd);
    if (complete) queue(AnimationEventType::Complete, entry);
    for (; i < n; ++i) {
        const Event& event = m_firedEvents[i];
        if (event.time < animationStart) continue;
        queue(AnimationEventType::Event, entry, &event);
    }
}

TrackAnimation* AnimationPlayer::newEntry(int trackIndex, const Animation* animation, bool loop,
                                          TrackAnimation* last) {
    auto* entry = new TrackAnimation();
    entry->m_trackIndex = trackIndex;
    entry->m_animation = animation;
    entry->m_loop = loop;
    entry->m_animationEnd = animation->getDuration();
    // Never reached in practice, so an entry plays until replaced or cleared unless a track end is
    // set on it.
    entry->m_trackEnd = std::numeric_limits<float>::max();
    entry->m_mixDuration = last ? m_data.getMix(last->m_animation, animation) : 0.f;
    return entry;
}

// Makes the entry current and hangs the previous one below it as the start of the mix.
// Interrupting a mix that is 0.1 into 0.4 seconds gives an interrupt alpha of 0.25, so the entry
// that was only a quarter in is faded out from that quarter, not from full strength.
void AnimationPlayer::setCurrent(int trackIndex, TrackAnimation* entry, bool interrupt) {
    TrackAnimation*& slot = trackSlot(trackIndex);
    TrackAnimation* from = slot;
    slot = entry;
    if (from) {
        if (interrupt) queue(AnimationEventType::Interrupt, from);
        entry->m_mixingFrom = from;
        from->m_mixingTo = entry;
        entry->m_mixTime = 0.f;
        // Interrupting a mix part way keeps the blend from jumping.
        if (from->m_mixingFrom && from->m_mixDuration > 0.f)
            entry->m_interruptAlpha *= std::min(1.f, from->m_mixTime / from->m_mixDuration);
    }
    queue(AnimationEventType::Start, entry);
    m_modesDirty = true;
}

TrackAnimation* AnimationPlayer::setAnimation(int trackIndex, std::string_view animationName, bool loop) {
    const Animation* animation = m_data.getSkeletonData().findAnimation(animationName);
    if (!animation) {
        ENG_LOG_WARN("Skeleton", "%s: animation \"%.*s\" not found", m_data.getSkeletonData().name.c_str(),
                     static_cast<int>(animationName.size()), animationName.data());
        return nullptr;
    }
    return setAnimation(trackIndex, animation, loop);
}

TrackAnimation* AnimationPlayer::setAnimation(int trackIndex, const Animation* animation, bool loop) {
    if (!animation || trackIndex < 0) return nullptr;
    bool interrupt = true;
    TrackAnimation* current = trackSlot(trackIndex);
    if (current) {
        // Apply overwrites the initial -1, so finding it here means the entry never reached the
        // skeleton. The new entry then mixes from whatever the dropped one was mixing from.
        if (current->m_nextTrackLast == -1.f) {
            // Never applied: drop it instead of mixing from it.
            TrackAnimation* from = current->m_mixingFrom;
            m_tracks[static_cast<size_t>(trackIndex)] = from;
            if (from) from->m_mixingTo = nullptr;
            current->m_mixingFrom = nullptr;
            queue(AnimationEventType::Interrupt, current);
            queue(AnimationEventType::End, current);
            disposeNext(current);
            current = from;
            // The older entry was already notified when the dropped one replaced it, so it must
            // not get a second Interrupt.
            interrupt = false;
        } else {
            disposeNext(current);
        }
    }
    TrackAnimation* entry = newEntry(trackIndex, animation, loop, current);
    setCurrent(trackIndex, entry, interrupt);
    drain();
    return entry;
}

TrackAnimation* AnimationPlayer::addAnimation(int trackIndex, std::string_view animationName, bool loop,
                                              float delay) {
    const Animation* animation = m_data.getSkeletonData().findAnimation(animationName);
    if (!animation) {
        ENG_LOG_WARN("Skeleton", "%s: animation \"%.*s\" not found", m_data.getSkeletonData().name.c_str(),
                     static_cast<int>(animationName.size()), animationName.data());
        return nullptr;
    }
    return addAnimation(trackIndex, animation, loop, delay);
}

// Turns a delay of zero or less into a track time of the entry before it. Looping example: length
// 2, track time 5, stored mix 0.2 and delay 0 give 2 * (1 + 2) - 0.2 = 5.8, so the mix ends with
// the current loop. A non-looping entry already past its end counts from its present time, since
// its end is behind it.
TrackAnimation* AnimationPlayer::addAnimation(int trackIndex, const Animation* animation, bool loop,
                                              float delay) {
    if (!animation || trackIndex < 0) return nullptr;
    TrackAnimation* last = trackSlot(trackIndex);
    while (last && last->m_next)
        last = last->m_next;
    TrackAnimation* entry = newEntry(trackIndex, animation, loop, last);
    if (!last) {
        setCurrent(trackIndex, entry, true);
        drain();
    } else {
        last->m_next = entry;
        if (delay <= 0.f) {
            const float duration = last->m_animationEnd - last->m_animationStart;
            if (duration != 0.f) {
                if (last->m_loop)
                    delay += duration * (1.f + std::floor(last->m_trackTime / duration));
                else
                    delay += std::max(duration, last->m_trackTime);
                delay -= m_data.getMix(last->m_animation, animation);
            } else {
                delay = last->m_trackTime;
            }
        }
    }
    entry->m_delay = delay;
    return entry;
}

// Track end equals the mix duration, so the entry removes itself once the fade is over and leaves
// the track empty.
TrackAnimation* AnimationPlayer::setEmptyAnimation(int trackIndex, float mixDuration) {
    TrackAnimation* entry = setAnimation(trackIndex, &emptyAnimation(), false);
    if (entry) {
        entry->m_mixDuration = mixDuration;
        entry->m_trackEnd = mixDuration;
    }
    return entry;
}

TrackAnimation* AnimationPlayer::addEmptyAnimation(int trackIndex, float mixDuration, float delay) {
    // Found before adding, as the new entry would otherwise be the tail. It stays valid after the
    // call because addAnimation notifies listeners only when the track was empty. Example: with a
    // stored mix of 0.2 and a duration of 0.5 here, a computed delay of 5.8 becomes 5.5, so the
    // longer fade still finishes on time.
    const TrackAnimation* last = getCurrent(trackIndex);
    while (last && last->m_next)
        last = last->m_next;
    TrackAnimation* entry = addAnimation(trackIndex, &emptyAnimation(), false, delay);
    if (!entry) return nullptr;
    // Queued at the end: the mix out is this call's duration, not the pair's stored one.
    if (last && delay <= 0.f)
        entry->m_delay += m_data.getMix(last->m_animation, &emptyAnimation()) - mixDuration;
    entry->m_mixDuration = mixDuration;
    entry->m_trackEnd = mixDuration;
    return entry;
}

// Stops at once, without a fade: waiting entries are only disposed, while the current one and all
// those mixing out get End. The skeleton is not touched and keeps its last pose.
void AnimationPlayer::clearTrack(int trackIndex) {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= m_tracks.size()) return;
    TrackAnimation* current = m_tracks[static_cast<size_t>(trackIndex)];
    if (!current) return;
    m_tracks[static_cast<size_t>(trackIndex)] = nullptr;
    disposeNext(current);
    for (TrackAnimation* entry = current; entry;) {
        TrackAnimation* from = entry->m_mixingFrom;
        entry->m_mixingFrom = nullptr;
        entry->m_mixingTo = nullptr;
        queue(AnimationEventType::End, entry);
        entry = from;
    }
    drain();
}

// With draining marked as active, no listener can run and refill a track between two clears.
// Called from inside a listener, the last drain does nothing and the outer one delivers these
// notifications.
void AnimationPlayer::clearTracks() {
    const bool wasDraining = m_draining;
    m_draining = true; // one drain at the end
    for (size_t i = 0; i < m_tracks.size(); ++i)
        clearTrack(static_cast<int>(i));
    m_tracks.clear();
    m_draining = wasDraining;
    drain();
}

// Drops the entries waiting behind this one. They never started, so they get Dispose without End.
// Queuing both would delete them twice.
void AnimationPlayer::disposeNext(TrackAnimation* entry) {
    TrackAnimation* next = entry->m_next;
    entry->m_next = nullptr;
    while (next) {
        TrackAnimation* following = next->m_next;
        next->m_next = nullptr;
        queue(AnimationEventType::Dispose, next);
        next = following;
    }
}

// The set of keyed properties is shared by all tracks in order, so a higher track blends over what
// a lower one keys instead of starting again from the setup pose.
void AnimationPlayer::computeModes() {
    m_modesDirty = false;
    m_propertyIds.clear();
    // Oldest first: the first entry to key a property poses it from the setup pose, later ones
    // blend from what is there.
    for (TrackAnimation* current : m_tracks) {
        if (!current) continue;
        TrackAnimation* entry = current;
        while (entry->m_mixingFrom)
            entry = entry->m_mixingFrom;
        // An additive entry that is mixing out is passed over, so it claims no properties from the
        // entries after it.
        for (; entry; entry = entry->m_mixingTo) {
            if (!entry->m_mixingTo || entry->m_mixBlend != MixBlend::Add) computeModes(entry);
        }
    }
}

// Picks how each timeline is applied. Take walk mixing to run mixing to idle, where walk and run
// key a bone and idle does not: walk is first and run keys it too, so walk is held, but fades with
// idle's mix (HoldMix), and run is Subsequent. If idle keyed it as well, walk would stay at plain
// Hold.
void AnimationPlayer::computeModes(TrackAnimation* entry) {
    const TrackAnimation* to = entry->m_mixingTo;
    const auto& timelines = entry->m_animation->getTimelines();
    entry->m_modes.assign(timelines.size(), TrackAnimation::Mode::First);
    entry->m_holdMix.assign(timelines.size(), nullptr);
    for (size_t i = 0; i < timelines.size(); ++i) {
        const Timeline& timeline = *timelines[i];
        const uint64_t id = timeline.getPropertyId();
        // Inserted before the holdPrevious shortcut, so held properties still count as keyed for
        // later entries.
        const bool firstToKey = m_propertyIds.insert(id).second;
        if (to && to->holdPrevious) {
            entry->m_modes[i] = TrackAnimation::Mode::Hold;
            continue;
        }
        const TimelineKind kind = timeline.getKind();
        if (!firstToKey)
            entry->m_modes[i] = TrackAnimation::Mode::Subsequent;
        else if (!to || kind == TimelineKind::Attachment || kind == TimelineKind::DrawOrder ||
                 kind == TimelineKind::Event || !to->m_animation->hasTimeline(id))
            entry->m_modes[i] = TrackAnimation::Mode::First;
        else {
            entry->m_modes[i] = TrackAnimation::Mode::Hold;
            // Further up the chain, the first entry that does not key it and is mixing in.
            for (const TrackAnimation* next = to->m_mixingTo; next; next = next->m_mixingTo) {
                if (next->m_animation->hasTimeline(id)) continue;
                if (next->m_mixDuration > 0.f) {
                    entry->m_modes[i] = TrackAnimation::Mode::HoldMix;
                    entry->m_holdMix[i] = next;
                }
                break;
            }
        }
    }
}

// The event is copied because the buffer it comes from is cleared before listeners run. End also
// marks the modes dirty since m_holdMix may point at the entry about to be deleted, and must be
// rebuilt before the next apply.
void AnimationPlayer::queue(AnimationEventType type, TrackAnimation* entry, const Event* event) {
    QueuedEvent queued{type, entry, event ? *event : Event{}};
    m_queue.push_back(std::move(queued));
    if (type == AnimationEventType::End || type == AnimationEventType::Start) m_modesDirty = true;
}

// Delivers notifications in order, to the entry's own listener and then to the player's. A nested
// call returns at once and leaves its notifications to the outer walk, which keeps the order and
// stops an entry from being deleted while its listener is running.
void AnimationPlayer::drain() {
    if (m_draining) return;
    m_draining = true;
    // Listeners may queue more; the index walk picks those up.
    for (size_t i = 0; i < m_queue.size(); ++i) {
        // Copied, because a listener that queues more can make the vector reallocate and leave a
        // reference dangling.
        QueuedEvent queued = m_queue[i];
        TrackAnimation* entry = queued.entry;
        const Event* event = queued.type == AnimationEventType::Event ? &queued.event : nullptr;
        auto notify = [&](AnimationEventType type) {
            if (entry->m_listener) entry->m_listener(*this, type, *entry, event);
            if (m_listener) m_listener(*this, type, *entry, event);
        };
        notify(queued.type);
        if (queued.type == AnimationEventType::End) notify(AnimationEventType::Dispose);
        if (queued.type == AnimationEventType::End || queued.type == AnimationEventType::Dispose)
            delete entry;
    }
    m_queue.clear();
    m_draining = false;
}

} // namespace eng::skel
