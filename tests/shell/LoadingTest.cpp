#include "HeadlessGL.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZyLayerJsonPreload.h"
#include "framework/nodes/ZyButton.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"
#include "platform/RecordingPlatform.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr const char* kStart = "AsyncPreloadStartNotification";
constexpr const char* kComplete = "AsyncPreloadCompleteNotification";

void post(const char* name) {
    eng::Stage::getInstance().getEventDispatcher().dispatchCustomEvent(name);
}

// What the test phases saw.
struct Built {
    int count = 0;
    void* userData = nullptr;
    eng::Node* node = nullptr;
};
Built g_built;

eng::Node* buildPhase(void* userData) {
    ++g_built.count;
    g_built.userData = userData;
    g_built.node = ZyLayer::create();
    return g_built.node;
}

void preloadLayout(const char* path) {
    ZyLayerJsonPreload::getInstance()->asyncPreload(path, nullptr, nullptr);
}

// Numbers no real phase uses, so the registry's real entries stay untouched.
constexpr auto kNoPreload = static_cast<GameNumber>(41);
constexpr auto kNothingBegun = static_cast<GameNumber>(42);
constexpr auto kThreePreloads = static_cast<GameNumber>(43);
constexpr auto kOnePreload = static_cast<GameNumber>(44);
constexpr auto kLostCompletion = static_cast<GameNumber>(45);
constexpr auto kCannotBuild = static_cast<GameNumber>(46);
constexpr auto kAnnouncedOnly = static_cast<GameNumber>(47);
constexpr auto kTwoLost = static_cast<GameNumber>(48);

const PLoader s_noPreload(kNoPreload, buildPhase);
const PLoader s_nothingBegun(kNothingBegun, buildPhase, []() {});
// Real preloads of real layouts through the layout preloader's workers.
const PLoader s_threePreloads(kThreePreloads, buildPhase, []() {
    preloadLayout("game/json/welcome.json");
    preloadLayout("game/json/04_map003.json");
    preloadLayout("game/json/05_ui001.json");
});
const PLoader s_onePreload(kOnePreload, buildPhase, []() { preloadLayout("game/json/05_ui001.json"); });
// One real preload, and the announcement of one whose completion is lost.
const PLoader s_lostCompletion(kLostCompletion, buildPhase, []() {
    preloadLayout("game/json/05_ui001.json");
    post(kStart);
});
const PLoader s_twoLost(kTwoLost, buildPhase, []() {
    preloadLayout("game/json/05_ui001.json");
    post(kStart);
    post(kStart);
});
// Announced, but the preloader was never asked: nothing is outstanding.
const PLoader s_announcedOnly(kAnnouncedOnly, buildPhase, []() { post(kStart); });
const PLoader s_cannotBuild(kCannotBuild, [](void*) -> eng::Node* { return nullptr; });

/// The real loading scene run by the real frame loop on the virtual clock, over the recording
/// platform side, with the settings in a temporary folder.
class LoadingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        auto& settings = eng::SettingsStore::getInstance();
        m_oldSettings = settings.getFilePath();
        settings.setFilePath(m_dir / "settings.xml");
        g_built = {};
        m_harness.runScene();
    }
    void TearDown() override {
        EXPECT_TRUE(pumpUntil([] { return ZyLayerJsonPreload::getInstance()->getTaskCount() == 0; }));
        if (m_completeListener)
            eng::Stage::getInstance().getEventDispatcher().removeEventListener(m_completeListener);
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }

    /// Steps frames until `done`; false after 20 s of real time. The preloader's workers run on
    /// real time while the frames run on the virtual clock, so each frame leaves them a
    /// millisecond: ten virtual seconds of time-out are then ample for a small layout.
    template <class Pred> bool pumpUntil(Pred done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            m_harness.stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    /// Counts the preloader's completions from now on, and the clock time of the last one.
    void countCompletions() {
        m_completeListener = eng::Stage::getInstance().getEventDispatcher().addCustomEventListener(
            kComplete, [this](eng::CustomEvent*) {
                ++m_completions;
                m_lastCompletion = m_harness.clock().monotonicSeconds();
            });
    }

    /// The running scene's first child when no transition runs, else null.
    static eng::Node* shownRoot() {
        eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
        if (!scene || dynamic_cast<eng::FadeTransition*>(scene) || scene->getChildren().empty())
            return nullptr;
        return scene->getChildren().front();
    }
    static Loading* shownLoading() { return dynamic_cast<Loading*>(shownRoot()); }

    /// Requests the phase and runs until the loading scene's fade-in is over.
    Loading* enterLoading(GameNumber number, void* userData = nullptr) {
        Loading::gotoScene(number, userData);
        EXPECT_TRUE(Loading::s_isLoading);
        EXPECT_FALSE(NxToolbar::isBackKeyEnabled());
        m_harness.advance(Loading::kFadeSeconds + 0.02f);
        Loading* loading = shownLoading();
        EXPECT_NE(loading, nullptr) << "the loading scene is up after its fade";
        return loading;
    }

    /// Seconds until the built phase is the shown scene (at most `limit`), or -1.
    float secondsUntilShown(float limit) {
        float waited = 0.f;
        while (waited < limit) {
            if (g_built.node && shownRoot() == g_built.node) return waited;
            m_harness.stepFrames(1);
            waited += m_harness.frameTime();
        }
        return -1.f;
    }

    sdtest::TempFolder m_dir;
    sdtest::Harness m_harness;
    plat::RecordingPlatform m_platform;
    std::string m_oldSettings;
    eng::CustomEventListener* m_completeListener = nullptr;
    int m_completions = 0;
    double m_lastCompletion = 0.0;
};

TEST_F(LoadingTest, WithoutPreloadsTheLoadingScreenStaysTwoSeconds) {
    for (GameNumber number : {kNoPreload, kNothingBegun, kAnnouncedOnly}) {
        g_built = {};
        Loading* loading = enterLoading(number);
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(g_built.count, 0) << "nothing is built before the 0.1 s delay";
        m_harness.advance(0.15f);
        EXPECT_EQ(g_built.count, 1) << int(number);
        EXPECT_TRUE(Loading::s_isLoading);

        m_harness.advance(1.75f); // 1.9 s after the fade-in
        EXPECT_EQ(shownLoading(), loading) << "still up before 2 s";
        m_harness.advance(0.15f); // 2.05 s: the fade to the phase has begun
        EXPECT_EQ(shownLoading(), nullptr);
        EXPECT_FALSE(Loading::s_isLoading);
        EXPECT_TRUE(NxToolbar::isBackKeyEnabled());
        const float rest = secondsUntilShown(2.f);
        EXPECT_NEAR(rest, Loading::kFadeSeconds, 0.1f);
        EXPECT_EQ(g_built.count, 1);
    }
}

TEST_F(LoadingTest, ThreePreloadsBuildOnceWhenTheLastCompletes) {
    Loading* loading = enterLoading(kThreePreloads);
    ASSERT_NE(loading, nullptr);
    countCompletions();
    int completionsAtBuild = -1;
    ASSERT_TRUE(pumpUntil([&] {
        if (g_built.count > 0 && completionsAtBuild < 0) completionsAtBuild = m_completions;
        return g_built.count > 0;
    }));
    EXPECT_EQ(completionsAtBuild, 3) << "built on the last completion, whatever their order";
    EXPECT_EQ(loading->getPendingCount(), 0);
    EXPECT_EQ(loading->getActionByTag(Loading::kTagTimeout), nullptr) << "the time-out ticks stopped";
    post(kComplete); // a stray extra completion builds nothing more
    EXPECT_GE(secondsUntilShown(4.f), 0.f);
    EXPECT_EQ(g_built.count, 1);
}

TEST_F(LoadingTest, QuickPreloadsStillKeepTheScreenUpTwoSeconds) {
    Loading* loading = enterLoading(kOnePreload);
    ASSERT_NE(loading, nullptr);
    const double entered = m_harness.clock().monotonicSeconds();
    // The fade to the phase begins when the loading scene is no longer shown.
    ASSERT_TRUE(pumpUntil([&] { return shownLoading() != loading; }));
    EXPECT_EQ(g_built.count, 1);
    EXPECT_GE(m_harness.clock().monotonicSeconds() - entered, 1.99);
}

TEST_F(LoadingTest, ALostCompletionTimesOutAfterTheTenthTick) {
    sdtest::LogCapture log;
    Loading* loading = enterLoading(kLostCompletion);
    ASSERT_NE(loading, nullptr);
    countCompletions();
    ASSERT_TRUE(pumpUntil([&] { return m_completions == 1; }));
    EXPECT_EQ(loading->getPendingCount(), 1);
    EXPECT_EQ(loading->getTimeoutTicks(), 0) << "a completion restarts the count";
    ASSERT_TRUE(pumpUntil([&] { return g_built.count > 0; }));
    const double waited = m_harness.clock().monotonicSeconds() - m_lastCompletion;
    // Ticks keep their one-second beat from the load step: the tenth after a completion comes
    // between nine and ten seconds after it.
    EXPECT_GT(waited, 8.9);
    EXPECT_LT(waited, 10.1);
    EXPECT_EQ(loading->getTimeoutTicks(), 10);
    EXPECT_TRUE(log.contains({"loading error, wait async callback timeout."}));
    EXPECT_GE(secondsUntilShown(2.f), 0.f);
    post(kComplete); // arriving late, after the phase is up
    EXPECT_EQ(g_built.count, 1);
}

TEST_F(LoadingTest, EachCompletionRestartsTheTimeOut) {
    Loading* loading = enterLoading(kTwoLost);
    ASSERT_NE(loading, nullptr);
    countCompletions();
    ASSERT_TRUE(pumpUntil([&] { return m_completions == 1; }));
    m_harness.advance(5.5f);
    EXPECT_GE(loading->getTimeoutTicks(), 4);
    post(kComplete); // one of the lost ones turns up after all
    EXPECT_EQ(loading->getTimeoutTicks(), 0);
    EXPECT_EQ(loading->getPendingCount(), 1);
    m_harness.advance(8.9f); // at most nine ticks since
    EXPECT_EQ(g_built.count, 0);
    m_harness.advance(1.2f);
    EXPECT_EQ(g_built.count, 1);
}

TEST_F(LoadingTest, TouchesAreSwallowedAndTheBackKeyIsDeadWhileLoading) {
    Loading* loading = enterLoading(kNoPreload);
    ASSERT_NE(loading, nullptr);
    // Anything else in the loading scene, under the loading layer, with a back button too.
    int clicks = 0;
    ZyLayer* below = ZyLayer::create();
    below->setOnClick([&clicks](eng::Node*, ZyTouchEvent*) { ++clicks; });
    NxToolbar* toolbar = NxToolbar::create([&clicks](eng::Node*, ZyTouchEvent*) { ++clicks; });
    toolbar->addButton("button/home.png", 100.f, 100.f, NxToolbar::kTagBack);
    loading->getParent()->addChild(below, -1);
    loading->getParent()->addChild(toolbar, -1);
    m_harness.stepFrames(1);

    m_harness.tap({384.f, 680.f});
    m_harness.tap({100.f, 100.f});
    eng::KeyEvent back(eng::KeyCode::Back, false);
    eng::Stage::getInstance().getEventDispatcher().dispatchEvent(&back);
    m_harness.stepFrames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_GE(secondsUntilShown(3.f), 0.f);
    EXPECT_TRUE(NxToolbar::isBackKeyEnabled()) << "on again with the next phase";
}

TEST_F(LoadingTest, UserDataReachesThePhaseAndAsksForTheLeavingInterstitial) {
    static std::string two = "2";
    struct Case {
        void* userData;
        bool interstitial;
    };
    for (const Case c : {Case{&two, true}, Case{nullptr, false}}) {
        g_built = {};
        m_platform.clearCalls();
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        sdtest::LogCapture log;
        ASSERT_NE(enterLoading(kNoPreload, c.userData), nullptr);
        EXPECT_EQ(log.contains({"showChartBoost at leave show scene"}), c.interstitial);
        const plat::PlatformCall* ad = m_platform.lastCall(31);
        EXPECT_EQ(ad != nullptr, c.interstitial);
        if (ad) {
            EXPECT_EQ(ad->text, "3");
        }
        m_harness.advance(0.2f);
        EXPECT_EQ(g_built.userData, c.userData);
        EXPECT_GE(secondsUntilShown(3.f), 0.f);
    }
}

TEST_F(LoadingTest, LoadStepReleasesTheLastScreenshotAndShowsTheLoadingLayout) {
    (void)ZyUtils::captureScreenFromFile(std::string(SD_BINARY_DIR) + "/resources/button/home.png");
    ASSERT_FALSE(ZyUtils::getLastScreenShotPath().empty());
    Loading* loading = enterLoading(kNoPreload);
    ASSERT_NE(loading, nullptr);
    ZyLayerJson* layout = loading->getLayout();
    ASSERT_NE(layout, nullptr) << "the loading layout is read from the resources";
    EXPECT_EQ(layout->getAnchorPoint(), eng::Vec2(0.5f, 0.f));
    EXPECT_EQ(layout->getPosition(), eng::Vec2(384.f, 0.f));
    EXPECT_FALSE(ZyUtils::getLastScreenShotPath().empty()) << "nothing is released before the load step";
    m_harness.advance(0.15f);
    EXPECT_TRUE(ZyUtils::getLastScreenShotPath().empty());
    EXPECT_EQ(ZyUtils::getLastScreenShotTexture(), nullptr);
}

TEST_F(LoadingTest, UnknownPhaseIsRefusedAndABrokenPhaseFallsBackHome) {
    sdtest::LogCapture log;
    eng::Scene* before = eng::Stage::getInstance().getRunningScene();
    Loading::gotoScene(static_cast<GameNumber>(77), nullptr);
    m_harness.stepFrames(2);
    EXPECT_EQ(eng::Stage::getInstance().getRunningScene(), before);
    EXPECT_FALSE(Loading::s_isLoading);
    EXPECT_TRUE(log.contains({"no phase registered under", "77"}, eng::LogLevel::Error));
    EXPECT_EQ(Loading::createNextSceneNode(static_cast<GameNumber>(77), nullptr), nullptr);

    // A phase that cannot be built: the welcome phase instead, when there is one; else the keys
    // come back and the error is logged.
    ASSERT_NE(enterLoading(kCannotBuild), nullptr);
    m_harness.advance(0.2f);
    EXPECT_TRUE(log.contains({"could not build"}, eng::LogLevel::Error));
    if (!PLoader::getLoader(GameNumberWelcome)) {
        EXPECT_FALSE(Loading::s_isLoading);
        EXPECT_TRUE(NxToolbar::isBackKeyEnabled());
    }
}

TEST(PhaseRegistry, FirstRegistrationWinsAndEntriesLeaveWithTheirObject) {
    const auto number = static_cast<GameNumber>(61);
    int firstBuilds = 0, secondBuilds = 0;
    {
        PLoader first(number, [&firstBuilds](void*) -> eng::Node* {
            ++firstBuilds;
            return nullptr;
        });
        PLoader second(
            number,
            [&secondBuilds](void*) -> eng::Node* {
                ++secondBuilds;
                return nullptr;
            },
            []() {});
        EXPECT_TRUE(first.isRegistered());
        EXPECT_FALSE(second.isRegistered());
        ASSERT_EQ(PLoader::getLoader(number), &first);
        EXPECT_FALSE(PLoader::getLoader(number)->getAsyncLoadSceneSelector());
        EXPECT_EQ(PLoader::getLoader(number)->getGameNumber(), number);
        (void)Loading::createNextSceneNode(number, nullptr);
        EXPECT_EQ(firstBuilds, 1);
        EXPECT_EQ(secondBuilds, 0);
    }
    EXPECT_EQ(PLoader::getLoader(number), nullptr);
    EXPECT_EQ(PLoader::getLoader(62), nullptr);
}

TEST(GameName, NamesAndNumberedFallbacks) {
    struct Case {
        int number;
        const char* name;
    };
    const Case cases[] = {
        {1, "P001Welcome"}, {2, "P002Spa"},    {3, "P003MakeUp"}, {4, "P004DressUp"}, {5, "P005MovieHouse"},
        {6, "P006Coffee"},  {7, "P007Outing"}, {8, "P008Map"},    {9, "P009Story"},   {10, "P010"},
        {0, "P000"},        {123, "P123"},     {1234, "P1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Common::getGameName(c.number), c.name) << c.number;
}

} // namespace
