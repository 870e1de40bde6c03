/*
 * Schedules callbacks on the Stage's scheduler, lets the harness step a number of frames and
 * counts the calls. A timer is identified by a target address together with a key, and many tests
 * reuse the same two addresses. The frames are simulated steps of 1/60 s, so the expected counts
 * can be worked out exactly. The later tests cover changes made while callbacks run, pausing, and
 * work handed over from another thread.
 */
#include "TestHarness.h"

#include "engine/events/Scheduler.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace eng;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    sdtest::Harness harness;
    Scheduler& scheduler = Stage::getInstance().getScheduler();
    // The values are not used; the scheduler only needs distinct addresses to tell targets apart.
    int targetA = 0, targetB = 0; // addresses serve as targets
};

} // namespace

TEST_F(SchedulerTest, IntervalRepeatAndDelayDecideWhenAndHowOftenATimerFires) {
    // Frames last 1/60 s, so 29 of them make 0.483 s and 31 make 0.517 s, either side of the 0.5 s
    // delay. With delay 0.5 and interval 0.25 the calls are due at 0.5, 0.75, 1.0 and 1.25 s: 55
    // frames (0.917 s) see two, 200 frames see all four, the first call plus three repeats.
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        int expectedCalls;
    } cases[] = {
        {"every frame", 0.f, Scheduler::kRepeatForever, 0.f, 10, 10},
        {"every 0.1 s for 1.05 s", 0.1f, Scheduler::kRepeatForever, 0.f, 63, 10},
        {"repeat 2 means three calls", 0.f, 2, 0.f, 10, 3},
        {"once after 0.5 s: not yet", 0.f, 0, 0.5f, 29, 0},
        {"once after 0.5 s", 0.f, 0, 0.5f, 31, 1},
        {"once after 0.5 s stays once", 0.f, 0, 0.5f, 120, 1},
        {"delay then interval", 0.25f, 3, 0.5f, 55, 2},
        {"delay then interval, all four", 0.25f, 3, 0.5f, 200, 4},
    };
    for (const Case& c : cases) {
        int calls = 0;
        scheduler.schedule([&](float) { ++calls; }, &targetA, c.interval, c.repeat, c.delay, false, "k");
        harness.stepFrames(c.frames);
        EXPECT_EQ(calls, c.expectedCalls) << c.name;
        // The next case uses the same target and key, and scheduling a key that still exists would
        // only change its interval.
        scheduler.unscheduleAllForTarget(&targetA);
    }
}

TEST_F(SchedulerTest, ADelayedCallGetsTheFrameStepNotItsDelay) {
    for (const float scale : {1.f, 0.5f}) {
        SCOPED_TRACE(scale);
        scheduler.setTimeScale(scale);
        std::vector<float> seen;
        // A repeat of 1 means two calls. At scale 0.5 each must receive 0.5 / 60, about 0.0083,
        // and not the 0.2 s waited.
        scheduler.schedule([&](float dt) { seen.push_back(dt); }, &targetA, 0.f, 1, 0.2f, false, "k");
        harness.stepFrames(60);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_NEAR(seen[0], scale / 60.f, 1e-5f) << "the first call, after the delay";
        EXPECT_NEAR(seen[1], scale / 60.f, 1e-5f);
        scheduler.unscheduleAllForTarget(&targetA);
    }
    // The time scale is a setting of the shared scheduler, so it is put back to 1.
    scheduler.setTimeScale(1.f);
}

TEST_F(SchedulerTest, KeysAreScopedByTarget) {
    int a = 0, b = 0;
    scheduler.schedule([&](float) { ++a; }, &targetA, 0.f, false, "same");
    scheduler.schedule([&](float) { ++b; }, &targetB, 0.f, false, "same");
    EXPECT_TRUE(scheduler.isScheduled("same", &targetA));
    scheduler.unschedule("same", &targetA);
    harness.stepFrames(3);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
    EXPECT_FALSE(scheduler.isScheduled("same", &targetA));
    EXPECT_TRUE(scheduler.isScheduled("same", &targetB));
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyOnlyChangesTheInterval) {
    int first = 0, second = 0;
    scheduler.schedule([&](float) { ++first; }, &targetA, 0.f, false, "k");
    scheduler.schedule([&](float) { ++second; }, &targetA, 0.5f, false, "k");
    harness.stepFrames(60);
    // Sixty frames make 1 s, so the first callback fires twice at the new interval of 0.5 s, and
    // the second one is dropped.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    std::vector<std::string> order;
    // The callbacks are added in an order unlike the expected one, so priority has to decide. The
    // two updates with priority 5 keep the order in which they were added.
    scheduler.schedule([&](float) { order.push_back("timer"); }, &targetA, 0.f, false, "t");
    scheduler.scheduleUpdate(&targetB, 5, false, [&](float) { order.push_back("late"); });
    scheduler.scheduleUpdate(&targetA, -1, false, [&](float) { order.push_back("early"); });
    int c = 0;
    scheduler.scheduleUpdate(&c, 5, false, [&](float) { order.push_back("late2"); });
    harness.stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "late2", "timer"}));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleAndScheduleWhileRunning) {
    int self = 0, victim = 0, added = 0;
    // This timer is added before the victim and so runs first in the frame. It removes the victim
    // before its turn, then itself while still running, and adds a new timer.
    scheduler.schedule(
        [&](float) {
            ++self;
            scheduler.unschedule("victim", &targetA);
            scheduler.unschedule("self", &targetA);
            scheduler.schedule([&](float) { ++added; }, &targetB, 0.f, false, "added");
        },
        &targetA, 0.f, false, "self");
    scheduler.schedule([&](float) { ++victim; }, &targetA, 0.f, false, "victim");
    harness.stepFrames(1);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 0) << "a timer removed earlier in the frame never fires";
    EXPECT_EQ(added, 0) << "a timer added during the frame starts on the next one";
    harness.stepFrames(2);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(added, 2);
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTimersAndResume) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &targetA, 0.f, false, "k");
    scheduler.pauseTarget(&targetA);
    harness.stepFrames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(scheduler.isTargetPaused(&targetA));
    scheduler.resumeTarget(&targetA);
    harness.stepFrames(5);
    // Five calls and not ten: the frames spent paused are not made up for.
    EXPECT_EQ(calls, 5);
}

TEST_F(SchedulerTest, TasksFromOtherThreadsRunOnTheNextFrame) {
    int ran = 0;
    std::thread worker([&] { scheduler.performFunctionInMainThread([&] { ++ran; }); });
    // Joining ensures that the task has been handed over before the check, so a count of 0 shows
    // that it waits for a frame and does not run on the worker thread.
    worker.join();
    EXPECT_EQ(ran, 0);
    harness.stepFrames(1);
    EXPECT_EQ(ran, 1);
}
