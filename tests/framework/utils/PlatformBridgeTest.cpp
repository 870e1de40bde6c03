/*
 * Drives the static functions of ZyUtils and Common against a recorder and checks the exact calls
 * they send out: kind, action number, third field and text. The opposite direction goes through
 * the Java_zy_utils_ZyUtils_cppcallback entry point, whose value, text and type decide whether
 * something is handled at once, after a delay, or by the one registered callback on the next
 * frame. Time passes only when a test advances the harness or its clock. The tested functions keep
 * static state, so the fixture resets it before and after each test and points the settings at a
 * temporary file.
 */
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"

#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"
#include "platform/NativeEntry.h"
#include "platform/RecordingPlatform.h"

#include "support/HeadlessGL.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestHarness.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using plat::PlatformCall;
using Kind = plat::PlatformCall::Kind;

/// The real bridge over the recording platform side, the real scheduler stepped by the virtual
/// clock, and the settings file in a temporary folder.
class PlatformBridgeTest : public testing::Test {
protected:
    // The recorder goes in first, so whatever the later steps send is received by this test's own
    // object. The "playClick" entry lives in a static map and would otherwise carry a time stamp
    // from an earlier test into this one.
    void SetUp() override {
        plat::PlatformSide::install(&m_platform);
        ZyUtils::resetPlatformState();
        ZyUtils::installPlatformEntryPoints();
        ZyUtils::s_canClickLastTimeMap.erase("playClick");
        auto& settings = eng::SettingsStore::getInstance();
        m_oldSettings = settings.getFilePath();
        settings.setFilePath(m_dir / "settings.xml");
    }

    // Runs after the test body has returned, when callbacks that captured its locals by reference
    // are already dangling, so the callback is dropped first. The recorder is a member of the
    // fixture and must be uninstalled before it is destroyed. The mute switches are reloaded last
    // because they have to come from the restored settings path, not from the temporary file.
    void TearDown() override {
        ZyUtils::clearActionCallback();
        ZyUtils::resetPlatformState();
        plat::PlatformSide::install(nullptr);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
        ZyUtils::reloadMuteSwitches();
    }

    /// The only call the platform side received.
    PlatformCall onlyCall() const {
        // EXPECT does not stop the function, so the empty case still needs a value to return;
        // calling back() on an empty vector would be undefined. Tests that send more than one
        // request call clearCalls() before using this again.
        EXPECT_EQ(m_platform.getCalls().size(), 1u);
        return m_platform.getCalls().empty() ? PlatformCall{} : m_platform.getCalls().back();
    }

    /// Collects the texts of custom events named `name`, dispatched while the test runs.
    std::vector<std::string>* listen(const std::string& name) {
        // The listener keeps this pointer while further names may be added. That works because
        // std::map never moves its elements on insertion; a vector of vectors would not do here.
        auto* seen = &m_events[name];
        m_listeners.push_back(
            eng::Node::getEventDispatcher().addCustomEventListener(name, [seen](eng::CustomEvent* e) {
                // The text is copied out during dispatch, so the test does not depend on how long
                // the sender's string lives. The "<null>" marker keeps an event without data
                // distinct from one with an empty text, which is recorded as "".
                seen->push_back(e->getUserData() ? *static_cast<std::string*>(e->getUserData()) : "<null>");
            }));
        return seen;
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the recorder
    // and the harness.
    sdtest::TempFolder m_dir;
    sdtest::Harness m_harness;
    plat::RecordingPlatform m_platform;
    std::string m_oldSettings;
    std::map<std::string, std::vector<std::string>> m_events;
    std::vector<eng::CustomEventListener*> m_listeners;
};

// Pins the wire format, in which the order of fields can differ from the order of arguments.
// sharePhoto("/tmp/p.png", "my look", "Sweet") puts its last argument first and sends
// "Sweet|/tmp/p.png|my look".
TEST_F(PlatformBridgeTest, RequestsSendTheirActionAndExactText) {
    struct Case {
        const char* what;
        std::function<void()> call;
        int action;
        std::string text;
    };
    const Case cases[] = {
        {"openURL", [] { ZyUtils::openURL("https://sweetdays.example/a?b=c"); }, 1,
         "https://sweetdays.example/a?b=c"},
        {"sendEmail", [] { ZyUtils::sendEmail("me@x.example", "Hi", "", "/tmp/p.png"); }, 2,
         "me@x.example|Hi||/tmp/p.png"},
        {"sharePhoto", [] { ZyUtils::sharePhoto("/tmp/p.png", "my look", "Sweet"); }, 8,
         "Sweet|/tmp/p.png|my look"},
        {"facebookUploadPhoto", [] { ZyUtils::facebookUploadPhoto("/a.jpg", "t", "T"); }, 8, "T|/a.jpg|t"},
        {"hideAds", [] { ZyUtils::hideAds(); }, 13, ""},
        {"splash finished, null text",
         [] { ZyUtils::callaction_void(14, static_cast<const char*>(nullptr)); }, 14, ""},
        {"showMoreGameButton",
         [] { ZyUtils::showMoreGameButton(10, -20, 300, 40, "com.app", "http://l", 0, 'b'); }, 19,
         "10,-20,300,40,b,com.app,http://l"},
        {"hideMoreGameButton", [] { ZyUtils::hideMoreGameButton(); }, 20, ""},
        {"updateMoreGameData", [] { ZyUtils::updateMoreGameData("", true, "com.app"); }, 21, ",1,com.app"},
        {"checkRatingOnStartup, null first",
         [] { ZyUtils::checkRatingOnStartup(nullptr, "", "market://x", false); }, 22, ",,market://x,0"},
        {"promptForRating", [] { ZyUtils::promptForRating("a", "b", "market://x", true); }, 23,
         "a,b,market://x,1"},
        {"showMoreGameDialog", [] { ZyUtils::showMoreGameDialog("com.app", "http://l"); }, 25,
         "com.app,http://l"},
        {"umengEvent gender", [] { ZyUtils::umengEvent("gender", {"girl"}); }, 43, "gender,girl"},
        {"umengEvent two args",
         [] {
             ZyUtils::umengEvent("age", {"12", "x"});
         },
         43, "age,12,x"},
        {"showForParentDialog", [] { ZyUtils::showForParentDialog("Ask a parent", "http://p"); }, 63,
         "Ask a parent|http://p"},
        {"setMoreGameEventCallbackEnabled", [] { ZyUtils::setMoreGameEventCallbackEnabled(); }, 89, ""},
        {"showChartBoost", [] { Common::showChartBoost(3); }, 31, "3"},
        {"showChartboostOnAppResume", [] { ZyUtils::showChartboostOnAppResume(true, false, 1); }, 31, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // onlyCall() expects exactly one recorded call, so the previous case's call has to go
        // first.
        m_platform.clearCalls();
        c.call();
        const PlatformCall call = onlyCall();
        EXPECT_EQ(call.kind, Kind::Void);
        EXPECT_EQ(call.action, c.action);
        EXPECT_EQ(call.text, c.text);
    }
}

// The warning does not replace the request: both app ids produce a message with action 7 and then
// the normal action 21, with the id passed on as given. With "debug_appid" the second text is
// "d,0,debug_appid".
TEST_F(PlatformBridgeTest, MoreGameDataWithoutRealAppIdWarnsFirst) {
    for (const char* appId : {"", "debug_appid"}) {
        SCOPED_TRACE(appId);
        m_platform.clearCalls();
        ZyUtils::updateMoreGameData("d", false, appId);
        const auto& calls = m_platform.getCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0], (PlatformCall{Kind::Callback, 7, -1, "ERROR|please set APPID"}));
        EXPECT_EQ(calls[1], (PlatformCall{Kind::Void, 21, -1, std::string("d,0,") + appId}));
    }
}

TEST_F(PlatformBridgeTest, QuestionsReadTheirAnswers) {
    struct Case {
        int action;
        const char* answer;
        std::function<bool()> ask;
        bool expected;
    };
    // The defaults differ by question. Actions 64 and 57 need an exact "Y", so an empty answer or
    // a lowercase "y" means no. Action 79 works the other way round: "0" means no, while an empty
    // answer means yes.
    const Case cases[] = {
        {64, "Y", [] { return ZyUtils::isNetworkAvailable(); }, true},
        {64, "N", [] { return ZyUtils::isNetworkAvailable(); }, false},
        {64, "", [] { return ZyUtils::isNetworkAvailable(); }, false},
        {57, "Y", [] { return ZyUtils::isAdsReallyVisible(); }, true},
        {57, "y", [] { return ZyUtils::isAdsReallyVisible(); }, false},
        {79, "0", [] { return ZyUtils::isMoreGameEnabled(); }, false},
        {79, "1", [] { return ZyUtils::isMoreGameEnabled(); }, true},
        {79, "", [] { return ZyUtils::isMoreGameEnabled(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + " answers \"" + c.answer + "\"");
        m_platform.clearCalls();
        m_platform.setAnswer(c.action, c.answer);
        EXPECT_EQ(c.ask(), c.expected);
        // The question itself is checked too: one string request without text. Action 64 is asked
        // again in each of its three cases, so its answer is not cached.
        EXPECT_EQ(onlyCall(), (PlatformCall{Kind::RetString, c.action, -1, ""}));
    }
    m_platform.setAnswer(18, "2.1.0");
    EXPECT_EQ(ZyUtils::getAppVersion(), "2.1.0");
}

// isSmallScreen() and getDeviceType() share one cached answer to action 33. The answers are
// changed halfway through, so a second request would show up both in the results and in the
// counts.
TEST_F(PlatformBridgeTest, DeviceTypeAndStoreNameAreAskedOncePerProcess) {
    m_platform.setAnswer(33, "iPhone 12");
    m_platform.setAnswer(78, "Huawei_InTouch");
    EXPECT_TRUE(ZyUtils::isSmallScreen());
    EXPECT_EQ(ZyUtils::getDeviceType(), "iPhone 12");
    EXPECT_EQ(ZyUtils::getPlatformStoreName(), "Huawei_InTouch");
    m_platform.setAnswer(33, "iPad");
    m_platform.setAnswer(78, "Other");
    EXPECT_TRUE(ZyUtils::isSmallScreen());
    EXPECT_EQ(ZyUtils::getPlatformStoreName(), "Huawei_InTouch");
    EXPECT_EQ(m_platform.countCalls(33), 1);
    EXPECT_EQ(m_platform.countCalls(78), 1);

    // The reset drops the cached device type, so the "iPad" answer set above is now read and the
    // result flips to false. The calls are not cleared in between, hence the total of 2.
    ZyUtils::resetPlatformState(); // a new process
    EXPECT_FALSE(ZyUtils::isSmallScreen());
    EXPECT_EQ(m_platform.countCalls(33), 2);
}

// With no receiver installed, string questions yield "", which the callers turn into false or a
// zero size. The recorder still exists but is detached, so its empty list shows that nothing
// reached it.
TEST_F(PlatformBridgeTest, WithoutPlatformSideRequestsDoNothingAndQuestionsAnswerEmpty) {
    plat::PlatformSide::install(nullptr);
    ZyUtils::openURL("https://x.example");
    ZyUtils::showMessageYesNo("Leave?", 4, [](int, const std::string&) {});
    EXPECT_EQ(ZyUtils::callaction_retstr(33, "x"), "");
    EXPECT_EQ(ZyUtils::getPlatformStoreName(), "");
    EXPECT_FALSE(ZyUtils::isNetworkAvailable());
    EXPECT_EQ(ZyUtils::getAdsSize('5').width, 0.f);
    EXPECT_TRUE(m_platform.getCalls().empty());
}

TEST_F(PlatformBridgeTest, BannerPositionAndSizeGoToScreenPixels) {
    eng::Stage& director = eng::Stage::getInstance();
    // A frame twice the design width and cropped in height: 2 pixels per point, the design's
    // bottom 363 pixels below the frame.
    director.setFrameSize({1536.f, 2000.f});
    director.setDesignResolutionSize(768.f, 1363.f, eng::ResolutionPolicy::NoBorder);
    // NoBorder takes the larger of 1536/768 = 2 and 2000/1363 = 1.47. The design is then 1363 * 2
    // = 2726 pixels high, and centring it gives (2000 - 2726) / 2 = -363.
    ASSERT_FLOAT_EQ(director.getScaleX(), 2.f);
    ASSERT_FLOAT_EQ(director.getViewportRect().origin.y, -363.f);

    // Positions are scaled and shifted by the viewport origin: x = 10 * 2 + 0 = 20, y = 100 * 2 -
    // 363 = -163. Sizes and the final pair are only scaled: 300x50 becomes 600x100 and {4, 6}
    // becomes 8,12. The remembered last y stays in design points, 100.
    ZyUtils::showAds("unit-1", '5', 10.f, 100.f, 300.f, 50.f, kZyAlignmentOrigin, {4.f, 6.f});
    EXPECT_EQ(onlyCall(), (PlatformCall{Kind::Void, 12, -1, "5,20,-163,600,100,unit-1,8,12"}));
    EXPECT_EQ(ZyUtils::getAdsLastY(), 100);

    // Placement codes and empty sizes pass unchanged.
    m_platform.clearCalls();
    ZyUtils::showAds("unit-1", '5', -2.f, -1.f, 0.f, 0.f, kZyAlignmentOrigin, {});
    EXPECT_EQ(onlyCall().text, "5,-2,-1,0,0,unit-1,0,0");

    struct SizeCase {
        const char* answer;
        float width, height;
    };
    // The answer is in pixels and is divided by the scale of 2, so "640,100" gives 320 x 50.
    // Unless both numbers are present the whole size is zero: "640" does not yield a width, nor
    // ",7" a height.
    for (const SizeCase& c : {SizeCase{"640,100", 320.f, 50.f}, SizeCase{"640", 0.f, 0.f},
                              SizeCase{"a,b", 0.f, 0.f}, SizeCase{"", 0.f, 0.f}, SizeCase{",7", 0.f, 0.f}}) {
        SCOPED_TRACE(c.answer);
        m_platform.clearCalls();
        m_platform.setAnswer(102, c.answer);
        const eng::Size size = Common::getAdsSize();
        EXPECT_EQ(onlyCall(), (PlatformCall{Kind::RetString, 102, -1, "5"}));
        EXPECT_FLOAT_EQ(size.width, c.width);
        EXPECT_FLOAT_EQ(size.height, c.height);
    }
}

TEST_F(PlatformBridgeTest, CommonBannerUsesTheTableAndTheLastY) {
    Common::showAds();
    EXPECT_EQ(onlyCall().text, "5,-2,-1,0,0,sweetdays-banner,0,0");
    // A banner placed at y = 50 changes the remembered last y. The next Common::showAds() then
    // sends -2 as its y, where it sent -1 from a fresh state.
    ZyUtils::showAds("other", '5', 0.f, 50.f, 0.f, 0.f, kZyAlignmentOrigin, {});
    m_platform.clearCalls();
    Common::showAds();
    EXPECT_EQ(onlyCall().text, "5,-2,-2,0,0,sweetdays-banner,0,0");
}

// Disabling suppresses the requests but not the bookkeeping: the last y still becomes 2, and a
// play press still returns true, so callers can go on as usual.
TEST_F(PlatformBridgeTest, AdsDisabledSendsNoBannerOrInterstitialButStillHides) {
    ZyUtils::setAdsDisabled(true);
    ZyUtils::showAds("unit", '5', 1.f, 2.f, 3.f, 4.f, kZyAlignmentOrigin, {});
    EXPECT_EQ(ZyUtils::getAdsLastY(), 2);
    Common::showAds();
    ZyUtils::showChartboost(1, true, true, 1);
    Common::showChartBoost(3, true);
    // Without this the press would count as the very first play, which shows no interstitial
    // anyway, and the check below would prove nothing about the disabled state.
    eng::SettingsStore::getInstance().setBoolForKey("isFirstPlay", false);
    EXPECT_TRUE(ZyUtils::showChartboostOnPlayButton(false, true, true, 1));
    EXPECT_EQ(m_platform.countCalls(12), 0);
    EXPECT_EQ(m_platform.countCalls(31), 0);
    ZyUtils::hideAds();
    // Nothing was cleared since the start of the test, so this also shows that the suppressed
    // requests left no call of another kind behind.
    EXPECT_EQ(onlyCall(), (PlatformCall{Kind::Void, 13, -1, ""}));
}

TEST_F(PlatformBridgeTest, InterstitialCounterShowsEveryNthChanceOrWhenForced) {
    struct Step {
        int every;
        bool force, force2;
        bool sent;
    };
    // One counter serves all values of `every`. Calls one to three count 1, 2, 3 and send on 3.
    // The fourth counts 1, then a forced call sends and returns the counter to 0; without that
    // reset the sixth call would reach 3 and send. The second flag forces in the same way. With
    // every = 2 the second chance sends, and with every = 1 each chance does.
    const Step steps[] = {
        {3, false, false, false}, {3, false, false, false}, {3, false, false, true}, // third chance
        {3, false, false, false}, {3, true, false, true},                            // forced resets
        {3, false, false, false}, {3, false, true, true},   {2, false, false, false},
        {2, false, false, true},  {1, false, false, true},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        m_platform.clearCalls();
        ZyUtils::showChartboost(s.every, s.force, s.force2, 3);
        EXPECT_EQ(m_platform.countCalls(31), s.sent ? 1 : 0);
        if (s.sent) {
            EXPECT_EQ(m_platform.lastCall(31)->text, "3");
        }
    }
}

// The return value tells whether the press was accepted, not whether an interstitial was shown:
// the first play and the later repeat both return true without sending action 31.
TEST_F(PlatformBridgeTest, PlayButtonSkipsTheVeryFirstPlayThenShowsOncePerRun) {
    auto& settings = eng::SettingsStore::getInstance();
    EXPECT_TRUE(settings.getBoolForKey("isFirstPlay", true));

    // First play after installation: no interstitial, the flag is cleared and written.
    EXPECT_TRUE(ZyUtils::showChartboostOnPlayButton(false, false, false, 1));
    EXPECT_EQ(m_platform.countCalls(31), 0);
    EXPECT_FALSE(settings.getBoolForKey("isFirstPlay", true));
    // Reads the file itself, because the getter above could be satisfied by a value held only in
    // memory.
    EXPECT_NE(sdtest::TempFolder::read(m_dir / "settings.xml").find("isFirstPlay"), std::string::npos);

    // Within 3 s: refused.
    m_harness.clock().advance(2.9);
    EXPECT_FALSE(ZyUtils::showChartboostOnPlayButton(false, false, false, 1));

    // Later presses in this run: the interstitial once.
    m_harness.clock().advance(3.1);
    EXPECT_TRUE(ZyUtils::showChartboostOnPlayButton(false, false, false, 1));
    EXPECT_EQ(m_platform.countCalls(31), 1);
    EXPECT_EQ(m_platform.lastCall(31)->text, "1");
    m_harness.clock().advance(3.1);
    EXPECT_TRUE(ZyUtils::showChartboostOnPlayButton(false, false, false, 1));
    EXPECT_EQ(m_platform.countCalls(31), 1);

    // The next run shows it on its first play.
    ZyUtils::resetPlatformState();
    m_harness.clock().advance(3.1);
    EXPECT_TRUE(ZyUtils::showChartboostOnPlayButton(false, false, false, 1));
    EXPECT_EQ(m_platform.countCalls(31), 2);
}

TEST_F(PlatformBridgeTest, PlayButtonPressedTwiceQuicklyAsksAtMostOnce) {
    eng::SettingsStore::getInstance().setBoolForKey("isFirstPlay", false);
    EXPECT_TRUE(ZyUtils::showChartboostOnPlayButton(false, false, false, 1));
    m_harness.clock().advance(1.0);
    EXPECT_FALSE(ZyUtils::showChartboostOnPlayButton(false, false, false, 1));
    EXPECT_EQ(m_platform.countCalls(31), 1);
}

// There is a single callback slot: the second question replaces the first callback even though its
// number differs (8 instead of 7). Answers carry the type, 3, and not that number, so they cannot
// be matched to an older question.
TEST_F(PlatformBridgeTest, AnswerReachesOnlyTheNewestCallbackOnTheNextFrame) {
    std::vector<std::pair<int, std::string>> first, second;
    ZyUtils::showMessageYesNo("Leave?", 7, [&](int v, const std::string& t) { first.emplace_back(v, t); });
    ZyUtils::showMessageYesNo("Title", "Really leave?", 8,
                              [&](int v, const std::string& t) { second.emplace_back(v, t); });
    ASSERT_EQ(m_platform.getCalls().size(), 2u);
    EXPECT_EQ(m_platform.getCalls()[0], (PlatformCall{Kind::Callback, 3, 7, "Leave?"}));
    EXPECT_EQ(m_platform.getCalls()[1], (PlatformCall{Kind::Callback, 3, 8, "Title|Really leave?"}));
    EXPECT_EQ(ZyUtils::getLastActionCallbackType(), 3);

    // The arguments are value, text and type. Value and text can be read back immediately, but the
    // callback waits for the next frame.
    Java_zy_utils_ZyUtils_cppcallback(1, "Y", 3);
    EXPECT_TRUE(second.empty()) << "never inside the entry point";
    EXPECT_EQ(ZyUtils::getLastCallbackValue(), 1);
    EXPECT_EQ(ZyUtils::getLastCallbackText(), "Y");
    m_harness.stepFrames(1);
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], (std::pair<int, std::string>{1, "Y"}));

    // It stays registered; two answers in one frame each arrive with their own value and text.
    Java_zy_utils_ZyUtils_cppcallback(0, "N", 3);
    // Sent before a frame has run, so each answer must be queued with its own copy; reading the
    // last stored value at delivery would report {2, "later"} twice.
    Java_zy_utils_ZyUtils_cppcallback(2, "later", 3);
    m_harness.stepFrames(1);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[1], (std::pair<int, std::string>{0, "N"}));
    EXPECT_EQ(second[2], (std::pair<int, std::string>{2, "later"}));

    // Dropped: later answers go nowhere.
    ZyUtils::clearActionCallback();
    Java_zy_utils_ZyUtils_cppcallback(1, "Y", 3);
    m_harness.stepFrames(2);
    EXPECT_EQ(second.size(), 3u);
}

TEST_F(PlatformBridgeTest, AnswerFromTheRecordingPlatformArrivesThroughItsUpdate) {
    m_platform.setCallbackAnswer(3, {1, "Y", 3});
    int calls = 0;
    ZyUtils::showMessageYesNo("Sure?", 1, [&](int v, const std::string& t) {
        ++calls;
        EXPECT_EQ(v, 1);
        EXPECT_EQ(t, "Y");
    });
    // Two separate steps are needed: update() makes the recorder deliver its prepared answer to
    // the entry point, and only the following frame runs the callback.
    m_platform.update(); // the platform side answers
    EXPECT_EQ(calls, 0);
    m_harness.stepFrames(1);
    EXPECT_EQ(calls, 1);
}

// A plain message takes over the slot without supplying a callback, so the pending question loses
// its own. The recorded question is call 0, which is why the messages are checked at 1 and 2.
TEST_F(PlatformBridgeTest, MessagesReplaceThePendingCallback) {
    int calls = 0;
    ZyUtils::showMessageYesNo("Sure?", 1, [&](int, const std::string&) { ++calls; });
    ZyUtils::showMessage("Saved");
    ZyUtils::showMessage("Oops", "Try again");
    EXPECT_EQ(m_platform.getCalls()[1], (PlatformCall{Kind::Callback, 7, -1, "Saved"}));
    EXPECT_EQ(m_platform.getCalls()[2], (PlatformCall{Kind::Callback, 7, -1, "Oops|Try again"}));
    EXPECT_EQ(ZyUtils::getLastActionCallbackType(), 7);
    EXPECT_FALSE(ZyUtils::hasActionCallback());
    Java_zy_utils_ZyUtils_cppcallback(1, "Y", 3);
    m_harness.stepFrames(1);
    EXPECT_EQ(calls, 0);
}

// Type 56 splits its text at the first comma into event name and data, so "levelUp,a,b" delivers
// "a,b" and "levelUp," delivers an empty string. Dispatch happens inside the entry point; no frame
// is stepped before the check.
TEST_F(PlatformBridgeTest, CustomEventCallbackDispatchesAtOnce) {
    auto* levelUp = listen("levelUp");
    int answers = 0;
    ZyUtils::showMessageYesNo("x", 1, [&](int, const std::string&) { ++answers; });

    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"levelUp,3", {"3"}}, {"levelUp,a,b", {"a,b"}}, {"levelUp,", {""}}, {"levelUp", {}}, // no comma
        {",levelUp", {}}, // comma first: no name
        {"other,3", {}},  // another event
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        levelUp->clear();
        Java_zy_utils_ZyUtils_cppcallback(0, c.text, 56);
        EXPECT_EQ(*levelUp, c.expected);
    }
    // Ordinary answers arrive a frame late, so frames must run before the untouched counter means
    // anything.
    m_harness.stepFrames(2);
    EXPECT_EQ(answers, 0) << "custom events are not answers";
}

TEST_F(PlatformBridgeTest, MoreGameEventsArriveATenthOfASecondLater) {
    auto* events = listen("nxMoreGameEvent");
    // Types 68, 69 and 70 become "show", "close" and "selected". All three are sent in the same
    // instant, so the check below also covers that their order survives the delay.
    Java_zy_utils_ZyUtils_cppcallback(0, "", 68);
    Java_zy_utils_ZyUtils_cppcallback(0, "", 69);
    Java_zy_utils_ZyUtils_cppcallback(0, "", 70);
    EXPECT_TRUE(events->empty());
    m_harness.stepFrames(3); // 0.05 s
    EXPECT_TRUE(events->empty());
    m_harness.advance(0.1f);
    EXPECT_EQ(*events, (std::vector<std::string>{"show", "close", "selected"}));
}

TEST_F(PlatformBridgeTest, HandledNotificationsDoNotReachThePendingCallback) {
    int answers = 0;
    ZyUtils::showMessageYesNo("x", 1, [&](int, const std::string&) { ++answers; });
    sdtest::LogCapture log;
    struct Case {
        int value, type;
    };
    // The first case has type 3, the same as the pending question, yet its value 15 keeps it from
    // the callback. Types 76 and 95 come after 94, so the sound silenced by 94 is restored before
    // the test ends.
    for (const Case& c : {Case{15, 3}, Case{0, 16}, Case{0, 68}, Case{0, 94}, Case{0, 76}, Case{0, 95}}) {
        SCOPED_TRACE("value " + std::to_string(c.value) + " type " + std::to_string(c.type));
        Java_zy_utils_ZyUtils_cppcallback(c.value, "t", c.type);
        // Longer than the tenth of a second by which more-game events are delayed, so a late
        // delivery to the callback would be caught as well.
        m_harness.advance(0.2f);
        EXPECT_EQ(answers, 0);
    }
    EXPECT_TRUE(log.contains({"end of the application"}));
    // Shows that the callback was still registered during the loop and was simply not called. Type
    // 4 reaches it although the question was sent as type 3.
    Java_zy_utils_ZyUtils_cppcallback(0, "t", 4);
    m_harness.stepFrames(1);
    EXPECT_EQ(answers, 1);
}

TEST_F(PlatformBridgeTest, MemoryWarningDropsUnusedTextures) {
    ASSERT_NE(eng::test::headlessContext(), nullptr);
    eng::Image* image = eng::Image::create();
    ASSERT_TRUE(image->initWithColor(4, 4, {1, 2, 3, 255}, true));
    auto& cache = eng::TextureCache::getInstance();
    // Nobody but the cache keeps this texture, so the warning (value 15) removes it. The second
    // one survives through the extra retain(), which is balanced by release() at the end, after
    // its cache entry is gone.
    cache.addImage(*image, "bridge:unused");
    eng::Texture* held = cache.addImage(*image, "bridge:held");
    held->retain();
    Java_zy_utils_ZyUtils_cppcallback(15, "", 0);
    EXPECT_EQ(cache.getTextureForKey("bridge:unused"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("bridge:held"), held);
    cache.removeTextureForKey("bridge:held");
    held->release();
}

TEST_F(PlatformBridgeTest, CallbacksBeforeInstallationAreHandledWhenInstalled) {
    // With no handler set, the entry point keeps the callback instead of losing it, and
    // installation then replays it at once, without a frame step. Later callbacks are dispatched
    // directly, which gives "1" before "2".
    plat::setCallbackHandler(nullptr); // as before the game was ready
    ZyUtils::resetPlatformState();
    auto* events = listen("early");
    Java_zy_utils_ZyUtils_cppcallback(0, "early,1", 56);
    EXPECT_TRUE(events->empty());
    ZyUtils::installPlatformEntryPoints();
    EXPECT_EQ(*events, std::vector<std::string>{"1"});
    Java_zy_utils_ZyUtils_cppcallback(0, "early,2", 56);
    EXPECT_EQ(*events, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Java_zy_utils_ZyUtils_javaActionRetString(5), "");
}

/// A quiet tone: loud enough to measure, small enough to stay short.
std::string toneWav(double seconds) {
    return sdtest::sineWav(seconds, 0.25, 8000, 380.0);
}

TEST_F(PlatformBridgeTest, SilenceAndRestoreFollowTheMuteSwitches) {
    ASSERT_TRUE(eng::AudioEngine::lazyInit());
    // The switches are held in memory, and SetUp changed the settings path without reloading them.
    ZyUtils::reloadMuteSwitches(); // the settings file of this test
    const std::string music = m_dir.write("music.wav", toneWav(4.0));
    const std::string effect = m_dir.write("effect.wav", toneWav(4.0));
    const int musicId = ZyUtils::playBackgroundMusic(music, 0.6f);
    ASSERT_NE(musicId, eng::AudioEngine::kInvalidId);
    ASSERT_NE(eng::AudioEngine::play(effect, true, 1.f, false), eng::AudioEngine::kInvalidId);

    Java_zy_utils_ZyUtils_cppcallback(0, "", 94);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getVolume(musicId), 0.f);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getEffectVolumeFactor(), 0.f);

    for (int restoreType : {76, 95}) {
        SCOPED_TRACE(restoreType);
        // On the first pass the sound is already silent from the call above. Silencing twice must
        // not store 0 as the volume to return to; the restore still has to give 0.6, the volume
        // the music was started with.
        Java_zy_utils_ZyUtils_cppcallback(0, "", 94);
        Java_zy_utils_ZyUtils_cppcallback(0, "", restoreType);
        EXPECT_FLOAT_EQ(eng::AudioEngine::getVolume(musicId), 0.6f);
        EXPECT_FLOAT_EQ(eng::AudioEngine::getEffectVolumeFactor(), 1.f);
    }

    // What the player muted stays silent.
    ZyUtils::setIsBGMusicMute(true);
    ZyUtils::setIsEffectMute(true);
    Java_zy_utils_ZyUtils_cppcallback(0, "", 95);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getVolume(musicId), 0.f);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getEffectVolumeFactor(), 0.f);

    // The audio engine is shared by the whole process, so the switches, playing sounds, cached
    // clips and effect factor are put back for later tests.
    ZyUtils::setIsBGMusicMute(false);
    ZyUtils::setIsEffectMute(false);
    ZyUtils::stopBackgroundMusic();
    eng::AudioEngine::stopAll();
    eng::AudioEngine::uncacheAll();
    eng::AudioEngine::setEffectVolumeFactor(1.f);
}

} // namespace
