#include "framework/nodes/ZyTouchTracker.h"
#include "framework/nodes/ZyBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::Vec2;

TEST(ZyTouchTrackerTest, ClickSlopEdgesAndAClickNeverComesBack) {
    struct Case {
        Vec2 to;
        bool multiTouchUsed;
        bool click;
    };
    const Case cases[] = {
        {{14.9f, 0.f}, false, true},  {{15.f, 0.f}, false, false}, {{0.f, -14.9f}, false, true},
        {{0.f, -15.f}, false, false}, {{0.f, 0.f}, true, false},   {{-14.9f, 14.9f}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y << " multi " << c.multiTouchUsed);
        ZyTouchTracker tracker;
        tracker.begin({100.f, 100.f}, {10.f, 10.f}, 0);
        tracker.updateClick(Vec2{100.f, 100.f} + c.to, c.multiTouchUsed);
        EXPECT_EQ(tracker.isClick(), c.click);
        // Back at the start, a touch that left the slop stays a drag.
        tracker.updateClick({100.f, 100.f}, false);
        EXPECT_EQ(tracker.isClick(), c.click);
    }
}

TEST(ZyTouchTrackerTest, EventDisplacementsAndTheLargestOneSoFar) {
    ZyTouchTracker tracker;
    tracker.begin({100.f, 200.f}, {0.f, 0.f}, 1000);

    ZyTouchEvent first;
    tracker.fill(first, {130.f, 190.f}, {15.f, -5.f}, 1016);
    tracker.stepTo({130.f, 190.f}, {15.f, -5.f});
    EXPECT_EQ(first.point, Vec2(15.f, -5.f));
    EXPECT_EQ(first.offsetFromStart, Vec2(15.f, -5.f));
    EXPECT_EQ(first.movedFromStart, Vec2(30.f, -10.f));
    EXPECT_EQ(first.movedSinceLast, Vec2(30.f, -10.f));
    EXPECT_EQ(first.maxMoved, Vec2(30.f, 10.f));
    EXPECT_EQ(first.elapsedMs, 16);

    // Coming back shrinks the displacement but not the largest one.
    ZyTouchEvent second;
    tracker.fill(second, {105.f, 201.f}, {2.5f, 0.5f}, 1032);
    EXPECT_EQ(second.movedFromStart, Vec2(5.f, 1.f));
    EXPECT_EQ(second.movedSinceLast, Vec2(-25.f, 11.f));
    EXPECT_EQ(second.maxMoved, Vec2(30.f, 10.f));
    EXPECT_EQ(second.elapsedMs, 32);
}

TEST(ZyTouchTrackerTest, ATurnIsWhereTheDirectionChangedPastTheThreshold) {
    ZyTouchTracker tracker;
    tracker.begin({0.f, 0.f}, {0.f, 0.f}, 0);
    auto step = [&](Vec2 world) {
        tracker.updateDirection(world);
        tracker.stepTo(world, world);
    };
    step({50.f, 0.f}); // first move sets the direction: no turn
    EXPECT_EQ(tracker.getTurnWorld(), Vec2(0.f, 0.f));
    step({100.f, 0.f}); // same direction
    EXPECT_EQ(tracker.getTurnWorld(), Vec2(0.f, 0.f));
    step({80.f, 0.f}); // back by exactly the threshold: not a change
    EXPECT_EQ(tracker.getTurnWorld(), Vec2(0.f, 0.f));
    step({50.f, 0.f}); // back by more: turned where the finger was
    EXPECT_EQ(tracker.getTurnWorld(), Vec2(80.f, 0.f));

    ZyTouchEvent event;
    tracker.fill(event, {40.f, 0.f}, {40.f, 0.f}, 0);
    EXPECT_EQ(event.movedSinceTurn, Vec2(-40.f, 0.f));
}

TEST(ZyTouchTrackerTest, PinchStepsScaleByDistanceAndTurnByAngle) {
    ZyTouchTracker tracker;
    tracker.begin({0.f, 0.f}, {0.f, 0.f}, 0);

    // The first step only measures.
    ZyTouchTracker::PinchStep step = tracker.pinch({100.f, 0.f}, 800.f, true);
    EXPECT_FALSE(step.active);

    // Fingers 100 points further apart over an 800-point width: 1 + 2 * 100 / 800.
    step = tracker.pinch({200.f, 0.f}, 800.f, true);
    ASSERT_TRUE(step.active);
    EXPECT_DOUBLE_EQ(step.scaleFactor, 1.25);
    EXPECT_FALSE(step.rotateBy.has_value()); // the angle is 0 at 3 o'clock: nothing to compare

    step = tracker.pinch({0.f, 200.f}, 800.f, true);
    EXPECT_DOUBLE_EQ(step.scaleFactor, 1.0);
    EXPECT_FALSE(step.rotateBy.has_value());
    step = tracker.pinch({-100.f, 100.f}, 800.f, true);
    ASSERT_TRUE(step.rotateBy.has_value());
    EXPECT_NEAR(*step.rotateBy, 45.0, 1e-3); // 90° then 135°: an eighth turn counter-clockwise
    step = tracker.pinch({-100.f, -100.f}, 800.f, true);
    ASSERT_TRUE(step.rotateBy.has_value());
    EXPECT_NEAR(*step.rotateBy, 90.0, 1e-3); // on to 225°

    // Fingers on one spot keep the last angle; without rotation the angle is not followed.
    step = tracker.pinch({0.f, 0.f}, 800.f, true);
    EXPECT_FALSE(step.rotateBy.has_value());
    step = tracker.pinch({0.f, -200.f}, 800.f, false);
    EXPECT_FALSE(step.rotateBy.has_value());

    tracker.resetPinch();
    EXPECT_FALSE(tracker.pinch({0.f, 100.f}, 800.f, true).active);
}

} // namespace
