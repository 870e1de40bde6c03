/*
 * Checks the actions that contain other actions: sequences, repeats and parallel groups, also
 * under an ease. What matters is timing and count: children hand over on the right frame, instants
 * run exactly once, and time left from one child or cycle goes into the next. The fixture's note
 * and stamp actions record order and frame number, while longFrame supplies steps of other
 * lengths, up to ones that cover a whole sequence. The first step of an action is time 0, so an
 * action of 1 s ends on the fifth quarter-second frame.
 */
#include "ActionFixture.h"

namespace {

using namespace eng;
using actiontest::ActionTest;
using Strings = std::vector<std::string>;

class SequenceTest : public ActionTest {};

TEST_F(SequenceTest, InstantAtTheEndRunsOnTheFrameTheSequenceEnds) {
    float xAtCall = -1.f;
    int callFrame = 0, endFrame = 0;
    m_node->runAction(Sequence::create(MoveBy::create(1.f, {100.f, 0.f}), Call::create([&] {
                                           xAtCall = m_node->getPositionX();
                                           callFrame = m_frame;
                                       })));
    // Frames are counted from 1, so an endFrame of 0 means still running. The limit of ten keeps a
    // sequence that never ends from hanging the test.
    for (int i = 0; i < 10 && !endFrame; ++i) {
        frame();
        if (m_node->getNumberOfRunningActions() == 0) endFrame = m_frame;
    }
    // The first frame is time 0, then 0.25 s per frame: the move ends on frame 5.
    EXPECT_EQ(callFrame, 5);
    EXPECT_EQ(endFrame, 5);
    EXPECT_FLOAT_EQ(xAtCall, 100.f); // the move finished before the call
}

TEST_F(SequenceTest, SixtyFramesMakeOneSecondAtSixtyFramesPerSecond) {
    // 1/60 is not a binary fraction; the sum of sixty of them must still end a one-second delay
    // on the sixtieth frame after the start frame, not one later.
    sdtest::Harness harness(60.f);
    Scene* scene = harness.runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int framesRun = 0;
    bool called = false;
    node->runAction(Sequence::create(Delay::create(1.f), Call::create([&] { called = true; })));
    while (!called && framesRun < 100) {
        harness.stepFrames(1);
        ++framesRun;
    }
    // One start frame at time 0 plus sixty steps.
    EXPECT_EQ(framesRun, 61);
}

TEST_F(SequenceTest, InstantsRunOnceAndInOrderWhenOneFrameCoversEverything) {
    m_node->runAction(Sequence::create(note("a"), Delay::create(0.5f), note("b"),
                                       MoveBy::create(0.5f, {10.f, 0.f}), note("c"), note("d")));
    frame();
    EXPECT_EQ(m_log, Strings{"a"});
    // One step of 30 s covers the remaining 1 s of the sequence. The instants in between must
    // still run in order, and the move must reach its end instead of being passed over.
    longFrame(30.f);
    EXPECT_EQ(m_log, (Strings{"a", "b", "c", "d"}));
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 10.f);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    // A finished sequence must not run its notes again on later frames.
    frames(3);
    EXPECT_EQ(m_log.size(), 4u);
}

TEST_F(SequenceTest, NestedSequencesHandOverOnTheRightFrames) {
    int f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    // The first sequence ends at 0.25 s, on frame 2, and the second starts at that same moment
    // without a time-0 frame of its own. Its delay therefore ends at 0.5 s, on frame 3, where the
    // last stamp follows at once.
    m_node->runAction(Sequence::create(Sequence::create(stamp(f1), Delay::create(0.25f), stamp(f2)),
                                       Sequence::create(Delay::create(0.25f), stamp(f3)), stamp(f4)));
    frames(5);
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(f2, 2);
    EXPECT_EQ(f3, 3);
    EXPECT_EQ(f4, 3);
}

TEST_F(SequenceTest, NextChildStartsWhereThePreviousLeftTheNode) {
    m_node->setPosition(0.f, 0.f);
    // A child reads its starting point when its turn comes, not when the sequence is built or
    // started. The last MoveTo therefore sets out from (100, 40), where the two moves before it
    // left the node.
    m_node->runAction(Sequence::create(MoveTo::create(0.5f, {100.f, 0.f}), MoveBy::create(0.5f, {0.f, 40.f}),
                                       MoveTo::create(0.5f, {0.f, 0.f})));
    frames(3); // t = 0, 0.25, 0.5
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 100.f);
    EXPECT_FLOAT_EQ(m_node->getPositionY(), 0.f);
    frame(); // 0.75: halfway up
    EXPECT_FLOAT_EQ(m_node->getPositionY(), 20.f);
    frames(3); // 1.0, 1.25, 1.5
    EXPECT_TRUE(m_node->getPosition().fuzzyEquals({0.f, 0.f}, 1e-4f));
}

TEST_F(SequenceTest, EmptyAndZeroLengthActionsCompleteOnTheFirstStep) {
    m_node->runAction(Sequence::create(std::vector<FiniteAction*>{}));
    // A zero-length move has no time to spread its change over, so the first step applies all of
    // it. The sequence without children is finished on that step too.
    m_node->runAction(MoveBy::create(0.f, {5.f, 6.f}));
    m_node->runAction(Sequence::create(note("x"), note("y")));
    frame();
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(m_node->getPosition(), (Vec2{5.f, 6.f}));
    EXPECT_EQ(m_log, (Strings{"x", "y"}));
}

TEST_F(SequenceTest, NullChildrenAreSkippedWithALogLine) {
    Sequence* seq = Sequence::create({note("a"), nullptr, note("b")});
    ASSERT_NE(seq, nullptr);
    // The null child is left out when the sequence is built, so it is not counted and running
    // needs no check for it.
    EXPECT_EQ(seq->getActionCount(), 2u);
    m_node->runAction(seq);
    frame();
    EXPECT_EQ(m_log, (Strings{"a", "b"}));
}

TEST_F(SequenceTest, ChildThatLengthensItselfWhenStartedDelaysTheRest) {
    // A delay whose length is drawn when it starts (as the game's random delay does).
    class GrowingDelay final : public TimedAction {
    public:
        bool init() { return initWithDuration(0.25f); }
        // A clone begins with the short length again, because the longer one is set only on
        // starting.
        GrowingDelay* clone() const override { return createAutoreleased<GrowingDelay>(); }
        void startWithTarget(Node* target) override {
            TimedAction::startWithTarget(target);
            // Set after the base class has started, and thus after the sequence was built with
            // 0.25 s. The sequence has to read the length again once the child has started, or the
            // stamp would come too early.
            m_duration = 1.f;
        }
    };
    int done = 0;
    Sequence* seq = Sequence::create(createAutoreleased<GrowingDelay>(), stamp(done));
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.25f);
    seq->retain(); // looked at after it has finished
    m_node->runAction(seq);
    frames(8);
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.f);
    seq->release();
    EXPECT_EQ(done, 5); // one second after the start frame, not a quarter
}

TEST_F(SequenceTest, RepeatRunsTheInnerActionTheGivenNumberOfTimes) {
    struct Case {
        float frameTime; // 0 = the fixture's quarter-second frames until done
        unsigned times;
    };
    // A frame of 100 s must fit in three repetitions at once, zero repetitions must end without a
    // call, and steps of 0.3 s never meet the 0.25 s boundaries. Five repetitions take 1.25 s, so
    // there the last call falls on the step to 1.5 s.
    const Case cases[] = {{0.f, 3}, {100.f, 3}, {0.f, 1}, {100.f, 0}, {0.3f, 5}};
    for (const Case& c : cases) {
        Node* node = addNode();
        int count = 0;
        auto* inner = Sequence::create(Delay::create(0.25f), Call::create([&] { ++count; }));
        node->runAction(Repeat::create(inner, c.times));
        // The limit of 40 frames ends the loop if a repeat never finishes, and the check on
        // running actions then fails.
        for (int i = 0; i < 40 && node->getNumberOfRunningActions() > 0; ++i) {
            if (c.frameTime > 0.f)
                longFrame(c.frameTime);
            else
                frame();
        }
        EXPECT_EQ(count, static_cast<int>(c.times)) << "times " << c.times << " frame time " << c.frameTime;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(SequenceTest, RepeatedInstantsFireOncePerRepetitionAndMovesAddUp) {
    int calls = 0;
    m_node->runAction(Repeat::create(Call::create([&] { ++calls; }), 4));
    // Each repetition starts from where the last one ended, so four moves of 10 give 40 after 1 s.
    // Six more frames are one more than that needs, counting from the frame above.
    m_node->runAction(Repeat::create(MoveBy::create(0.25f, {10.f, 0.f}), 4));
    frame();
    EXPECT_EQ(calls, 4);
    frames(6);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 40.f);
}

TEST_F(SequenceTest, RepeatForeverCarriesLeftoverTimeIntoTheNextCycle) {
    int calls = 0;
    m_node->runAction(
        RepeatForever::create(Sequence::create(Delay::create(0.25f), Call::create([&] { ++calls; }))));
    frame(); // start
    EXPECT_EQ(calls, 0);
    // One second holds four cycles of 0.25 s. If the time left after the first cycle were dropped,
    // this step would give a single call.
    longFrame(1.f);
    EXPECT_EQ(calls, 4);
    frame();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 1u);
}

TEST_F(SequenceTest, RepeatForeverOfAZeroLengthActionRunsOncePerFrame) {
    int calls = 0;
    // A cycle that takes no time would never use up the leftover, and carrying it over would loop
    // without end. Such an action is therefore run once per frame, even when the frame lasts 50 s.
    m_node->runAction(RepeatForever::create(Sequence::create(Call::create([&] { ++calls; }))));
    frames(3);
    EXPECT_EQ(calls, 3);
    longFrame(50.f);
    EXPECT_EQ(calls, 4);
}

TEST_F(SequenceTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    m_node->runAction(
        Together::create(MoveBy::create(1.f, {100.f, 0.f}), FadeTo::create(0.5f, 0), note("now")));
    frame();
    EXPECT_EQ(m_log, Strings{"now"});
    // The fade is over at 0.5 s and holds its end value, while the group goes on until the 1 s
    // move is done. The instant must not fire again during that time.
    frames(2); // 0.5 s
    EXPECT_EQ(m_node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 50.f);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 1u);
    frames(2); // 1.0 s
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 100.f);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(m_log.size(), 1u);
}

TEST_F(SequenceTest, EasedSequenceOvershootsAndSettles) {
    // A back-out ease drives the sequence past its end and back: the last move follows it there
    // and the node settles on the end point.
    m_node->runAction(EaseBackOut::create(
        Sequence::create(MoveBy::create(0.5f, {50.f, 0.f}), MoveBy::create(0.5f, {50.f, 0.f}))));
    float maxX = 0.f;
    // The fifth frame brings the time to 1 s, where the curve is back at its end value, so the
    // largest x has to be recorded on the way.
    for (int i = 0; i < 6; ++i) {
        frame();
        maxX = std::max(maxX, m_node->getPositionX());
    }
    EXPECT_GT(maxX, 100.f);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 100.f);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, EasedSequenceRunsItsTrailingCallOnce) {
    // The call runs when the eased progress first reaches the end; the swing back does not repeat it.
    m_node->runAction(
        EaseElasticOut::create(Sequence::create(MoveBy::create(1.f, {100.f, 0.f}), note("end"))));
    for (int i = 0; i < 8; ++i) {
        // The first step is time 0, so these eight take the action only to 7/16 s. The note is
        // logged by then because the eased progress, not the elapsed time, decides when the end is
        // reached.
        longFrame(1.f / 16.f);
    }
    EXPECT_EQ(m_log, Strings{"end"});
    frames(8);
    EXPECT_EQ(m_log, Strings{"end"});
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 100.f);
}

TEST_F(SequenceTest, ProgressSwingingBackAcrossAChildBoundaryAppliesNoMoveTwice) {
    // An elastic-out ease passes the boundary at 0.9, swings back below it and settles. Finished
    // children are not run again, so the relative moves add up to exactly their sum.
    m_node->runAction(EaseElasticOut::create(
        Sequence::create(MoveBy::create(0.9f, {90.f, 0.f}), MoveBy::create(0.1f, {10.f, 0.f})), 0.3f));
    bool wentBackBelow90 = false;
    float previous = 0.f;
    bool passed90 = false;
    for (int i = 0; i < 40; ++i) {
        // Steps of 1/32 s are fine enough to catch the swing below the boundary, and forty of them
        // go past the end of the 1 s action.
        longFrame(1.f / 32.f);
        const float x = m_node->getPositionX();
        ASSERT_TRUE(std::isfinite(x));
        // Looks at the frame before, so the boundary has been passed on an earlier step. Without
        // this flag the first climb, which also starts below 90, would count as a swing back.
        if (previous >= 90.f) passed90 = true;
        if (passed90 && x < 90.f) wentBackBelow90 = true;
        previous = x;
    }
    EXPECT_TRUE(wentBackBelow90);
    EXPECT_NEAR(m_node->getPositionX(), 100.f, 1e-3f);
}

} // namespace
