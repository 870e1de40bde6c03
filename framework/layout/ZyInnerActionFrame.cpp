#include "framework/layout/ZyInnerActionFrame.h"

#include "engine/actions/Timeline.h"
#include "engine/scene/Node.h"
#include "framework/layout/ZyActionTimeline.h"
#include "framework/layout/ZyLayerJson.h"

ZyInnerActionFrame* ZyInnerActionFrame::create() {
    auto* frame = new ZyInnerActionFrame();
    frame->autorelease();
    return frame;
}

ZyInnerActionFrame::~ZyInnerActionFrame() = default;

ZyInnerActionFrame* ZyInnerActionFrame::clone() const {
    ZyInnerActionFrame* frame = create();
    copyInnerTo(frame);
    return frame;
}

void ZyInnerActionFrame::onEnter(eng::TimelineFrame*, int currentFrameIndex) {
    auto* nested = dynamic_cast<ZyLayerJson*>(getNode());
    if (!nested || currentFrameIndex != m_frameIndex) return;
    // Only a playing outer timeline starts nested plays: showing a frame (the prototype's frame 0
    // when the layout is read) must not set the nested layout going behind the game's back.
    const eng::TimelineAction* outer = m_timeline ? m_timeline->getTimelineAction() : nullptr;
    if (!outer || !outer->isPlaying()) return;
    ZyActionTimeline* prototype = nested->getActionTimeline();
    if (!prototype) return;

    // An outer loop comes back to this frame: the play it started last time makes way.
    if (m_lastPlay) {
        if (m_lastPlay->getTarget()) nested->stopAction(m_lastPlay);
        m_lastPlay = nullptr;
    }
    ZyActionTimeline* play = prototype->clone();
    play->setTag(ZyActionTimeline::kActionTag);
    nested->runAction(play);
    m_lastPlay = play;

    if (m_innerActionType == eng::InnerActionType::SingleFrame) {
        play->gotoFrameAndPause(m_singleFrameIndex);
        return;
    }
    int start = m_startFrameIndex;
    int end = m_endFrameIndex;
    if (m_enterWithName) {
        if (m_animationName == kAllAnimation) {
            start = 0;
            end = play->getDuration();
        } else if (const eng::AnimationInfo* info = play->getAnimationInfo(m_animationName)) {
            start = info->startIndex;
            end = info->endIndex;
        }
    }
    {
        const int room = outer->getDuration() - m_frameIndex - end + start;
        if (room < 0) end += room;
    }
    play->gotoFrameAndPlay(start, std::max(start, end),
                           m_innerActionType == eng::InnerActionType::LoopAction);
}
