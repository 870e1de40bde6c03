/*
 * Builds a timeline action from a layout's animation JSON, attaches it to nodes and edits its key
 * frames. createActionTimeline reads the duration, speed and named ranges, then passes each
 * timeline object to readTimeline, which picks one frame reader by property and adds the shared
 * index, tween and easing itself. Later startWithTarget points the timelines at nodes, either one
 * fixed animation target or the nodes found by action tag. The position edits change the stored
 * frames in place, and those that look at a timeline's node have an effect only after that
 * binding.
 */
#include "framework/layout/ZyActionTimeline.h"

#include "engine/io/Files.h"
#include "engine/scene/Node.h"
#include "framework/layout/ZyInnerActionFrame.h"
#include "framework/layout/ZyJsonValues.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZyBase.h"

#include <simdjson.h>

#include <algorithm>

using namespace zyjson;

namespace {
/// Editor tween type of a custom curve given by its points.
constexpr int64_t kCustomEasing = -1;
} // namespace

ZyActionTimeline* ZyActionTimeline::create() {
    auto* timeline = new ZyActionTimeline();
    timeline->autorelease();
    return timeline;
}

ZyActionTimeline::~ZyActionTimeline() = default;

ZyActionTimeline* ZyActionTimeline::clone() const {
    ZyActionTimeline* copy = create();
    copyInto(copy);
    return copy;
}

// Being paused is not enough: a play stopped before its end frame still counts as unfinished, and
// one that is still playing is unfinished whatever its elapsed time.
bool ZyActionTimeline::isDone() const {
    // The slack absorbs the float sum of frame times.
    return !m_playing && m_elapsed + 1e-5f >= float(m_endFrame) * m_frameInterval;
}

void ZyActionTimeline::startWithTarget(eng::Node* target) {
    eng::Action::startWithTarget(target);
    // With a fixed target the action tags are ignored and bindTimelines is not called, so even
    // timelines meant for different nodes end up on this one.
    if (m_animationTarget) {
        for (eng::Timeline* timeline : m_timelines)
            timeline->setNode(m_animationTarget);
    } else {
        bindTimelines(target);
    }
}

// Zero means no tag, which is also the answer for a null node; stopAllNodeAction relies on this to
// pass over untagged nodes.
int ZyActionTimeline::animationActionTagOf(eng::Node* node) {
    if (!node) return 0;
    if (ZyBase* base = ZyBase::convertToZyBase(node)) return base->getAnimationActionTag();
    return node->getUserValue();
}

bool ZyActionTimeline::bindsInside(eng::Node* node) const {
    return dynamic_cast<ZyLayerJson*>(node) == nullptr;
}

// Only stores the node. Timelines are pointed at it by the next startWithTarget, so set it before
// running the action or calling gotoFrame; null returns to binding by tag.
void ZyActionTimeline::setAnimationTarget(eng::Node* node) {
    m_animationTarget = node;
}

void ZyActionTimeline::gotoFrame(eng::Node* node, int frame) {
    // Binding comes first so that the frame shown next is applied to the nodes under this one.
    startWithTarget(node);
    gotoFrameAndPause(frame);
}

void ZyActionTimeline::stopAllNodeAction(eng::Node* root) {
    if (!root) return;
    // Stopping actions can run callbacks that change the tree: walk a retained copy.
    const std::vector<eng::Retained<eng::Node>> children = root->getChildren().held();
    for (eng::Node* child : children) {
        const int tag = animationActionTagOf(child);
        // The nested layout node itself can be stopped here, since it may carry a tag of the outer
        // timeline; the check below only keeps the walk out of its children. The root's own
        // actions are left alone.
        if (tag != 0 && hasTimelinesForTag(tag)) child->stopAllActions();
        if (bindsInside(child)) stopAllNodeAction(child);
    }
}

void ZyActionTimeline::removeOtherAnimationTimeline(const std::string& name, bool removeFrames) {
    const eng::AnimationInfo* info = getAnimationInfo(name);
    if (!info) return;
    const int start = info->startIndex, end = info->endIndex;
    // removeTimeline changes m_timelines, so the loop runs over a copy that also keeps each
    // timeline alive until the loop ends.
    const std::vector<eng::Retained<eng::Timeline>> timelines = m_timelines;
    for (eng::Timeline* timeline : timelines) {
        const auto& frames = timeline->getFrames();
        if (frames.empty()) continue;
        // Relies on frames being ordered by index, so that front and back are the lowest and
        // highest. For a range of 10 to 20, a timeline with frames 0 and 9 is removed, while one
        // with frames 5 and 25 spans the range and stays; with removeFrames it then loses both
        // frames but remains as an empty timeline.
        if (frames.back()->getFrameIndex() < start || frames.front()->getFrameIndex() > end) {
            removeTimeline(timeline);
            continue;
        }
        if (!removeFrames) continue;
        // Collected first and removed afterwards, because removing a frame while looping over the
        // timeline's own list would disturb the iteration.
        std::vector<eng::TimelineFrame*> outside;
        for (eng::TimelineFrame* frame : frames) {
            if (frame->getFrameIndex() < start || frame->getFrameIndex() > end) outside.push_back(frame);
        }
        for (eng::TimelineFrame* frame : outside)
            timeline->removeFrame(frame);
    }
}

float ZyActionTimeline::getAnimationDuration(const std::string& name) const {
    // At speed 1 the timeline advances 60 frames a second. A range from 10 to 40 is 30 steps, so
    // it lasts 0.5 seconds, or 1 second at speed 0.5. A zero or negative speed yields 0 instead of
    // a division by zero or a negative time.
    const float framesPerSecond = 60.f * m_timeSpeed;
    if (framesPerSecond <= 0.f) return 0.f;
    if (name.empty()) return float(m_duration) / framesPerSecond;
    const eng::AnimationInfo* info = getAnimationInfo(name);
    return info ? float(info->endIndex - info->startIndex) / framesPerSecond : 0.f;
}

// Position key frames ---------------------------------------------------------------------------

namespace {
// The index passed to the callback counts position frames only and restarts at 0 for each
// timeline; frames of other types do not use up a number.
template <class Fn> void forEachPositionFrame(const std::vector<eng::Retained<eng::Timeline>>& timelines, Fn&& fn) {
    for (eng::Timeline* timeline : timelines) {
        int index = 0;
        for (eng::TimelineFrame* frame : timeline->getFrames()) {
            if (auto* position = dynamic_cast<eng::PositionFrame*>(frame)) fn(timeline, position, index++);
        }
    }
}
} // namespace

// Adds the node's current position to every position frame, turning positions relative to the node
// into absolute ones. The shift accumulates, so a second call moves the frames again.
void ZyActionTimeline::setPositionFrameRelative(eng::Node* node) {
    if (!node) return;
    setPositionFrameOffset(node->getPosition());
}

void ZyActionTimeline::setPositionFrameOffset(const eng::Vec2& offset) {
    forEachPositionFrame(m_timelines, [&](eng::Timeline*, eng::PositionFrame* frame, int) {
        frame->setPosition(frame->getPosition() + offset);
    });
}

void ZyActionTimeline::setPositionFrameOffset(const std::string& nodeName, const eng::Vec2& offset) {
    forEachPositionFrame(m_timelines, [&](eng::Timeline* timeline, eng::PositionFrame* frame, int) {
        // The name is compared with that of the bound node, so before binding no timeline matches
        // and nothing moves.
        if (timeline->getNode() && timeline->getNode()->getName() == nodeName) {
            frame->setPosition(frame->getPosition() + offset);
        }
    });
}

void ZyActionTimeline::setFirstKeyframePosition() {
    for (eng::Timeline* timeline : m_timelines) {
        // The new position comes from the bound node, so unbound timelines are left as they are.
        if (!timeline->getNode()) continue;
        for (eng::TimelineFrame* frame : timeline->getFrames()) {
            if (auto* position = dynamic_cast<eng::PositionFrame*>(frame)) {
                position->setPosition(timeline->getNode()->getPosition());
                break;
            }
        }
    }
}

// Searches backwards from the end, since the last frame need not be a position frame. Every
// timeline that has one receives the same position, bound or not.
void ZyActionTimeline::setLastKeyframePosition(const eng::Vec2& position) {
    for (eng::Timeline* timeline : m_timelines) {
        const auto& frames = timeline->getFrames();
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
            if (auto* frame = dynamic_cast<eng::PositionFrame*>(*it)) {
                frame->setPosition(position);
                break;
            }
        }
    }
}

// The index is an ordinal, not a frame number: with position frames at 0, 15 and 40, index 1
// changes the one at 15. It applies in each timeline separately, and an index without a matching
// frame changes nothing.
void ZyActionTimeline::setKeyframePosition(int index, const eng::Vec2& position) {
    forEachPositionFrame(m_timelines, [&](eng::Timeline*, eng::PositionFrame* frame, int i) {
        if (i == index) frame->setPosition(position);
    });
}

// Reading ---------------------------------------------------------------------------------------

ZyActionTimeline* ZyActionTimeline::createActionTimeline(const element& content) {
    element animation;
    if (!find(content, "Animation", animation) || !animation.is_object()) return nullptr;
    const int64_t duration = getInt(animation, "Duration", 0);
    // A missing or non-numeric duration reads as 0 and is rejected here too. This also leaves only
    // the upper bound to clamp when narrowing to int.
    if (duration < 1) return nullptr;
    ZyActionTimeline* action = create();
    action->setDuration(int(std::min<int64_t>(duration, INT32_MAX)));
    action->setTimeSpeed(float(getNumber(animation, "Speed", 1.0)));

    array list;
    if (getArray(content, "AnimationList", list)) {
        for (element entry : list) {
            action->addAnimationInfo(eng::AnimationInfo{
                getString(entry, "Name"), getInt32(entry, "StartIndex", 0), getInt32(entry, "EndIndex", 0)});
        }
    }
    array timelines;
    if (getArray(animation, "Timelines", timelines)) {
        for (element json : timelines) {
            // Only an entry that is not an object gives null. A timeline with an unknown property
            // is still added, without frames.
            if (eng::Timeline* timeline = readTimeline(json)) action->addTimeline(timeline);
        }
    }
    return action;
}

eng::Timeline* ZyActionTimeline::readTimeline(const element& json) {
    if (!json.is_object()) return nullptr;
    eng::Timeline* timeline = eng::Timeline::create();
    timeline->setActionTag(getInt32(json, "ActionTag", 0));
    const std::string property = getString(json, "Property");
    using Reader = eng::TimelineFrame* (*)(const element&);
    // Stays null for a property not listed below, which skips the frame loop.
    Reader reader = nullptr;
    if (property == "VisibleForFrame")
        reader = &readVisibleFrame;
    else if (property == "Position")
        reader = &readPositionFrame;
    else if (property == "Scale")
        reader = &readScaleFrame;
    else if (property == "RotationSkew")
        reader = &readRotationSkewFrame;
    else if (property == "CColor")
        reader = &readColorFrame;
    else if (property == "FrameEvent")
        reader = &readEventFrame;
    else if (property == "FileData")
        reader = &readTextureFrame;
    else if (property == "Alpha")
        reader = &readAlphaFrame;
    else if (property == "AnchorPoint")
        reader = &readAnchorPointFrame;
    else if (property == "ZOrder")
        reader = &readZOrderFrame;
    else if (property == "ActionValue")
        reader = &readInnerActionFrame;

    array frames;
    if (reader && getArray(json, "Frames", frames)) {
        for (element frameJson : frames) {
            if (!frameJson.is_object()) continue;
            eng::TimelineFrame* frame = reader(frameJson);
            if (!frame) continue;
            // Index, tween and easing are common to all frame types, so they are set here and the
            // readers handle only their own value. A frame without a "Tween" key is tweened.
            frame->setFrameIndex(getInt32(frameJson, "FrameIndex", 0));
            frame->setTween(getBool(frameJson, "Tween", true));
            readFrameEasingData(frame, frameJson);
            timeline->addFrame(frame);
        }
    }
    return timeline;
}

void ZyActionTimeline::readFrameEasingData(eng::TimelineFrame* frame, const element& json) {
    element easingData;
    if (!find(json, "EasingData", easingData)) return;
    const int64_t type = getInt(easingData, "Type", 0);
    // The range check must precede the cast, as the number comes from the file. Types outside the
    // enum become Linear, including the custom type, which then goes on to load its points below.
    if (type >= 0 && type <= int64_t(eng::EasingType::BounceInOut)) {
        frame->setEasing(static_cast<eng::EasingType>(type));
    } else {
        frame->setEasing(eng::EasingType::Linear);
    }
    if (type != kCustomEasing) return;
    array points;
    // Editors have put the points on the frame and inside the easing object.
    if (!getArray(json, "Points", points) && !getArray(easingData, "Points", points)) return;
    std::vector<float> values;
    for (element point : points) {
        // Points are flattened to x, y pairs: (0.2, 0.1) and (0.8, 0.9) become 0.2, 0.1, 0.8, 0.9.
        // A missing coordinate is stored as 0 so that later pairs stay aligned.
        values.push_back(float(getNumber(point, "X", 0)));
        values.push_back(float(getNumber(point, "Y", 0)));
    }
    frame->setEasingPoints(std::move(values));
}

eng::TimelineFrame* ZyActionTimeline::readVisibleFrame(const element& json) {
    auto* frame = eng::VisibleFrame::create();
    frame->setVisible(getBool(json, "Value", true));
    return frame;
}

eng::TimelineFrame* ZyActionTimeline::readPositionFrame(const element& json) {
    auto* frame = eng::PositionFrame::create();
    // Coordinates are cut to two decimals toward zero: 12.349 becomes 12.34 and -3.458 becomes
    // -3.45.
    frame->setPosition({getTruncated(json, "X", 0), getTruncated(json, "Y", 0)});
    return frame;
}

eng::TimelineFrame* ZyActionTimeline::readScaleFrame(const element& json) {
    auto* frame = eng::ScaleFrame::create();
    // An axis absent from the file reads as 0, not 1, so a scale frame has to state both axes.
    frame->setScale(getTruncated(json, "X", 0), getTruncated(json, "Y", 0));
    return frame;
}

eng::TimelineFrame* ZyActionTimeline::readRotationSkewFrame(const element& json) {
    auto* frame = eng::RotationSkewFrame::create();
    frame->setSkew(getTruncated(json, "X", 0), getTruncated(json, "Y", 0));
    return frame;
}

eng::TimelineFrame* ZyActionTimeline::readColorFrame(const element& json) {
    auto* frame = eng::ColorFrame::create();
    // A missing colour object gives white, and a missing channel gives 255.
    frame->setColor(getColor(json, "Color"));
    return frame;
}

eng::TimelineFrame* ZyActionTimeline::readTextureFrame(const element& json) {
    auto* frame = eng::TextureFrame::create();
    element file;
    if (find(json, "TextureFile", file)) {
        // A "Normal" file is resolved to a full path through the file search; any other type
        // passes its "Plist" string on unresolved. Without a "TextureFile" the frame keeps its
        // initial texture name.
        if (getString(file, "Type") == "Normal") {
            frame->setTextureName(eng::Files::getInstance().fullPathForFilename(getString(file, "Path")));
        } else {
            frame->setTextureName(getString(file, "Plist"));
        }
    }
    return frame;
}

eng::TimelineFrame* ZyActionTimeline::readEventFrame(const element& json) {
    auto* frame = eng::EventFrame::create();
    frame->setEvent(getString(json, "Value"));
    return frame;
}

eng::TimelineFrame* ZyActionTimeline::readAlphaFrame(const element& json) {
    auto* frame = eng::AlphaFrame::create();
    // Keeps the low eight bits rather than clamping, unlike the colour channels: 300 becomes 44
    // and -1 becomes 255.
    frame->setAlpha(static_cast<uint8_t>(getInt(json, "Value", 255) & 0xff));
    return frame;
}

eng::TimelineFrame* ZyActionTimeline::readAnchorPointFrame(const element& json) {
    auto* frame = eng::AnchorPointFrame::create();
    frame->setAnchorPoint({getTruncated(json, "X", 0), getTruncated(json, "Y", 0)});
    return frame;
}

eng::TimelineFrame* ZyActionTimeline::readZOrderFrame(const element& json) {
    auto* frame = eng::ZOrderFrame::create();
    frame->setZOrder(getInt32(json, "Value", 0));
    return frame;
}

eng::TimelineFrame* ZyActionTimeline::readInnerActionFrame(const element& json) {
    auto* frame = ZyInnerActionFrame::create();
    const std::string type = getString(json, "InnerActionType");
    if (type == "LoopAction") {
        frame->setInnerActionType(eng::InnerActionType::LoopAction);
    } else if (type == "NoLoopAction") {
        frame->setInnerActionType(eng::InnerActionType::NoLoopAction);
    } else {
        // An unknown or missing type shows a single paused frame, frame 0 unless the file names
        // another.
        frame->setInnerActionType(eng::InnerActionType::SingleFrame);
    }
    frame->setSingleFrameIndex(getInt32(json, "SingleFrameIndex", 0));
    // The key must keep this exact spelling to match files that use it; otherwise the lookup falls
    // back to kAllAnimation, which ZyInnerActionFrame takes as the nested animation's full length.
    frame->setAnimationName(getString(json, "CurrentAniamtionName", eng::InnerActionFrame::kAllAnimation));
    return frame;
}
