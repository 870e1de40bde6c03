/*
 * Checks actions that show, hide, enable, order, tag, delay and silence, by running them through
 * the frame loop and looking at the nodes before and after their turn in a sequence. SetUp gets
 * the scene from the harness, and the tests add their sprites to it. Nothing an action does is
 * visible until the harness steps frames, so the checks fall between the scheduled moments and not
 * right on them. Random lengths are read from the new action and also measured as gaps between
 * frame numbers.
 */
#include "NodeSound.h"
#include "TestHarness.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZyActions.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/ZyUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace {

using eng::Vec2;

class ZyActionsTest : public ::testing::Test {
protected:
    void SetUp() override { m_scene = m_harness.runScene(); }

    // With no parent given the sprite goes into the scene, so this needs SetUp to have run.
    ZySprite* addSprite(eng::Node* parent = nullptr) {
        ZySprite* sprite = ZySprite::create();
        sprite->setContentSize({40.f, 40.f});
        (parent ? parent : m_scene)->addChild(sprite);
        return sprite;
    }

    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
};

TEST_F(ZyActionsTest, ShowAndHideChangeTheNodeGivenAtCreationNotTheRunner) {
    ZySprite* runner = addSprite();
    ZySprite* other = addSprite();
    other->setVisible(false);
    runner->runAction(eng::Sequence::create(eng::Delay::create(0.1f), ZyActionShow::create(other),
                                            eng::Delay::create(0.1f), ZyActionHide::create(other)));
    // The looks at 0.05, 0.15 and 0.25 s lie on either side of the show at 0.1 s and the hide at
    // 0.2 s, so a frame of rounding cannot change the result.
    m_harness.advance(0.05f);
    EXPECT_FALSE(other->isVisible());
    m_harness.advance(0.1f);
    EXPECT_TRUE(other->isVisible());
    m_harness.advance(0.1f);
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(runner->isVisible());

    EXPECT_EQ(ZyActionShow::create(nullptr), nullptr);
    EXPECT_EQ(ZyActionHide::create(nullptr), nullptr);
}

TEST_F(ZyActionsTest, NodeActionsChangeTheRunnerWhenTheSequenceReachesThem) {
    ZySprite* sprite = addSprite();
    // Starting disabled makes the later switch visible; a fresh sprite would already be enabled.
    sprite->setEnabled(false, false);
    sprite->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, Vec2{300.f, 0.f}),
                                            ZyActionSetEnabled::create(true, false),
                                            ZyActionSetZOrder::create(7), ZyActionSetUserTag::create(2.5f)));
    m_harness.advance(0.4f);
    EXPECT_GT(sprite->getPositionX(), 100.f);
    EXPECT_FALSE(sprite->isEnabled()) << "enabled before the move finished";
    EXPECT_EQ(sprite->getLocalZOrder(), 0);
    EXPECT_FLOAT_EQ(sprite->getUserTag(), -1.f);
    m_harness.advance(0.2f);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 300.f);
    EXPECT_TRUE(sprite->isEnabled());
    EXPECT_EQ(sprite->getLocalZOrder(), 7);
    EXPECT_FLOAT_EQ(sprite->getUserTag(), 2.5f);
}

TEST_F(ZyActionsTest, SetEnabledRecursiveReachesInteractiveChildrenAndPlainNodesAreLeftAlone) {
    ZyLayer* layer = ZyLayer::create();
    m_scene->addChild(layer);
    ZySprite* child = addSprite(layer);
    layer->setEnabled(false, true);
    ASSERT_FALSE(child->isEnabled());
    layer->runAction(ZyActionSetEnabled::create(true, true));
    // A plain node has no enabled state or user tag. Those two actions must still finish, or the
    // sequence would never reach the z order behind them.
    eng::Node* plain = eng::Node::create();
    m_scene->addChild(plain);
    plain->runAction(eng::Sequence::create(ZyActionSetEnabled::create(true, false),
                                           ZyActionSetUserTag::create(3.f), ZyActionSetZOrder::create(4)));
    m_harness.stepFrames(2);
    EXPECT_TRUE(layer->isEnabled());
    EXPECT_TRUE(child->isEnabled());
    EXPECT_EQ(plain->getLocalZOrder(), 4) << "the z order works on any node";
}

TEST_F(ZyActionsTest, RandomDelayOfAnEmptyRangeWaitsExactlyMin) {
    for (int round = 0; round < 5; ++round) {
        ZyActionDelayTimeRandom* delay = ZyActionDelayTimeRandom::create(1.f, 1.f);
        ASSERT_NE(delay, nullptr);
        EXPECT_FLOAT_EQ(delay->getDuration(), 1.f);
        // The range is 0.00005 s wide, half of one 0.0001 s step, so no whole step fits and the
        // length stays at min.
        ZyActionDelayTimeRandom* tiny = ZyActionDelayTimeRandom::create(1.f, 1.00005f);
        EXPECT_FLOAT_EQ(tiny->getDuration(), 1.f);
    }
    // Through the frame loop: the callback comes on the frame the second is over, not before.
    ZySprite* sprite = addSprite();
    int calls = 0;
    sprite->runAction(eng::Sequence::create(ZyActionDelayTimeRandom::create(1.f, 1.f),
                                            eng::Call::create([&calls] { ++calls; })));
    m_harness.stepFrames(60);
    EXPECT_EQ(calls, 0);
    m_harness.stepFrames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(ZyActionsTest, RandomDelayLiesInTheRangeInTenthsOfAMillisecond) {
    srand48(1234);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        ZyActionDelayTimeRandom* delay = ZyActionDelayTimeRandom::create(0.5f, 0.6f);
        const float d = delay->getDuration();
        ASSERT_GE(d, 0.5f);
        ASSERT_LT(d, 0.6f);
        // Turns the length back into a count of steps: 0.5234 s gives about 234. The tolerance of
        // 0.02 covers float rounding, which near 0.5 is under 0.001 of a step.
        const double steps = (static_cast<double>(d) - 0.5) * 10000.0;
        EXPECT_NEAR(steps, std::round(steps), 0.02) << d;
        seen.insert(static_cast<int>(std::lround(steps)));
    }
    // The range holds 1000 steps, and 400 even draws would hit about 330 different ones, so 300
    // leaves room for chance.
    EXPECT_GT(seen.size(), 300u) << "draws are spread over the range";
    EXPECT_EQ(ZyActionDelayTimeRandom::create(2.f, 1.f)->getDuration(), 2.f) << "a reversed range waits min";
    EXPECT_EQ(ZyActionDelayTimeRandom::create(std::nanf(""), 1.f), nullptr);
}

TEST_F(ZyActionsTest, RepeatedSequenceDrawsANewLengthEveryRound) {
    srand48(99);
    ZySprite* sprite = addSprite();
    std::vector<int> frames;
    // The callback captures this by reference and the loop below counts with the same variable, so
    // each entry is the frame in which a round ended.
    int frame = 0;
    sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
        ZyActionDelayTimeRandom::create(0.1f, 0.6f), eng::Call::create([&] { frames.push_back(frame); }))));
    for (frame = 0; frame < 600; ++frame)
        m_harness.stepFrames(1);
    ASSERT_GE(frames.size(), 8u);
    std::set<int> gaps;
    for (size_t i = 1; i < frames.size(); ++i) {
        const int gap = frames[i] - frames[i - 1];
        // At 60 frames a second 0.1 s is 6 frames and 0.6 s is 36; the limits allow one frame more
        // on each side.
        EXPECT_GE(gap, 5) << "no round is shorter than min";
        EXPECT_LE(gap, 37) << "no round is longer than max";
        gaps.insert(gap);
    }
    EXPECT_GE(gaps.size(), 4u) << "the rounds differ in length";
}

TEST_F(ZyActionsTest, StopEffectStopsThatSoundWhenReached) {
    sdtest::SoundScope sound;
    ASSERT_TRUE(sound.ready());
    sound.addTone("Test:a", "a.wav");
    sound.addTone("Test:b", "b.wav");
    const int a = ZyUtils::playEffect("Test:a");
    // The second sound is the control: it must play on, which shows that only the given id is
    // stopped.
    const int b = ZyUtils::playEffect("Test:b");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ZySprite* sprite = addSprite();
    // The cast to unsigned relies on the check above that the id is not negative.
    sprite->runAction(eng::Sequence::create(eng::Delay::create(0.2f),
                                            ZyActionStopEffect::create(static_cast<unsigned>(a))));
    m_harness.advance(0.1f);
    EXPECT_TRUE(ZyUtils::isEffectPlayingOrPaused(a));
    m_harness.advance(0.2f);
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(a));
    EXPECT_TRUE(ZyUtils::isEffectPlayingOrPaused(b));
}

TEST_F(ZyActionsTest, ClonesAreFreshCopiesOfTheRecipe) {
    ZySprite* a = addSprite();
    ZySprite* b = addSprite();
    ZySprite* shown = addSprite();
    shown->setVisible(false);
    auto* recipe = eng::Sequence::create(ZyActionSetZOrder::create(3), ZyActionShow::create(shown),
                                         ZyActionSetUserTag::create(9.f));
    a->runAction(recipe);
    // The clone is taken while the original is already attached to the first sprite, yet it must
    // act on its own runner. Both copies name the same sprite to show.
    b->runAction(recipe->clone());
    m_harness.stepFrames(2);
    for (ZySprite* s : {a, b}) {
        EXPECT_EQ(s->getLocalZOrder(), 3);
        EXPECT_FLOAT_EQ(s->getUserTag(), 9.f);
    }
    EXPECT_TRUE(shown->isVisible());
}

} // namespace
