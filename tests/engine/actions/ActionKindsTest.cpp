/*
 * Checks the action classes one kind at a time by running them on nodes and comparing the node's
 * state at chosen moments. A test starts actions with runAction, steps the fixture's
 * quarter-second frames and reads the node back. The first frame after a start is time 0, so
 * frames(3) lands on 0.5 s and frames(5) on 1 s; the expected numbers rest on that count. Later
 * tests look at actions as objects: reversing, cloning, easing, changing speed and handling bad
 * durations.
 */
#include "ActionFixture.h"

#include "LogCapture.h"

#include <cmath>

namespace {

using namespace eng;
using actiontest::ActionTest;

class ActionKindsTest : public ActionTest {};

TEST_F(ActionKindsTest, RelativeMovesOnOneNodeAddUp) {
    // Three relative actions share one node, so each may add only its own change per frame. At 0.5
    // s the long move has given half of 100, so x is 10 + 50 = 60; the short move has given its
    // full 40; the jump has finished one of its two hops and given half of -20. At 1 s the sums
    // are 10 + 100 = 110 and 10 + 40 - 20 = 30.
    m_node->setPosition(10.f, 10.f);
    m_node->runAction(MoveBy::create(1.f, {100.f, 0.f}));
    m_node->runAction(MoveBy::create(0.5f, {0.f, 40.f}));
    m_node->runAction(JumpBy::create(1.f, {0.f, -20.f}, 30.f, 2));
    frames(3); // 0.5 s
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 60.f);
    EXPECT_FLOAT_EQ(m_node->getPositionY(), 10.f + 40.f - 10.f); // the jump is between hops here
    frames(2);
    EXPECT_TRUE(m_node->getPosition().fuzzyEquals({110.f, 30.f}, 1e-4f));
}

TEST_F(ActionKindsTest, RelativeMoveKeepsAPositionSetWhileItRuns) {
    m_node->runAction(MoveBy::create(1.f, {100.f, 0.f}));
    frames(3);
    // The move must add to whatever position it finds. If it wrote start plus progress instead,
    // the next frame would put y back to 0 and the 500 would be lost.
    m_node->setPositionY(500.f); // a drag, say
    frames(2);
    EXPECT_TRUE(m_node->getPosition().fuzzyEquals({100.f, 500.f}, 1e-4f));
}

TEST_F(ActionKindsTest, JumpArcsPeakMidHop) {
    m_node->runAction(JumpTo::create(1.f, {40.f, 0.f}, 20.f, 1));
    frames(3); // t = 0.5: top of the arc, halfway along
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 20.f);
    EXPECT_FLOAT_EQ(m_node->getPositionY(), 20.f);
    frame(); // t = 0.75: 4·h·0.75·0.25
    EXPECT_FLOAT_EQ(m_node->getPositionY(), 15.f);
    // At the end the arc term 4·h·t·(1 - t) is zero, so the node must sit on the target itself,
    // and the comparison is exact.
    frame();
    EXPECT_EQ(m_node->getPosition(), (Vec2{40.f, 0.f}));
}

struct RotateCase {
    float start;
    // Stored as given at the end, even when it lies outside 0 to 360 or the turn arrived by an
    // equivalent angle.
    float target;
    float midway; // the rotation halfway through
};

TEST_F(ActionKindsTest, RotateToTakesTheShortestWayAndEndsOnTheTarget) {
    // The turn is the difference between the angles, moved by whole circles to its shortest form.
    // 0 to 270 becomes -90, so midway is -45; 350 to 10 is -340, taken as +20, so midway is 360;
    // 720 to 90 is -630, taken as +90, so midway is 765; 0 to -450 is taken as -90. No case is
    // exactly half a circle apart, so the table leaves the direction of such a turn open.
    const RotateCase cases[] = {
        {0.f, 90.f, 45.f},    {0.f, 270.f, -45.f},    {350.f, 10.f, 360.f}, {10.f, 350.f, 0.f},
        {720.f, 90.f, 765.f}, {-90.f, 180.f, -135.f}, {45.f, 45.f, 45.f},   {0.f, -450.f, -45.f},
    };
    for (const RotateCase& c : cases) {
        Node* node = addNode();
        node->setRotation(c.start);
        node->runAction(RotateTo::create(1.f, c.target));
        frames(3);
        EXPECT_NEAR(node->getRotation(), c.midway, 1e-3f) << c.start << " -> " << c.target;
        // The last step stores the target, not the angle reached by turning: the 0 to 270 case
        // swings down towards -90 and then reads 270.
        frames(2);
        EXPECT_FLOAT_EQ(node->getRotation(), c.target) << c.start << " -> " << c.target;
        node->removeFromParent();
    }
}

TEST_F(ActionKindsTest, RotationSkewsTurnSeparately) {
    m_node->setRotationSkewX(10.f);
    m_node->setRotationSkewY(350.f);
    m_node->runAction(RotateTo::create(1.f, 40.f, 20.f)); // +30 and +30 (through 360)
    frames(3);
    EXPECT_FLOAT_EQ(m_node->getRotationSkewX(), 25.f);
    // The angle is not wrapped on the way: 350 + 15 gives 365 here, and the last step brings it to
    // the equivalent 20.
    EXPECT_FLOAT_EQ(m_node->getRotationSkewY(), 365.f);
    frames(2);
    EXPECT_FLOAT_EQ(m_node->getRotationSkewX(), 40.f);
    EXPECT_FLOAT_EQ(m_node->getRotationSkewY(), 20.f);
    // This starts from the angles the finished RotateTo left, so the results are 40 + 10 and 20 -
    // 10.
    m_node->runAction(RotateBy::create(0.5f, 10.f, -10.f));
    frames(3);
    EXPECT_FLOAT_EQ(m_node->getRotationSkewX(), 50.f);
    EXPECT_FLOAT_EQ(m_node->getRotationSkewY(), 10.f);
}

TEST_F(ActionKindsTest, RotateByAndScaleActions) {
    m_node->setRotation(30.f);
    m_node->setScale(2.f);
    // A relative turn keeps its full size and is not shortened: half of -400 from 30 is -170, and
    // the end is -370. ScaleBy multiplies the starting scale, so 2 heads for 2·3 = 6 on x and
    // 2·0.5 = 1 on y, passing 4 and 1.5 halfway.
    m_node->runAction(RotateBy::create(1.f, -400.f));
    m_node->runAction(ScaleBy::create(1.f, 3.f, 0.5f));
    frames(3);
    EXPECT_FLOAT_EQ(m_node->getRotation(), -170.f);
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 4.f);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 1.5f);
    frames(2);
    EXPECT_FLOAT_EQ(m_node->getRotation(), -370.f);
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 6.f);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 1.f);
    // The single value applies to both axes, which start apart at 6 and 1.
    m_node->runAction(ScaleTo::create(0.5f, 1.f));
    frames(3);
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 1.f);
}

TEST_F(ActionKindsTest, FadesAndTints) {
    m_node->setOpacity(200);
    m_node->setColor({0, 100, 255});
    m_node->runAction(FadeTo::create(1.f, 100));
    m_node->runAction(TintTo::create(1.f, 255, 0, 55));
    // A quarter of the way along, opacity is 200 - 25 = 175, red is 63.75 and rounds up to 64,
    // green is 75 and blue is 255 - 50 = 205. Cutting off the fraction would give 63 for red.
    frames(2); // t = 0.25
    EXPECT_EQ(m_node->getOpacity(), 175);
    EXPECT_EQ(m_node->getColor(), (RgbColor{64, 75, 205})); // rounded
    frames(3);
    EXPECT_EQ(m_node->getOpacity(), 100);
    EXPECT_EQ(m_node->getColor(), (RgbColor{255, 0, 55}));

    m_node->runAction(FadeIn::create(0.5f));
    // The sums start from (255, 0, 55): red would reach -45 and stops at 0, green reaches 10 and
    // blue stays.
    m_node->runAction(TintBy::create(0.5f, -300, 10, 0));
    frames(3);
    EXPECT_EQ(m_node->getOpacity(), 255);
    EXPECT_EQ(m_node->getColor(), (RgbColor{0, 10, 55})); // clamped, not wrapped
    m_node->runAction(FadeOut::create(0.25f));
    frames(2);
    EXPECT_EQ(m_node->getOpacity(), 0);
}

TEST_F(ActionKindsTest, OvershootingEaseClampsColoursInsteadOfWrapping) {
    m_node->setOpacity(250);
    // The curve passes 1 before it settles, so the fade asks for more than 255 on the way. A
    // wrapped value would show up as a small number, which the lower bound of 250 in the loop
    // catches.
    m_node->runAction(EaseBackOut::create(FadeTo::create(1.f, 255)));
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_GE(m_node->getOpacity(), 250);
    }
    EXPECT_EQ(m_node->getOpacity(), 255);
}

TEST_F(ActionKindsTest, VisibilityPlaceAndCallWithNode) {
    Node* seen = nullptr;
    // Instant actions take no time, so the whole sequence finishes within one frame, in the order
    // given. The callback holds a reference to seen, which stays valid because the frame runs
    // inside this scope.
    m_node->runAction(Sequence::create(Hide::create(), PlaceAt::create({3.f, 4.f}),
                                       Call::create([&](Node* n) { seen = n; })));
    frame();
    EXPECT_FALSE(m_node->isVisible());
    EXPECT_EQ(m_node->getPosition(), (Vec2{3.f, 4.f}));
    EXPECT_EQ(seen, m_node);
    // Show leaves the node visible and the two toggles cancel out, so a toggle that was skipped or
    // run twice would leave it hidden.
    m_node->runAction(Sequence::create(Show::create(), ToggleVisible::create(), ToggleVisible::create()));
    frame();
    EXPECT_TRUE(m_node->isVisible());
}

// A node with a fill percentage, as a progress bar is.
class Gauge final : public Node, public ProgressTarget {
public:
    static Gauge* create() { return createAutoreleased<Gauge>(); }
    float getPercentage() const override { return m_percentage; }
    void setPercentage(float percentage) override { m_percentage = percentage; }

private:
    // The non-zero start shows that ProgressTo reads the current value: halfway from 20 to 100 is
    // 60, where a start of 0 would give 50.
    float m_percentage = 20.f;
};

TEST_F(ActionKindsTest, ProgressActionsDriveAPercentage) {
    Gauge* gauge = Gauge::create();
    m_scene->addChild(gauge);
    gauge->runAction(ProgressTo::create(1.f, 100.f));
    frames(3);
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 60.f);
    frames(2);
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 100.f);

    // Reversing swaps the two ends, so the run goes from 30 to 10. The start value is written on
    // the time-0 step, replacing the 100 left by the action before.
    gauge->runAction(ProgressFromTo::create(0.5f, 10.f, 30.f)->reverse());
    frame();
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 30.f);
    frames(2);
    EXPECT_FLOAT_EQ(gauge->getPercentage(), 10.f);
}

TEST_F(ActionKindsTest, ProgressOnAPlainNodeIsLoggedAndHarmless) {
    sdtest::LogCapture log;
    m_node->setName("plain");
    // A plain Node is no ProgressTarget, so the action has nothing to drive. It must still come to
    // its end and leave the node, and the warning has to name both the action and the node.
    m_node->runAction(ProgressTo::create(0.25f, 50.f));
    frames(3);
    EXPECT_TRUE(log.contains({"ProgressTo", "plain"}, LogLevel::Warning));
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionKindsTest, ReversedActionsRetraceTheirPath) {
    // Run a composite and then its reverse: the node comes back to where it started.
    m_node->setPosition(100.f, 100.f);
    m_node->setRotation(10.f);
    // One way lasts 1.75 s: 0.5 s for the pair, 0.5 s for the jump, two scalings of 0.25 s and the
    // 0.25 s delay, with Hide taking none. There and back is 3.5 s, or 15 frames counting the
    // start frame, so the 30 frames below are more than enough.
    auto* there = Sequence::create(
        Together::create(MoveBy::create(0.5f, {40.f, 0.f}), RotateBy::create(0.25f, 90.f)),
        EaseSineIn::create(JumpBy::create(0.5f, {0.f, 30.f}, 10.f, 1)),
        Repeat::create(ScaleBy::create(0.25f, 2.f), 2), Delay::create(0.25f), Hide::create());
    ASSERT_NE(there->reverse(), nullptr);
    m_node->runAction(Sequence::create(there, there->reverse()));
    float maxX = 0.f;
    for (int i = 0; i < 30; ++i) {
        frame();
        // The largest x proves that the node travelled its 40 to the right; the checks on the end
        // state alone would also pass if nothing had run.
        maxX = std::max(maxX, m_node->getPositionX());
    }
    EXPECT_FLOAT_EQ(maxX, 140.f);
    EXPECT_TRUE(m_node->getPosition().fuzzyEquals({100.f, 100.f}, 1e-3f));
    EXPECT_NEAR(m_node->getRotation(), 10.f, 1e-3f);
    EXPECT_NEAR(m_node->getScale(), 1.f, 1e-5f);
    EXPECT_TRUE(m_node->isVisible()); // hide reversed is show
}

TEST_F(ActionKindsTest, AbsoluteActionsHaveNoReverse) {
    // Absolute actions know only where to end, so there is no way back to run and reverse gives
    // null. ScaleBy with factor 0 belongs here because undoing it would mean dividing by 0. The
    // last two entries show that one such child makes the enclosing sequence or ease irreversible
    // too, so a caller has to check for null.
    const Action* none[] = {MoveTo::create(1.f, {}),
                            ScaleTo::create(1.f, 2.f),
                            RotateTo::create(1.f, 3.f),
                            FadeTo::create(1.f, 3),
                            TintTo::create(1.f, {}),
                            JumpTo::create(1.f, {}, 1.f, 1),
                            PlaceAt::create({}),
                            ProgressTo::create(1.f, 5.f),
                            Remove::create(),
                            ScaleBy::create(1.f, 0.f),
                            Sequence::create(MoveBy::create(1.f, {}), MoveTo::create(1.f, {})),
                            EaseBounceOut::create(MoveTo::create(1.f, {}))};
    for (const Action* action : none)
        EXPECT_EQ(action->reverse(), nullptr);
    EXPECT_NE(FadeIn::create(1.f)->reverse(), nullptr);
    EXPECT_NE(Call::create([] {})->reverse(), nullptr);
}

TEST_F(ActionKindsTest, ClonesRunIndependentlyOfTheOriginal) {
    int calls = 0;
    auto* recipe = Sequence::create(MoveBy::create(0.5f, {10.f, 0.f}), Call::create([&] { ++calls; }));
    recipe->setTag(5);
    Node* second = addNode();
    m_node->runAction(recipe);
    frames(2);
    // The clone is taken while the original is 0.25 s into its run, yet it must begin at its own
    // start. The copied callback still refers to the same counter, so two complete runs make 2.
    second->runAction(recipe->clone());
    frames(5);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(second->getPositionX(), 10.f);
    EXPECT_EQ(calls, 2);
}

struct EaseCase {
    // A plain function pointer, so the lambdas in the table may capture nothing. They spell out
    // the return type because a deduced one would be the derived class pointer, and the conversion
    // needs an exact match.
    TimedAction* (*make)(TimedAction*);
    EasingType type;
};

TEST_F(ActionKindsTest, EaseWrappersApplyTheirCurveAndReverseToTheMirror) {
    const EaseCase cases[] = {
        {[](TimedAction* a) -> TimedAction* { return EaseSineIn::create(a); }, EasingType::SineIn},
        {[](TimedAction* a) -> TimedAction* { return EaseQuadOut::create(a); }, EasingType::QuadOut},
        {[](TimedAction* a) -> TimedAction* { return EaseCubicInOut::create(a); }, EasingType::CubicInOut},
        {[](TimedAction* a) -> TimedAction* { return EaseQuartIn::create(a); }, EasingType::QuartIn},
        {[](TimedAction* a) -> TimedAction* { return EaseQuintOut::create(a); }, EasingType::QuintOut},
        {[](TimedAction* a) -> TimedAction* { return EaseExponentialIn::create(a); },
         EasingType::ExponentialIn},
        {[](TimedAction* a) -> TimedAction* { return EaseCircleOut::create(a); }, EasingType::CircleOut},
        {[](TimedAction* a) -> TimedAction* { return EaseElasticIn::create(a); }, EasingType::ElasticIn},
        {[](TimedAction* a) -> TimedAction* { return EaseBackOut::create(a); }, EasingType::BackOut},
        {[](TimedAction* a) -> TimedAction* { return EaseBounceInOut::create(a); }, EasingType::BounceInOut},
        {[](TimedAction* a) -> TimedAction* { return EaseIn::create(a, 3.f); }, EasingType::RateIn},
    };
    for (const EaseCase& c : cases) {
        // EaseIn is built with a rate of 3 in the table, so the expected curve needs the same 3;
        // the other wrappers are created without a parameter and compared using the default one.
        const float p = c.type == EasingType::RateIn ? 3.f : easing::defaultParameter(c.type);
        Node* node = addNode();
        TimedAction* eased = c.make(MoveBy::create(1.f, {100.f, 0.f}));
        TimedAction* back = eased->reverse();
        ASSERT_NE(back, nullptr);
        back->retain(); // it waits out the forward run, across autorelease drains
        node->runAction(eased);
        frames(2); // t = 0.25
        EXPECT_NEAR(node->getPositionX(), 100.f * easing::ease(c.type, 0.25f, p), 1e-3f)
            << static_cast<int>(c.type);
        frames(3);
        EXPECT_NEAR(node->getPositionX(), 100.f, 1e-4f) << static_cast<int>(c.type);

        node->runAction(back);
        // The action is running now and is kept for that reason, so the extra reference taken
        // above can go.
        back->release();
        frames(2);
        // Going back must retrace the forward path in time, so the reversed curve at 0.25 equals 1
        // minus the forward curve at 0.75. For the quadratic ease out that is 1 - 0.9375 = 0.0625,
        // and the node stands at 93.75.
        const float mirror = easing::ease(easing::reversed(c.type), 0.25f, p);
        EXPECT_NEAR(node->getPositionX(), 100.f - 100.f * mirror, 1e-3f) << static_cast<int>(c.type);
        frames(3);
        EXPECT_NEAR(node->getPositionX(), 0.f, 1e-4f) << static_cast<int>(c.type);
        node->removeFromParent();
    }
}

TEST_F(ActionKindsTest, EaseBezierFollowsItsControlValues) {
    // The four values are the control values of a cubic Bezier whose parameter is the action's own
    // progress. The first is 0 and drops out, which leaves 0.375 + 0.375 + 0.125 = 0.875 at the
    // halfway point.
    m_node->runAction(EaseBezier::create(MoveBy::create(1.f, {100.f, 0.f}), 0.f, 1.f, 1.f, 1.f));
    frames(3); // t = 0.5: 3·0.5·0.25 + 3·0.25·0.5 + 0.125
    EXPECT_NEAR(m_node->getPositionX(), 87.5f, 1e-3f);
    frames(2);
    EXPECT_NEAR(m_node->getPositionX(), 100.f, 1e-4f);
}

TEST_F(ActionKindsTest, SpeedScalesTime) {
    // At double speed the one-second move needs 0.5 s: the second frame is 0.25 s in and shows
    // half the way, and the third ends the action.
    m_node->runAction(Speed::create(MoveBy::create(1.f, {100.f, 0.f}), 2.f));
    frames(2);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 50.f);
    frame();
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 100.f);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionKindsTest, InvalidDurationsBecomeZeroWithALogLine) {
    sdtest::LogCapture log;
    MoveBy* negative = MoveBy::create(-1.f, {5.f, 0.f});
    // NaN needs its own case because it compares false with everything, so a plain test for a
    // negative duration would let it through.
    MoveBy* notANumber = MoveBy::create(std::nanf(""), {0.f, 5.f});
    EXPECT_EQ(negative->getDuration(), 0.f);
    EXPECT_EQ(notANumber->getDuration(), 0.f);
    EXPECT_TRUE(log.contains({"invalid duration"}, LogLevel::Warning));
    // A zero-length action still applies its whole displacement on its first step, so the two
    // moves together give (5, 5) after one frame.
    m_node->runAction(negative);
    m_node->runAction(notANumber);
    frame();
    EXPECT_EQ(m_node->getPosition(), (Vec2{5.f, 5.f}));
}

} // namespace
