/*
 * Drives interactive nodes through simulated touches and checks which callbacks come, in what
 * order, and how position, scale, rotation, look and listeners change. The fixture starts a fresh
 * scene through the harness, and a test puts boxes into it, attaches callbacks, sends touch downs,
 * moves and lifts, and compares the recorded names or the node's state. The touch id held in
 * ZyBase::globalMovingTouchId is static and so shared between tests, which is why setup resets it
 * to -1. Table-driven tests build a new node per case and remove it at the end, so that nodes from
 * earlier cases do not overlap the next one. The last test needs no scene: it fills touch events
 * by hand and checks their drag tests.
 */
#include "LogCapture.h"
#include "TestHarness.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Scheduler.h"
#include "engine/events/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/nodes/ZyBase.h"
#include "framework/nodes/ZyLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Rect;
using eng::Vec2;

/// Records the callbacks of one object in the order they come, as "able,will,moving,...".
struct Recorder {
    std::vector<std::string> events;
    std::vector<ZyTouchEvent> moves; // copies of the moving events

    // The callbacks keep this recorder's address, so it has to stay alive and in place for as long
    // as the node can still receive touches. Touch-able, ended and cancelled are installed in any
    // case; the flags add the callbacks that make the node clickable or movable. A test may
    // replace one of them afterwards, but then has to push the event name itself.
    void attach(ZyBase& base, bool click, bool move, bool doubleClick = false) {
        base.setOnTouchAble([this](eng::Node*, ZyTouchEvent*) {
            events.push_back("able");
            return true;
        });
        if (click) base.setOnClick([this](eng::Node*, ZyTouchEvent*) { events.push_back("click"); });
        if (doubleClick)
            base.setOnDoubleClick([this](eng::Node*, ZyTouchEvent*) { events.push_back("dbl"); });
        if (move) {
            base.setOnWillMoveTo([this](eng::Node*, ZyTouchEvent*) {
                events.push_back("will");
                return true;
            });
            // The name goes into events and the copy into moves at the same index order, so
            // moves[n] belongs to the n-th "moving". Copying by value lets a test compare an early
            // event after later moves have been sent.
            base.setOnMoving([this](eng::Node*, ZyTouchEvent* e) {
                events.push_back("moving");
                moves.push_back(*e);
            });
            base.setOnMoveEnded([this](eng::Node*, ZyTouchEvent*) { events.push_back("moveEnded"); });
        }
        base.setOnTouchEnded([this](eng::Node*, ZyTouchEvent*) { events.push_back("ended"); });
        base.setOnTouchCancelled([this](eng::Node*, ZyTouchEvent*) { events.push_back("cancelled"); });
    }
    // The comma is put in front of a name once something is already there, so {"able", "click"}
    // gives "able,click" and no events give an empty string.
    [[nodiscard]] std::string joined() const {
        std::string out;
        for (const auto& e : events)
            out += (out.empty() ? "" : ",") + e;
        return out;
    }
    [[nodiscard]] int count(const std::string& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
};

class ZyBaseTest : public ::testing::Test {
protected:
    // The scene has to run before a test adds boxes, because nodes register their touch listeners
    // when they are on the running stage. The reset to -1, the value for no held finger, keeps a
    // touch left over from an earlier test from blocking this one.
    void SetUp() override {
        m_scene = m_harness.runScene();
        ZyBase::globalMovingTouchId = -1;
    }

    /// A layer without interactive children: its own rectangle is its touch area.
    ZyLayer* addBox(const Rect& rect, eng::Node* parent = nullptr) {
        ZyLayer* box = ZyLayer::create();
        box->setContentSize(rect.size);
        // The origin is in the parent's space, while the harness sends its touches in world
        // coordinates. Under a parent at (100, 0), a box at (0, 0) therefore starts at world x
        // 100.
        box->setPosition(rect.origin);
        (parent ? parent : m_scene)->addChild(box);
        // The caller gets a plain pointer without a reference of its own. A test that needs the
        // box after it has left its parent has to retain it first.
        return box;
    }

    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
};

// Click slop: under 15 points on both axes is still a click; 15 on either axis is a drag for the
// rest of the touch, even when the finger comes back.
TEST_F(ZyBaseTest, ClickSlopIsStrictlyLessThanFifteenPoints) {
    struct Case {
        Vec2 away;
        bool comeBack;
        bool clicks;
    };
    // The limit is checked per axis, not on the straight distance: (14.9, 14.9) is about 21 points
    // away and still clicks. The cases that come back show that touching 15 once is remembered,
    // while 14.9 and back stays a click.
    const Case cases[] = {
        {{14.9f, 0.f}, false, true},  {{0.f, -14.9f}, false, true}, {{14.9f, 14.9f}, false, true},
        {{14.9f, 0.f}, true, true},   {{15.f, 0.f}, false, false},  {{0.f, 15.f}, false, false},
        {{-15.f, 3.f}, false, false}, {{15.f, 0.f}, true, false},   {{0.f, -15.f}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "away " << c.away.x << "," << c.away.y << " back " << c.comeBack);
        ZyLayer* box = addBox({0, 0, 200, 200});
        Recorder rec;
        rec.attach(*box, true, false);
        const Vec2 start{100, 100};
        m_harness.touchDown(0, start);
        m_harness.touchMove(0, start + c.away);
        // The lift has to happen where the finger last was; lifting elsewhere would add a
        // displacement the case does not describe.
        const Vec2 last = c.comeBack ? start : start + c.away;
        if (c.comeBack) m_harness.touchMove(0, last);
        m_harness.touchUp(0, last);
        EXPECT_EQ(rec.count("click"), c.clicks ? 1 : 0);
        // The end is reported once whether or not the touch counted as a click.
        EXPECT_EQ(rec.count("ended"), 1);
        // The next case puts its box on the same rectangle, and the recorder this box points to
        // ends with the loop body.
        box->removeFromParent();
    }
}

// The second click within the double-click speed is only a double click; the first is a click.
TEST_F(ZyBaseTest, DoubleClickNeedsTheCallbackAndAGapOfAtMostTheSpeed) {
    struct Case {
        int gapMs;
        bool withDoubleClick;
        const char* expected;
    };
    // 250 ms is the last gap that still makes a double click and 251 ms the first that does not.
    // Without a double-click callback, a 100 ms gap simply gives two clicks.
    const Case cases[] = {
        {250, true, "click,dbl"},    {251, true, "click,click"},   {0, true, "click,dbl"},
        {100, false, "click,click"}, {1000, false, "click,click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gapMs << " ms, double-click callback " << c.withDoubleClick);
        ZyLayer* box = addBox({0, 0, 100, 100});
        Recorder rec;
        box->setOnClick([&](eng::Node*, ZyTouchEvent*) { rec.events.push_back("click"); });
        if (c.withDoubleClick)
            box->setOnDoubleClick([&](eng::Node*, ZyTouchEvent*) { rec.events.push_back("dbl"); });
        m_harness.touchDown(0, {50, 50});
        m_harness.touchUp(0, {50, 50});
        // The clock is advanced between the first lift and the second press, so the gap is exact
        // and does not depend on how fast the test runs.
        m_harness.clock().advance(c.gapMs / 1000.0);
        m_harness.touchDown(0, {50, 50});
        m_harness.touchUp(0, {50, 50});
        // The first tap reports its click at once instead of waiting for a possible second one, so
        // a handler for single clicks also runs at the start of a double click.
        EXPECT_EQ(rec.joined(), c.expected);
        box->removeFromParent();
    }
}

// Which callbacks one touch gives, in order: a click and a move-ended never come together.
TEST_F(ZyBaseTest, CallbackOrderAndClickMoveEndedExclusivity) {
    struct Case {
        const char* name;
        bool click, move;
        std::vector<Vec2> path; // after the touch at (50, 50)
        const char* expected;
    };
    // (55, 52) is 5 and 2 points from the start: the draggable moves, yet the touch still ends as
    // a click. (70, 50) is 20 points away, so the end becomes a move-ended, or neither of the two
    // on a pure button. A tap on a node that can only be dragged gives a move-ended without a
    // single moving.
    const Case cases[] = {
        {"tap on a button", true, false, {}, "able,click,ended"},
        {"tap on a draggable", false, true, {}, "able,moveEnded,ended"},
        {"tap on both", true, true, {}, "able,click,ended"},
        {"small wiggle on both", true, true, {{55, 52}}, "able,will,moving,click,ended"},
        {"drag on both",
         true,
         true,
         {{70, 50}, {90, 50}, {110, 50}},
         "able,will,moving,will,moving,will,moving,moveEnded,ended"},
        {"drag on a button", true, false, {{70, 50}, {90, 50}}, "able,ended"},
        {"drag on a draggable", false, true, {{50, 80}}, "able,will,moving,moveEnded,ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZyLayer* box = addBox({0, 0, 100, 100});
        Recorder rec;
        rec.attach(*box, c.click, c.move);
        // No capability is set directly here; both follow from which callbacks the recorder
        // attached.
        EXPECT_EQ(box->isClickAble(), c.click);
        EXPECT_EQ(box->isMoveAble(), c.move);
        m_harness.touchDown(0, {50, 50});
        Vec2 last{50, 50};
        for (Vec2 p : c.path) {
            m_harness.stepFrames(1);
            m_harness.touchMove(0, p);
            last = p;
        }
        m_harness.touchUp(0, last);
        EXPECT_EQ(rec.joined(), c.expected);
        // The lift has to free the shared id and the node's own touching state, or later touches
        // would find the finger still taken.
        EXPECT_EQ(ZyBase::globalMovingTouchId, -1);
        EXPECT_FALSE(box->isTouching());
        box->removeFromParent();
    }
}

// A refused step leaves the node where it was but still moves the previous point on.
TEST_F(ZyBaseTest, WillMoveToRefusingAStep) {
    struct Case {
        bool relative;
        std::vector<float> expectedX;
    };
    // The finger goes 50, 60, 70, 80 and the step to 70 is refused. A relative move adds only the
    // last step, 10 + (80 - 70) = 20, so the refused step is lost. A move from the start uses the
    // whole way, 0 + (80 - 50) = 30, so it catches up.
    const Case cases[] = {{true, {10, 10, 20}}, {false, {10, 10, 30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative ? "relative" : "from the start");
        ZyLayer* box = addBox({0, 0, 100, 100});
        box->setRelativeMove(c.relative);
        int calls = 0;
        // The counter is raised before the comparison, so the first call sees 1 and only the
        // second call refuses.
        box->setOnWillMoveTo([&](eng::Node*, ZyTouchEvent*) { return ++calls != 2; });
        m_harness.touchDown(0, {50, 50});
        const float fingerX[] = {60, 70, 80};
        for (size_t i = 0; i < 3; ++i) {
            m_harness.touchMove(0, {fingerX[i], 50});
            EXPECT_FLOAT_EQ(box->getPositionX(), c.expectedX[i]) << "step " << i;
            EXPECT_FLOAT_EQ(box->getPositionY(), 0.f);
        }
        m_harness.touchUp(0, {80, 50});
        box->removeFromParent();
    }
}

// The proposed position is in `point`; the callback may change it before it is applied.
TEST_F(ZyBaseTest, WillMoveToMayChangeTheProposedPosition) {
    ZyLayer* box = addBox({10, 10, 100, 100});
    std::vector<Vec2> proposed;
    box->setOnWillMoveTo([&](eng::Node*, ZyTouchEvent* e) {
        proposed.push_back(e->point);
        // The finger went 30 right and 10 up from (50, 50), so the proposal for the box at (10,
        // 10) is (40, 20). Changing y here makes the node land on (40, 500), while x is applied as
        // proposed.
        e->point.y = 500.f; // snap to a rail
        return true;
    });
    m_harness.touchDown(0, {50, 50});
    m_harness.touchMove(0, {80, 60});
    // Stops the test if the count is wrong, since the next line reads the first element.
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], (Vec2{40, 20}));
    EXPECT_EQ(box->getPosition(), (Vec2{40, 500}));
    m_harness.touchUp(0, {80, 60});
}

// A movable rectangle limits the node's position, not the finger. The moving callback reads the
// position after clamping and is still called for steps that leave the node at its limit.
TEST_F(ZyBaseTest, MoveAbleRectangleClampsTheDrag) {
    ZyLayer* box = addBox({100, 150, 100, 100});
    // Position x may run from 100 to 100 and y from 100 to 300. The zero width pins the box
    // sideways, which turns it into a vertical slider.
    box->setMoveAbleRect({100, 100, 0, 200});
    std::vector<Vec2> seen;
    box->setOnMoving([&](eng::Node* n, ZyTouchEvent*) { seen.push_back(n->getPosition()); });
    m_harness.touchDown(0, {150, 200});
    // From y 150 with the finger at 200: +60 gives 210, +440 is clamped to 300, -480 is clamped to
    // 100, -720 stays at 100, and +130 gives 230. The overshoot is dropped at each step, so the
    // box follows as soon as the finger turns back.
    const Vec2 path[] = {{180, 260}, {400, 700}, {-300, 220}, {0, -500}, {10, -370}};
    for (Vec2 p : path)
        m_harness.touchMove(0, p);
    m_harness.touchUp(0, {10, -370});
    // The checks below read elements 1, 3 and 4, so a missing moving call has to stop the test
    // here.
    ASSERT_EQ(seen.size(), 5u);
    for (Vec2 p : seen) {
        EXPECT_FLOAT_EQ(p.x, 100.f);
        EXPECT_GE(p.y, 100.f);
        EXPECT_LE(p.y, 300.f);
    }
    EXPECT_FLOAT_EQ(seen[1].y, 300.f);
    EXPECT_FLOAT_EQ(seen[3].y, 100.f);
    EXPECT_FLOAT_EQ(seen[4].y, 230.f); // relative: the clamped steps are not owed back
}

// Switching an axis off removes its part of the displacement from both the node's position and the
// event's point. With both axes off the moving callback is still called, but the point then holds
// the finger instead of a proposed position.
TEST_F(ZyBaseTest, PerAxisMoves) {
    struct Case {
        bool horizontal, vertical;
        Vec2 expected;
        Vec2 expectedPoint; // the event's point for the last move
    };
    const Case cases[] = {
        {true, true, {30, 40}, {30, 40}},
        {true, false, {30, 0}, {30, 0}},
        {false, true, {0, 40}, {0, 40}},
        {false, false, {0, 0}, {80, 90}}, // nothing moves; the point is the finger in parent space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << c.vertical);
        ZyLayer* box = addBox({0, 0, 100, 100});
        box->setHorizontalMove(c.horizontal);
        box->setVerticalMove(c.vertical);
        Vec2 point;
        box->setOnMoving([&](eng::Node*, ZyTouchEvent* e) { point = e->point; });
        m_harness.touchDown(0, {50, 50});
        // The finger moves by (30, 40). With only horizontal moves allowed, the box goes to (30,
        // 0).
        m_harness.touchMove(0, {80, 90});
        EXPECT_EQ(box->getPosition(), c.expected);
        EXPECT_EQ(point, c.expectedPoint);
        m_harness.touchUp(0, {80, 90});
        box->removeFromParent();
    }
}

// The event's vectors: start offsets, the largest displacement, per-event and since-turn deltas,
// elapsed time from the engine clock.
TEST_F(ZyBaseTest, EventVectorsFollowTheFinger) {
    // With a parent away from the origin, a mix-up between world and parent coordinates shows up
    // as an error of 100 in x.
    eng::Node* holder = eng::Node::create();
    holder->setPosition(100, 0); // the parent space differs from the world by (100, 0)
    m_scene->addChild(holder);
    ZyLayer* box = addBox({0, 0, 300, 300}, holder);
    Recorder rec;
    rec.attach(*box, false, true);
    m_harness.touchDown(0, {150, 150});
    // Time passes only between the press and the first move, which is why the first event has to
    // report exactly 40 ms.
    m_harness.clock().advance(0.040);
    m_harness.touchMove(0, {200, 150}); // right
    m_harness.touchMove(0, {250, 140}); // right
    m_harness.touchMove(0, {200, 120}); // turns left: from the next event on, measured from (250, 140)
    m_harness.touchMove(0, {190, 120});
    m_harness.touchUp(0, {190, 120});
    // The events are read by index below, so all four moves have to be there.
    ASSERT_EQ(rec.moves.size(), 4u);
    const ZyTouchEvent& first = rec.moves[0];
    EXPECT_EQ(first.offsetFromStart, (Vec2{50, 0}));
    EXPECT_EQ(first.movedFromStart, (Vec2{50, 0}));
    EXPECT_EQ(first.movedSinceLast, (Vec2{50, 0}));
    EXPECT_EQ(first.elapsedMs, 40);
    const ZyTouchEvent& turning = rec.moves[2];
    EXPECT_EQ(turning.movedFromStart, (Vec2{50, -30}));
    // The largest displacement is kept per axis and without sign: x reached 100 at the second move
    // and y reached 30 at the third. The two need not come from the same moment, and the way back
    // does not reduce them.
    EXPECT_EQ(turning.maxMoved, (Vec2{100, 30}));
    EXPECT_EQ(turning.movedSinceLast, (Vec2{-50, -20}));
    // The event that turns still measures from the start, (200, 120) - (150, 150) = (50, -30). The
    // new origin, the last point before the turn, counts only from the following event.
    EXPECT_EQ(turning.movedSinceTurn, (Vec2{50, -30}));
    EXPECT_EQ(turning.point, (Vec2{50, -30})); // the proposed position of the box in holder space
    const ZyTouchEvent& last = rec.moves[3];
    // (190, 120) - (250, 140) = (-60, -20).
    EXPECT_EQ(last.movedSinceTurn, (Vec2{-60, -20}));
    EXPECT_EQ(last.maxMoved, (Vec2{100, 30}));
    // The whole way of the finger, (190, 120) - (150, 150), added to the box's start at (0, 0) in
    // the holder.
    EXPECT_EQ(box->getPosition(), (Vec2{40, -30}));
}

// While one finger holds a node, a second finger on another node is refused if that second node
// allows only one node at a time. Without the flag both nodes run their full touch side by side.
TEST_F(ZyBaseTest, TouchOneNodeOnceBlocksASecondFinger) {
    for (bool oneOnce : {true, false}) {
        SCOPED_TRACE(oneOnce ? "one node once" : "any number");
        ZyLayer* a = addBox({0, 0, 100, 100});
        ZyLayer* b = addBox({200, 0, 100, 100});
        Recorder ra, rb;
        ra.attach(*a, true, false);
        rb.attach(*b, true, false);
        // The flag is set on the node pressed second, since that is the one whose reaction to an
        // already held finger is tested.
        b->setTouchOneNodeOnce(oneOnce);
        m_harness.touchDown(0, {50, 50});
        EXPECT_EQ(ZyBase::globalMovingTouchId, 0);
        m_harness.touchDown(1, {250, 50});
        m_harness.touchUp(1, {250, 50});
        m_harness.touchUp(0, {50, 50});
        EXPECT_EQ(ra.joined(), "able,click,ended");
        // A refused touch does not even reach the touch-able callback, so nothing at all is
        // recorded for it.
        EXPECT_EQ(rb.joined(), oneOnce ? "" : "able,click,ended");
        EXPECT_EQ(ZyBase::globalMovingTouchId, -1);
        a->removeFromParent();
        b->removeFromParent();
    }
}

// The first two-finger move only stores the distance; scaling starts with the second. Scale stays
// between 0.5 and 2 in size, and a touch that became a two-finger gesture no longer counts as a
// click.
TEST_F(ZyBaseTest, ZoomScalesByFingerDistanceAndNeverClicks) {
    ZyLayer* box = addBox({0, 0, 400, 400});
    int clicks = 0;
    box->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
    box->setZoomAble(true, false);
    EXPECT_TRUE(box->isClickAble());
    ASSERT_NE(box->getMultiTouchListener(), nullptr);

    m_harness.touchDown(0, {100, 100});
    m_harness.touchDown(1, {200, 100});
    EXPECT_TRUE(box->isMultiTouchActive());
    // The distance of 150 measured here is the base for the next step; the 100 from the press is
    // not used.
    m_harness.touchMove(1, {250, 100}); // measures only
    EXPECT_FLOAT_EQ(box->getScale(), 1.f);
    m_harness.touchMove(1, {300, 100});
    // The distance grows from 150 to 200, so the factor is 1 + 2 * 50 / 768, about 1.13.
    const float expected = 1.f + 2.f * 50.f / 768.f;
    EXPECT_NEAR(box->getScaleX(), expected, 1e-5);
    EXPECT_NEAR(box->getScaleY(), expected, 1e-5);
    // The distance grows by 460, which gives a factor of about 2.2 on top of 1.13. The product of
    // roughly 2.48 is cut to 2.
    m_harness.touchMove(1, {760, 100}); // × 2.2 would pass the maximum
    EXPECT_FLOAT_EQ(box->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(box->getScaleY(), 2.f);
    m_harness.touchUp(1, {760, 100});
    EXPECT_FALSE(box->isMultiTouchActive());
    m_harness.touchUp(0, {100, 100});
    // Finger 0 went down and up on one spot, which on its own would have been a click.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ZyBase::globalMovingTouchId, -1);

    // Shrinking stops at the minimum, sign kept.
    box->setScale(-0.6f, -0.6f);
    box->setAnchorPoint({0, 0});
    box->setPosition(600, 600); // mirrored: covers (360..600, 360..600)
    m_harness.touchDown(0, {400, 400});
    m_harness.touchDown(1, {700, 400});
    m_harness.touchMove(1, {720, 400}); // measures
    // The distance falls from 320 to 160, so the factor is 1 - 320 / 768, about 0.58. That would
    // give -0.35, which is held at -0.5: the limit works on the size and the mirroring stays.
    m_harness.touchMove(1, {560, 400}); // × 0.58
    EXPECT_FLOAT_EQ(box->getScaleX(), -0.5f);
    EXPECT_FLOAT_EQ(box->getScaleY(), -0.5f);
    m_harness.touchUp(1, {560, 400});
    m_harness.touchUp(0, {400, 400});
}

// The first two-finger move yields a distance, the second a first angle, and only the third has
// two angles to compare. Finger angles grow counter-clockwise and node rotation clockwise, so 45
// degrees of turning gives 360 - 45 = 315.
TEST_F(ZyBaseTest, RotationStartsWithTheThirdTwoFingerMove) {
    ZyLayer* box = addBox({0, 0, 400, 400});
    box->setRotateAble(true, false);
    m_harness.touchDown(0, {100, 100});
    m_harness.touchDown(1, {200, 100});
    m_harness.touchMove(1, {200, 200}); // distance only
    m_harness.touchMove(1, {100, 200}); // angle 90 measured
    EXPECT_FLOAT_EQ(box->getRotation(), 0.f);
    m_harness.touchMove(1, {0, 200}); // angle 135: turned 45 degrees counter-clockwise
    EXPECT_NEAR(box->getRotation(), 315.f, 1e-3);
    // From 135 to 225 degrees is another 90 counter-clockwise, so the rotation goes from 315 to
    // 225.
    m_harness.touchMove(1, {0, 0}); // angle 225
    EXPECT_NEAR(box->getRotation(), 225.f, 1e-3);
    m_harness.touchMove(1, {100, 100}); // both fingers on one spot: no direction, no change
    EXPECT_NEAR(box->getRotation(), 225.f, 1e-3);
    m_harness.touchUp(1, {100, 100});
    m_harness.touchUp(0, {100, 100});
}

// The anchor moves to the middle between the two fingers, and the position is changed along with
// it so that the node stays where it is on screen.
TEST_F(ZyBaseTest, PivotBetweenFingersMovesTheAnchorWithoutAJump) {
    ZyLayer* box = addBox({100, 100, 200, 200});
    // The position has to refer to the anchor point here; otherwise a moved anchor would not call
    // for the new position that is checked below.
    box->setIgnoreAnchorPointForPosition(false);
    box->setAnchorPoint({0, 0});
    box->setZoomAble(true, true);
    const Vec2 cornerBefore = box->convertToWorldSpace({0, 0});
    m_harness.touchDown(0, {150, 150});
    m_harness.touchDown(1, {250, 250});
    // The middle of (150, 150) and (250, 250) is (200, 200), which is 100 of 200 points into the
    // box on both axes. With anchor (0.5, 0.5) at position (200, 200) the corner is still at (100,
    // 100).
    EXPECT_EQ(box->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(box->getPosition(), (Vec2{200, 200}));
    EXPECT_TRUE(box->convertToWorldSpace({0, 0}).fuzzyEquals(cornerBefore, 1e-3f));
    m_harness.touchUp(1, {250, 250});
    m_harness.touchUp(0, {150, 150});
}

// endThisTouch: the end arrives on the next frame, with the usual click or move-ended, and the
// rest of the finger's movement is ignored.
TEST_F(ZyBaseTest, EndThisTouchDeliversTheEndNextFrame) {
    struct Case {
        const char* name;
        bool inTouchAble;
        Vec2 firstMove;
        const char* beforeFrame;
        const char* afterFrame;
    };
    // In the second case the finger later goes on to (200, 200), but that move is ignored and does
    // not count against the click slop, so the end is still a click. Ending the touch from the
    // touch-able callback means it never began for the node, so no click and no end follow.
    const Case cases[] = {
        {"in moving after a drag", false, {80, 50}, "able,will,moving", "able,will,moving,moveEnded,ended"},
        {"in moving within the slop", false, {55, 50}, "able,will,moving", "able,will,moving,click,ended"},
        {"in touch-able", true, {80, 50}, "able", "able"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZyLayer* box = addBox({0, 0, 300, 300});
        Recorder rec;
        rec.attach(*box, true, true);
        bool ended = false;
        // Only the first call in a case asks for the end. The later touch on the same box runs
        // through the same callback and has to be left alone.
        auto endNow = [&](ZyTouchEvent* e) {
            if (ended) return;
            ended = true;
            box->endThisTouch(e->touch);
        };
        if (c.inTouchAble) {
            // Replaces the recorder's own callback, so the name has to be pushed here as well.
            box->setOnTouchAble([&](eng::Node*, ZyTouchEvent* e) {
                rec.events.push_back("able");
                endNow(e);
                return true;
            });
        } else {
            box->setOnMoving([&](eng::Node*, ZyTouchEvent* e) {
                rec.events.push_back("moving");
                endNow(e);
            });
        }
        m_harness.touchDown(0, {50, 50});
        m_harness.touchMove(0, c.firstMove);
        const Vec2 heldAt = box->getPosition();
        m_harness.touchMove(0, {200, 200}); // ignored
        EXPECT_EQ(box->getPosition(), heldAt);
        EXPECT_EQ(rec.joined(), c.beforeFrame);
        // Each case has a new box, and the number in the key starts at 1 for it again. The end is
        // a scheduled call with the box as its target, not something done inside the callback.
        EXPECT_TRUE(eng::Stage::getInstance().getScheduler().isScheduled("EndTouchId1", box));
        m_harness.stepFrames(1);
        EXPECT_EQ(rec.joined(), c.afterFrame);
        m_harness.touchMove(0, {220, 220});
        // The touch was already finished by the scheduled end; handling the lift as well would
        // report the click or the end twice.
        m_harness.touchUp(0, {220, 220}); // the real lift changes nothing
        m_harness.stepFrames(1);
        EXPECT_EQ(rec.joined(), c.afterFrame);
        EXPECT_EQ(ZyBase::globalMovingTouchId, -1);
        EXPECT_FALSE(box->isTouching());

        // The next touch is handled normally again.
        rec.events.clear();
        ended = true;
        m_harness.touchDown(0, {50, 50});
        m_harness.touchUp(0, {50, 50});
        EXPECT_EQ(rec.joined(), "able,click,ended");
        box->removeFromParent();
    }
}

// Two touches ended within one frame need different keys on the same node, so the number goes up
// with each call. Both entries run out in the same frame.
TEST_F(ZyBaseTest, EndThisTouchKeysCountUp) {
    ZyLayer* box = addBox({0, 0, 300, 300});
    box->setOnTouchAble([&](eng::Node*, ZyTouchEvent* e) {
        box->endThisTouch(e->touch);
        return true;
    });
    // Without a click or move callback the box would not be interactive and would have no touch
    // listener.
    box->setOnClick([](eng::Node*, ZyTouchEvent*) {});
    eng::Scheduler& scheduler = eng::Stage::getInstance().getScheduler();
    m_harness.touchDown(0, {50, 50});
    EXPECT_TRUE(scheduler.isScheduled("EndTouchId1", box));
    // No frame has passed yet, so the first scheduled end is still waiting when the finger presses
    // again.
    m_harness.touchUp(0, {50, 50});
    m_harness.touchDown(0, {50, 50});
    EXPECT_TRUE(scheduler.isScheduled("EndTouchId2", box));
    m_harness.stepFrames(1);
    EXPECT_FALSE(scheduler.isScheduled("EndTouchId1", box));
    EXPECT_FALSE(scheduler.isScheduled("EndTouchId2", box));
    m_harness.touchUp(0, {50, 50});
}

// Cancelling takes effect at once, inside the callback, and reports nothing: no cancelled, no
// move-ended and no ended. A game that relies on the end callback for its own cleanup does not get
// it this way.
TEST_F(ZyBaseTest, CancelThisTouchReturnsToIdleSilently) {
    ZyLayer* box = addBox({0, 0, 300, 300});
    Recorder rec;
    rec.attach(*box, true, true);
    box->setOnMoving([&](eng::Node*, ZyTouchEvent* e) {
        rec.events.push_back("moving");
        box->cancelThisTouch(e->touch);
    });
    m_harness.touchDown(0, {50, 50});
    EXPECT_EQ(box->getOpacity(), 200); // pressed
    m_harness.touchMove(0, {90, 50});
    EXPECT_EQ(box->getOpacity(), 255);
    EXPECT_FALSE(box->isTouching());
    EXPECT_EQ(ZyBase::globalMovingTouchId, -1);
    m_harness.touchMove(0, {150, 50});
    m_harness.touchUp(0, {150, 50});
    // Gives a scheduled end, such as endThisTouch would leave behind, time to show up if there
    // were one.
    m_harness.stepFrames(2);
    EXPECT_EQ(rec.joined(), "able,will,moving");
}

// A cancel from the system is followed by the usual end of the touch. The finger had not left the
// click slop, so the click handler runs even though the touch was cancelled.
TEST_F(ZyBaseTest, TouchCancelledReportsCancelThenTheEnd) {
    ZyLayer* box = addBox({0, 0, 100, 100});
    Recorder rec;
    rec.attach(*box, true, false);
    // Has to exist before the cancel, because the message is written while the cancel is handled.
    sdtest::LogCapture log;
    m_harness.touchDown(0, {50, 50});
    m_harness.touchCancel(0);
    EXPECT_EQ(rec.joined(), "able,cancelled,click,ended");
    EXPECT_TRUE(log.contains({"touch cancelled"}));
    EXPECT_EQ(ZyBase::globalMovingTouchId, -1);
}

TEST_F(ZyBaseTest, PressedLookWhileHeld) {
    ZyLayer* box = addBox({0, 0, 100, 100});
    box->setOnClick([](eng::Node*, ZyTouchEvent*) {});
    m_harness.touchDown(0, {50, 50});
    EXPECT_EQ(box->getOpacity(), 200);
    EXPECT_EQ(box->getColor(), (eng::RgbColor{166, 166, 166}));
    m_harness.touchUp(0, {50, 50});
    EXPECT_EQ(box->getOpacity(), 255);
    EXPECT_EQ(box->getColor(), eng::RgbColor::white());

    // A button loses its pressed look once the finger leaves the click slop.
    m_harness.touchDown(0, {50, 50});
    // 30 points is beyond the slop. The box has no move callback, so the touch can no longer lead
    // to anything and the look goes back before the lift.
    m_harness.touchMove(0, {80, 50});
    EXPECT_EQ(box->getOpacity(), 255);
    m_harness.touchUp(0, {80, 50});

    // The preset differs from the look a new layer starts with: opacity 180 instead of 200. It
    // applies from the next press on.
    box->defaultClickMoveEffect();
    m_harness.touchDown(0, {50, 50});
    EXPECT_EQ(box->getOpacity(), 180);
    m_harness.touchUp(0, {50, 50});

    box->noClickMoveEffect();
    m_harness.touchDown(0, {50, 50});
    EXPECT_EQ(box->getOpacity(), 255);
    EXPECT_EQ(box->getColor(), eng::RgbColor::white());
    m_harness.touchUp(0, {50, 50});
}

// Writing the value into the children as well would dim them twice while cascading is on, so it is
// passed down only where cascading is off.
TEST_F(ZyBaseTest, EffectReachesChildrenOnlyWithoutCascading) {
    ZyLayer* box = addBox({0, 0, 100, 100});
    eng::Node* plain = eng::Node::create();
    box->addChild(plain);
    box->setOpacityAndChildren(100);
    EXPECT_EQ(box->getOpacity(), 100);
    EXPECT_EQ(plain->getOpacity(), 255); // cascading shows it through the parent instead
    EXPECT_EQ(plain->getDisplayedOpacity(), 100);

    box->setCascadeOpacityEnabled(false);
    box->setCascadeColorEnabled(false);
    ZyLayer* inner = addBox({0, 0, 10, 10}, box);
    // The inner layer decides for itself whether to pass the value on. With cascading left on, the
    // grandchild would keep its own opacity of 255.
    inner->setCascadeOpacityEnabled(false);
    eng::Node* grandchild = eng::Node::create();
    inner->addChild(grandchild);
    box->setOpacityAndChildren(90);
    box->setColorAndChildren({10, 20, 30});
    EXPECT_EQ(plain->getOpacity(), 90);
    EXPECT_EQ(inner->getOpacity(), 90);
    EXPECT_EQ(grandchild->getOpacity(), 90); // through the child's own setOpacityAndChildren
    EXPECT_EQ(plain->getColor(), (eng::RgbColor{10, 20, 30}));
}

// The selected look takes the place of the normal one, so a release goes back to it rather than to
// full opacity. A tap does not change the selection, and the callback reports only the two
// explicit changes.
TEST_F(ZyBaseTest, SelectedStateShowsItsLookAndReportsIt) {
    ZyLayer* box = addBox({0, 0, 100, 100});
    std::vector<bool> reported;
    box->setOnSelected([&](eng::Node*, bool s) { reported.push_back(s); });
    box->setIsSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(box->getOpacity(), 200);
    box->setOnClick([](eng::Node*, ZyTouchEvent*) {});
    m_harness.tap({50, 50});
    EXPECT_EQ(box->getOpacity(), 200); // released back to the selected look
    box->setIsSelected(false);
    EXPECT_EQ(box->getOpacity(), 255);
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

TEST_F(ZyBaseTest, SwallowingAndPriorities) {
    struct Case {
        const char* name;
        bool frontSwallows;
        int backPriorityBeforeRegistering;
        int backPriorityAfterRegistering;
        const char* expected; // who clicked, in order
    };
    // The front box was added later, so it comes first in scene-graph order. A negative priority
    // puts the back box ahead of that order, and its own swallowing then keeps the touch from the
    // front. The last case sets the priority after the listener was registered in scene-graph
    // order, where it no longer has an effect.
    const Case cases[] = {
        {"front swallows", true, 0, 0, "front"},
        {"front lets it through", false, 0, 0, "front,back"},
        {"fixed priority first", true, -1, 0, "back"},
        {"too late for a scene-graph listener", true, 0, -1, "front"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string clicked;
        // The name is captured by value because it is a parameter that is gone once this returns;
        // the string is captured by reference so that both boxes write to the same one.
        auto note = [&](const char* who) {
            return [&clicked, who](eng::Node*, ZyTouchEvent*) {
                clicked += (clicked.empty() ? "" : ",") + std::string(who);
            };
        };
        // Built by hand instead of with addBox, because the priority has to be set before the node
        // joins the running scene and registers its listener.
        ZyLayer* back = ZyLayer::create();
        back->setContentSize({100, 100});
        back->setTouchPriority(c.backPriorityBeforeRegistering);
        back->setOnClick(note("back"));
        m_scene->addChild(back);
        if (c.backPriorityAfterRegistering != 0) back->setTouchPriority(c.backPriorityAfterRegistering);
        ZyLayer* front = addBox({0, 0, 100, 100});
        front->setOnClick(note("front"));
        front->setTouchSwallowsTouches(c.frontSwallows);
        m_harness.tap({50, 50});
        EXPECT_EQ(clicked, c.expected);
        back->removeFromParent();
        front->removeFromParent();
    }
}

// A listener that started with a fixed priority can be changed later, even to 0, and the finger it
// holds is not lost on the way. The new values cover another negative one, a positive one and the
// scene-graph order.
TEST_F(ZyBaseTest, PriorityChangedWhileHeldKeepsTheFinger) {
    for (const int newPriority : {-7, 3, 0}) {
        SCOPED_TRACE(newPriority);
        ZyLayer* box = ZyLayer::create();
        box->setContentSize({100, 100});
        // Set before the box joins the scene, so that the listener starts out with a fixed
        // priority.
        box->setTouchPriority(-2);
        Recorder rec;
        rec.attach(*box, true, true);
        m_scene->addChild(box);
        m_harness.touchDown(0, {50, 50});
        m_harness.touchMove(0, {52, 51});
        EXPECT_TRUE(box->isTouching());
        box->setTouchPriority(newPriority);
        EXPECT_EQ(box->getTouchPriority(), newPriority);
        // Sent after the priority change: both this move and the lift have to reach the node that
        // took the press.
        m_harness.touchMove(0, {80, 51});
        m_harness.touchUp(0, {80, 51});
        EXPECT_FALSE(box->isTouching()) << "the finger's end still reaches the node";
        EXPECT_EQ(ZyBase::globalMovingTouchId, -1);
        EXPECT_EQ(rec.count("ended"), 1) << rec.joined();

        // The new band holds: ahead of a scene-graph box in front when negative; after it when
        // positive, or in scene-graph order (the front box first) for 0.
        ZyLayer* front = addBox({0, 0, 100, 100});
        std::string clicked;
        front->setOnClick([&](eng::Node*, ZyTouchEvent*) { clicked += "front "; });
        box->setOnClick([&](eng::Node*, ZyTouchEvent*) { clicked += "box "; });
        // Neither box swallows, so both get the tap and the order of the names shows which one was
        // asked first.
        front->setTouchSwallowsTouches(false);
        box->setTouchSwallowsTouches(false);
        m_harness.tap({50, 50});
        EXPECT_EQ(clicked, newPriority < 0 ? "box front " : "front box ");
        box->removeFromParent();
        front->removeFromParent();
    }
}

TEST_F(ZyBaseTest, DisabledOrHiddenObjectsTakeNoTouch) {
    struct Case {
        bool enabled, visible, parentVisible, invisibleTouchAble, clicks;
    };
    // Being touchable while invisible outweighs both the node's own hidden state and a hidden
    // parent. It does not outweigh being disabled, as the last case shows.
    const Case cases[] = {
        {true, true, true, false, true},   {false, true, true, false, false},
        {true, false, true, false, false}, {true, true, false, false, false},
        {true, false, true, true, true},   {true, true, false, true, true},
        {false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.visible << c.parentVisible << c.invisibleTouchAble);
        eng::Node* parent = eng::Node::create();
        m_scene->addChild(parent);
        ZyLayer* box = addBox({0, 0, 100, 100}, parent);
        int clicks = 0;
        box->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
        box->setEnabled(c.enabled, false);
        box->setVisible(c.visible);
        parent->setVisible(c.parentVisible);
        box->setInvisibleTouchAble(c.invisibleTouchAble);
        m_harness.tap({50, 50});
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        // A touch that was refused must not leave the shared id taken either.
        EXPECT_EQ(ZyBase::globalMovingTouchId, -1);
        parent->removeFromParent();
    }
}

// The recursive call passes from one interactive node to its interactive children and stops at
// plain nodes. A layer below a plain node therefore keeps its state.
TEST_F(ZyBaseTest, SetEnabledRecursiveReachesInteractiveChildren) {
    ZyLayer* box = addBox({0, 0, 100, 100});
    ZyLayer* child = addBox({0, 0, 10, 10}, box);
    eng::Node* plain = eng::Node::create();
    box->addChild(plain);
    ZyLayer* grandchild = addBox({0, 0, 5, 5}, child);
    ZyLayer* underPlain = addBox({0, 0, 5, 5}, plain);
    box->setEnabled(false, true);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(child->isEnabled());
    EXPECT_FALSE(grandchild->isEnabled());
    EXPECT_TRUE(underPlain->isEnabled()); // only through interactive children
    // Without the recursive flag only the box itself changes, so the children disabled before stay
    // disabled.
    box->setEnabled(true, false);
    EXPECT_FALSE(child->isEnabled());
}

TEST_F(ZyBaseTest, CustomisedTouchRectangle) {
    struct Case {
        Rect rect;
        bool inNodeSpace;
        Vec2 tap;
        bool clicks;
    };
    // In node space, (0, 0, 10, 10) on a box at (100, 100) covers world 100 to 110, with (110,
    // 110) still inside. The rectangle at 300 is in world space: a tap at (320, 320) clicks
    // although it is outside the box, and one at (150, 150) misses although it is inside.
    const Case cases[] = {
        {{0, 0, 10, 10}, true, {105, 105}, true},      {{0, 0, 10, 10}, true, {150, 150}, false},
        {{0, 0, 10, 10}, true, {110, 110}, true}, // edges count as inside
        {{300, 300, 50, 50}, false, {320, 320}, true}, {{300, 300, 50, 50}, false, {150, 150}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tap.x << "," << c.tap.y);
        ZyLayer* box = addBox({100, 100, 100, 100});
        int clicks = 0;
        box->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
        box->setCustomizeTouchRect(c.rect, c.inNodeSpace);
        m_harness.tap(c.tap);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        box->cancelCustomizeTouchRect();
        clicks = 0;
        // Once the custom rectangle is dropped, the box's own area counts again and its middle
        // clicks in all five cases.
        m_harness.tap({150, 150});
        EXPECT_EQ(clicks, 1);
        box->removeFromParent();
    }
}

// Capabilities follow from the callbacks that are set: click or double click makes a node
// clickable, will-move or moving makes it movable. Clearing one callback switches the capability
// off only if its partner is empty too.
TEST_F(ZyBaseTest, CallbackSettersSwitchCapabilities) {
    ZyLayer* box = addBox({0, 0, 100, 100});
    EXPECT_FALSE(box->isClickAble());
    EXPECT_EQ(box->getSingleTouchListener(), nullptr);
    box->setOnDoubleClick([](eng::Node*, ZyTouchEvent*) {});
    EXPECT_TRUE(box->isClickAble());
    EXPECT_NE(box->getSingleTouchListener(), nullptr); // running: registered at once
    box->setOnClick(nullptr);
    EXPECT_TRUE(box->isClickAble()); // the double-click callback is still there
    box->setOnDoubleClick(nullptr);
    EXPECT_FALSE(box->isClickAble());

    box->setOnWillMoveTo([](eng::Node*, ZyTouchEvent*) { return true; });
    // Clearing a callback that was never set must not take away the ability that the will-move
    // callback gives.
    box->setOnMoving(nullptr);
    EXPECT_TRUE(box->isMoveAble());
    box->setOnWillMoveTo(nullptr);
    EXPECT_FALSE(box->isMoveAble());
}

// Leaving the stage inside the moving callback drops the listener and frees the held finger
// without reporting an end. Adding the node again registers it anew, with its callbacks kept.
TEST_F(ZyBaseTest, LeavingTheStageDropsListenersAndTheHeldFinger) {
    ZyLayer* box = addBox({0, 0, 100, 100});
    // Removing the node from its parent gives up the parent's reference; this one keeps it usable
    // for the checks that follow and is paired with the release at the end.
    box->retain();
    Recorder rec;
    rec.attach(*box, true, true);
    box->setOnMoving([&](eng::Node* n, ZyTouchEvent*) {
        rec.events.push_back("moving");
        n->removeFromParent(); // the game may remove a node from inside its own callback
    });
    m_harness.touchDown(0, {50, 50});
    m_harness.touchMove(0, {80, 50});
    EXPECT_FALSE(box->isRunning());
    EXPECT_EQ(box->getSingleTouchListener(), nullptr);
    EXPECT_EQ(ZyBase::globalMovingTouchId, -1);
    m_harness.touchMove(0, {90, 50});
    m_harness.touchUp(0, {90, 50});
    EXPECT_EQ(rec.joined(), "able,will,moving");

    m_scene->addChild(box);
    EXPECT_NE(box->getSingleTouchListener(), nullptr);
    rec.events.clear();
    EXPECT_EQ(box->getPosition(), (Vec2{30, 0})); // the step before the removal was applied
    // The box now covers 30 to 130 in x, so (50, 50) still hits it.
    m_harness.tap({50, 50});
    EXPECT_EQ(rec.joined(), "able,click,ended");
    box->removeFromParent();
    box->release();
}

TEST_F(ZyBaseTest, AutoRegisterOffKeepsListenersAway) {
    ZyLayer* box = ZyLayer::create();
    box->setContentSize({100, 100});
    ZyLayer* child = addBox({0, 0, 10, 10}, box);
    // The second argument hands the setting down to the interactive child. It has to come before
    // the box joins the scene, since that is when listeners are registered automatically.
    box->setAutoRegisterTouchEventListener(false, true);
    EXPECT_FALSE(child->getAutoRegisterTouchEventListener());
    int clicks = 0;
    box->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
    m_scene->addChild(box);
    EXPECT_EQ(box->getSingleTouchListener(), nullptr);
    m_harness.tap({5, 5}); // the touch area is the interactive child's rectangle
    EXPECT_EQ(clicks, 0);
    box->addTouchEventListener(true, false); // registering by hand still works
    m_harness.tap({5, 5});
    EXPECT_EQ(clicks, 1);
    // Inside the box's own size but outside the child's 10 by 10 rectangle, so the count stays at
    // 1.
    m_harness.tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

// A node registered by hand with a fixed priority has no scene-graph owner for the dispatcher to
// clean up after; destroying it must still take its listener and its held finger with it.
TEST_F(ZyBaseTest, DestroyedNodeLeavesNoListenerOrHeldFingerBehind) {
    eng::EventDispatcher& dispatcher = eng::Stage::getInstance().getEventDispatcher();
    // Compared as a difference, because the dispatcher may already hold listeners that have
    // nothing to do with this box.
    const size_t listenersBefore = dispatcher.getListenerCount();
    ZyLayer* box = ZyLayer::create();
    box->setContentSize({100, 100});
    box->setAutoRegisterTouchEventListener(false, false);
    box->setTouchPriority(-5);
    int clicks = 0;
    box->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });
    m_scene->addChild(box);
    box->addTouchEventListener(true, true);
    // Registering with both flags set adds two listeners, and both have to be gone once the node
    // is destroyed.
    EXPECT_EQ(dispatcher.getListenerCount(), listenersBefore + 2);
    m_harness.touchDown(0, {50, 50});
    EXPECT_EQ(ZyBase::globalMovingTouchId, 0);
    box->removeFromParent(); // auto register is off: nothing is reset on leaving
    // From here on the box pointer is no longer valid; the test looks only at the dispatcher, the
    // shared id and its own counter.
    m_harness.stepFrames(1); // the last reference goes with the frame's autorelease drain
    EXPECT_EQ(dispatcher.getListenerCount(), listenersBefore);
    EXPECT_EQ(ZyBase::globalMovingTouchId, -1);
    // The finger is still down in the harness although its node is gone, and its lift has to pass
    // without reaching anything.
    m_harness.touchUp(0, {50, 50});
    m_harness.tap({50, 50}); // nothing left to call
    EXPECT_EQ(clicks, 0);

    // Another object can be taken at once.
    ZyLayer* other = addBox({0, 0, 100, 100});
    Recorder rec;
    rec.attach(*other, true, false);
    m_harness.tap({50, 50});
    EXPECT_EQ(rec.joined(), "able,click,ended");
}

TEST_F(ZyBaseTest, InstanceKinds) {
    ZyLayer* layer = ZyLayer::create();
    EXPECT_EQ(ZyBase::nodeZyInstanceType(layer), ZyBase::kInstanceLayer);
    EXPECT_EQ(layer->getZyInstanceType(), 2);
    EXPECT_EQ(ZyBase::nodeZyInstanceType(eng::Node::create()), 0);
    EXPECT_EQ(ZyBase::nodeZyInstanceType(nullptr), 0);
    // A layer can be used both as a node and as a ZyBase, and these two pointers may hold
    // different addresses. The cast compares like with like, and nodeInstance leads back to the
    // node.
    EXPECT_EQ(ZyBase::convertToZyBase(layer), static_cast<ZyBase*>(layer));
    // A plain node has no ZyBase part, so the conversion gives null instead of a pointer that must
    // not be used.
    EXPECT_EQ(ZyBase::convertToZyBase(eng::Node::create()), nullptr);
    EXPECT_EQ(static_cast<ZyBase*>(layer)->nodeInstance(), layer);
}

// The drag tests as the game calls them: (20, 50, 2) sideways, (30, 50, 10) vertically.
TEST(ZyTouchEventTest, DragOutTests) {
    struct Case {
        Vec2 moved, max;
        float a, b, c;
        bool left, right, leftRight, up, down, upDown;
    };
    // The way along the axis divided by the way across it has to be greater than a / b, and c is
    // the distance the drag has to cover. (-10, 30) fails to the left because 10 / 30 is below 20
    // / 50, but counts as up; positive y is up. (-10, 5) would pass both tests and fails only
    // through its largest displacement of 60 on both axes.
    const Case cases[] = {
        {{-10, 0}, {10, 0}, 20, 50, 2, true, false, true, false, false, false},    // straight left
        {{10, 4}, {10, 4}, 20, 50, 2, false, true, true, false, false, false},     // 10/4 > 0.4
        {{-10, 30}, {10, 30}, 20, 50, 2, false, false, false, true, false, true},  // steep: up, not left
        {{-10, 5}, {60, 60}, 20, 50, 2, false, false, false, false, false, false}, // wandered on both axes
        {{-1, 0}, {1, 0}, 20, 50, 2, false, false, false, false, false, false},    // not far enough
        {{0, 20}, {0, 20}, 30, 50, 10, false, false, false, true, false, true},    // straight up
        {{3, -20}, {3, 20}, 30, 50, 10, false, false, false, false, true, true},   // 20/3 > 0.6
        {{40, 20}, {40, 20}, 30, 50, 10, false, true, true, false, false, false},  // 20/40 < 0.6: sideways
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moved.x << "," << c.moved.y);
        // Only the displacement from the start and the largest displacement are filled in; the
        // drag tests get by without a touch or a node.
        ZyTouchEvent e;
        e.movedFromStart = c.moved;
        e.maxMoved = c.max;
        EXPECT_EQ(e.isDragOutLeft(c.a, c.b, c.c), c.left);
        EXPECT_EQ(e.isDragOutRight(c.a, c.b, c.c), c.right);
        EXPECT_EQ(e.isDragOutLeftRight(c.a, c.b, c.c), c.leftRight);
        EXPECT_EQ(e.isDragOutUp(c.a, c.b, c.c), c.up);
        EXPECT_EQ(e.isDragOutDown(c.a, c.b, c.c), c.down);
        EXPECT_EQ(e.isDragOutUpDown(c.a, c.b, c.c), c.upDown);
        // The general test is true exactly when the sideways or the vertical one is.
        EXPECT_EQ(e.isDragOut(c.a, c.b, c.c), c.leftRight || c.upDown);
    }
}

} // namespace
