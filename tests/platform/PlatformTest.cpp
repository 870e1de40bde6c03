/*
 * Checks the boundary between the game and its platform side in both directions: requests go out
 * by action number, and answers come back through the Java-named entry functions. An answer to a
 * request is queued and reaches the callback handler only in a later update, so tests make the
 * request, call update and then look at m_received. The handlers and the installed platform are
 * shared by the whole process, so the fixtures put them back after each test. The desktop tests
 * keep settings and log in a temporary folder, mostly script the dialog answers, and let a small
 * script stand in for the program that opens addresses.
 */
#include "platform/DesktopPlatform.h"
#include "platform/NativeEntry.h"
#include "platform/RecordingPlatform.h"

#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using plat::DesktopPlatform;
using plat::PlatformCall;
using plat::PlatformCallback;
using plat::RecordingPlatform;
using sdtest::TempFolder;

/// Collects what reaches the callback entry point and restores the queueing state afterwards.
class EntryPointTest : public testing::Test {
protected:
    // The queue is emptied before the handler goes in, so callbacks left by an earlier test cannot
    // mix with this one's.
    void SetUp() override {
        (void)plat::takeQueuedCallbacks();
        plat::setCallbackHandler([this](int value, const std::string& text, int type) {
            m_received.push_back({value, text, type});
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be gone before the fixture is destroyed.
        // An empty function switches the entry point back to queueing.
        plat::setCallbackHandler({});
        plat::setRetStringHandler({});
        plat::setQuitHandler({});
        (void)plat::takeQueuedCallbacks();
        plat::PlatformSide::install(nullptr);
    }
    std::vector<PlatformCallback> m_received;
};

// A final newline adds no extra element: "a\nb\n" gives two lines and an empty text gives none, so
// the size equals the number of written lines. Blank lines in the middle are kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Polls every 10 ms for up to 10 s on a clock that does not jump with the system time. The
// condition is tried once more after the deadline, in case it came true during the last sleep.
bool waitFor(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST_F(EntryPointTest, CallbacksQueueUntilAHandlerIsInstalled) {
    // Takes out the handler that SetUp installed, since callbacks queue only while there is none.
    plat::setCallbackHandler({});
    int quits = 0;
    plat::setQuitHandler([&] { ++quits; });
    Java_zy_utils_ZyUtils_cppcallback(1, "Y", 3);
    Java_zy_utils_ZyUtils_cppcallback(0, "levelUp,3", 56);
    Java_zy_utils_ZyUtils_cppcallback(0, "", plat::kCallbackTypeQuit);
    EXPECT_EQ(quits, 1);
    // The quit callback is queued like the others although the quit handler has already run for
    // it. Taking the queue also empties it, which the next check confirms.
    EXPECT_EQ(plat::takeQueuedCallbacks(),
              (std::vector<PlatformCallback>{{1, "Y", 3}, {0, "levelUp,3", 56}, {0, "", 16}}));
    EXPECT_TRUE(plat::takeQueuedCallbacks().empty());

    // Once the framework handles them they go straight to it, type 16 included.
    plat::setCallbackHandler([this](int v, const std::string& t, int type) {
        m_received.push_back({v, t, type});
    });
    Java_zy_utils_ZyUtils_cppcallback(0, "", plat::kCallbackTypeQuit);
    // Still 1: with a callback handler in place, type 16 goes to that handler and the quit handler
    // is not called again.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(m_received, (std::vector<PlatformCallback>{{0, "", 16}}));
    EXPECT_TRUE(plat::takeQueuedCallbacks().empty());
}

TEST_F(EntryPointTest, ReturnStringAnswersEmptyUntilHandled) {
    EXPECT_EQ(Java_zy_utils_ZyUtils_javaActionRetString(7), "");
    plat::setRetStringHandler([](int code) { return "code " + std::to_string(code); });
    EXPECT_EQ(Java_zy_utils_ZyUtils_javaActionRetString(7), "code 7");
}

TEST_F(EntryPointTest, TheDoubleRecordsEveryCallAndAnswersFromItsTables) {
    RecordingPlatform side;
    plat::PlatformSide::install(&side);
    ASSERT_EQ(plat::PlatformSide::get(), &side);

    // Both tables are keyed by action number and an entry is not used up: the one callback answer
    // for action 3 serves both questions below. Action 33 has no entry and gets an empty string.
    side.setAnswer(78, "Huawei_InTouch");
    side.setCallbackAnswer(3, {1, "Y", 3});
    side.cpp_actionvoid(14, "");
    EXPECT_EQ(side.cpp_action_retstring(78, ""), "Huawei_InTouch");
    EXPECT_EQ(side.cpp_action_retstring(33, ""), "");
    side.cpp_actionvoid_callback(3, 106, "Reset?");
    side.cpp_actionvoid_callback(3, 107, "Really?");
    side.cpp_actionvoid_callback(7, -1, "ERROR|please set APPID");

    // Calls that carry no request id are recorded with -1, so all three kinds can be compared in
    // one list, in the order they were made.
    const std::vector<PlatformCall> expected = {
        {PlatformCall::Kind::Void, 14, -1, ""},
        {PlatformCall::Kind::RetString, 78, -1, ""},
        {PlatformCall::Kind::RetString, 33, -1, ""},
        {PlatformCall::Kind::Callback, 3, 106, "Reset?"},
        {PlatformCall::Kind::Callback, 3, 107, "Really?"},
        {PlatformCall::Kind::Callback, 7, -1, "ERROR|please set APPID"},
    };
    EXPECT_EQ(side.getCalls(), expected);
    EXPECT_EQ(side.countCalls(3), 2);
    ASSERT_NE(side.lastCall(3), nullptr);
    EXPECT_EQ(side.lastCall(3)->requestId, 107);
    EXPECT_EQ(side.lastCall(99), nullptr);

    // Answers arrive on the next update, never inside the request.
    EXPECT_TRUE(m_received.empty());
    // Three callback requests were made, but action 7 has no answer in the table, so only the two
    // questions are pending.
    EXPECT_EQ(side.getPendingCallbackCount(), 2u);
    side.update();
    EXPECT_EQ(m_received, (std::vector<PlatformCallback>{{1, "Y", 3}, {1, "Y", 3}}));

    // deliver queues a callback that no request asked for, and it too waits for the next update.
    side.deliver({15, "", 0});
    side.update();
    EXPECT_EQ(m_received.back(), (PlatformCallback{15, "", 0}));
    side.update();
    // Two answers and one delivered callback make three; the last update had nothing left to hand
    // out.
    EXPECT_EQ(m_received.size(), 3u);
}

class DesktopPlatformTest : public EntryPointTest {
protected:
    // GoogleTest calls only the most derived SetUp, so the base version has to be called by hand.
    // TearDown undoes the steps in the reverse order.
    void SetUp() override {
        EntryPointTest::SetUp();
        eng::SettingsStore::getInstance().setFilePath(m_data / "settings.xml");
    }
    void TearDown() override {
        eng::SettingsStore::getInstance().setFilePath("");
        EntryPointTest::TearDown();
    }
    // External opening is off by default here; the opener tests turn it on and name their own
    // script.
    DesktopPlatform::Options options() const {
        DesktopPlatform::Options o;
        o.dataFolder = m_data.path();
        o.openExternal = false;
        return o;
    }
    std::string platformLog() const { return TempFolder::read(m_data / "platform.log"); }

    TempFolder m_data;
};

TEST_F(DesktopPlatformTest, FoldersLiveUnderTheDataFolder) {
    DesktopPlatform side(options());
    const std::string temp = side.cpp_action_retstring(40, "");
    EXPECT_EQ(temp, m_data / "tmp/");
    // The folder has to exist by the time its path is handed out, so the caller can write into it
    // straight away.
    EXPECT_TRUE(eng::Files::getInstance().isDirectoryExist(temp));

    // The album name is the game's text: it never steers the folder.
    for (const char* album : {"SweetDays", "../../escape", "/etc"}) {
        EXPECT_EQ(side.cpp_action_retstring(5, album), m_data / "album/") << album;
    }
    EXPECT_TRUE(eng::Files::getInstance().isDirectoryExist(m_data / "album"));
}

TEST_F(DesktopPlatformTest, DeviceFactsComeFromSettingsWithDefaults) {
    DesktopPlatform side(options());
    struct Case {
        int action;
        const char* key;
        const char* byDefault;
        const char* set;
    };
    const Case cases[] = {
        {33, "desktop.deviceType", "Desktop", "iPhone5"},
        {78, "desktop.storeName", "Desktop", "Huawei_InTouch"},
        {18, "desktop.appVersion", "0.1", "2.0.1"},
        {64, "desktop.network", "N", "Y"},
        {79, "desktop.moreGames", "0", "1"},
        {57, "desktop.adsVisible", "N", "Y"},
        {102, "desktop.adsSize", "0,0", "640,100"},
    };
    auto& settings = eng::SettingsStore::getInstance();
    // Each action is asked before and after its setting is written, on the same platform object.
    // Action 33 first answers "Desktop" and then "iPhone5", so a value read once at construction
    // and kept would fail.
    for (const auto& c : cases) {
        EXPECT_EQ(side.cpp_action_retstring(c.action, c.action == 102 ? "5" : ""), c.byDefault) << c.action;
        settings.setStringForKey(c.key, c.set);
        EXPECT_EQ(side.cpp_action_retstring(c.action, ""), c.set) << c.action;
    }
    // An action number the platform does not know is answered with an empty string.
    EXPECT_EQ(side.cpp_action_retstring(999, "?"), "");
}

TEST_F(DesktopPlatformTest, EveryRequestIsOneLogLine) {
    DesktopPlatform side(options());
    side.cpp_actionvoid(12, "5,-2,-1,0,0,ads-id,0,0");
    side.cpp_actionvoid(31, "1");
    side.cpp_actionvoid(43, "age,12");
    // The text holds a real newline and quotes. They must be written as escapes, or this request
    // would spread over two lines and the count of five below would be wrong.
    side.cpp_actionvoid(8, "Title|/tmp/p.png|two\nlines \"quoted\"");
    (void)side.cpp_action_retstring(33, "");

    const auto logged = lines(platformLog());
    ASSERT_EQ(logged.size(), 5u) << platformLog();
    EXPECT_NE(logged[0].find("action 12 showAds \"5,-2,-1,0,0,ads-id,0,0\""), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("action 31 interstitial \"1\""), std::string::npos) << logged[1];
    EXPECT_NE(logged[2].find("action 43 analyticsEvent \"age,12\""), std::string::npos) << logged[2];
    EXPECT_NE(logged[3].find(R"(two\nlines \"quoted\")"), std::string::npos) << logged[3];
    // A request for a string is logged together with the answer it got.
    EXPECT_NE(logged[4].find("answered \"Desktop\""), std::string::npos) << logged[4];
}

TEST_F(DesktopPlatformTest, HeadlessDialogsTakeScriptedAnswersThenTheDefault) {
    DesktopPlatform side(options());
    // Answers are used up in the order they were pushed, whatever their letter case: "yes" becomes
    // {1, "Y", 3} and "No" becomes {0, "N", 3}.
    side.pushAnswer("yes");
    side.pushAnswer("ok"); // consumed by the message dialog
    side.pushAnswer("No");
    side.cpp_actionvoid_callback(3, 106, "msg:reset");
    side.cpp_actionvoid_callback(7, -1, "ERROR|please set APPID");
    side.cpp_actionvoid_callback(3, 107, "Title|Sure?");
    side.cpp_actionvoid_callback(3, 108, "Again?"); // nothing scripted: the default "N"
    // The answers are taken when the request is made, but the callbacks still wait for update.
    EXPECT_EQ(side.getQueuedAnswerCount(), 0u);
    EXPECT_TRUE(m_received.empty());

    side.update();
    // Four requests give three callbacks: the message dialog takes "ok" from the queue but reports
    // nothing back.
    EXPECT_EQ(m_received, (std::vector<PlatformCallback>{{1, "Y", 3}, {0, "N", 3}, {0, "N", 3}}));

    side.setDefaultAnswer("Y");
    side.cpp_actionvoid_callback(3, 109, "Default yes?");
    side.update();
    EXPECT_EQ(m_received.back(), (PlatformCallback{1, "Y", 3}));
}

TEST_F(DesktopPlatformTest, QuitAsksAndEndsOnlyWhenConfirmed) {
    // Without a callback handler a confirmed quit reaches the quit handler, which is what this
    // test counts.
    plat::setCallbackHandler({});
    int quits = 0;
    plat::setQuitHandler([&] { ++quits; });
    DesktopPlatform side(options());

    side.pushAnswer("n");
    side.cpp_actionvoid(16, "");
    side.update();
    EXPECT_EQ(quits, 0);

    side.pushAnswer("Y");
    side.cpp_actionvoid(16, "");
    EXPECT_EQ(quits, 0); // not inside the request
    side.update();
    EXPECT_EQ(quits, 1);
}

TEST_F(DesktopPlatformTest, AWindowThatCannotShowABoxFallsBackToTheDefaultAnswer) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
        GTEST_SKIP() << "a real display would show the dialog and wait for a person";
    }
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("dialogs", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    DesktopPlatform side(options());
    // Once a window is set, the platform tries a real message box, and here that attempt is meant
    // to fail.
    side.setWindow(window);
    // "Y" and not the initial "N", so the answer received shows that the configured default was
    // used.
    side.setDefaultAnswer("Y");
    sdtest::LogCapture log;
    side.cpp_actionvoid_callback(3, 106, "Reset?");
    side.update();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_TRUE(log.contains({"cannot show a message box"}, eng::LogLevel::Warning));
    EXPECT_EQ(m_received, (std::vector<PlatformCallback>{{1, "Y", 3}}));
}

TEST(DesktopPlatformUrl, OnlyHttpAndHttpsAddressesMayBeOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    // The scheme is matched in either case but must stand at the very start, so a leading blank or
    // dash is refused. Something has to follow the "//", and blanks or newlines inside are
    // refused. Characters such as "$(" are allowed, because the address is passed to the opener as
    // a single argument.
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?q=1&x=$(id)", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {"-https://example.com", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com\n--help", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopPlatform::isOpenableUrl(c.url), c.openable) << c.url;
    // Every byte is encoded on its own: the accented letter is two bytes in UTF-8 and becomes
    // %C3%A9. The slash is encoded too, while the tilde stays as it is.
    EXPECT_EQ(DesktopPlatform::percentEncode("a b&c=d/é~"), "a%20b%26c%3Dd%2F%C3%A9~");
}

// The opener is a small script that writes down the arguments it was given, one per line.
class DesktopOpenerTest : public DesktopPlatformTest {
protected:
    void SetUp() override {
        DesktopPlatformTest::SetUp();
        m_out = m_bin / "calls.txt";
        // Each line starts with the number of arguments the script received, so "1:" in front
        // shows that the text arrived as one piece. The output path stands in single quotes inside
        // the script and so must not contain one itself.
        m_opener = m_bin.write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$#:$a\" >> '" +
                                                m_out + "'; done\n");
        // The script is started as a program of its own, which needs the execute permission.
        ASSERT_EQ(::chmod(m_opener.c_str(), 0755), 0);
    }
    DesktopPlatform::Options openerOptions() const {
        auto o = options();
        o.openExternal = true;
        o.opener = m_opener;
        return o;
    }
    // The opener runs as a separate process, so its file may lag behind the request. All lines
    // present are returned, not just the number waited for, so an additional call already written
    // shows up in the comparison. After a timeout the check fails but the caller still gets what
    // there is.
    std::vector<std::string> calls(size_t atLeast) {
        EXPECT_TRUE(waitFor([&] { return lines(TempFolder::read(m_out)).size() >= atLeast; }));
        return lines(TempFolder::read(m_out));
    }

    TempFolder m_bin;
    std::string m_out, m_opener;
};

TEST_F(DesktopOpenerTest, AddressesReachTheOpenerAsOneArgumentWithoutAShell) {
    DesktopPlatform side(openerOptions());
    const std::string marker = m_bin / "pwned";
    // A shell reading this address would run touch and create the marker file. ${IFS} stands in
    // for the blank between command and name, since a real blank would get the address refused
    // before it reached the opener.
    const std::string sneaky = "https://example.com/?a=1;touch${IFS}" + marker + "&b=$(touch${IFS}" + marker +
                               ")`touch${IFS}" + marker + "`";
    side.cpp_actionvoid(1, "file:///etc/passwd");
    side.cpp_actionvoid(1, "javascript:alert(1)");
    side.cpp_actionvoid(1, sneaky);
    const auto seen = calls(1);
    side.update();
    // The two refused addresses were sent first, so a line from either of them would break the
    // equality.
    EXPECT_EQ(seen, std::vector<std::string>{"1:" + sneaky});
    EXPECT_FALSE(eng::Files::getInstance().isFileExist(marker));
    EXPECT_NE(platformLog().find("refused: not an http or https address"), std::string::npos);
}

TEST_F(DesktopOpenerTest, MailOpensAnEncodedMailtoAddress) {
    DesktopPlatform side(openerOptions());
    // The fields are address, subject, body and attachment, separated by "|". The body contains a
    // "|" of its own, which has to stay in it: it comes out as %7C, and only the last part is
    // taken as the attachment.
    side.cpp_actionvoid(2, "kid@example.com|Hi & bye?|line1\nline2 | more|/tmp/album/a.png");
    const auto seen = calls(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "1:mailto:kid@example.com?subject=Hi%20%26%20bye%3F&body=line1%0Aline2%20%7C%20more");
    // The attachment does not become part of the mailto address; the log records that it was left
    // out.
    EXPECT_NE(platformLog().find("attachment \"/tmp/album/a.png\" not attached"), std::string::npos);
}

TEST_F(DesktopOpenerTest, AMissingOpenerIsReportedNotFatal) {
    auto o = openerOptions();
    o.opener = m_bin / "no-such-opener";
    DesktopPlatform side(o);
    sdtest::LogCapture log;
    side.cpp_actionvoid(1, "https://example.com");
    // There is no wait and no update before this check, so a failed start has to be logged before
    // the request returns.
    EXPECT_TRUE(log.contains({"no-such-opener"}, eng::LogLevel::Warning));
}

} // namespace
