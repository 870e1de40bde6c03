/*
 * Checks what ZyBase adds to nodes, through ZySprite and ZyLayer: saved properties, move and fade
 * shortcuts, conversions between branches of the scene, following another node, and cloning. The
 * usual pattern is to set a state, start a shortcut, step the harness and compare at moments
 * between the expected events. Shortcuts that return null did their work without running an action
 * on that node, so the return value is checked along with the state. Reference counts matter in
 * several tests, because removed nodes and autoreleased objects go away only when their last
 * holder lets go.
 */
#include "TestHarness.h"

#include "engine/actions/Actions.h"
#include "engine/events/Scheduler.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/ZyUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using eng::Rect;
using eng::Vec2;

// Compares each axis by itself. Callers widen the tolerance to 0.05 where a position has been
// converted into a scaled and rotated parent and back, since the rounding errors add up.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class ZyBasePropertiesTest : public ::testing::Test {
protected:
    void SetUp() override { m_scene = m_harness.runScene(); }

    // A null parent means the scene. The position is in the parent's space, so under a scaled or
    // rotated parent it is not the place on screen.
    ZySprite* addSprite(eng::Node* parent = nullptr, Vec2 position = {}) {
        ZySprite* sprite = ZySprite::create();
        sprite->setContentSize({40.f, 40.f});
        sprite->setPosition(position);
        (parent ? parent : m_scene)->addChild(sprite);
        return sprite;
    }
    /// A layer that does not pass its opacity on, so fades go to its children one by one.
    ZyLayer* addPlainLayer() {
        ZyLayer* layer = ZyLayer::create();
        layer->setCascadeOpacityEnabled(false);
        m_scene->addChild(layer);
        return layer;
    }

    sdtest::Harness m_harness;
    eng::Scene* m_scene = nullptr;
};

// Saved properties --------------------------------------------------------------------------------

TEST_F(ZyBasePropertiesTest, InitialSavedValuesAndUserData) {
    // Nothing has been saved yet, so the saved getters must report the values of an untouched
    // node: restoring without a save then gives scale 1 and opacity 255, not zeros.
    ZySprite* sprite = addSprite();
    EXPECT_FLOAT_EQ(sprite->getUserTag(), -1.f);
    EXPECT_EQ(sprite->getUserString(), "");
    EXPECT_EQ(sprite->getUserRef(), nullptr);
    EXPECT_EQ(sprite->getSavedPosition(), Vec2{});
    EXPECT_FLOAT_EQ(sprite->getSavedScaleX(), 1.f);
    EXPECT_FLOAT_EQ(sprite->getSavedScaleY(), 1.f);
    EXPECT_EQ(sprite->getSavedZOrder(), 0);
    EXPECT_EQ(sprite->getSavedGlobalZOrder(), 0);
    EXPECT_FLOAT_EQ(sprite->getSavedRotation(), 0.f);
    EXPECT_TRUE(sprite->getSavedEnabled());
    EXPECT_TRUE(sprite->getSavedVisible());
    EXPECT_EQ(sprite->getSavedOpacity(), 255);
}

TEST_F(ZyBasePropertiesTest, UserReferenceIsHeldUntilReplacedOrTheNodeGoes) {
    eng::Node* held = eng::Node::create();
    held->retain(); // the test's own reference, to look at the count
    {
        ZySprite* sprite = ZySprite::create();
        sprite->retain();
        sprite->setUserRef(held);
        EXPECT_EQ(held->getReferenceCount(), 3u); // test + sprite + autorelease pool
        sprite->setUserRef(held);                 // the same object again keeps one reference
        EXPECT_EQ(held->getReferenceCount(), 3u);
        // Gives up the test's reference only; the autorelease pool still holds the sprite until
        // the next frame.
        sprite->release();
        m_harness.stepFrames(1); // drains the pool: the sprite goes and gives its reference back
    }
    // The pool has dropped its reference to the held node in the same drain, so only the test's
    // own one is left.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held->release();
}

TEST_F(ZyBasePropertiesTest, RestoreSavedPositionJumpsWithoutADurationAndMovesWithOne) {
    ZySprite* sprite = addSprite(nullptr, {100.f, 100.f});
    sprite->saveCurrentPosition();
    sprite->setPosition(400.f, 100.f);
    // Null means that no action was started: with a duration of 0 the position is set inside the
    // call.
    EXPECT_EQ(sprite->restoreSavedPosition(0.f), nullptr);
    EXPECT_EQ(sprite->getPosition(), (Vec2{100.f, 100.f}));

    sprite->setPosition(400.f, 100.f);
    ASSERT_NE(sprite->restoreSavedPosition(0.3f), nullptr);
    EXPECT_EQ(sprite->getPosition(), (Vec2{400.f, 100.f})) << "nothing moves before the first frame";
    m_harness.advance(0.15f);
    // Half of the 0.3 s has passed, so an even move from 400 to 100 is near 250; the limits leave
    // 100 on each side.
    EXPECT_GT(sprite->getPositionX(), 150.f);
    EXPECT_LT(sprite->getPositionX(), 350.f);
    m_harness.advance(0.2f);
    EXPECT_EQ(sprite->getPosition(), (Vec2{100.f, 100.f}));
}

TEST_F(ZyBasePropertiesTest, RestoreSavedPositionWithEnabledSwitchesAroundTheMove) {
    ZyLayer* parent = ZyLayer::create();
    m_scene->addChild(parent);
    ZySprite* sprite = addSprite(parent, {0.f, 0.f});
    ZySprite* child = addSprite(sprite);
    // Saves the origin, where the layer still stands, before it is moved away to 200.
    parent->saveCurrentPosition();
    parent->setPosition(200.f, 0.f);
    int done = 0;
    // The first frame disables, the wait lasts 0.2 s, the move 0.3 s, and then come enabling and
    // the callback. The checks after about 0.1, 0.35 and 0.55 s therefore fall in the wait, in the
    // move and after the end.
    parent->restoreSavedPosition(0.3f, false, true, true, 0.2f, [&] { ++done; });
    m_harness.stepFrames(1);
    EXPECT_FALSE(parent->isEnabled());
    EXPECT_FALSE(sprite->isEnabled()) << "recursive reaches the interactive children";
    m_harness.advance(0.1f);
    EXPECT_EQ(parent->getPositionX(), 200.f) << "still waiting";
    m_harness.advance(0.25f);
    EXPECT_GT(parent->getPositionX(), 0.f);
    EXPECT_FALSE(parent->isEnabled());
    EXPECT_EQ(done, 0);
    m_harness.advance(0.2f);
    EXPECT_EQ(parent->getPositionX(), 0.f);
    EXPECT_TRUE(parent->isEnabled());
    EXPECT_TRUE(sprite->isEnabled());
    // The grandchild is checked too, as the recursive switch must come back at every depth it
    // reached.
    EXPECT_TRUE(child->isEnabled());
    EXPECT_EQ(done, 1);
}

TEST_F(ZyBasePropertiesTest, EachSavedValueComesBackAtOnceOrThroughAnAction) {
    struct Case {
        const char* name;
        float duration;
    };
    for (const Case c : {Case{"at once", 0.f}, Case{"animated", 0.25f}}) {
        SCOPED_TRACE(c.name);
        ZySprite* sprite = addSprite(nullptr, {10.f, 20.f});
        sprite->setScale(0.5f, 0.75f);
        sprite->setRotation(30.f);
        sprite->setOpacity(120);
        sprite->setLocalZOrder(4);
        // The fraction is lost when saving: 2.9 is stored as 2, and 2 is also what the restore at
        // the end gives back.
        sprite->setGlobalZOrder(2.9f);
        sprite->saveCurrentProperties();
        EXPECT_EQ(sprite->getSavedGlobalZOrder(), 2) << "stored as an integer";

        // Each live value is moved away from its saved one, so a restore that did nothing would be
        // noticed.
        sprite->setPosition(300.f, 300.f);
        sprite->setScale(2.f);
        sprite->setRotation(90.f);
        sprite->setOpacity(255);
        sprite->setLocalZOrder(9);
        sprite->setGlobalZOrder(7.f);
        sprite->setVisible(false);

        const bool animated = c.duration > 0.f;
        // All four restores run side by side on one node, so none of them may stop the others.
        EXPECT_EQ(sprite->restoreSavedPosition(c.duration) != nullptr, animated);
        EXPECT_EQ(sprite->restoreSavedScale(c.duration) != nullptr, animated);
        EXPECT_EQ(sprite->restoreSavedRotation(c.duration) != nullptr, animated);
        EXPECT_EQ(sprite->restoreSavedOpacity(c.duration) != nullptr, animated);
        // These three take no duration and act at once in both cases, even while the animated
        // restores are still running.
        sprite->restoreSavedZOrder();
        sprite->restoreSavedGlobalZOrder();
        sprite->restoreSavedVisible();
        if (animated) {
            EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.f) << "animated restores wait for the frame loop";
            m_harness.advance(0.1f);
            // After 0.1 of 0.25 s an even change from 2 to 0.5 is near 1.4; the check only asks
            // for a value strictly in between.
            EXPECT_LT(sprite->getScaleX(), 2.f);
            EXPECT_GT(sprite->getScaleX(), 0.5f);
            m_harness.advance(0.3f);
        }
        EXPECT_EQ(sprite->getPosition(), (Vec2{10.f, 20.f}));
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.75f);
        EXPECT_FLOAT_EQ(sprite->getRotation(), 30.f);
        EXPECT_EQ(sprite->getOpacity(), 120);
        EXPECT_EQ(sprite->getLocalZOrder(), 4);
        EXPECT_FLOAT_EQ(sprite->getGlobalZOrder(), 2.f);
        EXPECT_TRUE(sprite->isVisible());
    }
}

TEST_F(ZyBasePropertiesTest, SavedEnabledRecursiveGoesThroughPlainNodes) {
    ZyLayer* layer = ZyLayer::create();
    m_scene->addChild(layer);
    // This node has no enabled state of its own. The recursion must still pass through it to reach
    // the sprite below.
    eng::Node* plain = eng::Node::create();
    layer->addChild(plain);
    ZySprite* deep = addSprite(plain);
    ZySprite* near = addSprite(layer);
    deep->setEnabled(false, false);
    layer->saveCurrentEnabled(true);
    EXPECT_TRUE(layer->getSavedEnabled());
    EXPECT_FALSE(deep->getSavedEnabled());
    EXPECT_TRUE(near->getSavedEnabled());

    layer->setEnabled(false, true);
    // Now the live states are the reverse of the saved ones: the layer and the near sprite are
    // off, the deep one is on. The restore has to change all three.
    deep->setEnabled(true, false);
    layer->restoreSavedEnabled(true);
    EXPECT_TRUE(layer->isEnabled());
    EXPECT_TRUE(near->isEnabled());
    EXPECT_FALSE(deep->isEnabled());

    // Overwrites the saved values only. The near sprite stays enabled, which lets the restore
    // without recursion show that it does not touch children.
    layer->setSavedEnabled(false, true);
    EXPECT_FALSE(deep->getSavedEnabled());
    EXPECT_FALSE(near->getSavedEnabled());
    layer->restoreSavedEnabled(false);
    EXPECT_FALSE(layer->isEnabled());
    EXPECT_TRUE(near->isEnabled()) << "without recursive only the node itself";
}

// Shortcuts ---------------------------------------------------------------------------------------

TEST_F(ZyBasePropertiesTest, MoveInStartsOffsetAndHiddenAndEndsWhereItWas) {
    ZySprite* sprite = addSprite(nullptr, {300.f, 400.f});
    ASSERT_NE(sprite->runActionMoveIn(0.5f, {0.f, -200.f}, 0.f), nullptr);
    // The jump to the offset start happens inside the call: 400 - 200 gives 200. The place the
    // sprite had becomes the target of the move.
    EXPECT_EQ(sprite->getPosition(), (Vec2{300.f, 200.f}));
    EXPECT_FALSE(sprite->isVisible());
    // The sprite is hidden until the action's first frame, and even a delay of 0 needs that one
    // frame.
    m_harness.stepFrames(1);
    EXPECT_TRUE(sprite->isVisible());
    m_harness.advance(0.25f);
    // Half of the 0.5 s has passed, so an even move from 200 to 400 is near 300.
    EXPECT_GT(sprite->getPositionY(), 250.f);
    EXPECT_LT(sprite->getPositionY(), 350.f);
    m_harness.advance(0.3f);
    EXPECT_EQ(sprite->getPosition(), (Vec2{300.f, 400.f}));
    EXPECT_TRUE(sprite->isVisible());
}

TEST_F(ZyBasePropertiesTest, MoveOutEndsHiddenBackAtTheStart) {
    ZySprite* sprite = addSprite(nullptr, {300.f, 400.f});
    // The wait ends at 0.2 s and the move at 0.5 s, so the looks at 0.15, 0.4 and 0.6 s see the
    // wait, the move and the end. The offset is undone after hiding, so the sprite can be shown
    // again where it was.
    sprite->runActionMoveOut(0.3f, {100.f, 0.f}, 0.2f);
    m_harness.advance(0.15f);
    EXPECT_EQ(sprite->getPosition(), (Vec2{300.f, 400.f})) << "waiting";
    m_harness.advance(0.25f);
    EXPECT_GT(sprite->getPositionX(), 300.f);
    EXPECT_TRUE(sprite->isVisible());
    m_harness.advance(0.2f);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getPosition(), (Vec2{300.f, 400.f}));
}

TEST_F(ZyBasePropertiesTest, MoveToWithADelayWaitsFirst) {
    ZySprite* sprite = addSprite();
    // The delay is added to the duration: the sprite sets off at 0.3 s and arrives at 0.5 s.
    sprite->runActionMoveTo(0.2f, {100.f, 0.f}, 0.3f);
    m_harness.advance(0.25f);
    EXPECT_EQ(sprite->getPositionX(), 0.f);
    m_harness.advance(0.3f);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 100.f);
}

TEST_F(ZyBasePropertiesTest, DelaysRepeatsAndRemoval) {
    ZySprite* sprite = addSprite();
    int delayed = 0, repeated = 0, forever = 0;
    // The three timers run on one node without disturbing each other. The repeat fires at about
    // 0.1, 0.2 and 0.3 s, so it is done by the first look at 0.45 s, before the single delay is
    // due at 0.5 s.
    sprite->runActionDelay(0.5f, [&] { ++delayed; });
    sprite->runActionRepeat(0.1f, 3, [&] { ++repeated; });
    eng::Action* endless = sprite->runActionRepeatForever(0.25f, [&] { ++forever; });
    ASSERT_NE(endless, nullptr);
    m_harness.advance(0.45f);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(repeated, 3);
    m_harness.advance(0.1f);
    EXPECT_EQ(delayed, 1);
    m_harness.advance(1.0f);
    EXPECT_EQ(repeated, 3) << "repeats stop after their count";
    EXPECT_EQ(delayed, 1);
    EXPECT_EQ(forever, 6); // 1.55 s / 0.25 s
    // The returned pointer is the only handle for ending the endless repeat. The next 0.5 s would
    // hold two more calls if it still ran.
    sprite->stopAction(endless);
    m_harness.advance(0.5f);
    EXPECT_EQ(forever, 6);

    sprite->runActionDelay(0.f, nullptr); // no callback is fine
    sprite->runActionDelayRemoveSelf(0.2f);
    m_harness.advance(0.1f);
    EXPECT_EQ(sprite->getParent(), m_scene);
    // The removal would drop the scene's reference and could destroy the sprite; this one keeps it
    // alive for the checks and is given back at the end.
    sprite->retain();
    m_harness.advance(0.2f);
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << "removed with clean-up";
    sprite->release();
}

// Fades -------------------------------------------------------------------------------------------

TEST_F(ZyBasePropertiesTest, FadeInOfANonCascadingLayerFadesTheChildrenNotTheLayer) {
    ZyLayer* layer = addPlainLayer();
    // A value other than 0 and 255 shows that neither the start nor the end of the fade is written
    // to the layer.
    layer->setOpacity(200);
    ZySprite* touchy = addSprite(layer);
    eng::Sprite* plain = eng::Sprite::create();
    layer->addChild(plain);
    touchy->setVisible(false);
    plain->setVisible(false);

    // The null return speaks for the layer alone. Its children have their own fades started by the
    // same call and are set to 0 right away.
    EXPECT_EQ(layer->runActionFadeIn(0.4f, 0.f, true, 0, false), nullptr) << "a visible layer runs nothing";
    EXPECT_EQ(touchy->getOpacity(), 0);
    EXPECT_EQ(plain->getOpacity(), 0);
    m_harness.advance(0.2f);
    // Halfway through 0.4 s an even fade from 0 to 255 is near 127.
    EXPECT_GT(touchy->getOpacity(), 60);
    EXPECT_LT(touchy->getOpacity(), 200);
    m_harness.advance(0.3f);
    EXPECT_EQ(touchy->getOpacity(), 255);
    EXPECT_EQ(plain->getOpacity(), 255);
    EXPECT_EQ(layer->getOpacity(), 200) << "the layer keeps its opacity";
    EXPECT_FALSE(touchy->isVisible()) << "depth 0: children are not shown";
    EXPECT_FALSE(plain->isVisible());

    // The same call with depth 1 differs only in showing the children; the fade starts again from
    // 0.
    layer->runActionFadeIn(0.1f, 0.f, true, 1, false);
    m_harness.advance(0.2f);
    EXPECT_TRUE(touchy->isVisible()) << "depth 1 shows the direct children";
    EXPECT_TRUE(plain->isVisible());
}

TEST_F(ZyBasePropertiesTest, HiddenNonCascadingLayerIsShownAfterTheDelay) {
    ZyLayer* layer = addPlainLayer();
    layer->setVisible(false);
    // Being hidden, the layer has something to run itself: the wait and the show. So the result is
    // not null here, unlike for a visible layer.
    ASSERT_NE(layer->runActionFadeIn(0.2f, 0.3f, true, 0, false), nullptr);
    m_harness.advance(0.2f);
    EXPECT_FALSE(layer->isVisible());
    m_harness.advance(0.2f);
    EXPECT_TRUE(layer->isVisible());
}

TEST_F(ZyBasePropertiesTest, FadeTargetsOfTheNegativeOpacities) {
    struct Case {
        int opacity;
        int expected;
    };
    // −1: the current opacity (100); −2: the saved one (60); −300 (…FED4 in two's complement): its
    // low byte 0xD4.
    for (const Case c : {Case{-1, 100}, Case{-2, 60}, Case{-300, 0xD4}, Case{180, 180}}) {
        SCOPED_TRACE(c.opacity);
        ZySprite* sprite = addSprite();
        sprite->setOpacity(60);
        sprite->saveCurrentOpacity();
        sprite->setOpacity(100);
        // The target must be worked out before the opacity is set to 0. For -1 that is the current
        // 100; read afterwards, it would be 0 and the sprite would stay invisible.
        ASSERT_NE(sprite->runActionFadeTo(0.2f, c.opacity, 0.f, false, 0, false), nullptr);
        if (c.opacity < 0) {
            EXPECT_EQ(sprite->getOpacity(), 0) << "negative targets start from nothing";
        } else {
            EXPECT_EQ(sprite->getOpacity(), 100);
        }
        m_harness.advance(0.3f);
        EXPECT_EQ(sprite->getOpacity(), c.expected);
    }
    // A plain child of a non-cascading layer fades to 255 for "saved".
    ZyLayer* layer = addPlainLayer();
    eng::Sprite* plain = eng::Sprite::create();
    layer->addChild(plain);
    // A plain sprite has no saved opacity to go back to. Starting from 30 shows that its current
    // value is not taken for the saved one.
    plain->setOpacity(30);
    layer->runActionFadeInSavedOpacity(0.1f, 0.f, false, 0, false);
    m_harness.advance(0.2f);
    EXPECT_EQ(plain->getOpacity(), 255);
}

TEST_F(ZyBasePropertiesTest, FadeWithStopActionsStopsWhatRan) {
    ZySprite* sprite = addSprite();
    sprite->runActionMoveTo(1.f, {500.f, 0.f});
    // The last argument stops the running actions, which must happen before the fade is started,
    // or the fade would be stopped too. The move has had no frame yet, so x stays at 0.
    sprite->runActionFadeOut(0.1f, 0.f, false, 0, true);
    m_harness.advance(0.5f);
    EXPECT_EQ(sprite->getPositionX(), 0.f);
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_TRUE(sprite->isVisible()) << "no hide was asked for";
}

TEST_F(ZyBasePropertiesTest, FadeOutOfANonCascadingLayerHidesByDepth) {
    ZyLayer* layer = addPlainLayer();
    ZySprite* touchy = addSprite(layer);
    eng::Sprite* plain = eng::Sprite::create();
    layer->addChild(plain);
    // Already hidden before the fade starts, so it must be skipped and keep its full opacity.
    eng::Sprite* hiddenPlain = eng::Sprite::create();
    hiddenPlain->setVisible(false);
    layer->addChild(hiddenPlain);

    // The wait ends at 0.1 s and the fade at 0.3 s, so the looks at 0.2 and 0.4 s see the middle
    // and the end. The layer's own action is what hides it, while the opacity changes happen on
    // the children.
    ASSERT_NE(layer->runActionFadeOut(0.2f, 0.1f, true, 0, false), nullptr);
    m_harness.advance(0.2f);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_LT(touchy->getOpacity(), 255);
    m_harness.advance(0.2f);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(touchy->getOpacity(), 0);
    EXPECT_TRUE(touchy->isVisible()) << "depth 0: interactive children are not hidden";
    EXPECT_EQ(plain->getOpacity(), 0);
    EXPECT_FALSE(plain->isVisible()) << "plain children keep hideAtEnd";
    EXPECT_EQ(hiddenPlain->getOpacity(), 255) << "hidden plain children are left alone";
}

TEST_F(ZyBasePropertiesTest, CascadingLayerFadesItselfOnly) {
    ZyLayer* layer = ZyLayer::create(); // cascades by default
    m_scene->addChild(layer);
    ZySprite* child = addSprite(layer);
    // The depth of 3 has no effect here: with the cascade on, the child gets no fade and no hide
    // of its own.
    layer->runActionFadeOut(0.1f, 0.f, true, 3, false);
    m_harness.advance(0.2f);
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 0) << "the child is faded through the cascade";
    EXPECT_TRUE(child->isVisible());
}

// Spaces, following and cloning -------------------------------------------------------------------

/// Two branches of the scene with different transforms.
struct Branches {
    // Both nodes belong to the scene, which keeps them alive; these are plain pointers without a
    // reference.
    eng::Node* left = nullptr;
    eng::Node* right = nullptr;
};

Branches makeBranches(eng::Node* scene) {
    Branches b;
    b.left = eng::Node::create();
    b.left->setPosition(100.f, 200.f);
    // Different factors for x and y bring out any mix-up of the axes. The other branch is scaled
    // evenly and turned the other way.
    b.left->setScale(2.f, 3.f);
    b.left->setRotation(30.f);
    scene->addChild(b.left);
    b.right = eng::Node::create();
    b.right->setPosition(500.f, 100.f);
    b.right->setScale(0.5f);
    b.right->setRotation(-45.f);
    scene->addChild(b.right);
    return b;
}

TEST_F(ZyBasePropertiesTest, SpaceConversionsAgreeWithTheTransforms) {
    const Branches b = makeBranches(m_scene);
    ZySprite* a = addSprite(b.left, {10.f, 5.f});
    a->setScale(1.5f);
    a->setRotation(10.f);
    ZySprite* c = addSprite(b.right, {-20.f, 40.f});

    // The expected point comes from the parent's transform alone. The sprite's own scale and
    // rotation turn it about its position and do not move it.
    const Vec2 worldA = b.left->convertToWorldSpace({10.f, 5.f});
    expectNear(a->getPositionWorld(), worldA);
    expectNear(a->getPositionInNode(b.right), b.right->convertToNodeSpace(worldA));
    expectNear(c->getPositionFromNode(a), b.right->convertToNodeSpace(worldA));

    c->setPositionFromNode(a);
    expectNear(c->getPositionWorld(), worldA, 0.05f);
    c->setPositionWorld({50.f, 60.f});
    expectNear(c->getPositionWorld(), {50.f, 60.f}, 0.05f);

    // Scales multiply down the branch and are divided by the target parent's: x is 2 * 1.5 = 3
    // over 0.5, which is 6, and y is 3 * 1.5 = 4.5 over 0.5, which is 9. Rotation is left out of
    // this sum.
    expectNear(c->getScaleFromNode(a), {3.f / 0.5f, 4.5f / 0.5f});
    expectNear(a->getScaleInNode(b.right), {6.f, 9.f});
    // Rotations add up in the same way: 30 + 10 = 40 in the world, minus the parent's -45, gives
    // 85.
    EXPECT_NEAR(c->getRotationFromNode(a), 40.f - (-45.f), 1e-4f);
    EXPECT_NEAR(a->getRotationInNode(b.right), 40.f + 45.f, 1e-4f);
    // Changes only the y part: 30 + 20 + 45 = 95, while x keeps 30 + 10 + 45 = 85.
    a->setRotationSkewY(20.f);
    expectNear(c->getRotationFromNodeXY(a), {85.f, 95.f});
    expectNear(a->getRotationInNodeXY(b.right), {85.f, 95.f});

    // Without a parent the world position is the position, and setting it does nothing.
    ZySprite* loose = ZySprite::create();
    loose->setPosition(7.f, 8.f);
    EXPECT_EQ(loose->getPositionWorld(), (Vec2{7.f, 8.f}));
    loose->setPositionWorld({1.f, 1.f});
    EXPECT_EQ(loose->getPosition(), (Vec2{7.f, 8.f}));
    c->setPositionFromNode(loose); // `loose` has no parent: nothing changes
    expectNear(c->getPositionWorld(), {50.f, 60.f}, 0.05f);
}

TEST_F(ZyBasePropertiesTest, FollowerKeepsItsOffsetAndWaitsWhileTheOtherIsOffStage) {
    const Branches b = makeBranches(m_scene);
    ZySprite* leader = addSprite(b.left, {10.f, 10.f});
    ZySprite* follower = addSprite(b.right);
    follower->followNode(leader, {5.f, -5.f}, true, true);
    EXPECT_EQ(follower->getFollowingNode(), leader);
    m_harness.stepFrames(1);
    const auto expectFollowing = [&] {
        // The offset is added after the conversion, so it is measured in the space of the
        // follower's parent and not in the world.
        expectNear(follower->getPosition(),
                   b.right->convertToNodeSpace(leader->getPositionWorld()) + Vec2{5.f, -5.f}, 0.05f);
    };
    expectFollowing();
    // The leader has scale 1 and rotation 0, so these come from the branches: 2 / 0.5 = 4, 3 / 0.5
    // = 6, and 30 + 45 = 75.
    expectNear({follower->getScaleX(), follower->getScaleY()}, {4.f, 6.f});
    EXPECT_NEAR(follower->getRotation(), 75.f, 1e-4f);

    // The frame's callbacks run before its actions, so while the leader moves the follower sits
    // where the leader was at the end of the frame before.
    leader->runActionMoveTo(0.5f, {60.f, 30.f});
    // The move takes about 30 frames. The other steps cover its end, where the follower catches
    // up.
    for (int i = 0; i < 40; ++i) {
        const Vec2 before = b.right->convertToNodeSpace(leader->getPositionWorld()) + Vec2{5.f, -5.f};
        m_harness.stepFrames(1);
        expectNear(follower->getPosition(), before, 0.05f);
    }
    m_harness.stepFrames(1);
    expectFollowing();

    // Keeps the leader usable after its removal, so that it can be put back; released on the last
    // line.
    leader->retain();
    leader->removeFromParent();
    const Vec2 parked = follower->getPosition();
    // Moves the branch while the leader is out of it. Once back, the leader stands somewhere else,
    // so the follower must really move to pass the check.
    b.left->setPosition(0.f, 0.f);
    m_harness.stepFrames(3);
    EXPECT_EQ(follower->getPosition(), parked) << "not followed while off stage";
    b.left->addChild(leader);
    m_harness.stepFrames(2);
    expectFollowing();

    follower->followNode(nullptr);
    EXPECT_EQ(follower->getFollowingNode(), nullptr);
    leader->setPosition(300.f, 300.f);
    m_harness.stepFrames(2);
    const Vec2 wouldFollow = b.right->convertToNodeSpace(leader->getPositionWorld()) + Vec2{5.f, -5.f};
    // Since a follower that still worked would be within 0.05 of this point, a distance over 10
    // shows that following has ended.
    EXPECT_GT((follower->getPosition() - wouldFollow).length(), 10.f);
    leader->release();
}

TEST_F(ZyBasePropertiesTest, ALeaderRemovedWhileFollowedStaysSafeUntilFollowingStops) {
    ZySprite* leader = addSprite(m_scene, {10.f, 10.f});
    ZySprite* follower = addSprite(m_scene);
    follower->followNode(leader, {}, false, false);
    // Counted once following has begun, so an equal count after the removal means that the leader
    // is still held.
    const int64_t before = eng::RefCounted::liveObjectCount();
    leader->removeFromParent(); // the game forgot to stop following first
    m_harness.stepFrames(3);    // the leader is held, off stage, and simply not followed
    EXPECT_EQ(eng::RefCounted::liveObjectCount(), before);
    EXPECT_EQ(follower->getFollowingNode(), leader);
    follower->followNode(nullptr);
    m_harness.stepFrames(1);
    EXPECT_LT(eng::RefCounted::liveObjectCount(), before) << "stopping lets the leader go";
}

TEST_F(ZyBasePropertiesTest, DestroyedFollowerStopsItsFrameCallback) {
    eng::Scheduler& scheduler = eng::Node::getScheduler();
    ZySprite* leader = addSprite();
    ZySprite* follower = addSprite();
    // The callback is registered under the address of the ZyBase part, which can differ from the
    // sprite's own address. It is taken while the follower lives and later serves only as a key.
    const void* target = static_cast<ZyBase*>(follower);
    follower->followNode(leader, {}, false, false);
    EXPECT_TRUE(scheduler.isScheduled("ZyBase.follow", target));
    m_harness.stepFrames(1);
    follower->removeFromParent(); // the last reference: the follower is destroyed
    // Checked before any further frame: the callback must be gone as soon as the follower is, or
    // the next frame would call into a destroyed object.
    EXPECT_FALSE(scheduler.isScheduled("ZyBase.follow", target));
    m_harness.stepFrames(3);
    EXPECT_EQ(m_scene->getChildrenCount(), 1u);
}

TEST_F(ZyBasePropertiesTest, CloneToNodeLooksTheSameInItsNewParent) {
    const Branches b = makeBranches(m_scene);
    ZySprite* original = addSprite(b.left, {10.f, 5.f});
    original->setLocalZOrder(6);
    original->setScale(1.5f, 0.8f);
    original->setRotation(15.f);
    original->setClickAble(true);
    int clicks = 0;
    original->setOnClick([&](eng::Node*, ZyTouchEvent*) { ++clicks; });

    struct Case {
        int zOrder;
        int expected;
    };
    for (const Case c : {Case{ZyBase::kKeepZOrder, 6}, Case{2, 2}}) {
        // The special z order takes over the original's 6, while any other number, such as 2, is
        // used as given.
        ZyBase* copy = original->cloneToNode(b.right, c.zOrder, true, false);
        ASSERT_NE(copy, nullptr);
        eng::Node* node = copy->nodeInstance();
        EXPECT_EQ(node->getParent(), b.right);
        EXPECT_EQ(node->getLocalZOrder(), c.expected);
        // The two parents have different transforms, so the copy needs other local values than the
        // original to match it in world space.
        expectNear(copy->getPositionWorld(), original->getPositionWorld(), 0.05f);
        expectNear(ZyUtils::getNodeToWorldScale(node), ZyUtils::getNodeToWorldScale(original));
        EXPECT_NEAR(ZyUtils::getNodeToWorldRotation(node), ZyUtils::getNodeToWorldRotation(original), 1e-4f);
        ASSERT_TRUE(copy->getOnClick());
        // Calls the handler directly, without a touch. A null event is fine because this handler
        // ignores its arguments.
        copy->getOnClick()(node, nullptr);
    }
    EXPECT_EQ(clicks, 2) << "callbacks came along";
    EXPECT_EQ(original->cloneToNode(nullptr, 0, false, false), nullptr);
}

TEST_F(ZyBasePropertiesTest, CopyPropertiesCopiesTheCallbackGroupsOnlyWhenAsked) {
    ZySprite* source = addSprite(nullptr, {12.f, 34.f});
    source->setTouchPriority(-5); // before any listener exists
    int cancelled = 0;
    source->setOnClick([](eng::Node*, ZyTouchEvent*) {});
    source->setOnMoving([](eng::Node*, ZyTouchEvent*) {});
    source->setOnTouchCancelled([&](eng::Node*, ZyTouchEvent*) { ++cancelled; });
    source->setOnSelected([](eng::Node*, bool) {});
    source->setZoomAble(true, true);
    source->setZoomMaxScale(3.f);
    source->setEffectColor({1, 2, 3});
    source->setScale(1.5f, 2.5f);
    source->setRotationSkewX(10.f);
    source->setRotationSkewY(20.f);
    source->setAnchorPoint({0.f, 1.f});
    source->setName("cup");
    source->setVisible(false);
    source->setCustomizeTouchRect({1, 2, 3, 4}, true);
    source->setSelectedSpriteSuffix("_s", "", false);
    source->setIsSelected(true);
    source->setEnabled(false, false);
    source->setInvisibleTouchAble(true);
    source->setRelativeMove(false);
    source->setUserTag(8.f);

    for (const bool withCallbacks : {true, false}) {
        SCOPED_TRACE(withCallbacks);
        // Off stage, as a fresh clone is: a node on stage keeps the listener order it registered with.
        ZySprite* target = ZySprite::create();
        // Copies onto an existing node. The target is new in each round, so values from the round
        // with callbacks cannot leak into the one without.
        ZyBase::copyProperties(source, target, withCallbacks);
        // Always.
        EXPECT_EQ(target->getPosition(), (Vec2{12.f, 34.f}));
        EXPECT_FLOAT_EQ(target->getScaleX(), 1.5f);
        EXPECT_FLOAT_EQ(target->getScaleY(), 2.5f);
        EXPECT_FLOAT_EQ(target->getRotationSkewY(), 20.f);
        EXPECT_EQ(target->getAnchorPoint(), (Vec2{0.f, 1.f}));
        EXPECT_EQ(target->getName(), "cup");
        EXPECT_FALSE(target->isVisible());
        EXPECT_TRUE(target->hasCustomizeTouchRect());
        EXPECT_EQ(target->getCustomizeTouchRect(), (Rect{1, 2, 3, 4}));
        EXPECT_EQ(target->getSelectedSuffix(), std::optional<std::string>("_s"));
        EXPECT_TRUE(target->isSelected());
        EXPECT_FALSE(target->isEnabled());
        EXPECT_TRUE(target->isInvisibleTouchAble());
        EXPECT_FALSE(target->isRelativeMove());
        EXPECT_FLOAT_EQ(target->getUserTag(), 8.f);
        // Only with callbacks.
        EXPECT_EQ(static_cast<bool>(target->getOnClick()), withCallbacks);
        EXPECT_EQ(static_cast<bool>(target->getOnMoving()), withCallbacks);
        EXPECT_EQ(static_cast<bool>(target->getOnSelected()), withCallbacks);
        // The source never asked to be clickable or movable; setting the click and moving
        // callbacks is what turns this on.
        EXPECT_EQ(target->isClickAble(), withCallbacks);
        EXPECT_EQ(target->isMoveAble(), withCallbacks);
        EXPECT_EQ(target->isZoomAble(), withCallbacks);
        // Without callbacks the target keeps the values of a new sprite: zoom limit 2, priority 0
        // and the grey effect color.
        EXPECT_FLOAT_EQ(target->getZoomMaxScale(), withCallbacks ? 3.f : 2.f);
        EXPECT_EQ(target->getTouchPriority(), withCallbacks ? -5 : 0);
        EXPECT_EQ(target->getEffectColor(),
                  withCallbacks ? eng::RgbColor(1, 2, 3) : eng::RgbColor(166, 166, 166));
        // Never: the touch-cancelled callback.
        EXPECT_FALSE(target->getOnTouchCancelled());
    }
    // Neither setting the handler nor copying the properties may call it.
    EXPECT_EQ(cancelled, 0);
}

} // namespace
