/*
 * Plays the home page on a virtual clock and checks its intro, its toolbar and the phase that the
 * play button leads to. A typical test builds the page with home(), lets the clock run past the
 * intro, taps play and asks leavingTo() which phase the loading scene will build. The first-run
 * flag is static state of P001 and decides between the story and the map, so SetUp and TearDown
 * both put it back to true. Platform answers and a changed flag are put in place before home() is
 * called.
 */
#include "PhaseFixture.h"

#include "engine/scene/FadeTransition.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "game/P001.h"
#include "game/PhasePlaceholder.h"
#include "shell/PLoader.h"

#include <gtest/gtest.h>

namespace {

class P001Test : public sdtest::PhaseTest {
protected:
    void SetUp() override {
        sdtest::PhaseTest::SetUp();
        registerPlaceholderPhases(); // the story and the map to go to
        P001::setFirstRun(true);
    }
    void TearDown() override {
        P001::setFirstRun(true);
        sdtest::PhaseTest::TearDown();
    }
    P001* home() {
        auto* phase = dynamic_cast<P001*>(P001::createSceneNode(nullptr));
        EXPECT_NE(phase, nullptr);
        return enter(phase);
    }
    /// The phase the loading scene on its way in is about to build, or 0 when none is.
    static int leavingTo() {
        eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
        // While a fade runs, the running scene is the transition itself and the loading node sits
        // in the scene coming in, so that one is searched instead.
        if (auto* fade = dynamic_cast<eng::FadeTransition*>(scene)) scene = fade->getInScene();
        if (!scene) return 0;
        for (eng::Node* child : scene->getChildren())
            if (auto* loading = dynamic_cast<Loading*>(child)) return loading->getNextGameNumber();
        return 0;
    }
    void tapPlay(P001* phase) {
        ZySprite* play = phase->getPlayButton();
        // The button's position is in its parent's space, while the tap needs world space.
        m_harness.tap(play->getParent()->convertToWorldSpace(play->getPosition()));
    }
};

TEST_F(P001Test, RegisteredAsTheWelcomePhase) {
    const PLoader* loader = PLoader::getLoader(GameNumberWelcome);
    ASSERT_NE(loader, nullptr);
    eng::Node* node = loader->getCreateSceneSelector()(nullptr);
    EXPECT_NE(dynamic_cast<P001*>(node), nullptr);
    EXPECT_TRUE(loader->getAsyncLoadSceneSelector());
}

TEST_F(P001Test, IntroThenReadyTitleAndToolbar) {
    m_platform.clearCalls();
    P001* phase = home();
    ZySprite* play = phase->getPlayButton();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(phase->getTitle(), nullptr);
    EXPECT_FALSE(play->isEnabled()) << "disabled during the intro";
    EXPECT_FALSE(phase->getTitle()->isVisible());
    m_harness.advance(0.2f);
    EXPECT_TRUE(phase->getTitle()->isVisible());
    EXPECT_EQ(m_platform.countCalls(sdtest::kActMoreGameButton), 1);
    EXPECT_EQ(m_platform.countCalls(sdtest::kActAnalytics), 0) << "the home page reports nothing";

    // Tapping during the intro does nothing.
    tapPlay(phase);
    EXPECT_EQ(leavingTo(), 0);
    const float intro = phase->getSceneJson()->getAnimationDuration("play");
    // 36 frames at 60 a second are 0.6 s; the margin of 0.02 s is a little more than one frame.
    EXPECT_NEAR(intro, 36.f / 60.f, 0.02f);
    m_harness.advance(intro);
    EXPECT_TRUE(play->isEnabled());
    // Breathing: the scale moves between 1 and 1.1.
    m_harness.advance(0.5f);
    EXPECT_GT(play->getScale(), 1.01f);
    EXPECT_LE(play->getScale(), 1.1001f);

    NxToolbar* toolbar = phase->getToolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->getLocalZOrder(), 10);
    for (int tag : {P001::kTagForParents, P001::kTagInfo, NxToolbar::kTagMusic})
        EXPECT_NE(toolbar->getButtonByTag(tag), nullptr) << tag;
    ZyButton* music = toolbar->getButtonByTag(NxToolbar::kTagMusic);
    EXPECT_EQ(music->getSpriteFileName(), P001::kMusicOnFile);
    EXPECT_GT(music->getContentSize().width, 50.f) << "the switch shows its picture";
    EXPECT_FLOAT_EQ(music->getPositionX(), phase->getVisibleRect().getMaxX() - 115.f);
    // Calls the handler directly, so the check does not depend on where the button stands or on
    // touch handling.
    toolbar->onMenuButtonClick(toolbar->getButtonByTag(P001::kTagForParents), nullptr);
    EXPECT_EQ(m_platform.countCalls(sdtest::kActForParents), 1);

    // The more-game button is shown and hidden by platform calls, so removing the page has to send
    // a hide call to match the show call counted above.
    phase->removeFromParent();
    EXPECT_EQ(m_platform.countCalls(sdtest::kActHideMoreGameButton), 1);
}

TEST_F(P001Test, FirstPlayGoesToTheStoryOnceEvenWhenTappedTwice) {
    P001* phase = home();
    m_harness.advance(1.f);
    ASSERT_TRUE(phase->getPlayButton()->isEnabled());
    tapPlay(phase);
    tapPlay(phase);
    EXPECT_FALSE(phase->getToolbar()->isVisible());
    // 0.5 s and then 0.6 s more lie on either side of the 1 s delay: nothing yet at 0.5 s, the
    // story at 1.1 s.
    m_harness.advance(0.5f);
    EXPECT_EQ(leavingTo(), 0) << "the scene changes 1 s after the tap";
    m_harness.advance(0.6f);
    EXPECT_EQ(leavingTo(), GameNumberStory);
    EXPECT_FALSE(P001::isFirstRun());
    // Gives a change started by the second tap time to show itself.
    m_harness.advance(1.f);
    EXPECT_EQ(leavingTo(), GameNumberStory) << "a second tap started no second change";
}

TEST_F(P001Test, LaterPlaysGoToTheMap) {
    P001::setFirstRun(false);
    P001* phase = home();
    m_harness.advance(1.f);
    tapPlay(phase);
    m_harness.advance(1.1f);
    EXPECT_EQ(leavingTo(), GameNumberMap);
}

TEST_F(P001Test, SmallScreenMovesTheMusicSwitch) {
    m_platform.setAnswer(33, "iPhone4"); // the device type
    m_platform.setAnswer(sdtest::kActStoreName, "Huawei_InTouch");
    P001* phase = home();
    ASSERT_TRUE(ZyUtils::isSmallScreen());
    ZyButton* music = phase->getToolbar()->getButtonByTag(NxToolbar::kTagMusic);
    // Measured from the right edge, 160 points instead of the usual 115 put the switch 45 points
    // further left.
    EXPECT_FLOAT_EQ(music->getPositionX(), phase->getVisibleRect().getMaxX() - 160.f);
    EXPECT_FLOAT_EQ(music->getPositionY(), phase->getVisibleRect().getMinY() + 20.f);
    EXPECT_EQ(phase->getToolbar()->getButtonByTag(P001::kTagInfo), nullptr) << "no info on that store";
}

} // namespace
