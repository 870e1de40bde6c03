#pragma once

#include "engine/actions/TimelineFrames.h"
#include "engine/base/Retained.h"

class ZyActionTimeline;

/// A key frame on a nested layout that starts the nested layout's own animation when the outer
/// timeline reaches it: a clone of the nested prototype, looping, once, or one frame shown paused.
/// The inner play is cut so that it does not outlast the outer timeline. Only a playing outer
/// timeline starts it (showing a frame does not), and entering the frame again (an outer loop)
/// first stops the play it started last time. Main thread only.
class ZyInnerActionFrame final : public eng::InnerActionFrame {
public:
    [[nodiscard]] static ZyInnerActionFrame* create();
    ~ZyInnerActionFrame() override;
    [[nodiscard]] ZyInnerActionFrame* clone() const override;
    void onEnter(eng::TimelineFrame* next, int currentFrameIndex) override;

private:
    ZyInnerActionFrame() = default;
    eng::Retained<ZyActionTimeline> m_lastPlay;
};
