/*
 * Runs the application delegate through launch, background and foreground changes, the splash and
 * a chosen start phase, on a clock that moves only when a test moves it. Results are read from
 * three places: the calls kept by the recording platform, the captured log and the root node of
 * the running scene. Two counting phases are registered for the whole run, so a test can tell
 * which one was built, how often, and whether its node is on screen. Much of the state is shared
 * by the process, so the fixture resets it before and after a test; a test then calls launch() and
 * steps frames or time.
 */
#include "HeadlessGL.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestHarness.h"

#include "config/BuildSettings.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"
#include "platform/RecordingPlatform.h"
#include "shell/AppShell.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"
#include "shell/Splash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Numbers under which the recording platform keeps its calls. The store name's number is also used
// to script the platform's answer.
constexpr int kActionSplashFinished = 14;
constexpr int kActionMoreGameData = 21;
constexpr int kActionRatingCheck = 22;
constexpr int kActionInterstitial = 31;
constexpr int kActionStoreName = 78;
constexpr int kActionMoreGameEvents = 89;

// The welcome phase as the registry builds it, taking as long as a test says (on the virtual
// clock), and a second phase to start in.
struct Phase {
    int builds = 0;
    // Seconds that build() adds to the virtual clock; 0 makes the build instantaneous.
    double buildSeconds = 0.0;
    // Borrowed from the fixture's harness. When null, build() leaves the time alone.
    eng::VirtualClock* clock = nullptr;
    // The node built last, kept only so that its address can be compared with the shown root.
    eng::Node* node = nullptr;
};
Phase g_welcome;
Phase g_movie;

// Advances the clock inside the build itself, so the caller sees time pass between starting the
// build and getting the node back, just as with a slow phase.
eng::Node* build(Phase& phase) {
    ++phase.builds;
    if (phase.clock) phase.clock->advance(phase.buildSeconds);
    phase.node = ZyLayer::create();
    return phase.node;
}

// Registration lasts as long as the object, here the whole test run. The builders use the global
// Phase records, so resetting a record in SetUp takes effect without registering again.
const PLoader s_welcome(GameNumberWelcome, [](void*) { return build(g_welcome); });
const PLoader s_movie(GameNumberMovieHouse, [](void*) { return build(g_movie); });

/// The application delegate over the real director, scheduler and dispatcher stepped by the
/// virtual clock, the recording platform side, and the settings in a temporary folder.
class AppShellTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends SetUp and keeps the test body from running without a GL
        // context.
        ASSERT_NE(eng::test::headlessContext(), nullptr) << "no headless GL ES 2 context";
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        auto& settings = eng::SettingsStore::getInstance();
        m_oldSettings = settings.getFilePath();
        settings.setFilePath(m_dir / "settings.xml");
        m_oldSearchPaths = eng::Files::getInstance().getSearchPaths();
        // Drops the language object left by an earlier test, so that this one works from its own
        // settings file.
        ConfigLanguageSetting::release();
        g_welcome = {};
        g_movie = {};
        // Has to follow the reset of g_welcome above, which sets the clock pointer back to null.
        g_welcome.clock = &m_harness.clock();
        // Scripted before any launch, because the store name is asked for during onLaunched().
        m_platform.setAnswer(kActionStoreName, "GooglePlay");
    }
    void TearDown() override {
        // The shell goes first, while the platform side, the search paths and the settings file it
        // ran with are still in place.
        m_shell.reset();
        g_welcome.clock = nullptr; // the harness goes with the test
        g_welcome.buildSeconds = 0.0;
        ConfigLanguageSetting::release();
        eng::Files::getInstance().setSearchPaths(m_oldSearchPaths);
        NxToolbar::resetKeyState();
        Loading::s_isLoading = false;
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
    }

    // The start phase must be set before onLaunched(), which acts on it; without one the splash
    // comes up. make_unique finishes before the assignment destroys the old shell, so tests that
    // launch again call m_shell.reset() first to avoid having two shells alive at once.
    AppShell& launch(std::optional<int> startPhase = {}) {
        m_shell = std::make_unique<AppShell>();
        m_shell->setStartPhase(startPhase);
        EXPECT_TRUE(m_shell->onLaunched());
        return *m_shell;
    }

    /// Position of the first call of `action`, or -1.
    int indexOf(int action) const {
        const auto& calls = m_platform.getCalls();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].action == action) return int(i);
        }
        return -1;
    }

    // The first child of the running scene. A fade is itself the running scene while it lasts, so
    // the result is null during a fade, as it is with no scene or an empty one.
    static eng::Node* shownRoot() {
        eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
        if (!scene || dynamic_cast<eng::FadeTransition*>(scene) || scene->getChildren().empty())
            return nullptr;
        return scene->getChildren().front();
    }

    sdtest::TempFolder m_dir;
    sdtest::Harness m_harness;
    plat::RecordingPlatform m_platform;
    std::string m_oldSettings;
    std::vector<std::string> m_oldSearchPaths;
    std::unique_ptr<AppShell> m_shell;
};

TEST_F(AppShellTest, LaunchSetsUpTheViewAndAsksThePlatformInOrder) {
    sdtest::LogCapture log;
    launch();
    eng::Stage& director = eng::Stage::getInstance();
    EXPECT_EQ(director.getDesignResolutionSize(), eng::Size(768.f, 1363.f));
    EXPECT_EQ(director.getResolutionPolicy(), eng::ResolutionPolicy::NoBorder);
    EXPECT_FLOAT_EQ(TO_SCALE_WIDTH, director.getVisibleSize().width / 768.f);
    EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, director.getVisibleSize().height / 1363.f);
    EXPECT_LE(TO_SCALE_WIDTH, 1.f);
    EXPECT_LE(TO_SCALE_HEIGHT, 1.f);
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_TRUE(log.contains({"-- APP TARGET Google --"}));

    // The store is asked before the more-games events are switched on; no interstitial at launch.
    ASSERT_GE(indexOf(kActionStoreName), 0);
    // Both calls must exist before their positions are compared: a missing store call would give
    // -1 and still pass the less-than check.
    ASSERT_GE(indexOf(kActionMoreGameEvents), 0);
    EXPECT_LT(indexOf(kActionStoreName), indexOf(kActionMoreGameEvents));
    EXPECT_EQ(m_platform.countCalls(kActionInterstitial), 0);
    EXPECT_FALSE(ZyUtils::isAdsDisabled());

    m_harness.stepFrames(1);
    EXPECT_NE(dynamic_cast<Splash*>(shownRoot()), nullptr) << "the splash is the first scene";

    // The session services, 2 s after the launch: more-games data, then the rating check.
    m_harness.advance(1.8f);
    EXPECT_EQ(m_platform.countCalls(kActionMoreGameData), 0);
    // One frame and 1.8 s stay short of the two seconds; 0.3 s more brings the total to about 2.1
    // s, just past them.
    m_harness.advance(0.3f);
    ASSERT_EQ(m_platform.countCalls(kActionMoreGameData), 1);
    ASSERT_EQ(m_platform.countCalls(kActionRatingCheck), 1);
    EXPECT_LT(indexOf(kActionMoreGameData), indexOf(kActionRatingCheck));
    EXPECT_EQ(m_platform.lastCall(kActionMoreGameData)->text, std::string(",1,") + build::kAppId);
    EXPECT_NE(m_platform.lastCall(kActionRatingCheck)->text.find(build::kAppStoreUrl), std::string::npos);
    EXPECT_EQ(m_platform.countCalls(kActionInterstitial), 0);
}

TEST_F(AppShellTest, TheStoreWithoutAdsTurnsThemOff) {
    struct Case {
        const char* store;
        bool disabled;
    };
    // The lower-case spelling shows that the store name is matched by exact case. Stores that
    // don't match leave the ads as the build setting has them, so the expected value comes from
    // that setting.
    for (const Case c : {Case{"Huawei_InTouch", true}, Case{"GooglePlay", build::DEBUG_NO_ADS},
                         Case{"huawei_intouch", build::DEBUG_NO_ADS}}) {
        // Clears the ads-off state, so that the first case cannot decide the later ones.
        ZyUtils::resetPlatformState();
        m_platform.setAnswer(kActionStoreName, c.store);
        launch();
        EXPECT_EQ(ZyUtils::isAdsDisabled(), c.disabled) << c.store;
        m_shell.reset();
    }
}

TEST_F(AppShellTest, LanguageFoldersAndChineseBecomingEnglish) {
    struct Case {
        int language;
        const char* prefix;
    };
    // Only 2 to 12 have a folder. 0 and 1 give an empty prefix, and so do numbers outside the
    // table, tried here with 13 and -5.
    const Case cases[] = {{0, ""},        {1, ""},        {2, "fr-fr/"},  {3, "it-it/"}, {4, "de-de/"},
                          {5, "es-es/"},  {6, "nl-nl/"},  {7, "ru-ru/"},  {8, "ko-kr/"}, {9, "ja-jp/"},
                          {10, "hu-hu/"}, {11, "pt-pt/"}, {12, "ar-sa/"}, {13, ""},      {-5, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(AppShell::languageSearchPath(c.language), c.prefix) << c.language;

    // Dutch: its folder goes in front of the search paths.
    eng::SettingsStore::getInstance().setIntegerForKey("LanguageType", 6);
    launch();
    ASSERT_FALSE(eng::Files::getInstance().getSearchPaths().empty());
    EXPECT_NE(eng::Files::getInstance().getSearchPaths().front().find("nl-nl/"), std::string::npos);
    m_shell.reset();

    // Chinese: English from now on, stored, and no folder added.
    eng::Files::getInstance().setSearchPaths(m_oldSearchPaths);
    // Without this the next launch would meet the language object of the Dutch launch instead of
    // starting from the stored 1.
    ConfigLanguageSetting::release();
    eng::SettingsStore::getInstance().setIntegerForKey("LanguageType", 1);
    launch();
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), 0);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(eng::SettingsStore::getInstance().getIntegerForKey("LanguageType", -1), 0);
    EXPECT_EQ(eng::Files::getInstance().getSearchPaths(), m_oldSearchPaths);
}

TEST_F(AppShellTest, ReturningAfterSixtySecondsStartsANewSession) {
    launch();
    m_harness.advance(2.5f); // the launch's session services are done
    m_platform.clearCalls();
    struct Case {
        double away;
        bool newSession;
    };
    // Sixty seconds exactly already counts as a new session, 59.999 does not. The one-second case
    // follows a long absence to show that time away is measured from the latest move to the
    // background and does not add up.
    for (const Case c : {Case{59.999, false}, Case{60.0, true}, Case{1.0, false}, Case{600.0, true}}) {
        sdtest::LogCapture log;
        m_platform.clearCalls();
        m_shell->onEnterBackground();
        m_harness.clock().advance(c.away); // the frame loop is stopped while away
        m_shell->onEnterForeground();
        // Checked before any frame is stepped: the interstitial is requested within
        // onEnterForeground() itself, while the session services come later.
        EXPECT_EQ(m_platform.countCalls(kActionInterstitial), c.newSession ? 1 : 0) << c.away;
        if (c.newSession) {
            EXPECT_EQ(m_platform.lastCall(kActionInterstitial)->text, "2");
        }
        EXPECT_EQ(log.contains({"session resume less than:60000"}), !c.newSession) << c.away;
        // Long enough for the two-second delay of the session services, so none are left pending
        // to be counted in the next case.
        m_harness.advance(2.1f);
        EXPECT_EQ(m_platform.countCalls(kActionMoreGameData), c.newSession ? 1 : 0) << c.away;
        EXPECT_EQ(m_platform.countCalls(kActionRatingCheck), c.newSession ? 1 : 0) << c.away;
    }
}

TEST_F(AppShellTest, GoingToTheBackgroundWritesTheSettings) {
    launch();
    eng::SettingsStore::getInstance().setIntegerForKey("loveGrade", 3);
    // Neither the launch nor changing a value writes the file; the new value is only in memory
    // until the shell goes to the background.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "settings.xml"));
    m_shell->onEnterBackground();
    EXPECT_NE(sdtest::TempFolder::read(m_dir / "settings.xml").find("loveGrade"), std::string::npos);
    m_shell->onEnterForeground();
}

TEST_F(AppShellTest, SplashShowsTheWelcomePhaseAfterThreeSeconds) {
    launch();
    m_harness.stepFrames(2); // entered, then the welcome phase is built on the next frame
    EXPECT_EQ(g_welcome.builds, 1);
    // Two frames and 2.8 s end just short of three seconds; the 0.2 s further down goes past them.
    m_harness.advance(2.8f);
    EXPECT_EQ(m_platform.countCalls(kActionSplashFinished), 0);
    EXPECT_NE(dynamic_cast<Splash*>(shownRoot()), nullptr);
    m_harness.advance(0.2f);
    EXPECT_EQ(m_platform.countCalls(kActionSplashFinished), 1);
    // The platform is told first, and the welcome scene takes over on the following frame.
    m_harness.stepFrames(1);
    EXPECT_EQ(shownRoot(), g_welcome.node);
    EXPECT_EQ(g_welcome.builds, 1);
    EXPECT_FALSE(Loading::s_isLoading) << "the first welcome does not pass through the loading scene";
    // Much more time passes to show that the end of the splash is reported once and not repeated.
    m_harness.advance(5.f);
    EXPECT_EQ(m_platform.countCalls(kActionSplashFinished), 1);
}

TEST_F(AppShellTest, ASlowWelcomeBuildSwitchesInTheSameFrame) {
    // Longer than the splash's three seconds, so the wait is already used up when the build
    // returns.
    g_welcome.buildSeconds = 3.5;
    launch();
    m_harness.stepFrames(1);
    ASSERT_NE(dynamic_cast<Splash*>(shownRoot()), nullptr);
    // Stops right after the frame that ran the build, so the check below sees what happened in
    // that same frame.
    while (g_welcome.builds == 0)
        m_harness.stepFrames(1);
    EXPECT_EQ(m_platform.countCalls(kActionSplashFinished), 1) << "no wait after a build past 3 s";
    m_harness.stepFrames(1);
    EXPECT_EQ(shownRoot(), g_welcome.node);
}

TEST_F(AppShellTest, AStartPhaseGoesThroughTheLoadingScene) {
    launch(GameNumberMovieHouse);
    m_harness.stepFrames(2);
    EXPECT_TRUE(Loading::s_isLoading);
    // 3.8 s in all, enough for the fade into the loading scene, the short delay before the phase
    // is built, the two seconds the loading screen stays up and the fade to the phase.
    m_harness.advance(0.8f + 0.1f + 2.f + 0.9f);
    EXPECT_EQ(g_movie.builds, 1);
    EXPECT_EQ(shownRoot(), g_movie.node);
    // Neither a welcome build nor a splash report: a registered start phase bypasses the splash
    // altogether.
    EXPECT_EQ(g_welcome.builds, 0);
    EXPECT_EQ(m_platform.countCalls(kActionSplashFinished), 0);

    // A start phase nobody registered: logged, and the splash as usual.
    m_shell.reset();
    // Has to be capturing before the launch, since the error is logged during onLaunched() and not
    // on a later frame.
    sdtest::LogCapture log;
    launch(63);
    EXPECT_TRUE(log.contains({"no phase registered under", "63"}, eng::LogLevel::Error));
    m_harness.stepFrames(1);
    EXPECT_NE(dynamic_cast<Splash*>(shownRoot()), nullptr);
}

TEST_F(AppShellTest, MoreGameEventsPlayTheirSounds) {
    launch();
    m_harness.stepFrames(1);
    struct Case {
        const char* text;
        const char* key;
    };
    for (const Case c :
         {Case{"show", "Common:popup"}, Case{"close", "Common:close"}, Case{"selected", "Common:button"}}) {
        Common::sound.stop(c.key);
        // The event data is a pointer to a std::string, so the text is copied into one that lives
        // through the dispatch.
        std::string text = c.text;
        eng::Stage::getInstance().getEventDispatcher().dispatchCustomEvent(AppShell::kMoreGameEvent, &text);
        // No frame is stepped in between: the listener runs inside the dispatch and starts the
        // sound at once. The stop beforehand makes sure an earlier sound cannot pass for it.
        EXPECT_TRUE(Common::sound.isPlaying(c.key)) << c.text;
        Common::sound.stop(c.key);
    }
    // Other texts and a missing text do nothing.
    std::string other = "hide";
    eng::Stage::getInstance().getEventDispatcher().dispatchCustomEvent(AppShell::kMoreGameEvent, &other);
    eng::Stage::getInstance().getEventDispatcher().dispatchCustomEvent(AppShell::kMoreGameEvent, nullptr);
    for (const char* key : {"Common:popup", "Common:close", "Common:button"})
        EXPECT_FALSE(Common::sound.isPlaying(key)) << key;
}

TEST_F(AppShellTest, ContextAttributes) {
    // Asked of a shell that was never launched, so the attributes must not depend on anything the
    // launch sets up.
    const eng::GLContextAttributes attributes = AppShell().getContextAttributes();
    EXPECT_EQ(attributes.red, 8);
    EXPECT_EQ(attributes.green, 8);
    EXPECT_EQ(attributes.blue, 8);
    EXPECT_EQ(attributes.alpha, 8);
    EXPECT_EQ(attributes.depth, 24);
    EXPECT_EQ(attributes.stencil, 8);
}

} // namespace
