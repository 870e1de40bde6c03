// The dress-up phase, built by the loading scene from the cooked layout and played with touches
// on the virtual clock.

#include "HeadlessGL.h"
#include "ScopedSearchPath.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxToolbar.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MUtils.h"
#include "game/P004.h"
#include "game/PhasePlaceholder.h"
#include "platform/PlatformSide.h"
#include "platform/RecordingPlatform.h"
#include "shell/Loading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// The map, whether the real one or its stand-in.
bool isMapPage(eng::Node* node) {
    // The check goes by game number, not by concrete class, so both kinds of page pass. A null
    // node or one that is not a PBase fails the cast and gives false.
    auto* phase = dynamic_cast<PBase*>(node);
    return phase && phase->getGameNumber() == GameNumberMap;
}

// SetUp answers this platform action with the temporary folder's path.
constexpr int kActionTemporaryFolder = 40;

// Fixture that drives the phase only through touches, keys and platform answers, then reads the
// result from the phase and from MUtils. Much of the state involved is static and outlives a test,
// so SetUp and TearDown both reset it.
class P004Test : public testing::Test {
protected:
    // The recording platform goes in first, so that the resets and setup below already run against
    // it. A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        m_platform.setAnswer(kActionTemporaryFolder, m_temp.path());
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        // The settings store is a singleton shared by the whole test process. Its path is
        // remembered for TearDown and switched before the looks are set up, so nothing stored by a
        // test lands in the previous file.
        m_oldSettings = eng::SettingsStore::getInstance().getFilePath();
        eng::SettingsStore::getInstance().setFilePath(m_temp / "settings.xml");
        MUtils::resetForNewProcess();
        MUtils::initModelInfos();
        P004::resetRunState();
        ZyUtils::s_canClickLastTimeMap.clear(); // each test's clock starts again at 0
        registerPlaceholderPhases();
        m_harness.runScene();
    }
    // Runs before the members are destroyed, so the platform pointer is cleared while m_platform
    // still exists.
    void TearDown() override {
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        MUtils::resetForNewProcess();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }

    /// The phase shown after going to `number` through the loading scene, once it has settled.
    template <typename T> T* visit(GameNumber number) {
        // Polls for at most 1200 frames, 20 s at 60 frames a second. A phase of another type, or
        // none at all, ends in nullptr, which the tests assert against.
        Loading::gotoScene(number, nullptr);
        for (int frame = 0; frame < 60 * 20; ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            // During a fade the running scene is the FadeTransition itself, so frames are skipped
            // until the real scene has taken over and its first child can be taken as the phase.
            if (Loading::s_isLoading || !scene || dynamic_cast<eng::FadeTransition*>(scene)) continue;
            if (scene->getChildren().empty()) continue;
            if (auto* phase = dynamic_cast<T*>(scene->getChildren().front())) {
                m_harness.advance(2.f); // the first-visit scroll of the category bar is over
                return phase;
            }
        }
        return nullptr;
    }
    P004* enter() { return visit<P004>(GameNumberDressUp); }

    /// Where a node's centre is on screen.
    static eng::Vec2 centre(eng::Node* node) {
        // The middle is taken in the node's own space and then converted, so scrolling, scaling
        // and parent offsets are all included. Ask again after anything has moved.
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    }
    void tap(eng::Node* node) {
        // A failed assertion only leaves this helper. The calling test records the failure and
        // carries on with its next line.
        ASSERT_NE(node, nullptr);
        m_harness.tap(centre(node));
        m_harness.advance(0.25f);
    }
    /// Opens category `n` and taps item `item` of its bar.
    void pick(P004* phase, int n, int item) {
        // Categories and items count from 1 while getItem counts from 0: pick(phase, 5, 4) opens
        // the button at index 4 and taps the thumbnail at index 3.
        ZyScrollLayer* categories = phase->getCategoryBar();
        ASSERT_NE(categories, nullptr);
        eng::Node* button = categories->getItem(n - 1)->getContentNode();
        // The drag aims to bring the button's centre to x = 384. For a button at x = 800 the
        // finger travels 416 to the left, from 600 to 184.
        if (centre(button).x > 700.f) {
            // Off the visible part of the bar: scroll it there first.
            m_harness.drag({600.f, 66.f}, {600.f - (centre(button).x - 384.f), 66.f}, 12);
            m_harness.advance(1.f);
        }
        // A category that is already open is not tapped again, which also saves the wait for its
        // bar.
        if (phase->getCurrentCategory() != n) {
            tap(button);
            m_harness.advance(1.7f); // the bar's first showing scrolls it from its end
        }
        ZyScrollLayer* bar = phase->getItemBar(n);
        ASSERT_NE(bar, nullptr);
        eng::Node* thumbnail = bar->getItem(item - 1)->getContentNode();
        // The thumbnail must lie between y = 330 and y = 1110 to be tapped. One drag moves it by
        // 400 at most, so a far item takes several; the limit of four keeps a bar that cannot
        // scroll further from looping forever.
        for (int tries = 0; tries < 4 && (centre(thumbnail).y < 330.f || centre(thumbnail).y > 1110.f);
             ++tries) {
            // The finger's path is centred on y = 700. A thumbnail at y = 100 asks for 600, is cut
            // to 400, and the finger goes from 500 to 900, leaving the thumbnail near 500 and
            // within the range.
            const float delta = std::clamp(700.f - centre(thumbnail).y, -400.f, 400.f);
            m_harness.drag({694.f, 700.f - delta / 2.f}, {694.f, 700.f + delta / 2.f}, 12);
            m_harness.advance(1.f);
        }
        tap(thumbnail);
    }

    static void pressBackKey() {
        eng::KeyEvent event(eng::KeyCode::Back, false);
        eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&event);
    }
    /// Steps until the map's page is the shown scene; false when it never comes.
    bool reachesMap() {
        // Gives up after 600 frames, 10 s at 60 frames a second. The phase left behind may be
        // destroyed by then, so callers must not use their old pointer afterwards.
        for (int frame = 0; frame < 60 * 10; ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            if (scene && !scene->getChildren().empty() &&
                isMapPage(scene->getChildren().front()))
                return true;
        }
        return false;
    }

    // Members are destroyed in reverse order: the harness goes before the platform, and the
    // temporary folder outlives both.
    sdtest::TempFolder m_temp;
    plat::RecordingPlatform m_platform;
    sdtest::Harness m_harness;
    std::string m_oldSettings;
};

TEST_F(P004Test, BuildsFromItsLayoutWithTheHeroineDressedAndTheBarsHidden) {
    P004* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* scene = phase->getSceneJson();
    ASSERT_NE(scene, nullptr);
    for (const char* name : {"bottomBar", "bottomBarScrollView", "sideBar", "ani_model", "ani_girl", "dog",
                             "qiqiu", "down", "camera", "reset"})
        EXPECT_NE(scene->getSubNode(name), nullptr) << name;
    for (int n = 1; n <= 10; ++n)
        EXPECT_NE(phase->getItemBar(n), nullptr) << n;
    ZySkeletonAnimation* model = phase->getModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getPosition(), eng::Vec2(388.f, 220.f));
    EXPECT_EQ(model->getSlotPictureFile("t"), std::string(MUtils::kClothesFolder) + "t/cloth001__t.png");
    EXPECT_FALSE(scene->getSubNode("dog")->isVisible());
    // Hidden means parked 160 to the right of the shown position. Category 0 below stands for none
    // open.
    EXPECT_EQ(phase->getSideBar()->getPosition(), phase->getSideBarShownPosition() + eng::Vec2(160.f, 0.f));
    EXPECT_EQ(phase->getCurrentCategory(), 0);
    EXPECT_FALSE(P004::isFirstVisit());
    ASSERT_NE(phase->getNextButton(), nullptr);
    EXPECT_FALSE(phase->getNextButton()->isVisible());
    // visit() has already let 2 s pass after the phase appeared, so 8.5 s more makes at least 10.5
    // s, just past the button's 10 s.
    m_harness.advance(8.5f);
    EXPECT_TRUE(phase->getNextButton()->isVisible()) << "shown 10 s after building";
}

TEST_F(P004Test, PickingItemsDressesHerStoresTheLookAndRaisesLoveUpToTheCap) {
    P004* phase = enter();
    ASSERT_NE(phase, nullptr);
    pick(phase, 2, 8);
    EXPECT_EQ(phase->getCurrentCategory(), 2);
    EXPECT_EQ(phase->getSideBar()->getPosition(), phase->getSideBarShownPosition());
    EXPECT_EQ(MUtils::getModelInfo()->dress, "008");
    EXPECT_EQ(phase->getModel()->getSlotPictureFile("t04"),
              std::string(MUtils::kClothesFolder) + "t04/cloth008__t04.png");
    // One picked item is worth 3, which the count at the end of this test builds on.
    EXPECT_EQ(phase->getLoveAdded(), 3);

    // A top takes the dress off and puts the first bottom on; a dress then takes both off.
    pick(phase, 3, 4);
    // The pointer is kept and read again after the next pick, so it has to refer to the live look
    // and not to a snapshot.
    MModelInfo* look = MUtils::getModelInfo();
    EXPECT_EQ(look->waist, "004");
    EXPECT_EQ(look->dress, "");
    EXPECT_EQ(look->pants, "001");
    EXPECT_EQ(phase->getModel()->getSlotPictureFile("t"), MUtils::kNoPicture);
    pick(phase, 2, 3);
    EXPECT_EQ(look->dress, "003");
    EXPECT_EQ(look->waist, "");
    EXPECT_EQ(look->pants, "");

    // Tapping the open category changes nothing in the side bar.
    ZyScrollLayer* bar = phase->getItemBar(2);
    tap(phase->getCategoryBar()->getItem(1)->getContentNode());
    EXPECT_EQ(phase->getCurrentCategory(), 2);
    EXPECT_TRUE(bar->isVisible());

    // The 15th item of the visit no longer counts.
    for (int i = 0; i < 11; ++i)
        pick(phase, 2, 1 + i % 6);
    // Three picks above and eleven here make 14, and 14 times 3 is 42. The next pick is the 15th
    // and adds nothing.
    EXPECT_EQ(phase->getLoveAdded(), 42);
    pick(phase, 2, 7);
    EXPECT_EQ(phase->getLoveAdded(), 42);
}

TEST_F(P004Test, ShoesSlideTheBottomBarAwayAndAccessoriesZoomIn) {
    P004* phase = enter();
    ASSERT_NE(phase, nullptr);
    const eng::Vec2 shown = phase->getBottomBarShownPosition();
    pick(phase, 5, 4);
    EXPECT_EQ(MUtils::getModelInfo()->shoe, "004");
    // Opening the shoes lowers the bar by 110, and the toggle then shows the arrow that brings it
    // back.
    EXPECT_EQ(phase->getBottomBar()->getPosition(), shown - eng::Vec2(0.f, 110.f));
    ZySprite* toggle = phase->getSceneJson()->getSubSprite("down");
    EXPECT_NE(toggle->getSpriteFileName().find("up.png"), std::string::npos);
    // The bar has to be up again before the next pick, whose drag along the categories runs at y =
    // 66; 110 lower, that strip would be below the screen.
    tap(toggle);
    EXPECT_EQ(phase->getBottomBar()->getPosition(), shown);
    EXPECT_NE(toggle->getSpriteFileName().find("down.png"), std::string::npos);

    pick(phase, 8, 3);
    EXPECT_EQ(MUtils::getModelInfo()->tiara, "003");
    EXPECT_FLOAT_EQ(phase->getModel()->getScale(), 1.3f);
    EXPECT_EQ(phase->getModel()->getPosition(), eng::Vec2(365.f, -200.f));
    // The zoom belongs to the open category: going from the accessories to category 1 brings the
    // scale from 1.3 down to 0.9.
    pick(phase, 1, 2);
    EXPECT_FLOAT_EQ(phase->getModel()->getScale(), 0.9f);
}

TEST_F(P004Test, PropsShowTheCompanionsAndResetUndoesTheLook) {
    P004* phase = enter();
    ASSERT_NE(phase, nullptr);
    pick(phase, 10, 9);
    eng::Node* dog = phase->getSceneJson()->getSubNode("dog");
    EXPECT_TRUE(dog->isVisible());
    // The companions replace each other: item 16 shows its own and hides the dog of item 9.
    pick(phase, 10, 16);
    EXPECT_FALSE(dog->isVisible());
    EXPECT_TRUE(phase->getSceneJson()->getSubNode("qiqiu")->isVisible());
    pick(phase, 1, 5);

    // "No" to the reset question changes nothing; "yes" puts the first dress back on.
    m_platform.setCallbackAnswer(3, {0, "N", 3});
    tap(phase->getSceneJson()->getSubNode("reset"));
    m_platform.update(); // the platform side answers
    m_harness.advance(1.f);
    EXPECT_EQ(MUtils::getModelInfo()->prop, "016");
    m_platform.setCallbackAnswer(3, {1, "Y", 3});
    tap(phase->getSceneJson()->getSubNode("reset"));
    m_platform.update();
    m_harness.advance(0.5f);
    MModelInfo* look = MUtils::getModelInfo();
    EXPECT_EQ(look->prop, "");
    EXPECT_EQ(look->hair, "");
    EXPECT_EQ(look->dress, "001");
    EXPECT_FALSE(phase->getSceneJson()->getSubNode("qiqiu")->isVisible());
    EXPECT_EQ(phase->getCurrentCategory(), 0);
}

TEST_F(P004Test, PhotoInThePhoneFrameGoesToTheAlbumAndTheMap) {
    P004* phase = enter();
    ASSERT_NE(phase, nullptr);
    pick(phase, 2, 6);
    // The button comes 10 s after building; visit() accounts for 2 s of that and the waits inside
    // pick() and these 8 s cover the rest.
    m_harness.advance(8.f);
    tap(phase->getNextButton());
    m_harness.advance(1.f);
    NxModalDialog* dialog = phase->getPhoneDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(phase->getNextButton()->isVisible());
    auto* phone = dynamic_cast<ZyLayerJson*>(dialog->getContentNode());
    ASSERT_NE(phone, nullptr);
    tap(phone->getSubNode("no"));
    m_harness.advance(1.f);
    EXPECT_EQ(phase->getPhoneDialog(), nullptr);
    EXPECT_TRUE(phase->getNextButton()->isVisible());

    tap(phase->getNextButton());
    m_harness.advance(1.f);
    ASSERT_NE(phase->getPhoneDialog(), nullptr);
    // The first frame went away with its dialog, so its pointer is stale and the new content has
    // to be fetched.
    phone = dynamic_cast<ZyLayerJson*>(phase->getPhoneDialog()->getContentNode());
    ASSERT_NE(phone, nullptr);
    tap(phone->getSubNode("yes"));
    // Exactly one photo: answering no the first time kept nothing.
    ASSERT_EQ(MUtils::getLocalPhotosSize(), 1);
    EXPECT_TRUE(std::filesystem::exists(MUtils::getLocalPhotoPath(MUtils::getLocalPhotoFile(0))));
    EXPECT_TRUE(reachesMap()) << "the photo leads to the map";
    EXPECT_EQ(MUtils::getModelInfo()->dress, "006") << "the look stays for the next places";
}

// Leaving at any moment leaves nothing behind: the back key while the side bar slides in and a
// sparkle plays, and while the reset question waits for its answer (answered after the phase is
// gone).
TEST_F(P004Test, LeavingInTheMiddleOfThingsIsClean) {
    P004* phase = enter();
    ASSERT_NE(phase, nullptr);
    pick(phase, 2, 3);
    // Taps through the harness because the helper would wait 0.25 s. Three frames are about 0.05
    // s, so the back key arrives while things are still moving.
    m_harness.tap(centre(phase->getCategoryBar()->getItem(2)->getContentNode()));
    m_harness.stepFrames(3);
    pressBackKey();
    EXPECT_TRUE(reachesMap());

    phase = enter();
    ASSERT_NE(phase, nullptr);
    // No answer has been set up for this question, so it is still open when the phase goes.
    tap(phase->getSceneJson()->getSubNode("reset"));
    pressBackKey();
    EXPECT_TRUE(reachesMap());
    m_platform.deliver({1, "Y", 3}); // the question answered late
    m_platform.update();
    m_harness.advance(0.5f);
    // 003 was picked on the first visit. A reset would have put 001 back on, so the value tells
    // the two outcomes apart.
    EXPECT_EQ(MUtils::getModelInfo()->dress, "003") << "the late answer resets nothing";
}

} // namespace
