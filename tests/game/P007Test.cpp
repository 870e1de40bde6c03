// The park date, built by the loading scene from the cooked layouts and played with touches on the
// virtual clock.

#include "HeadlessGL.h"
#include "LogCapture.h"
#include "ScopedSearchPath.h"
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
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxToolbar.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MUtils.h"
#include "game/P007.h"
#include "game/PhasePlaceholder.h"
#include "platform/PlatformSide.h"
#include "platform/RecordingPlatform.h"
#include "shell/Loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr int kActionTemporaryFolder = 40;
constexpr int kActionInterstitial = 31;

class P007Test : public testing::Test {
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
        P007::resetRunState();
        ZyUtils::s_canClickLastTimeMap.clear();
        registerPlaceholderPhases();
        m_harness.runScene();
    }
    void TearDown() override {
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        MUtils::resetForNewProcess();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }

    /// The park once its entering transition is over (the cycle starts from there).
    P007* enter() {
        Loading::gotoScene(GameNumberOuting, nullptr);
        for (int frame = 0; frame < 60 * 20; ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            if (Loading::s_isLoading || !scene || dynamic_cast<eng::FadeTransition*>(scene)) continue;
            if (scene->getChildren().empty()) continue;
            if (auto* phase = dynamic_cast<P007*>(scene->getChildren().front())) return phase;
        }
        return nullptr;
    }
    /// Seconds of frames until `done` holds (−1 when it does not within `limit` seconds).
    float secondsUntil(const std::function<bool()>& done, float limit) {
        const int frames = static_cast<int>(limit / m_harness.frameTime());
        for (int frame = 0; frame < frames; ++frame) {
            if (done()) return static_cast<float>(frame) * m_harness.frameTime();
            m_harness.stepFrames(1);
        }
        return -1.f;
    }
    static eng::Vec2 centre(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    }
    void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        m_harness.tap(centre(node));
        m_harness.advance(0.25f);
    }
    /// Waits for the bubble and opens the stall with a tap on it.
    void openStall(P007* phase) {
        ASSERT_GE(secondsUntil([phase]() { return phase->getBubble()->isVisible(); }, 20.f), 0.f);
        tap(phase->getBubble());
        ASSERT_NE(phase->getStallDialog(), nullptr);
        m_harness.advance(2.5f); // the pop-in and the kind bar's hint scroll
    }
    /// The colour sprite `name` of the stall layer `layer`.
    static ZySprite* colour(P007* phase, const std::string& layer, const std::string& name) {
        ZyLayer* owner = phase->getStall() ? phase->getStall()->getSubLayer(layer) : nullptr;
        return owner ? dynamic_cast<ZySprite*>(owner->getChildByName(name)) : nullptr;
    }
    /// Picks kind `kind` on the kind bar, then its colour `number` (1 … 5).
    void pick(P007* phase, int kind, int number) {
        ZyScrollLayer* bar = phase->getStall()->getSubScrollLayer("iocnScrollView");
        ASSERT_NE(bar, nullptr);
        // Turning to the kind's page chooses it; on the page already shown, a tap does.
        bar->showPage(kind - 1, false, false);
        m_harness.advance(0.1f);
        if (phase->getSelectedKind() != "00" + std::to_string(kind))
            tap(bar->getItem(kind - 1)->getContentNode());
        m_harness.advance(0.3f);
        ASSERT_EQ(phase->getSelectedKind(), "00" + std::to_string(kind));
        char name[32];
        std::snprintf(name, sizeof name, kind == 6 ? "paper0%02d" : "chrysanthemum0%02d", number);
        const std::string layer =
            (kind == 6 ? std::string("paperItem") : std::string("flowerItem")) + "00" + std::to_string(kind);
        tap(colour(phase, layer, name));
    }
    static std::string skinOf(ZySkeletonAnimation* skeleton) {
        const eng::skel::Skin* skin = skeleton ? skeleton->getSkeleton()->getSkin() : nullptr;
        return skin ? skin->getName() : std::string();
    }
    /// Share of the pixels of a square of the screen around `at` near `colour`.
    static float shareNear(eng::Node* phase, eng::Vec2 at, eng::RgbaColor colour, int half = 14) {
        if (!ZyUtils::captureScreen(phase, false)) return -1.f;
        eng::Image* screen = ZyUtils::getLastScreenShotImage();
        if (!screen) return -1.f;
        int near = 0, all = 0;
        for (int y = -half; y <= half; y += 2) {
            for (int x = -half; x <= half; x += 2) {
                ++all;
                near +=
                    eng::test::near(eng::test::pixelAt(*screen, int(at.x) + x, int(at.y) + y), colour, 14);
            }
        }
        return float(near) / float(all);
    }
    static void pressBackKey() {
        eng::KeyEvent event(eng::KeyCode::Back, false);
        eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&event);
    }
    bool reachesMap() {
        for (int frame = 0; frame < 60 * 10; ++frame) {
            m_harness.stepFrames(1);
            eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
            if (!scene || scene->getChildren().empty()) continue;
            auto* phase = dynamic_cast<PBase*>(scene->getChildren().front());
            if (phase && phase->getGameNumber() == GameNumberMap) return true;
        }
        return false;
    }

    sdtest::TempFolder m_temp;
    plat::RecordingPlatform m_platform;
    sdtest::Harness m_harness;
    std::string m_oldSettings;
};

TEST_F(P007Test, BuildsThePairInTheParkWithEveryNamedNode) {
    P007* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* scene = phase->getSceneJson();
    ASSERT_NE(scene, nullptr);
    for (const char* name : {"effects001", "effects002", "effects003", "bubble", "girlLayer", "boyLayer",
                             "girl", "boy", "dog", "qiqiu", "ani_effects002", "love"})
        EXPECT_NE(scene->getSubNode(name), nullptr) << name;
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(phase->getSpot(n), nullptr);
        EXPECT_FALSE(phase->getSpot(n)->isVisible());
        EXPECT_FALSE(phase->getSpot(n)->isEnabled());
    }
    EXPECT_FALSE(scene->getSubNode("ani_effects002")->isVisible());
    // The frames stand above the scene, the buttons on the UI layer.
    for (int who = 0; who < 2; ++who) {
        ASSERT_NE(phase->getSpeechFrame(who), nullptr);
        EXPECT_EQ(phase->getSpeechFrame(who)->getParent(), phase);
        EXPECT_EQ(phase->getSpeechFrame(who)->getLocalZOrder(), P007::kFrameZOrder);
        EXPECT_FALSE(phase->getSpeechFrame(who)->isVisible());
    }
    ASSERT_NE(phase->getCameraButton(), nullptr);
    ASSERT_NE(phase->getMapButton(), nullptr);
    EXPECT_EQ(scene->getSubNode("camera"), nullptr);
    // She wears the look; her companions follow her bones.
    EXPECT_EQ(phase->getGirl()->getSlotPictureFile("t"),
              std::string(MUtils::kClothesFolder) + "t/cloth001__t.png");
    EXPECT_EQ(phase->getGirl()->getBindNodeCount(), 2u);
    EXPECT_TRUE(phase->isSpeaking()) << "her greeting";
    m_harness.advance(3.1f);
    EXPECT_FALSE(phase->isSpeaking());
}

// The first bubble 0.5 s after entering for 5 s, then 3 s hidden and 5 s shown, the hot spots and
// the bubble taking turns.
TEST_F(P007Test, BubbleAndHotSpotsTakeTurnsOnTheirTimes) {
    P007* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZySprite* bubble = phase->getBubble();
    ZySprite* spot = phase->getSpot(2);
    const float first = secondsUntil([bubble]() { return bubble->isVisible(); }, 2.f);
    EXPECT_NEAR(first, 0.5f, 0.05f);
    EXPECT_TRUE(bubble->isEnabled());
    const float shown = secondsUntil([bubble]() { return !bubble->isVisible(); }, 7.f);
    EXPECT_NEAR(shown, 5.f, 0.05f);
    const float spotsIn = secondsUntil([spot]() { return spot->isVisible(); }, 5.f);
    EXPECT_NEAR(spotsIn, 3.f, 0.05f);
    EXPECT_EQ(phase->getDisplayMode(), P007::kModeSpots);
    EXPECT_FALSE(bubble->isVisible());
    const float spotsShown = secondsUntil([spot]() { return !spot->isVisible(); }, 7.f);
    EXPECT_NEAR(spotsShown, 5.f, 0.05f);
    const float bubbleAgain = secondsUntil([bubble]() { return bubble->isVisible(); }, 5.f);
    EXPECT_NEAR(bubbleAgain, 3.f, 0.05f);
}

// Each hot spot plays its effect, wins 5 love up to 30 (the seventh no longer counts), and the
// bubble is always what shows next.
TEST_F(P007Test, HotSpotsPlayTheirEffectsRewardUpToTheCapAndMakeTheBubbleNext) {
    P007* phase = enter();
    ASSERT_NE(phase, nullptr);
    ZyLayerJson* scene = phase->getSceneJson();
    ASSERT_GE(secondsUntil([phase]() { return phase->getSpot(1)->isVisible(); }, 12.f), 0.f);
    tap(phase->getSpot(1));
    EXPECT_EQ(phase->getSpotLoveAdded(), 5);
    EXPECT_TRUE(scene->getSubNode("love")->isVisible());
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(phase->getSpot(n)->isVisible()) << n;
    // Lines "028" and "029" are only heard: no frame shows.
    EXPECT_TRUE(phase->isSpeaking());
    EXPECT_FALSE(phase->getSpeechFrame(0)->isVisible());
    EXPECT_FALSE(phase->getSpeechFrame(1)->isVisible());
    const float next = secondsUntil([phase]() { return phase->getBubble()->isVisible(); }, 4.f);
    EXPECT_NEAR(next, 2.75f, 0.1f) << "the bubble 3 s after the tap";
    EXPECT_FALSE(phase->getSpot(1)->isVisible());

    // Spot "002": the hearts rise for their animation's length; "003": petals fall from the top.
    ASSERT_GE(secondsUntil([phase]() { return phase->getSpot(2)->isVisible(); }, 10.f), 0.f);
    m_harness.advance(2.f);
    tap(phase->getSpot(2));
    EXPECT_TRUE(scene->getSubNode("ani_effects002")->isVisible());
    EXPECT_FALSE(phase->getSpeechFrame(0)->isVisible());
    EXPECT_TRUE(Common::sound.isPlaying("Show:036"));
    m_harness.advance(1.f);
    phase->onEffectClick(phase->getSpot(2)); // again, before the first hearts are up
    m_harness.advance(3.f);
    EXPECT_FALSE(scene->getSubNode("ani_effects002")->isVisible());
    EXPECT_FALSE(Common::sound.isPlaying("Show:036")) << "their sound ends with them";
    const size_t before = scene->getChildrenCount();
    phase->onEffectClick(phase->getSpot(3));
    EXPECT_EQ(scene->getChildrenCount(), before + 2) << "two petal emitters";
    m_harness.advance(9.f);
    EXPECT_EQ(scene->getChildrenCount(), before) << "gone when finished";
    EXPECT_EQ(phase->getSpotLoveAdded(), 20);

    for (int tapCount = 5; tapCount <= 7; ++tapCount)
        phase->onEffectClick(phase->getSpot(1 + tapCount % 3));
    EXPECT_EQ(phase->getSpotLoveAdded(), 30) << "the seventh tap no longer rewards";
    EXPECT_EQ(phase->getDisplayMode(), P007::kModeSpots);
    EXPECT_NEAR(secondsUntil([phase]() { return phase->getBubble()->isVisible(); }, 4.f), 3.f, 0.1f);
}

// The stall: picking a kind pops its colours up; a colour recolours the kind's two flowers (or
// the paper) and shows "yes" the first time only; "yes" hands the bouquet over, unpicked flowers
// in skin "01", and only the first bouquet of a visit wins love.
TEST_F(P007Test, StallRecoloursTheBouquetAndKevinGivesItToMiraOnce) {
    P007* phase = enter();
    ASSERT_NE(phase, nullptr);
    openStall(phase);
    ZyLayerJson* stall = phase->getStall();
    ASSERT_NE(stall, nullptr);
    EXPECT_EQ(phase->getStallDialog()->getLocalZOrder(), P007::kStallZOrder);
    EXPECT_FALSE(stall->getSubSprite("bottomBar001")->isVisible());
    EXPECT_TRUE(stall->getSubSprite("bottomBar002")->isVisible());
    ZySprite* yes = stall->getSubSprite("yes");
    ASSERT_NE(yes, nullptr);
    EXPECT_FALSE(yes->isVisible());
    EXPECT_FALSE(phase->getBubble()->isVisible());

    EXPECT_EQ(phase->getSelectedKind(), "") << "nothing chosen before the player does";
    pick(phase, 1, 3);
    EXPECT_EQ(skinOf(stall->getSubSkeleton("ani_flower001")), "03");
    EXPECT_EQ(skinOf(stall->getSubSkeleton("ani_flower001_001")), "03");
    EXPECT_EQ(stall->getSubSkeleton("ani_flower001")->getUserString(), "03");
    EXPECT_TRUE(yes->isEnabled());
    m_harness.advance(0.5f);
    EXPECT_TRUE(yes->isVisible());
    EXPECT_FLOAT_EQ(yes->getScaleX(), 1.f);
    // The second pick does not play "yes" in again.
    yes->setScale(0.5f);
    pick(phase, 6, 2);
    EXPECT_EQ(skinOf(stall->getSubSkeleton("ani_paperBack")), "02");
    EXPECT_EQ(skinOf(stall->getSubSkeleton("ani_paperUp")), "02");
    m_harness.advance(0.5f);
    EXPECT_FLOAT_EQ(yes->getScaleX(), 0.5f);
    yes->setScale(1.f);
    // Changing the kind sends the old colours down and the new ones up.
    pick(phase, 4, 5);
    EXPECT_FALSE(colour(phase, "paperItem006", "paper001")->isVisible());
    EXPECT_TRUE(colour(phase, "flowerItem004", "chrysanthemum001")->isVisible());

    // Hearts of a hot spot still rising when the bouquet is given: they rise again for it.
    phase->onEffectClick(phase->getSpot(2));
    tap(yes);
    ZyLayer* bouquet = phase->getGivenBouquet();
    ASSERT_NE(bouquet, nullptr);
    EXPECT_EQ(phase->getBouquetLoveAdded(), 20);
    EXPECT_TRUE(phase->isSpeaking());
    EXPECT_FALSE(stall->getSubNode("flowerLayer")->isVisible());
    auto cloned = [bouquet](const char* name) {
        return dynamic_cast<ZySkeletonAnimation*>(bouquet->getChildByName(name));
    };
    EXPECT_EQ(skinOf(cloned("ani_flower001")), "03");
    EXPECT_EQ(skinOf(cloned("ani_flower004_001")), "05");
    EXPECT_EQ(skinOf(cloned("ani_paperUp")), "02");
    EXPECT_EQ(skinOf(cloned("ani_flower002")), "01") << "never picked";
    EXPECT_EQ(skinOf(cloned("ani_flower005_001")), "01") << "never picked";
    EXPECT_EQ(cloned("ani_flower003")->getAnimationName(), "aniIdle");

    // In his hand, then hers, then gone.
    m_harness.advance(0.6f);
    EXPECT_EQ(phase->getBoy()->getAnimationName(), "aniSpecial");
    EXPECT_EQ(phase->getBoy()->getBindNodeCount(), 1u);
    EXPECT_NEAR(bouquet->getScaleX(), 0.6f, 1e-3f);
    m_harness.advance(2.f);
    EXPECT_EQ(phase->getBoy()->getAnimationName(), "aniIdle");
    EXPECT_EQ(phase->getBoy()->getBindNodeCount(), 0u);
    EXPECT_EQ(phase->getGirl()->getBindNodeCount(), 3u);
    EXPECT_TRUE(phase->getSpeechFrame(0)->isVisible()) << "line 027";
    m_harness.advance(3.f);
    EXPECT_EQ(phase->getGivenBouquet(), nullptr);
    EXPECT_EQ(phase->getGirl()->getBindNodeCount(), 2u);
    EXPECT_EQ(phase->getStallDialog(), nullptr);
    EXPECT_FALSE(Common::sound.isPlaying("Show:036")) << "the hearts' sound ends with them";

    // A second bouquet changes nothing on the meter.
    openStall(phase);
    pick(phase, 2, 4);
    tap(phase->getStall()->getSubSprite("yes"));
    EXPECT_NE(phase->getGivenBouquet(), nullptr);
    EXPECT_EQ(phase->getBouquetLoveAdded(), 20);
}

// Whatever colours are picked, the bouquet shows them: the front rose and the paper in front.
TEST_F(P007Test, TheBouquetIsDrawnInThePickedColours) {
    struct Case {
        int rose, paper;
        eng::RgbaColor petal, sheet;
    };
    const Case cases[] = {
        {1, 1, {0xF7, 0xA1, 0xC0, 255}, {0xF3, 0xDF, 0xC4, 255}},
        {2, 3, {0xF2, 0x72, 0x7F, 255}, {0xCF, 0xE8, 0xFA, 255}},
        {3, 5, {0xFF, 0xE0, 0x8A, 255}, {0xE3, 0xD6, 0xF7, 255}},
        {5, 4, {0xC9, 0xA8, 0xF0, 255}, {0xCF, 0xF0, 0xDF, 255}},
    };
    P007* phase = enter();
    ASSERT_NE(phase, nullptr);
    openStall(phase);
    ZyLayerJson* stall = phase->getStall();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rose " << c.rose << ", paper " << c.paper);
        pick(phase, 1, c.rose);
        pick(phase, 6, c.paper);
        m_harness.advance(2.f); // the pick's sparkles are gone
        ZySkeletonAnimation* rose = stall->getSubSkeleton("ani_flower001");
        ZySkeletonAnimation* paper = stall->getSubSkeleton("ani_paperUp");
        // Beside the rose's middle, clear of its spiral; the paper below its ribbon.
        const eng::Vec2 bloom = rose->getBoneWorldPosition("bloom") + eng::Vec2(16.f, 22.f);
        const eng::Vec2 sheet = paper->getBoneWorldPosition("paper") + eng::Vec2(36.f, 42.f);
        EXPECT_GT(shareNear(phase, bloom, c.petal, 6), 0.5f);
        EXPECT_GT(shareNear(phase, sheet, c.sheet, 6), 0.5f);
        for (const Case& other : cases) {
            if (&other == &c) continue;
            EXPECT_LT(shareNear(phase, bloom, other.petal, 6), 0.1f);
        }
    }
}

// Every fourth tap on a person speaks a line in their frame, alternating between their two lines;
// taps while anyone speaks only count, so the next one after the line speaks at once.
TEST_F(P007Test, FourthTapOnAPersonSpeaksTapsDuringALineOnlyCount) {
    struct Case {
        bool girl;
        int toggle;
        const char* picture;
        const char* next;
        float seconds;
    };
    const Case cases[] = {
        {true, 0, "game/11_ui/flower/mira005.png", "game/11_ui/flower/mira006.png", 3.f},
        {true, 1, "game/11_ui/flower/mira006.png", "game/11_ui/flower/mira005.png", 3.f},
        {false, 0, "game/11_ui/flower/kevin001.png", "game/11_ui/flower/kevin002.png", 1.5f},
        {false, 1, "game/11_ui/flower/kevin002.png", "game/11_ui/flower/kevin001.png", 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.girl ? "Mira" : "Kevin") << ", toggle " << c.toggle);
        P007* phase = enter();
        ASSERT_NE(phase, nullptr);
        m_harness.advance(3.2f); // her greeting is over
        phase->setLineToggles(c.toggle, c.toggle);
        ZyLayer* layer = c.girl ? phase->getGirlLayer() : phase->getBoyLayer();
        ZySprite* frame = phase->getSpeechFrame(c.girl ? 0 : 1);
        auto text = [frame]() {
            return dynamic_cast<ZySprite*>(frame->getChildByName("text"))->getSpriteFileName();
        };
        const float scale = layer->getScaleX();
        for (int i = 1; i <= 3; ++i) {
            m_harness.tap(layer->convertToWorldSpace({150.f, 300.f}));
            m_harness.advance(0.1f);
            EXPECT_FALSE(frame->isVisible()) << i;
        }
        EXPECT_FLOAT_EQ(layer->getScaleX(), -scale) << "three turns";
        m_harness.tap(layer->convertToWorldSpace({150.f, 300.f}));
        m_harness.advance(0.1f);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(text(), c.picture);
        EXPECT_FALSE(phase->getSpeechFrame(c.girl ? 1 : 0)->isVisible());
        EXPECT_TRUE(phase->isSpeaking());
        EXPECT_EQ(c.girl ? phase->getGirlToggle() : phase->getBoyToggle(), 1 - c.toggle);
        for (int i = 0; i < 5; ++i) {
            m_harness.tap(layer->convertToWorldSpace({150.f, 300.f}));
            m_harness.advance(0.1f);
        }
        EXPECT_EQ(c.girl ? phase->getGirlTaps() : phase->getBoyTaps(), 5) << "counted, not spoken";
        EXPECT_EQ(text(), c.picture);
        m_harness.advance(c.seconds);
        EXPECT_FALSE(frame->isVisible());
        EXPECT_FALSE(phase->isSpeaking());
        m_harness.tap(layer->convertToWorldSpace({150.f, 300.f}));
        m_harness.advance(0.1f);
        EXPECT_TRUE(frame->isVisible()) << "the next tap speaks at once";
        EXPECT_EQ(text(), c.next);
        EXPECT_EQ(c.girl ? phase->getGirlTaps() : phase->getBoyTaps(), 0);
        m_harness.advance(3.5f);
    }
}

// The camera keeps the hot spots and bubble out of the photo and shows it in the phone frame;
// "yes" puts it in the album; the interstitial waits for the second answer of the run.
TEST_F(P007Test, PhotoLeavesTheCycleOutAndGoesToTheAlbum) {
    P007* phase = enter();
    ASSERT_NE(phase, nullptr);
    ASSERT_GE(secondsUntil([phase]() { return phase->getBubble()->isVisible(); }, 2.f), 0.f);
    tap(phase->getCameraButton());
    ASSERT_NE(phase->getPhoneDialog(), nullptr);
    EXPECT_EQ(phase->getPhoneDialog()->getLocalZOrder(), P007::kPhoneZOrder);
    EXPECT_TRUE(phase->getBubble()->isVisible()) << "shown again after the capture";
    m_harness.advance(1.f);
    auto* phone = dynamic_cast<ZyLayerJson*>(phase->getPhoneDialog()->getContentNode());
    ASSERT_NE(phone, nullptr);
    tap(phone->getSubSprite("no"));
    m_harness.advance(1.f);
    EXPECT_EQ(phase->getPhoneDialog(), nullptr);
    EXPECT_TRUE(m_platform.getCalls(kActionInterstitial).empty()) << "not after the first answer";

    tap(phase->getCameraButton());
    m_harness.advance(1.f);
    phone = dynamic_cast<ZyLayerJson*>(phase->getPhoneDialog()->getContentNode());
    tap(phone->getSubSprite("yes"));
    EXPECT_EQ(MUtils::getLocalPhotosSize(), 1);
    EXPECT_FALSE(m_platform.getCalls(kActionInterstitial).empty());
    m_harness.advance(2.f);
    EXPECT_EQ(phase->getPhoneDialog(), nullptr);
    EXPECT_EQ(eng::Stage::getInstance().getRunningScene()->getChildren().front(), phase) << "the park stays";
}

// Leaving at the busiest moment (the stall up, a bouquet in flight, hearts rising) through the
// map button, and through the back key, reaches the map and leaves nothing behind.
TEST_F(P007Test, LeavingInTheMiddleReachesTheMap) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "map button" : "back key");
        P007* phase = enter();
        ASSERT_NE(phase, nullptr);
        openStall(phase);
        pick(phase, 1, 2);
        tap(phase->getStall()->getSubSprite("yes"));
        phase->onEffectClick(phase->getSpot(2));
        openStall(phase);
        m_harness.advance(0.3f);
        if (way == 0) {
            phase->getStallDialog()->close();
            m_harness.advance(0.8f);
            tap(phase->getMapButton());
            EXPECT_TRUE(Loading::s_isLoading);
        } else {
            pressBackKey(); // closes the stall
            m_harness.advance(1.2f);
            pressBackKey();
        }
        EXPECT_TRUE(reachesMap());
    }
}

// A damaged park layout gives no park and a line in the log; the loading scene carries on.
TEST_F(P007Test, DamagedLayoutGivesNoParkAndALogLine) {
    std::filesystem::create_directories(m_temp / "game/json");
    std::ofstream(m_temp / "game/json/03_show007.json") << "{\"Content\": {\"Content\": ";
    sdtest::ScopedSearchPath damaged(m_temp.path());
    sdtest::LogCapture log;
    EXPECT_EQ(P007::create(), nullptr);
    m_harness.stepFrames(2);
    EXPECT_TRUE(log.contains({"03_show007.json"}, eng::LogLevel::Warning));
}

} // namespace
