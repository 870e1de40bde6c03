/*
 * Plays short timeline actions on a scene and checks the nodes after a known number of frames.
 * Each test builds timelines from key frames, gives them the tag that a node carries as its user
 * value, runs the action on the scene and only then starts playback with gotoFrameAndPlay or play.
 * After that frames(n) or longFrame moves time on, and node properties, the current frame and
 * callback counts are read. Key positions are small whole numbers, so expected values can be
 * worked out by hand.
 */
#include "ActionFixture.h"

#include "engine/actions/Timeline.h"

#include <cmath>

namespace {

using actiontest::ActionTest;
using eng::Vec2;

/// Timelines stepped by the real frame loop; the frame interval equals the fixture's frame time
/// (0.25 s) so every loop frame is exactly one timeline frame.
class TimelineActionTest : public ActionTest {
protected:
    // The duration counts timeline frames, not seconds: makeAction(4) lasts four steps of 0.25 s,
    // one second in all at normal speed.
    eng::TimelineAction* makeAction(int duration) {
        eng::TimelineAction* action = eng::TimelineAction::create();
        action->setDuration(duration);
        action->setFrameInterval(0.25f);
        return action;
    }

    static eng::PositionFrame* positionAt(int index, Vec2 position, bool tween = true) {
        eng::PositionFrame* frame = eng::PositionFrame::create();
        frame->setFrameIndex(index);
        frame->setPosition(position);
        frame->setTween(tween);
        return frame;
    }

    /// A position timeline from (0, 0) at frame 0 to (100, 0) at frame 4 for nodes tagged `tag`.
    static eng::Timeline* moveTimeline(int tag, eng::TimelineFrame* first) {
        // The caller builds the frame at 0 because its tween flag and easing shape the whole move;
        // the end frame at 4 is fixed. With linear easing, x at frame n is 25 * n.
        eng::Timeline* timeline = eng::Timeline::create();
        timeline->setActionTag(tag);
        timeline->addFrame(first);
        timeline->addFrame(positionAt(4, {100, 0}));
        return timeline;
    }
};

TEST_F(TimelineActionTest, TweensFollowTheEasingOfTheStartingFrame) {
    struct Case {
        const char* what;
        eng::EasingType easing;
        std::vector<float> points;
        bool tween;
        float xAtFrame2;
    };
    // Halfway, quad in gives 0.5 * 0.5 = 0.25 and quad out 1 - 0.25 = 0.75, hence 25 and 75. Four
    // floats are the two inner control points of a curve from (0, 0) to (1, 1); eight floats spell
    // out all four points. Inner points on the diagonal make the curve the same as linear.
    const Case cases[] = {
        {"linear", eng::EasingType::Linear, {}, true, 50.f},
        {"quad in", eng::EasingType::QuadIn, {}, true, 25.f},
        {"quad out", eng::EasingType::QuadOut, {}, true, 75.f},
        {"straight Bezier points", eng::EasingType::Linear, {0.f, 0.f, 1.f, 1.f}, true, 50.f},
        {"whole-point Bezier ease in",
         eng::EasingType::Linear,
         {0.f, 0.f, 1.f, 0.f, 1.f, 0.f, 1.f, 1.f},
         true,
         0.f},
        {"no tween holds the value", eng::EasingType::Linear, {}, false, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Node* node = addNode();
        node->setUserValue(7);
        eng::PositionFrame* first = positionAt(0, {0, 0}, c.tween);
        first->setEasing(c.easing);
        if (!c.points.empty()) first->setEasingPoints(c.points);
        eng::TimelineAction* action = makeAction(4);
        action->addTimeline(moveTimeline(7, first));
        m_scene->runAction(action);
        action->gotoFrameAndPlay(0, false);
        frames(2);
        EXPECT_EQ(action->getCurrentFrame(), 2);
        // The eight-float curve is checked against a bound instead of an exact x. Time 0.5 falls
        // at curve parameter 0.21, where the progress is 0.21 cubed, about 0.01, so x is near 1.
        if (c.points.size() == 8) {
            // Both control points at (1, 0): the curve stays low for most of the way.
            EXPECT_LT(node->getPositionX(), 15.f);
        } else {
            EXPECT_NEAR(node->getPositionX(), c.xAtFrame2, 0.01f);
        }
        frames(2);
        EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
        // The next case reuses tag 7, so the old action and node go before a new pair is added.
        m_scene->stopAction(action);
        node->removeFromParent();
    }
}

// Two nodes must stay put for different reasons: one has no user value, the other has 4 while the
// timeline asks for 3. Their non-zero start positions make an unwanted move to (0, 0) or (100, 0)
// visible.
TEST_F(TimelineActionTest, BindsDescendantsByTagAndLeavesUntaggedNodesAlone) {
    eng::Node* outer = addNode();
    eng::Node* inner = eng::Node::create();
    inner->setUserValue(3);
    outer->addChild(inner);
    eng::Node* untagged = addNode();
    untagged->setPosition(5, 5);
    eng::Node* otherTag = addNode();
    otherTag->setUserValue(4);
    otherTag->setPosition(6, 6);

    eng::TimelineAction* action = makeAction(4);
    action->addTimeline(moveTimeline(3, positionAt(0, {0, 0})));
    m_scene->runAction(action);
    action->gotoFrameAndPlay(0, false);
    frames(4);
    EXPECT_EQ(inner->getPosition(), (Vec2{100, 0}));
    EXPECT_EQ(untagged->getPosition(), (Vec2{5, 5}));
    EXPECT_EQ(otherTag->getPosition(), (Vec2{6, 6}));
    EXPECT_EQ(action->getTimelinesByTag(3).size(), 1u);
    EXPECT_TRUE(action->getTimelinesByTag(99).empty());
}

TEST_F(TimelineActionTest, PlayOnceStopsAtTheEndAndLoopsComeRound) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        eng::Node* node = addNode();
        node->setUserValue(1);
        eng::TimelineAction* action = makeAction(8);
        action->addTimeline(moveTimeline(1, positionAt(0, {0, 0})));
        // The clip ends at 4 although the action lasts 8, so stopping or wrapping at 4 shows that
        // play() keeps to the clip's range.
        action->addAnimationInfo({"go", 0, 4});
        int ends = 0;
        action->setLastFrameCallFunc([&] { ++ends; });
        m_scene->runAction(action);
        ASSERT_TRUE(action->play("go", loop));
        EXPECT_FALSE(action->play("nothing", loop));
        frames(4);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(action->isPlaying(), loop);
        frames(2);
        if (loop) {
            // Six steps in a loop of four leave 6 - 4 = 2, so the end frame and the start frame
            // share one step.
            EXPECT_EQ(action->getCurrentFrame(), 2);
            EXPECT_NEAR(node->getPositionX(), 50.f, 0.01f);
            frames(2);
            EXPECT_EQ(ends, 2);
        } else {
            EXPECT_EQ(action->getCurrentFrame(), 4);
            EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
            EXPECT_EQ(ends, 1);
        }
        m_scene->stopAction(action);
        node->removeFromParent();
    }
}

// A layout's speed of 77777777771 once made a frame number no int can hold.
TEST_F(TimelineActionTest, AHugeOrEndlessTimeSpeedRunsToTheEndOnceNotPastIt) {
    // The first two speeds cover more frames in one step than an int can count and have to stop at
    // the clip's end. The last moves so little that three steps still leave it on frame 0.
    for (float speed : {7.7777777e10f, INFINITY, 1e-30f}) {
        SCOPED_TRACE(speed);
        eng::Node* node = addNode();
        node->setUserValue(1);
        eng::TimelineAction* action = makeAction(8);
        action->setTimeSpeed(speed);
        action->addTimeline(moveTimeline(1, positionAt(0, {0, 0})));
        action->addAnimationInfo({"go", 0, 4});
        int ends = 0;
        action->setLastFrameCallFunc([&] { ++ends; });
        m_scene->runAction(action);
        ASSERT_TRUE(action->play("go", false));
        frames(3);
        if (speed > 1.f) {
            EXPECT_EQ(ends, 1);
            EXPECT_EQ(action->getCurrentFrame(), 4);
            EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
        } else {
            EXPECT_EQ(ends, 0);
            EXPECT_EQ(action->getCurrentFrame(), 0);
        }
        m_scene->stopAction(action);
        node->removeFromParent();
    }
}

TEST_F(TimelineActionTest, ValueFramesAndEventsApplyWhenEntered) {
    eng::Node* node = addNode();
    node->setUserValue(2);
    eng::Node* sibling = addNode();
    eng::TimelineAction* action = makeAction(6);

    // Makes one timeline per property, each with tag 2, so five timelines drive the same node side
    // by side.
    auto timelineOf = [&](std::initializer_list<eng::TimelineFrame*> frames) {
        eng::Timeline* timeline = eng::Timeline::create();
        timeline->setActionTag(2);
        for (eng::TimelineFrame* f : frames)
            timeline->addFrame(f);
        action->addTimeline(timeline);
    };
    auto at = [](eng::TimelineFrame* f, int index) {
        f->setFrameIndex(index);
        return f;
    };
    auto* hide = eng::VisibleFrame::create();
    hide->setVisible(false);
    auto* show = eng::VisibleFrame::create();
    timelineOf({at(show, 0), at(hide, 3)});
    auto* opaque = eng::AlphaFrame::create();
    auto* faded = eng::AlphaFrame::create();
    faded->setAlpha(55);
    timelineOf({at(opaque, 0), at(faded, 2)});
    auto* white = eng::ColorFrame::create();
    auto* red = eng::ColorFrame::create();
    red->setColor({255, 0, 0});
    timelineOf({at(white, 0), at(red, 2)});
    auto* front = eng::ZOrderFrame::create();
    front->setZOrder(50);
    timelineOf({at(front, 1)});
    auto* ping = eng::EventFrame::create();
    ping->setEvent("ping");
    auto* pong = eng::EventFrame::create();
    pong->setEvent("pong");
    timelineOf({at(ping, 1), at(pong, 5)});

    std::vector<std::string> events;
    action->setFrameEventCallFunc([&](eng::EventFrame* f) { events.push_back(f->getEvent()); });
    m_scene->runAction(action);
    action->gotoFrameAndPlay(0, false);
    frames(1);
    EXPECT_EQ(node->getOpacity(), 155); // halfway from 255 to 55
    // Green and blue go from 255 to 0 between frames 0 and 2; half is 127.5, which rounds to 128.
    EXPECT_EQ(node->getColor(), (eng::RgbColor{255, 128, 128}));
    EXPECT_EQ(node->getLocalZOrder(), 50);
    EXPECT_TRUE(node->isVisible());
    frames(2);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 55);
    frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"ping", "pong"}));
    EXPECT_EQ(sibling->getOpacity(), 255);
}

TEST_F(TimelineActionTest, ClonesAreIndependentAndALongFrameSkipsNoEvent) {
    eng::Node* node = addNode();
    node->setUserValue(1);
    eng::TimelineAction* prototype = makeAction(8);
    // The prototype is never run, so no running action holds it; this reference keeps it alive
    // while frames pass, and the release at the end pairs with it.
    prototype->retain();
    prototype->addTimeline(moveTimeline(1, positionAt(0, {0, 0})));
    auto* event = eng::EventFrame::create();
    event->setFrameIndex(3);
    event->setEvent("mid");
    eng::Timeline* events = eng::Timeline::create();
    events->setActionTag(1);
    events->addFrame(event);
    prototype->addTimeline(events);
    prototype->addAnimationInfo({"all", 0, 8});

    eng::TimelineAction* copy = prototype->clone();
    ASSERT_EQ(copy->getTimelines().size(), 2u);
    EXPECT_NE(copy->getTimelines()[0], prototype->getTimelines()[0]);
    EXPECT_NE(copy->getTimelines()[0]->getFrames()[0], prototype->getTimelines()[0]->getFrames()[0]);
    EXPECT_TRUE(copy->isAnimationInfoExists("all"));
    copy->removeTimeline(copy->getTimelines()[0]);
    EXPECT_EQ(prototype->getTimelines().size(), 2u);

    int seen = 0;
    copy->setFrameEventCallFunc([&](eng::EventFrame*) { ++seen; });
    m_scene->runAction(copy);
    copy->play("all", false);
    // 1.5 s / 0.25 s = 6, so one step jumps from 0 to 6 across the event at 3, which must still be
    // reported, and only once.
    longFrame(1.5f); // six frames at once
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(copy->getCurrentFrame(), 6);
    EXPECT_EQ(node->getPosition(), (Vec2{0, 0})); // the copy has no position timeline left
    prototype->release();
}

} // namespace
