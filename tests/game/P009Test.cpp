// The story, built by the loading scene from the cooked layouts and played with taps on the
// virtual clock.

#include "HeadlessGL.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"
#include "game/MUtils.h"
#include "game/P008.h"
#include "game/P009.h"
#include "game/PhasePlaceholder.h"
#include "platform/PlatformSide.h"
#include "platform/RecordingPlatform.h"
#include "shell/Loading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The map, whether the real one or its stand-in.
bool isMapPage(eng::Node* node) {
    auto* phase = dynamic_cast<PBase*>(node);
    return phase && phase->getGameNumber() == GameNumberMap;
}

constexpr int kActionTemporaryFolder = 40;
const eng::Vec2 kAnywhere{384.f, 600.f};
// The line picture stands centred at (384, 190) in the dialogue box, which fills the window.
constexpr int kLinePictureLeft = 24;
constexpr int kLinePictureBottom = 45;

class P009Test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        m_platform.setAnswer(kActionTemporaryFolder, m_temp.path());
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        m_oldSettings = eng::SettingsStore::getInstance().getFilePath();
        eng::SettingsStore::getInstance().setFilePath(m_temp / "settings.xml");
        MUtils::resetForNewProcess();
        MUtils::initModelInfos();
        ZyUtils::s_canClickLastTimeMap.clear(); // each test's clock starts again at 0
        registerPlaceholderPhases();
        m_harness.runScene();
    }
    void TearDown() override {
        eng::Stage::getInstance().reset();
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        MUtils::resetForNewProcess();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }

    /// The story once it is on screen with its entering transition over.
    P009* enter() {
        Loading::gotoScene(GameNumberStory, nullptr);
        for (int frame = 0; frame < 60 * 20; ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            if (Loading::s_isLoading || !scene || dynamic_cast<eng::FadeTransition*>(scene)) continue;
            if (scene->getChildren().empty()) continue;
            if (auto* phase = dynamic_cast<P009*>(scene->getChildren().front())) return phase;
        }
        return nullptr;
    }
    void tap(float thenSeconds) {
        m_harness.tap(kAnywhere);
        m_harness.advance(thenSeconds);
    }
    /// From the opening, taps on until `line` is on the box.
    void tapTo(P009* phase, int line) {
        for (int current = MUtils::getItemNumber(phase->getCurrentLine()); current < line; ++current) {
            // Line 002 comes 4 s after tapping the opening, line 004 after Kevin's walk (3 s).
            tap(current == 1 ? 4.2f : current == 3 ? 3.2f : 1.1f);
            ASSERT_EQ(MUtils::getItemNumber(phase->getCurrentLine()), current + 1);
        }
    }
    /// Steps until the map's page is the shown scene; false when it never comes.
    bool reachesMap(float seconds = 10.f) {
        for (int frame = 0; frame < int(60 * seconds); ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            if (scene && !scene->getChildren().empty() &&
                isMapPage(scene->getChildren().front())) {
                m_harness.advance(0.5f); // settled, as a player finds it
                return true;
            }
        }
        return false;
    }
    static bool storyUnseen() {
        return eng::SettingsStore::getInstance().getBoolForKey(P009::kSettingKey, true);
    }

    /// How many sampled pixels of the line picture's card on screen match `picture` (its cooked
    /// file), out of those where `picture` and `other` differ.
    static int matchingPixels(P009* phase, const std::string& picture, const std::string& other,
                              int* sampled) {
        eng::Image* screen = nullptr;
        if (ZyUtils::captureScreen(phase, false)) screen = ZyUtils::getLastScreenShotImage();
        eng::Image* mine = eng::Image::create();
        eng::Image* theirs = eng::Image::create();
        const auto& files = eng::Files::getInstance();
        if (!screen || !mine->initWithImageFile(files.fullPathForFilename(picture)) ||
            !theirs->initWithImageFile(files.fullPathForFilename(other)))
            return -1;
        int matches = 0;
        *sampled = 0;
        for (int y = 0; y < mine->getHeight(); y += 2) {
            for (int x = 0; x < mine->getWidth(); x += 2) {
                const eng::RgbaColor a = mine->getPixel(x, y), b = theirs->getPixel(x, y);
                if (a.a < 255 || eng::test::near(a, b, 40)) continue;
                ++*sampled;
                const int bottomUp = kLinePictureBottom + mine->getHeight() - 1 - y;
                matches +=
                    eng::test::near(eng::test::pixelAt(*screen, kLinePictureLeft + x, bottomUp), a, 24);
            }
        }
        return matches;
    }

    sdtest::TempFolder m_temp;
    plat::RecordingPlatform m_platform;
    sdtest::Harness m_harness;
    std::string m_oldSettings;
};

// The first viewing, every line tapped on: the plates follow the speakers, Kevin walks in for line
// 004 with its picture on screen, and the end grants the gift of level 1 once.
TEST_F(P009Test, FirstViewingPlayedToTheEndGrantsTheFirstGiftOnce) {
    P009* phase = enter();
    ASSERT_NE(phase, nullptr);
    EXPECT_TRUE(phase->isFirstViewing());
    ZyLayerJson* scene = phase->getSceneJson();
    ZyLayerJson* box = phase->getDialogueBox();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(phase->getCurrentLine(), "001");
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(scene->getSubNode("girl")->isVisible());
    EXPECT_FALSE(box->getSubNode("mira")->isVisible());
    EXPECT_FALSE(box->getSubNode("kevin")->isVisible());
    m_harness.advance(4.f);
    ASSERT_NE(phase->getSkipButton(), nullptr);
    EXPECT_FALSE(phase->getSkipButton()->isVisible()) << "no skipping before the story was seen";

    struct Plates {
        int line;
        bool mira, kevin;
    };
    const Plates plates[] = {{2, true, false}, {3, true, false}, {4, false, true},
                             {5, true, false}, {6, false, true}, {7, true, false},
                             {8, false, true}, {9, true, false}, {10, false, false}};
    for (const Plates& p : plates) {
        tapTo(phase, p.line);
        EXPECT_TRUE(box->isVisible()) << p.line;
        EXPECT_EQ(box->getSubNode("mira")->isVisible(), p.mira) << p.line;
        EXPECT_EQ(box->getSubNode("kevin")->isVisible(), p.kevin) << p.line;
        EXPECT_EQ(phase->getLinePicture()->getSpriteFileName(), phase->linePicturePath(p.line));
        if (p.line == 4) {
            // The park: the hallway is gone, Mira waits and Kevin has walked up to her.
            EXPECT_FALSE(scene->getSubNode("bg002")->isVisible());
            EXPECT_TRUE(scene->getSubNode("girl002")->isVisible());
            EXPECT_EQ(phase->getBoy()->getPlayingAnimationName(), "aniIdle");
            EXPECT_NEAR(scene->getPositionX(), scene->getSavedPosition().x, 0.5f);
            int sampled = 0;
            const int matches =
                matchingPixels(phase, "game/11_ui/story/004.png", "game/11_ui/story/005.png", &sampled);
            ASSERT_GT(sampled, 500);
            EXPECT_GT(matches, sampled * 9 / 10) << "Kevin's words are on screen";
        }
    }
    EXPECT_EQ(phase->linePicturePath(3), "game/11_ui/story/003.png");
    EXPECT_TRUE(MUtils::giftGradeInfo.empty());

    tap(0.f);
    ASSERT_TRUE(reachesMap());
    EXPECT_EQ(MUtils::giftGradeInfo, "1");
    EXPECT_TRUE(MUtils::haveNewGift);
    EXPECT_FALSE(storyUnseen());
    // The map took the news (its reward box flew into the diary), and the diary's box stands by
    // with the bear of level 1.
    EXPECT_FALSE(MUtils::newGiftPending);
    auto* map = dynamic_cast<P008*>(eng::Stage::getInstance().getRunningScene()->getChildren().front());
    ASSERT_NE(map, nullptr);
    map->showDiary();
    m_harness.advance(1.f);
    ASSERT_NE(map->getDiary(), nullptr);
    ZySkeletonAnimation* giftBox = map->getDiary()->getSubSkeleton("ani_box");
    EXPECT_EQ(giftBox->getAnimationName(), "aniStandby");
    EXPECT_EQ(giftBox->getTag(), 1);
}

// A later viewing: the skip button slides in 3 s after entering and leads to the map, granting
// nothing; the back key does the same once the button is there.
TEST_F(P009Test, LaterViewingsCanBeSkippedAndGrantNothing) {
    eng::SettingsStore::getInstance().setBoolForKey(P009::kSettingKey, false);
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "skip button");
        P009* phase = enter();
        ASSERT_NE(phase, nullptr);
        EXPECT_FALSE(phase->isFirstViewing());
        ZyButton* skip = phase->getSkipButton();
        ASSERT_NE(skip, nullptr);
        m_harness.advance(2.5f);
        EXPECT_FALSE(skip->isVisible());
        m_harness.advance(1.f);
        ASSERT_TRUE(skip->isVisible());
        const eng::Vec2 place = skip->getParent()->convertToWorldSpace(skip->getPosition());
        EXPECT_NEAR(place.x, 680.f, 1.f);
        EXPECT_NEAR(place.y, 1290.f, 1.f);
        if (byBackKey) {
            eng::KeyEvent event(eng::KeyCode::Back, false);
            eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&event);
        } else {
            m_harness.tap(place);
        }
        EXPECT_EQ(phase->getCurrentLine(), "001") << "the tap was the button's, not the box's";
        ASSERT_TRUE(reachesMap());
        EXPECT_TRUE(MUtils::giftGradeInfo.empty());
        EXPECT_FALSE(MUtils::newGiftPending);
        EXPECT_FALSE(storyUnseen());
    }
}

// Skipped in the middle of Kevin's walk: his footsteps stop with the story.
TEST_F(P009Test, SkippingDuringTheWalkStopsItsFootsteps) {
    eng::SettingsStore::getInstance().setBoolForKey(P009::kSettingKey, false);
    P009* phase = enter();
    ASSERT_NE(phase, nullptr);
    tapTo(phase, 3);
    tap(1.5f);
    ASSERT_EQ(phase->getBoy()->getPlayingAnimationName(), "aniWalk");
    EXPECT_TRUE(Common::sound.isPlaying(P009::kWalkSound));
    ZyButton* skip = phase->getSkipButton();
    ASSERT_TRUE(skip->isVisible());
    m_harness.tap(skip->getParent()->convertToWorldSpace(skip->getPosition()));
    ASSERT_TRUE(reachesMap());
    EXPECT_FALSE(Common::sound.isPlaying(P009::kWalkSound));
    EXPECT_TRUE(MUtils::giftGradeInfo.empty());
}

// Two taps within a second advance one line; the gate opens again after it.
TEST_F(P009Test, TwoTapsWithinASecondAdvanceOneLine) {
    P009* phase = enter();
    ASSERT_NE(phase, nullptr);
    tapTo(phase, 2);
    tap(0.5f);
    tap(0.f);
    EXPECT_EQ(phase->getCurrentLine(), "003");
    EXPECT_TRUE(phase->getDialogueBox()->isVisible()) << "no walk yet";
    m_harness.advance(0.6f);
    tap(0.f);
    EXPECT_FALSE(phase->getDialogueBox()->isVisible()) << "the walk began";
}

// Line 010 ends the story by itself 10 s after it came, or 2 s after a tap on it; either way the
// story ends once and the gift is granted once.
TEST_F(P009Test, TheEndAfterTheLastLineHappensOnce) {
    struct Case {
        const char* name;
        float tapAfter; // seconds after line 010 came; below 0: no tap
        float endsAfter;
    };
    const Case cases[] = {{"waited", -1.f, 10.f}, {"tapped", 1.5f, 3.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MUtils::resetForNewProcess();
        eng::SettingsStore::getInstance().setBoolForKey(P009::kSettingKey, true);
        P009* phase = enter();
        ASSERT_NE(phase, nullptr);
        tapTo(phase, 10);
        m_harness.advance(-1.1f + (c.tapAfter >= 0.f ? c.tapAfter : 7.9f));
        if (c.tapAfter >= 0.f) {
            tap(0.f);
        } else {
            EXPECT_TRUE(phase->getDialogueBox()->isVisible());
            m_harness.advance(0.2f);
            EXPECT_FALSE(phase->getDialogueBox()->isVisible()) << "the box hides 8 s after the line came";
        }
        const float now = c.tapAfter >= 0.f ? c.tapAfter : 8.1f;
        m_harness.advance(c.endsAfter - now - 0.1f);
        EXPECT_EQ(phase->getEndCount(), 0);
        EXPECT_FALSE(Loading::s_isLoading);
        m_harness.advance(0.2f);
        EXPECT_EQ(phase->getEndCount(), 1);
        EXPECT_TRUE(Loading::s_isLoading);
        ASSERT_TRUE(reachesMap());
        EXPECT_EQ(MUtils::giftGradeInfo, "1");
    }
}

} // namespace
