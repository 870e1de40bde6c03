/*
 * Turns elapsed seconds into frame numbers and drives keyed property changes on scene nodes. A
 * step shows the frames on its way one at a time; each timeline picks the key frame in force,
 * enters it once and blends toward the next. Timelines are bound to nodes by tag when the action
 * starts, and an unbound one ignores its steps. Owning references run downward and back pointers
 * upward, so adding, removing and destroying must update both. Callbacks can run in the middle of
 * a step, so objects are held and state is re-read afterwards.
 */
#include "engine/actions/Timeline.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace eng {

namespace {

// The whole frames `elapsed` seconds reach, clamped so a huge time speed or a tiny frame interval
// from a file stays a defined number (NaN counts as none).
int framesReached(float elapsed, float frameInterval) {
    // The small slack keeps float sums of whole frame times from landing a frame short.
    const double frames = std::floor(double(elapsed) / double(frameInterval) + 1e-3);
    // Tested before the clamp, which lets NaN through; casting NaN to int is undefined.
    if (std::isnan(frames)) return 0;
    return int(std::clamp(frames, double(INT_MIN), double(INT_MAX)));
}

} // namespace

// Timeline --------------------------------------------------------------------------------------

Timeline* Timeline::create() {
    auto* timeline = new Timeline();
    timeline->autorelease();
    return timeline;
}

Timeline::~Timeline() {
    for (TimelineFrame* frame : m_frames)
        frame->setTimeline(nullptr);
}

Timeline* Timeline::clone() const {
    Timeline* copy = create();
    copy->m_actionTag = m_actionTag;
    for (const TimelineFrame* frame : m_frames)
        copy->addFrame(frame->clone());
    return copy;
}

void Timeline::addFrame(TimelineFrame* frame) {
    if (!frame) return;
    frame->setTimeline(this);
    auto at = std::upper_bound(m_frames.begin(), m_frames.end(), frame->getFrameIndex(),
                               [](int index, const TimelineFrame* f) { return index < f->getFrameIndex(); });
    m_frames.insert(at, frame);
    // Positions may have shifted, so the next step must look up and enter its key frame afresh.
    m_currentKey = -1;
}

void Timeline::removeFrame(TimelineFrame* frame) {
    auto it = std::find(m_frames.begin(), m_frames.end(), frame);
    if (it == m_frames.end()) return;
    // Holds the frame past the erase, which could otherwise drop the last reference before the
    // call below.
    const Retained<TimelineFrame> leaving = std::move(*it);
    m_frames.erase(it);
    frame->setTimeline(nullptr);
    m_currentKey = -1;
}

void Timeline::setNode(Node* node) {
    if (node == m_node) return;
    m_node = node;
    m_currentKey = -1;
}

// The search finds the first key frame later than `frameIndex`; the one before it is in force.
// With keys at 0, 10 and 20, frame 12 picks key 1 and applies (12 - 10) / 10 = 0.2. Key frames
// jumped over are not entered, so a caller that needs them must step through.
void Timeline::stepToFrame(int frameIndex) {
    if (m_frames.empty() || !m_node) return;
    auto after =
        std::upper_bound(m_frames.begin(), m_frames.end(), frameIndex,
                         [](int index, const TimelineFrame* f) { return index < f->getFrameIndex(); });
    if (after == m_frames.begin()) {
        // Before the first key frame the node shows its value, but the frame is entered (its
        // event sent, its nested play started) only when the play head reaches it.
        if (m_currentKey != kBeforeFirst) {
            // Differs from both -1 and key 0, so the early value is shown once and the frame is
            // still entered when its index is reached.
            m_currentKey = kBeforeFirst;
            if (m_frames.front()->showsValueBeforeItsIndex()) {
                // Entering may call out and a callback may edit this timeline or drop it.
                const Retained<Timeline> self(this);
                const Retained<TimelineFrame> first = m_frames.front();
                first->enter(m_frames.size() > 1 ? m_frames[1].get() : nullptr, frameIndex);
            }
        }
        return;
    }
    const int key = int(after - m_frames.begin()) - 1;
    // Entering may call out (events, nested animations) and a callback may edit this timeline.
    const Retained<Timeline> self(this);
    const Retained<TimelineFrame> current = m_frames[size_t(key)];
    TimelineFrame* next = size_t(key) + 1 < m_frames.size() ? m_frames[size_t(key) + 1].get() : nullptr;
    if (key != m_currentKey) {
        // Set before entering: an edit made by a callback resets it to -1, and the check below
        // then leaves the possibly released `next` alone.
        m_currentKey = key;
        current->enter(next, frameIndex);
    }
    if (next && m_currentKey == key && frameIndex >= current->getFrameIndex()) {
        const int span = next->getFrameIndex() - current->getFrameIndex();
        if (span > 0) current->apply(float(frameIndex - current->getFrameIndex()) / float(span));
    }
}

// Timeline action -------------------------------------------------------------------------------

TimelineAction* TimelineAction::create() {
    auto* action = new TimelineAction();
    action->autorelease();
    return action;
}

TimelineAction::~TimelineAction() {
    for (Timeline* timeline : m_timelines)
        timeline->setTimelineAction(nullptr);
}

void TimelineAction::copyInto(TimelineAction* other) const {
    other->m_duration = m_duration;
    other->m_timeSpeed = m_timeSpeed;
    other->m_frameInterval = m_frameInterval;
    for (const Timeline* timeline : m_timelines)
        other->addTimeline(timeline->clone());
    other->m_animationInfos = m_animationInfos;
}

TimelineAction* TimelineAction::clone() const {
    TimelineAction* copy = create();
    copyInto(copy);
    return copy;
}

// Files the timeline under its present tag, and removeTimeline searches under the tag it has then,
// so set the tag beforehand and keep it while listed.
void TimelineAction::addTimeline(Timeline* timeline) {
    if (!timeline || std::find(m_timelines.begin(), m_timelines.end(), timeline) != m_timelines.end()) return;
    timeline->setTimelineAction(this);
    m_timelines.emplace_back(timeline);
    m_tagToTimelines[timeline->getActionTag()].push_back(timeline);
}

void TimelineAction::removeTimeline(Timeline* timeline) {
    auto it = std::find(m_timelines.begin(), m_timelines.end(), timeline);
    if (it == m_timelines.end()) return;
    const Retained<Timeline> leaving = std::move(*it);
    m_timelines.erase(it);
    auto tagged = m_tagToTimelines.find(timeline->getActionTag());
    if (tagged != m_tagToTimelines.end()) {
        auto& list = tagged->second;
        list.erase(std::remove(list.begin(), list.end(), timeline), list.end());
        // hasTimelinesForTag tests only for the key, so an empty list must not stay behind.
        if (list.empty()) m_tagToTimelines.erase(tagged);
    }
    timeline->setTimelineAction(nullptr);
}

const std::vector<Timeline*>& TimelineAction::getTimelinesByTag(int tag) const {
    static const std::vector<Timeline*> kNone;
    auto it = m_tagToTimelines.find(tag);
    return it == m_tagToTimelines.end() ? kNone : it->second;
}

int TimelineAction::actionTagOf(Node* node) const {
    return node->getUserValue();
}

// Tag 0 means unbound. A timeline holds one node, so among nodes sharing a tag the last one bound
// wins.
void TimelineAction::bindNode(Node* node) {
    const int tag = actionTagOf(node);
    if (tag == 0) return;
    auto it = m_tagToTimelines.find(tag);
    if (it == m_tagToTimelines.end()) return;
    for (Timeline* timeline : it->second)
        timeline->setNode(node);
}

void TimelineAction::bindTimelines(Node* root) {
    if (!root) return;
    for (Node* child : root->getChildren()) {
        bindNode(child);
        if (bindsInside(child)) bindTimelines(child);
    }
}

// Binds only; frames do not advance until gotoFrameAndPlay or resume sets `m_playing`.
void TimelineAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindTimelines(target);
}

void TimelineAction::stop() {
    m_playing = false;
    Action::stop();
}

void TimelineAction::showFrame(int frameIndex) {
    m_currentFrame = frameIndex;
    // A frame callback may remove timelines; each one is held while it steps.
    const std::vector<Retained<Timeline>> timelines = m_timelines;
    for (Timeline* timeline : timelines) {
        // A timeline removed by a callback earlier in this loop has lost its action and is
        // skipped.
        if (timeline->getTimelineAction() == this) timeline->stepToFrame(frameIndex);
    }
}

// Out-of-range input is pulled in rather than refused. With duration 60, a request for 10 to 90
// from frame 5 becomes 10 to 60 from frame 10. A duration of 0 sets no limit, and a start past the
// duration gives a one-frame range, so the end never falls below the start, as std::clamp
// requires.
void TimelineAction::gotoFrameAndPlay(int startIndex, int endIndex, int currentIndex, bool loop) {
    m_startFrame = std::max(0, startIndex);
    m_endFrame = std::max(m_startFrame, endIndex);
    if (m_duration > 0) m_endFrame = std::min(m_endFrame, std::max(m_startFrame, m_duration));
    m_currentFrame = std::clamp(currentIndex, m_startFrame, m_endFrame);
    m_loop = loop;
    m_playing = true;
    m_elapsed = float(m_currentFrame) * m_frameInterval;
    for (Timeline* timeline : m_timelines)
        timeline->resetPlayHead();
    showFrame(m_currentFrame);
}

void TimelineAction::gotoFrameAndPause(int frameIndex) {
    m_playing = false;
    m_startFrame = std::max(0, frameIndex);
    // The old end is kept if it is later, so resume plays on from here to it; a loop then wraps to
    // this frame.
    m_endFrame = std::max(m_endFrame, m_startFrame);
    m_elapsed = float(m_startFrame) * m_frameInterval;
    for (Timeline* timeline : m_timelines)
        timeline->resetPlayHead();
    showFrame(m_startFrame);
}

bool TimelineAction::play(const std::string& name, bool loop) {
    const AnimationInfo* info = getAnimationInfo(name);
    if (!info) return false;
    gotoFrameAndPlay(info->startIndex, info->endIndex, info->startIndex, loop);
    return true;
}

void TimelineAction::step(float dt) {
    if (!m_playing) return;
    const Retained<TimelineAction> self(this); // the last-frame callback may drop this action
    m_elapsed += dt * m_timeSpeed;
    const int reached = framesReached(m_elapsed, m_frameInterval);
    // Visits every frame so that a long `dt` skips no key frame or event. The condition is read
    // anew each turn because a callback may pause.
    while (m_playing && m_currentFrame < std::min(reached, m_endFrame))
        showFrame(m_currentFrame + 1);
    if (m_playing && reached >= m_endFrame) {
        const float overshoot = m_elapsed - float(m_endFrame) * m_frameInterval;
        if (m_lastFrameCallback) {
            // Runs a copy, since the callback may replace or clear the stored one while it is
            // running.
            auto callback = m_lastFrameCallback;
            callback();
        }
        if (m_playing && m_loop && m_endFrame > m_startFrame) {
            // Carries leftover time into the next round. For frames 10 to 20 at 0.1 s, an elapsed
            // 2.35 leaves 0.35 over and restarts at 1.35. The slack in framesReached can make the
            // overshoot slightly negative, hence the max.
            m_elapsed =
                float(m_startFrame) * m_frameInterval +
                std::fmod(std::max(0.f, overshoot), float(m_endFrame - m_startFrame) * m_frameInterval);
            for (Timeline* timeline : m_timelines)
                timeline->resetPlayHead();
            showFrame(m_startFrame);
        } else if (m_playing && !m_loop) {
            m_playing = false;
            m_elapsed = float(m_endFrame) * m_frameInterval;
        }
    }
}

void TimelineAction::addAnimationInfo(const AnimationInfo& info) {
    removeAnimationInfo(info.name);
    m_animationInfos.push_back(info);
}

void TimelineAction::removeAnimationInfo(const std::string& name) {
    m_animationInfos.erase(std::remove_if(m_animationInfos.begin(), m_animationInfos.end(),
                                          [&](const AnimationInfo& i) { return i.name == name; }),
                           m_animationInfos.end());
}

bool TimelineAction::isAnimationInfoExists(const std::string& name) const {
    return getAnimationInfo(name) != nullptr;
}

// The pointer goes into the vector, so adding or removing a range can invalidate it.
const AnimationInfo* TimelineAction::getAnimationInfo(const std::string& name) const {
    for (const AnimationInfo& info : m_animationInfos) {
        if (info.name == name) return &info;
    }
    return nullptr;
}

// The play state is not consulted, so gotoFrameAndPause landing on an event frame reports it too.
void TimelineAction::emitFrameEvent(EventFrame* frame) {
    if (!m_frameEventCallback) return;
    auto callback = m_frameEventCallback;
    callback(frame);
}

} // namespace eng
