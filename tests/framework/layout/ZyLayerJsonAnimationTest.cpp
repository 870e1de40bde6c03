/*
 * Checks how a layout loaded from JSON plays its timeline. The layout keeps one prototype
 * timeline, and a play call makes a separate clone of it that runs as an action on the layout. The
 * tests therefore step the harness's frame loop and compare node positions, scales and skews with
 * values worked out from the key frames. The fixture writes an inner and an outer file, then loads
 * the outer one and keeps pointers to its nodes. Nested layouts, relative plays, key frame edits
 * and layouts with nothing to play are covered as well.
 */
#include "LayoutFixture.h"

#include "engine/actions/ActionManager.h"
#include "framework/layout/ZyActionTimeline.h"
#include "framework/layout/ZyLayerJson2x.h"
#include "framework/nodes/ZySprite.h"

namespace {

using eng::Vec2;
using layouttest::layoutFile;
using layouttest::LayoutTest;

// Builds the JSON of one position key frame. Frames between two tweened keys are interpolated
// evenly: pos(0, 0, 0) and pos(30, 300, 0) put the node at x = 150 on frame 15. That is 10 units a
// frame, and the positions expected below count on it.
std::string pos(int frame, int x, int y, bool tween = true) {
    return R"({"FrameIndex":)" + std::to_string(frame) + R"(,"Tween":)" + (tween ? "true" : "false") +
           R"(,"EasingData":{"Type":0},"X":)" + std::to_string(x) + R"(,"Y":)" + std::to_string(y) + "}";
}

/// "a" (tag 1) moves right over frames 0-30 ("moveA"); "b" (tag 2) moves up over 40-60
/// ("moveB") and grows from frame 0 to 50; "inner" (tag 3) is a nested layout whose own node
/// "spinner" shares tag 1 and has its own animation "spin", started at outer frame 5.
class ZyLayerJsonAnimationTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // The spinner turns from 0 to 200 over 20 frames, 10 a frame, so its skew tells how many
        // frames an inner play has run: 110 means 11. The root has a Position and Tag of its own
        // so that a test can see whether they survive nesting.
        write(
            "inner.json",
            layoutFile(
                R"({"ctype":"SingleNodeObjectData","Name":"innerRoot","Position":{"X":1,"Y":2},"Tag":44,
                "Children":[{"ctype":"SpriteObjectData","Name":"spinner","ActionTag":1}]})",
                R"({"Duration":20,"Speed":1.0,"Timelines":[{"ActionTag":1,"Property":"RotationSkew","Frames":[
                {"FrameIndex":0,"X":0,"Y":0},{"FrameIndex":20,"X":200,"Y":200}]}]})",
                R"([{"Name":"spin","StartIndex":0,"EndIndex":20}])"));
        // moveA covers both of a's keys; moveB covers b's position keys and the event at 45. b's
        // scale keys lie at 0 and 50, so moveB contains just the second, which is what tells
        // filtering by timeline from filtering by frame. Scale grows by 2 over 50 frames and is
        // 2.6 at frame 40. Changing a key here changes the numbers the tests expect.
        write(
            "outer.json",
            layoutFile(
                R"({"ctype":"SingleNodeObjectData","Name":"outerRoot","Children":[
                {"ctype":"SpriteObjectData","Name":"a","ActionTag":1},
                {"ctype":"SpriteObjectData","Name":"b","ActionTag":2},
                {"ctype":"ProjectNodeObjectData","Name":"inner","ActionTag":3,"Position":{"X":50,"Y":60},
                 "FileData":{"Path":"inner.json"}}]})",
                R"({"Duration":60,"Speed":1.0,"Timelines":[
                {"ActionTag":1,"Property":"Position","Frames":[)" +
                    pos(0, 0, 0) + "," + pos(30, 300, 0) + R"(]},
                {"ActionTag":2,"Property":"Position","Frames":[)" +
                    pos(40, 0, 0) + "," + pos(60, 0, 300) + R"(]},
                {"ActionTag":2,"Property":"Scale","Frames":[{"FrameIndex":0,"X":1,"Y":1},{"FrameIndex":50,"X":3,"Y":3}]},
                {"ActionTag":2,"Property":"FrameEvent","Frames":[{"FrameIndex":45,"Value":"bHalf"}]},
                {"ActionTag":2,"Property":"Unknown","Frames":[{"FrameIndex":1}]},
                {"ActionTag":3,"Property":"ActionValue","Frames":[{"FrameIndex":5,"InnerActionType":"NoLoopAction",
                  "CurrentAniamtionName":"spin"}]}]})",
                R"([{"Name":"moveA","StartIndex":0,"EndIndex":30},{"Name":"moveB","StartIndex":40,"EndIndex":60},
                {"Name":"mid","StartIndex":10,"EndIndex":40}])"));
        m_layout = load("outer.json");
        ASSERT_NE(m_layout, nullptr);
        m_a = m_layout->getSubNode("a");
        m_b = m_layout->getSubNode("b");
        m_inner = m_layout->getSubLayerJson("inner");
        ASSERT_NE(m_a, nullptr);
        ASSERT_NE(m_b, nullptr);
        ASSERT_NE(m_inner, nullptr);
    }

    // Counts the timeline actions on this one node. Plays of a nested layout run on the nested
    // node and have to be counted there.
    size_t runningClones(eng::Node* node) const {
        return eng::Node::getActionManager().getNumberOfRunningActionsByTag(node,
                                                                            ZyActionTimeline::kActionTag);
    }

    ZyLayerJson* m_layout = nullptr;
    eng::Node* m_a = nullptr;
    eng::Node* m_b = nullptr;
    ZyLayerJson* m_inner = nullptr;
};

TEST_F(ZyLayerJsonAnimationTest, PrototypeShowsFrameZeroAndIsNeverRun) {
    ZyActionTimeline* prototype = m_layout->getActionTimeline();
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->getTag(), ZyActionTimeline::kActionTag);
    EXPECT_EQ(prototype->getDuration(), 60);
    EXPECT_EQ(prototype->getTimelines().size(), 6u); // the unknown property's timeline stays, empty
    EXPECT_EQ(m_a->getPosition(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(m_b->getScaleX(), 1.f);
    EXPECT_EQ(runningClones(m_layout), 0u);
    // If the prototype were running, 30 steps would carry a to x = 300.
    m_harness.stepFrames(30);
    EXPECT_EQ(m_a->getPosition(), (Vec2{0, 0}));
}

// The first flag of a play call stops the plays already running on the layout, the second makes
// the new play loop.
TEST_F(ZyLayerJsonAnimationTest, TwoPlaysRunSideBySideUnlessTheSecondStopsOthers) {
    ZyActionTimeline* first = m_layout->playAnimationOnly("moveA", false, false, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    m_harness.stepFrames(15);
    ZyActionTimeline* second = m_layout->playAnimationOnly("moveB", false, false, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(runningClones(m_layout), 2u);
    m_harness.stepFrames(15);
    // moveA has had 15 + 15 = 30 steps and stands on its last key. moveB began at frame 40 and has
    // had 15, so b is 15/20 of the way up: 300 * 0.75 = 225.
    EXPECT_NEAR(m_a->getPositionX(), 300.f, 0.01f); // the first went on to its end
    EXPECT_NEAR(m_b->getPositionY(), 225.f, 0.01f); // frame 55 of 40-60

    // Replaying moveA starts over from frame 0, so ten steps give 300 * 10 / 30 = 100. The earlier
    // moveB had 5 frames left and ends during these steps, which leaves this play as the one to be
    // stopped.
    ZyActionTimeline* again = m_layout->playAnimationOnly("moveA", false, false, nullptr, nullptr);
    ASSERT_NE(again, nullptr);
    m_harness.stepFrames(10);
    const float aAtStop = m_a->getPositionX();
    EXPECT_NEAR(aAtStop, 100.f, 0.01f);
    // Stopping a play does not reset its nodes, so a keeps the 100 it had reached. moveB has no
    // key for a and does not move it either.
    m_layout->playAnimationOnly("moveB", true, false, nullptr, nullptr);
    EXPECT_EQ(runningClones(m_layout), 1u);
    m_harness.stepFrames(10);
    EXPECT_FLOAT_EQ(m_a->getPositionX(), aAtStop); // stopped where it was
}

// Compares three ways of playing moveB, frames 40-60. Mode 0 keeps the whole timeline, so a shows
// its last key, 300. In mode 1 a's timeline has no key in the range and drops out, while b's scale
// keeps both keys and gives 2.6. Mode 2 also drops keys outside the range, so the scale is left
// with the key at 50 and shows 3.
TEST_F(ZyLayerJsonAnimationTest, OnlyAndFramesOnlyLeaveWhatTheRangeDoesNotAnimate) {
    struct Case {
        const char* what;
        int mode; // 0 whole clone, 1 timelines in range, 2 frames in range
        float aX;
        float bScale;
    };
    const Case cases[] = {
        {"whole timeline", 0, 300.f, 1.f + 2.f * 40.f / 50.f},
        {"timelines only", 1, 0.f, 1.f + 2.f * 40.f / 50.f},
        {"frames only", 2, 0.f, 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share their nodes, so these go back to frame 0 first. Otherwise a would still
        // stand at 300 from the first case when the second expects 0.
        m_layout->getActionTimeline()->gotoFrame(m_layout, 0);
        ZyActionTimeline* play = nullptr;
        if (c.mode == 0) play = m_layout->playAnimation("moveB", true, false, nullptr, nullptr);
        if (c.mode == 1) play = m_layout->playAnimationOnly("moveB", true, false, nullptr, nullptr);
        if (c.mode == 2) play = m_layout->playAnimationFramesOnly("moveB", true, false, nullptr, nullptr);
        ASSERT_NE(play, nullptr);
        // No frame is stepped before these checks: the play call itself puts the nodes on the
        // first frame of the range.
        EXPECT_EQ(play->getCurrentFrame(), 40);
        EXPECT_NEAR(m_a->getPositionX(), c.aX, 0.01f);
        EXPECT_NEAR(m_b->getScaleX(), c.bScale, 0.01f);
    }
    // The plays worked on clones: the prototype still has all of its timelines and frames.
    EXPECT_EQ(m_layout->getActionTimeline()->getTimelines().size(), 6u);
    EXPECT_EQ(m_layout->getActionTimeline()->getTimelinesByTag(1)[0]->getFrames().size(), 2u);
}

TEST_F(ZyLayerJsonAnimationTest, PlayOnceIsRemovedAfterItsRangeAndALoopNeverIs) {
    int ends = 0;
    ZyActionTimeline* once =
        m_layout->playAnimationOnly("moveA", false, false, nullptr, [&](ZyActionTimeline* clone) {
            EXPECT_EQ(clone->getTarget(), m_layout);
            EXPECT_FALSE(clone->isPlaying()); // not started yet
            // This handler is called long after the callback that installs it has returned. Its
            // reference reaches the test's own counter, which outlives the play.
            clone->setLastFrameCallFunc([&] { ++ends; });
        });
    ASSERT_NE(once, nullptr);
    EXPECT_TRUE(once->isPlaying());
    ZyActionTimeline* loop = m_layout->playAnimationOnly("moveB", false, true, nullptr, nullptr);
    ASSERT_NE(loop, nullptr);
    // moveA spans 30 frames. After 29 steps it still runs, and two more take it past its end,
    // where it is removed and its handler has been called once.
    m_harness.stepFrames(29);
    EXPECT_EQ(runningClones(m_layout), 2u);
    m_harness.stepFrames(2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(runningClones(m_layout), 1u);
    EXPECT_EQ(m_layout->getActionByTag(ZyActionTimeline::kActionTag), loop);
    m_harness.stepFrames(200);
    EXPECT_EQ(runningClones(m_layout), 1u);
    EXPECT_FALSE(loop->isDone());
    m_layout->stopAllAnimation();
    EXPECT_EQ(runningClones(m_layout), 0u);
}

TEST_F(ZyLayerJsonAnimationTest, DurationsPlayAllAndUnknownNames) {
    // 60 frames last one second at speed 1, so a duration is the frame count divided by 60 and by
    // the speed: mid spans 40 - 10 = 30 frames, 0.5 s, or 0.25 s at speed 2. An unknown name gives
    // 0.
    EXPECT_FLOAT_EQ(m_layout->getAnimationDuration("mid"), 0.5f);
    EXPECT_FLOAT_EQ(m_layout->getAnimationDuration("moveA"), 0.5f);
    EXPECT_FLOAT_EQ(m_layout->getAnimationDuration(""), 1.f);
    EXPECT_FLOAT_EQ(m_layout->getAnimationDuration("nope"), 0.f);
    // The duration follows the prototype's speed. It goes back to 1 afterwards because the steps
    // counted below assume one timeline frame per step.
    m_layout->getActionTimeline()->setTimeSpeed(2.f);
    EXPECT_FLOAT_EQ(m_layout->getAnimationDuration("mid"), 0.25f);
    m_layout->getActionTimeline()->setTimeSpeed(1.f);

    bool called = false;
    ZyActionTimeline* all =
        m_layout->playAnimation("", false, false, nullptr, [&](ZyActionTimeline*) { called = true; });
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(called); // playing everything takes no callback
    EXPECT_EQ(all->getStartFrame(), 0);
    EXPECT_EQ(all->getEndFrame(), 60);
    m_harness.stepFrames(61);
    EXPECT_NEAR(m_a->getPositionX(), 300.f, 0.01f);
    EXPECT_NEAR(m_b->getPositionY(), 300.f, 0.01f);

    // An unknown name still yields a clone, so a pointer that is not null does not prove that
    // something plays.
    ZyActionTimeline* none = m_layout->playAnimation("nope", false, false, nullptr, nullptr);
    ASSERT_NE(none, nullptr); // a clone that plays nothing, gone on the next frame
    EXPECT_FALSE(none->isPlaying());
    m_harness.stepFrames(1);
    EXPECT_EQ(runningClones(m_layout), 0u);
}

TEST_F(ZyLayerJsonAnimationTest, NestedLayoutsKeepTheirOwnNodesAndPlayInnerActions) {
    EXPECT_EQ(m_inner->getSubNodeCount(), 1);
    EXPECT_EQ(m_layout->getSubNode("spinner"), nullptr); // its own registry
    ASSERT_NE(m_inner->getActionTimeline(), nullptr);
    EXPECT_NE(m_inner->getActionTimeline(), m_layout->getActionTimeline());
    // The outer file's keys override the inner root's.
    EXPECT_EQ(m_inner->getPosition(), (Vec2{50, 60}));
    EXPECT_EQ(m_inner->getTag(), -1);
    EXPECT_EQ(m_inner->getName(), "inner");
    EXPECT_EQ(m_inner->getAnimationActionTag(), 3);

    eng::Node* spinner = m_inner->getSubNode("spinner");
    ASSERT_NE(spinner, nullptr);
    // No timeline produces this position, so a write by the outer timeline would show. Were tags
    // looked up across layouts, the spinner would follow a to (150, 0) after 15 steps.
    spinner->setPosition(7, 7);
    m_layout->playAllAnimation(false, false, nullptr, nullptr);
    m_harness.stepFrames(15);
    EXPECT_EQ(spinner->getPosition(), (Vec2{7, 7})); // the outer tag-1 timeline drives only "a"
    EXPECT_NEAR(m_a->getPositionX(), 150.f, 0.01f);
    // The inner "spin" started when the outer play reached frame 5 and, run on a node the action
    // manager comes to later, took its first step in that same frame: 11 frames in.
    EXPECT_EQ(runningClones(m_inner), 1u);
    EXPECT_NEAR(spinner->getRotationSkewX(), 110.f, 0.01f);
    // Ten more steps make 21 frames, past the 20 of "spin", so the skew rests on its last key and
    // the play is gone.
    m_harness.stepFrames(10);
    EXPECT_NEAR(spinner->getRotationSkewX(), 200.f, 0.01f);
    EXPECT_EQ(runningClones(m_inner), 0u);
}

TEST_F(ZyLayerJsonAnimationTest, RelativePlaysAndEventsThroughTheCreatedCallback) {
    ZySprite* target = ZySprite::create();
    m_scene->addChild(target);
    // A relative play adds the movement to where the target stands: (100, 50) plus the (300, 0) of
    // moveA ends at (400, 50).
    target->setPosition(100, 50);
    // Both plays append to this vector. The event sits at frame 45, outside moveA, so the single
    // entry expected at the end comes from moveB.
    std::vector<std::string> events;
    ZyActionTimeline* play =
        m_layout->playAnimationRelative(target, "moveA", true, false, [&](ZyActionTimeline* c) {
            c->setFrameEventCallFunc([&](eng::EventFrame* f) { events.push_back(f->getEvent()); });
        });
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getAnimationTarget(), target);
    // What frames 0-30 touch: a's move, b's growth, the nested play at 5 and the empty timeline.
    EXPECT_EQ(play->getTimelines().size(), 4u);
    m_harness.stepFrames(30); // the play is over and gone after this
    EXPECT_NEAR(target->getPositionX(), 400.f, 0.01f);
    EXPECT_NEAR(target->getPositionY(), 50.f, 0.01f);
    EXPECT_EQ(m_a->getPosition(), (Vec2{0, 0}));

    ZyActionTimeline* withEvents =
        m_layout->playAnimation("moveB", false, false, nullptr, [&](ZyActionTimeline* c) {
            c->setFrameEventCallFunc([&](eng::EventFrame* f) { events.push_back(f->getEvent()); });
        });
    ASSERT_NE(withEvents, nullptr);
    m_harness.stepFrames(21);
    EXPECT_EQ(events, (std::vector<std::string>{"bHalf"}));
    EXPECT_EQ(m_layout->playAnimationRelative(nullptr, "moveA", false, false, nullptr), nullptr);
}

TEST_F(ZyLayerJsonAnimationTest, LayoutsWithoutATimelinePlayNothing) {
    const char* animations[] = {
        "", R"({"Duration":0,"Timelines":[{"ActionTag":1,"Property":"Position","Frames":[]}]})"};
    int n = 0;
    for (const char* animation : animations) {
        const std::string file = "still" + std::to_string(n++) + ".json";
        write(
            file,
            layoutFile(
                R"({"ctype":"SingleNodeObjectData","Children":[{"ctype":"SpriteObjectData","Name":"a","ActionTag":1}]})",
                animation, R"([{"Name":"x","StartIndex":0,"EndIndex":10}])"));
        ZyLayerJson* still = load(file);
        ASSERT_NE(still, nullptr);
        EXPECT_EQ(still->getActionTimeline(), nullptr);
        // Without a prototype these calls return null even for a name the file lists, and the
        // duration is 0 although "x" spans 10 frames.
        EXPECT_EQ(still->playAnimation("x", true, false, nullptr, nullptr), nullptr);
        EXPECT_EQ(still->playAllAnimation(true, true, nullptr, nullptr), nullptr);
        EXPECT_EQ(still->playAnimationOnly("x", true, false, nullptr, nullptr), nullptr);
        EXPECT_EQ(still->playAnimationFramesOnly("x", true, false, nullptr, nullptr), nullptr);
        EXPECT_EQ(still->playAnimationRelative(still->getSubNode("a"), "x", true, false, nullptr), nullptr);
        EXPECT_FLOAT_EQ(still->getAnimationDuration("x"), 0.f);
        EXPECT_EQ(runningClones(still), 0u);
    }
}

} // namespace

namespace {

TEST_F(ZyLayerJsonAnimationTest, PositionKeyFrameEdits) {
    // Reads the position keys of the first timeline with this tag, which for a and b is the
    // Position one; b has Scale and FrameEvent timelines under the same tag. The tag must have at
    // least one timeline.
    auto positionsOf = [](ZyActionTimeline* timeline, int tag) {
        std::vector<Vec2> out;
        for (eng::TimelineFrame* f : timeline->getTimelinesByTag(tag)[0]->getFrames()) {
            if (auto* p = dynamic_cast<eng::PositionFrame*>(f)) out.push_back(p->getPosition());
        }
        return out;
    };
    ZyActionTimeline* edited = m_layout->getActionTimeline()->clone();
    edited->gotoFrame(m_layout, 0); // bound to the layout's nodes
    // The edits build on one another. This offset shifts both nodes' keys, taking b's (0, 300) to
    // (10, 301); the named one then moves b alone, to (10, 306).
    edited->setPositionFrameOffset(Vec2{10, 1});
    EXPECT_EQ(positionsOf(edited, 1), (std::vector<Vec2>{{10, 1}, {310, 1}}));
    EXPECT_EQ(positionsOf(edited, 2), (std::vector<Vec2>{{10, 1}, {10, 301}}));
    edited->setPositionFrameOffset("b", Vec2{0, 5});
    EXPECT_EQ(positionsOf(edited, 1), (std::vector<Vec2>{{10, 1}, {310, 1}}));
    EXPECT_EQ(positionsOf(edited, 2), (std::vector<Vec2>{{10, 6}, {10, 306}}));
    edited->setKeyframePosition(1, Vec2{7, 7});
    EXPECT_EQ(positionsOf(edited, 1)[1], (Vec2{7, 7}));
    edited->setLastKeyframePosition(Vec2{8, 8});
    EXPECT_EQ(positionsOf(edited, 2)[1], (Vec2{8, 8}));
    m_a->setPosition(42, 43);
    // Given no position, this takes the one the node has now: a was just moved to (42, 43), and
    // that becomes its first key.
    edited->setFirstKeyframePosition();
    EXPECT_EQ(positionsOf(edited, 1)[0], (Vec2{42, 43}));
    // None of this reached the prototype.
    EXPECT_EQ(positionsOf(m_layout->getActionTimeline(), 1), (std::vector<Vec2>{{0, 0}, {300, 0}}));
}

TEST_F(ZyLayerJsonAnimationTest, InnerActionKindsAndTheOuterLengthLimit) {
    struct Case {
        const char* what;
        const char* type;
        const char* name;
        int outerDuration;
        int frames;
        float skewAfter;
        size_t innerPlaysAfter;
    };
    // At 10 a frame, the loop's last visible frame 14 gives 140, the end of "spin" gives 200 and
    // SingleFrameIndex 10 gives 100. Of the three, the loop is the one still running after its
    // steps.
    const Case cases[] = {
        // 20 inner frames after outer frame 0 would outlast a 15-frame outer timeline: it loops 0-15
        // (a loop's end frame gives way to its start within the same step, so 14 is the last seen).
        {"loop, cut to the outer length", "LoopAction", "-- ALL --", 15, 40, 140.f, 1},
        {"once, a named range", "NoLoopAction", "spin", 60, 25, 200.f, 0},
        {"single frame", "SingleFrame", "spin", 60, 3, 100.f, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "outerInner" + std::to_string(n++) + ".json";
        write(file,
              layoutFile(
                  R"({"ctype":"SingleNodeObjectData","Children":[
                {"ctype":"ProjectNodeObjectData","Name":"inner","ActionTag":3,"FileData":{"Path":"inner.json"}}]})",
                  R"({"Duration":)" + std::to_string(c.outerDuration) +
                      R"(,"Timelines":[{"ActionTag":3,"Property":"ActionValue","Frames":[{"FrameIndex":0,
                   "InnerActionType":")" +
                      c.type + R"(","SingleFrameIndex":10,"CurrentAniamtionName":")" + c.name + R"("}]}]})"));
        ZyLayerJson* outer = load(file);
        ASSERT_NE(outer, nullptr);
        ZyLayerJson* inner = outer->getSubLayerJson("inner");
        ASSERT_NE(inner, nullptr);
        eng::Node* spinner = inner->getSubNode("spinner");
        ASSERT_NE(spinner, nullptr);
        // Showing frame 0 of the prototype at load time did not start the nested play.
        EXPECT_EQ(runningClones(inner), 0u);
        ASSERT_NE(outer->playAllAnimation(false, false, nullptr, nullptr), nullptr);
        // A loop falls back to its start, so the skew after the last step says little. The highest
        // value shows how far the inner play got.
        float highest = 0.f;
        for (int i = 0; i < c.frames; ++i) {
            m_harness.stepFrames(1);
            highest = std::max(highest, spinner->getRotationSkewX());
        }
        EXPECT_NEAR(highest, c.skewAfter, 0.01f);
        EXPECT_EQ(runningClones(inner), c.innerPlaysAfter);
        outer->removeFromParent();
    }
}

} // namespace
