/*
 * Feeds mouse, touch-screen and key calls to DesktopInput and checks what comes out on two sides:
 * the events that listeners get through the Stage's dispatcher, and the records passed to the
 * recorder. SetUp connects both before a test sends input, and both append to vectors, so the
 * tests check the order of events as well as their content. Mouse and screen fingers draw on the
 * same finger numbers. Input points have y down, while the expected design points have y up.
 */
#include "engine/app/DesktopInput.h"

#include "TestHarness.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// Values copied out of a Touch during the callback, so later changes to that Touch cannot alter
// what was seen.
struct Seen {
    TouchEvent::Phase phase;
    int finger;
    Vec2 point;
};

// A window of 384 × 681.5 points on a screen with two pixels per point: the drawable is exactly
// the design size, so window point (x, y) is design point (2x, 1363 − 2y).
class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Stage& director = Stage::getInstance();
        director.setFrameSize({768.f, 1363.f});
        m_input.setPixelRatio(2.f, 2.f);
        auto* listener = MultiTouchListener::create();
        // Builds a handler tied to one phase. The inner lambda copies the phase, because the
        // parameter is gone once keep returns. A callback with two touches adds two entries.
        auto keep = [this](TouchEvent::Phase phase) {
            return [this, phase](const std::vector<Touch*>& touches, Event*) {
                for (Touch* t : touches)
                    m_seen.push_back({phase, t->getId(), t->getLocation()});
            };
        };
        listener->onTouchesBegan = keep(TouchEvent::Phase::Began);
        listener->onTouchesMoved = keep(TouchEvent::Phase::Moved);
        listener->onTouchesEnded = keep(TouchEvent::Phase::Ended);
        listener->onTouchesCancelled = keep(TouchEvent::Phase::Cancelled);
        director.getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
        m_input.setRecorder([this](const DesktopInput::Record& r) { m_recorded.push_back(r); });
    }

    // The assertion leaves only this helper, not the calling test, but it keeps a missing event
    // from being read past the end of the vector.
    void expectSeen(size_t index, TouchEvent::Phase phase, int finger, Vec2 point) {
        ASSERT_LT(index, m_seen.size());
        EXPECT_EQ(m_seen[index].phase, phase) << index;
        EXPECT_EQ(m_seen[index].finger, finger) << index;
        EXPECT_NEAR(m_seen[index].point.x, point.x, 1e-3) << index;
        EXPECT_NEAR(m_seen[index].point.y, point.y, 1e-3) << index;
    }

    // Declared before m_input, which is constructed from its touches and so must also be destroyed
    // first.
    sdtest::Harness m_harness;
    DesktopInput m_input{m_harness.touches(), Stage::getInstance().getEventDispatcher()};
    std::vector<Seen> m_seen;
    std::vector<DesktopInput::Record> m_recorded;
};

using Phase = TouchEvent::Phase;

TEST_F(DesktopInputTest, MouseIsFingerZeroInDesignPoints) {
    m_input.mouseMove({10, 10}, false); // hovering is not a touch
    m_input.mouseDown({100, 50}, false);
    m_input.mouseMove({110, 60}, false);
    m_input.mouseMove({110, 60}, false); // no motion, no event
    // The release point differs from the last move, yet it yields just an Ended event at (2 × 120,
    // 1363 − 2 × 600) = (240, 163), with no Moved before it. The second release finds nothing held
    // and adds nothing.
    m_input.mouseUp({120, 600});
    m_input.mouseUp({120, 600});
    ASSERT_EQ(m_seen.size(), 3u);
    expectSeen(0, Phase::Began, 0, {200, 1263});
    expectSeen(1, Phase::Moved, 0, {220, 1243});
    expectSeen(2, Phase::Ended, 0, {240, 163});
    ASSERT_EQ(m_recorded.size(), 3u);
    EXPECT_EQ(m_recorded[2].action, ScriptAction::Up);
    EXPECT_EQ(m_recorded[2].point, (Vec2{240, 163}));
}

TEST_F(DesktopInputTest, CtrlAddsAMirroredSecondFinger) {
    // The visible centre is (384, 681.5): the mirror of (200, 1263) is (568, 100).
    m_input.mouseDown({100, 50}, true);
    m_input.mouseMove({150, 100}, true);
    // Letting go of the mirror key ends finger 1 at once, at its last place (468, 200), while
    // finger 0 stays down.
    m_input.setMirrorHeld(false);
    m_input.mouseMove({160, 100}, false);
    // The mouse is at design point (320, 1163), so the mirror starts at (768 − 320, 1363 − 1163) =
    // (448, 200).
    m_input.setMirrorHeld(true); // pressed again mid-drag: joins where the mouse is
    // One release ends both fingers, the mirrored one first.
    m_input.mouseUp({160, 100});
    ASSERT_EQ(m_seen.size(), 9u);
    expectSeen(0, Phase::Began, 0, {200, 1263});
    expectSeen(1, Phase::Began, 1, {568, 100});
    expectSeen(2, Phase::Moved, 0, {300, 1163});
    expectSeen(3, Phase::Moved, 1, {468, 200});
    expectSeen(4, Phase::Ended, 1, {468, 200});
    expectSeen(5, Phase::Moved, 0, {320, 1163});
    expectSeen(6, Phase::Began, 1, {448, 200});
    expectSeen(7, Phase::Ended, 1, {448, 200});
    expectSeen(8, Phase::Ended, 0, {320, 1163});
    EXPECT_FALSE(m_harness.touches().isDown(0));
    EXPECT_FALSE(m_harness.touches().isDown(1));
}

TEST_F(DesktopInputTest, TouchScreenFingersTakeTheLowestFreeNumbers) {
    const Vec2 window{384, 681.5f};
    // Screen fingers come as fractions of the window with y down: half of 384 × 681.5 is window
    // point (192, 340.75), which is design point (384, 681.5). The device's id 9001 becomes finger
    // 0.
    m_input.fingerDown(9001, {0.5f, 0.5f}, window);
    m_input.mouseDown({10, 10}, false); // finger 0 is taken by the screen: the mouse waits
    m_input.fingerDown(42, {0.f, 1.f}, window);
    m_input.fingerUp(9001, {0.5f, 0.5f}, window);
    // Finger 0 is free again after 9001 was lifted, so id 7 takes it while id 42 keeps finger 1.
    m_input.fingerDown(7, {1.f, 0.f}, window);
    m_input.fingerMove(42, {0.25f, 1.f}, window);
    m_input.fingerMove(555, {0.25f, 1.f}, window); // never went down
    ASSERT_EQ(m_seen.size(), 5u);
    expectSeen(0, Phase::Began, 0, {384, 681.5f});
    expectSeen(1, Phase::Began, 1, {0, 0});
    expectSeen(2, Phase::Ended, 0, {384, 681.5f});
    expectSeen(3, Phase::Began, 0, {768, 1363});
    expectSeen(4, Phase::Moved, 1, {192, 0});
}

TEST_F(DesktopInputTest, CancelAllEndsEveryHeldFingerAsCancelled) {
    const Vec2 window{384, 681.5f};
    m_input.mouseDown({100, 50}, true);
    m_input.fingerDown(3, {0.5f, 0.5f}, window);
    m_input.cancelAll();
    m_input.mouseUp({100, 50}); // its release arrives later: nothing is held any more
    m_input.fingerUp(3, {0.5f, 0.5f}, window);
    // Three Began events (mouse, mirror, screen finger) and three Cancelled ones; the late
    // releases must not add an Ended.
    ASSERT_EQ(m_seen.size(), 6u);
    int cancelled = 0;
    for (size_t i = 3; i < m_seen.size(); ++i)
        cancelled += m_seen[i].phase == Phase::Cancelled ? 1 : 0;
    EXPECT_EQ(cancelled, 3);
    EXPECT_EQ(m_harness.touches().getActiveCount(), 0u);
    EXPECT_FALSE(m_input.isMouseDown());
}

TEST_F(DesktopInputTest, KeysReachKeyboardListeners) {
    std::vector<std::pair<KeyCode, bool>> keys;
    auto* listener = KeyListener::create();
    listener->onKeyPressed = [&](KeyCode k, Event*) { keys.emplace_back(k, true); };
    listener->onKeyReleased = [&](KeyCode k, Event*) { keys.emplace_back(k, false); };
    Stage::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
    m_input.key(KeyCode::Back, true);
    m_input.key(KeyCode::Back, false);
    m_input.key(KeyCode::Menu, true);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], std::make_pair(KeyCode::Back, true));
    EXPECT_EQ(keys[1], std::make_pair(KeyCode::Back, false));
    EXPECT_EQ(keys[2], std::make_pair(KeyCode::Menu, true));
    ASSERT_EQ(m_recorded.size(), 2u); // presses only: a script key is a press and a release
    EXPECT_EQ(m_recorded[1].key, KeyCode::Menu);
}

TEST_F(DesktopInputTest, CroppedViewMapsThroughTheViewport) {
    // A square window crops the top and bottom of the portrait design.
    Stage::getInstance().setFrameSize({768.f, 768.f});
    m_input.setPixelRatio(1.f, 1.f);
    // At one pixel per point the design fills the width at scale 1, and 768 of its 1363 points of
    // height stay visible around the centre. The window's middle is therefore y 681.5 and its top
    // edge 681.5 + 384 = 1065.5.
    m_input.mouseDown({384, 384}, false);
    m_input.mouseUp({0, 0});
    ASSERT_EQ(m_seen.size(), 2u);
    expectSeen(0, Phase::Began, 0, {384, 681.5f});
    expectSeen(1, Phase::Ended, 0, {0, 681.5f + 384});
}

} // namespace
} // namespace eng
