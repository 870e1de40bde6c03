/*
 * Follows a script of timed commands from text to playback: parse turns lines into a list ordered
 * by time, toText writes that list back, loadFile reads it from disk, and ScriptPlayer hands out
 * commands as the clock advances. Times are given in frames or seconds and compared at 60 frames a
 * second; a leading plus counts on from the line before. A refused script gives a false result and
 * explains itself in the log, so tests of failures create a LogCapture before the call.
 */
#include "engine/app/Script.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace eng {
namespace {

// Collects what is logged while alive.
class LogCapture {
public:
    // The sink holds this object's address, so a capture has to stay where it was created until
    // the destructor removes the sink.
    LogCapture() : m_id(Log::addSink([this](const LogRecord& r) { m_records.push_back(r); })) {}
    ~LogCapture() { Log::removeSink(m_id); }
    // Level and text must match in the same record; an error and a separate message with the text
    // do not count.
    [[nodiscard]] bool contains(LogLevel level, const std::string& text) const {
        for (const auto& r : m_records) {
            if (r.level == level && r.message.find(text) != std::string::npos) return true;
        }
        return false;
    }
    [[nodiscard]] size_t size() const { return m_records.size(); }

private:
    // Declared before m_id, whose initialiser registers the sink, so the vector already exists
    // when the first record can arrive.
    std::vector<LogRecord> m_records;
    int m_id;
};

TEST(ScriptTest, ParsesEveryCommand) {
    auto script = Script::parse(R"(# a comment
   
10 down 0 384 681.5
+2 move 0 390 700
12 up 0 390 700
0.5s key back
1s key menu
1s screenshot welcome-01.png
2s answer Yes, please  
2s background
+1s foreground
  # indented comment
200 quit
)",
                                "test");
    ASSERT_TRUE(script);
    const auto& c = script->getCommands();
    ASSERT_EQ(c.size(), 10u);

    EXPECT_EQ(c[0].action, ScriptAction::Down);
    EXPECT_EQ(c[0].when.frame, 10);
    EXPECT_EQ(c[0].finger, 0);
    EXPECT_FLOAT_EQ(c[0].point.y, 681.5f);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].action, ScriptAction::Move);
    // "+2" after frame 10 is stored as the absolute frame 12.
    EXPECT_EQ(c[1].when.frame, 12);
    EXPECT_EQ(c[2].action, ScriptAction::Up);
    EXPECT_EQ(c[3].action, ScriptAction::Key);
    EXPECT_EQ(c[3].key, KeyCode::Back);
    EXPECT_FALSE(c[3].when.inFrames);
    EXPECT_DOUBLE_EQ(c[3].when.seconds, 0.5);
    EXPECT_EQ(c[4].key, KeyCode::Menu);
    EXPECT_EQ(c[5].action, ScriptAction::Screenshot);
    EXPECT_EQ(c[5].text, "welcome-01.png");
    EXPECT_EQ(c[6].action, ScriptAction::Answer);
    // The answer is the rest of the line: the comma and the inner space stay, the two trailing
    // spaces go.
    EXPECT_EQ(c[6].text, "Yes, please");
    EXPECT_EQ(c[7].action, ScriptAction::Background);
    EXPECT_EQ(c[8].action, ScriptAction::Foreground);
    EXPECT_DOUBLE_EQ(c[8].when.seconds, 3.0);
    // Frame 200 is about 3.33 s, so quit sorts after the foreground command at 3 s, which is frame
    // 180.
    EXPECT_EQ(c[9].action, ScriptAction::Quit);
}

TEST(ScriptTest, KeepsCommandsInTimeOrderAndFileOrderWithinATime) {
    auto script = Script::parse("30 quit\n1s key back\n0 down 1 5 5\n60 key menu\n0 up 1 5 5\n", "test");
    ASSERT_TRUE(script);
    const auto& c = script->getCommands();
    ASSERT_EQ(c.size(), 5u);
    // Both commands of frame 0 come from later lines than quit. Down must stay ahead of up, or the
    // finger would be released before it was pressed.
    EXPECT_EQ(c[0].action, ScriptAction::Down);
    EXPECT_EQ(c[1].action, ScriptAction::Up);
    EXPECT_EQ(c[2].action, ScriptAction::Quit);
    EXPECT_EQ(c[3].key, KeyCode::Back); // 1s and frame 60 are the same moment: file order
    EXPECT_EQ(c[4].key, KeyCode::Menu);
}

TEST(ScriptTest, TapIsADownAndAnUpOneFrameLater) {
    auto script = Script::parse("5 tap 100 200\n1s tap 1 2\n", "test");
    ASSERT_TRUE(script);
    const auto& c = script->getCommands();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].action, ScriptAction::Down);
    EXPECT_EQ(c[1].action, ScriptAction::Up);
    EXPECT_EQ(c[1].when.frame, 6);
    EXPECT_EQ(c[1].point, (Vec2{100, 200}));
    EXPECT_EQ(c[3].action, ScriptAction::Up);
    // A tap given in seconds stays in seconds, with its release 1/60 s later; one given in frames
    // is released on the next whole frame.
    EXPECT_NEAR(c[3].when.seconds, 1.0 + 1.0 / 60.0, 1e-12);
}

TEST(ScriptTest, RelativeTimesMixUnitsAtSixtyFramesASecond) {
    auto script = Script::parse("1s key back\n+30 key back\n+0.25s key back\n", "test");
    ASSERT_TRUE(script);
    const auto& c = script->getCommands();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_TRUE(c[1].when.inFrames);
    // The result takes the unit of the relative time, not of the line before: 1 s is frame 60,
    // plus 30 is frame 90. Then frame 90 is 1.5 s, plus 0.25 s is 1.75 s.
    EXPECT_EQ(c[1].when.frame, 90);
    EXPECT_FALSE(c[2].when.inFrames);
    EXPECT_DOUBLE_EQ(c[2].when.seconds, 1.75);
}

struct BadLine {
    const char* line;
    // A part of the expected error, enough to tell which rule refused the line.
    const char* message;
};

TEST(ScriptTest, RefusesAScriptWithABadLineAndSaysWhere) {
    // The later cases probe the time limit of 600000000 frames, which equals 10000000 s. Relative
    // times are measured against it after adding the time of the line before, here frame 0.
    const BadLine cases[] = {
        {"down 0 1 1", "a time must be"},
        {"-5 key back", "a time must be"},
        {"1.5 key back", "a time must be"},
        {"10", "a command is missing"},
        {"10 jump", "unknown command \"jump\""},
        {"10 down 0 1", "expected X Y"},
        {"10 down 32 1 1", "finger number"},
        {"10 down x 1 1", "finger number"},
        {"10 move 0 1 nan", "expected X Y"},
        {"10 up 0 1e9 1", "far outside"},
        {"10 tap 1 2 3", "unexpected \"3\""},
        {"10 key home", "back or menu"},
        {"10 screenshot", "screenshot: expected a name"},
        {"10 screenshot ../../etc/passwd", "screenshot: expected a name"},
        {"10 screenshot /tmp/x", "screenshot: expected a name"},
        {"10 screenshot .hidden", "screenshot: expected a name"},
        {"10 answer", "answer: expected"},
        {"10 quit now", "unexpected \"now\""},
        {"9223372036854775807 tap 1 1", "later than the longest run"},
        {"600000001 quit", "later than the longest run"},
        {"+600000001 quit", "later than the longest run"},
        {"+9223372036854775807 quit", "later than the longest run"},
        {"1e300s quit", "later than the longest run"},
        {"10000001s quit", "later than the longest run"},
        {"+10000000.5s quit", "later than the longest run"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so the message of one bad line cannot satisfy the check
        // of another.
        LogCapture log;
        // The bad line stands second between two good ones. That fixes the line number in the
        // error and shows that a single bad line refuses the whole script.
        std::string text = std::string("0 key back\n") + c.line + "\n20 quit\n";
        EXPECT_FALSE(Script::parse(text, "bad.txt")) << c.line;
        EXPECT_TRUE(log.contains(LogLevel::Error, "bad.txt:2: ")) << c.line;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.message)) << c.line;
        EXPECT_TRUE(log.contains(LogLevel::Error, "not played")) << c.line;
    }
}

TEST(ScriptTest, TimesAtTheLimitAreKeptAndHugeOnesRefusedWherever) {
    auto latest = Script::parse("600000000 tap 1 1\n10000000s quit\n", "test");
    ASSERT_TRUE(latest);
    ASSERT_EQ(latest->getCommands().size(), 3u);
    // 10000000 s is frame 600000000, the same moment as the press, so quit follows it by file
    // order and comes before the release.
    EXPECT_EQ(latest->getCommands()[1].action, ScriptAction::Quit);
    // The limit applies to the time written in the script: the release may fall one frame past it,
    // although "600000001 quit" is refused.
    EXPECT_EQ(latest->getCommands()[2].when.frame, 600000001); // the tap's release

    // Two huge times in a row once summed to infinity, and a huge relative frame overflowed.
    for (const char* text : {"1e308s quit\n+1e308s quit\n", "9999999s quit\n+9223372036854775807 quit\n",
                             "599999999 tap 1 1\n+9223372036854775800 key back\n"}) {
        LogCapture log;
        EXPECT_FALSE(Script::parse(text, "big.txt")) << text;
        EXPECT_TRUE(log.contains(LogLevel::Error, "big.txt:")) << text;
    }
}

TEST(ScriptTest, AnUnsortedScriptIsSortedStablyInOnePass) {
    // Backwards, with pairs on one time: they keep their file order.
    std::string text;
    const int kTimes = 20000;
    for (int t = kTimes; t > 0; --t)
        text += std::to_string(t) + " key back\n" + std::to_string(t) + " key menu\n";
    auto script = Script::parse(text, "backwards");
    ASSERT_TRUE(script);
    const auto& c = script->getCommands();
    ASSERT_EQ(c.size(), size_t(2 * kTimes));
    for (size_t i = 0; i < c.size(); ++i) {
        // Two commands share each frame, so indices 0 and 1 belong to frame 1, and 39998 and 39999
        // to frame 20000.
        ASSERT_EQ(c[i].when.frame, int64_t(i / 2 + 1)) << i;
        ASSERT_EQ(c[i].key, i % 2 == 0 ? KeyCode::Back : KeyCode::Menu) << i;
    }
}

TEST(ScriptTest, WrittenTimesReadBackExactlySoTheOrderHolds) {
    // 0.0166666 s is just before frame 1 (1/60 s); six decimals rounded it to after.
    auto original = Script::parse("0.0166666s quit\n1 up 0 5 5\n0.1s key back\n0.30000000000000004s "
                                  "key menu\n7.123456789s background\n",
                                  "test");
    ASSERT_TRUE(original);
    ASSERT_EQ(original->getCommands()[0].action, ScriptAction::Quit);
    auto again = Script::parse(original->toText(), "again");
    ASSERT_TRUE(again);
    ASSERT_EQ(again->getCommands().size(), original->getCommands().size());
    for (size_t i = 0; i < again->getCommands().size(); ++i) {
        EXPECT_EQ(again->getCommands()[i].action, original->getCommands()[i].action) << i;
        // Compared exactly on purpose. 0.30000000000000004 is the double right after 0.3, and
        // EXPECT_DOUBLE_EQ, which tolerates a few such steps, would not notice the loss of the
        // last digit.
        EXPECT_EQ(again->getCommands()[i].when.seconds, original->getCommands()[i].when.seconds) << i;
    }
    // Exactness must not cost readability: 0.1 is still written as 0.1, not with a long tail of
    // digits.
    EXPECT_NE(original->toText().find("0.1s key back"), std::string::npos) << original->toText();
}

TEST(ScriptTest, TextRoundTripsThroughTheParser) {
    auto original =
        Script::parse("0 down 3 12.25 1000.125\n7 move 3 -4.5 0\n0.125s answer I said: 1 2 3\n"
                      "9 up 3 0 0\n2.5s screenshot end\n3s key menu\n3s background\n4s foreground\n5s quit\n",
                      "test");
    ASSERT_TRUE(original);
    auto again = Script::parse(original->toText(), "again");
    ASSERT_TRUE(again);
    ASSERT_EQ(again->getCommands().size(), original->getCommands().size());
    // Both lists are in time order, so equal indices match only if writing and reading back keep
    // that order. The coordinates used are exact in binary, which lets the points be compared with
    // plain equality.
    for (size_t i = 0; i < original->getCommands().size(); ++i) {
        const auto& a = original->getCommands()[i];
        const auto& b = again->getCommands()[i];
        EXPECT_EQ(a.action, b.action) << i;
        EXPECT_EQ(a.when.inFrames, b.when.inFrames) << i;
        EXPECT_EQ(a.when.frame, b.when.frame) << i;
        EXPECT_DOUBLE_EQ(a.when.seconds, b.when.seconds) << i;
        EXPECT_EQ(a.finger, b.finger) << i;
        EXPECT_EQ(a.point, b.point) << i;
        EXPECT_EQ(a.key, b.key) << i;
        EXPECT_EQ(a.text, b.text) << i;
    }
}

TEST(ScriptTest, PlayerHandsOutEachCommandOnceWhenDue) {
    auto script = Script::parse("0 key back\n1s key menu\n61 quit\n", "test");
    ASSERT_TRUE(script);
    ScriptPlayer player(*script);
    EXPECT_EQ(player.takeDue(0, 0.0).size(), 1u);
    // Asking again for the same moment gives nothing, because the first call already took the
    // command.
    EXPECT_TRUE(player.takeDue(0, 0.0).empty());
    int64_t frame = 1;
    // The clock advances by 1/60 s a frame; "1s" must land on frame 60 despite rounding.
    double t = 0;
    for (; frame < 60; ++frame) {
        t += 1.0 / 60.0;
        EXPECT_TRUE(player.takeDue(frame, t).empty()) << frame;
    }
    // Sixty additions of 1/60 need not give exactly 1.0, so a strict comparison of seconds could
    // deliver the command a frame late.
    t += 1.0 / 60.0;
    auto due = player.takeDue(60, t);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].key, KeyCode::Menu);
    // "61 quit" is still waiting; the player is finished only once the last command has been
    // taken.
    EXPECT_FALSE(player.isFinished());
    EXPECT_EQ(player.takeDue(61, t + 1.0 / 60.0).size(), 1u);
    EXPECT_TRUE(player.isFinished());
}

TEST(ScriptTest, LoadsFilesAndReportsAMissingOne) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("sd_script_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto path = (folder / "s.txt").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // loadFile opens it. The carriage returns must not become part of the last word on a line.
    std::ofstream(path) << "0 tap 1 1\r\n5 quit\r\n"; // written on another system
    auto script = Script::loadFile(path);
    ASSERT_TRUE(script);
    // The tap counts as two commands, a press and a release, and quit is the third.
    EXPECT_EQ(script->getCommands().size(), 3u);

    // One capture serves the three failures below, since each is recognised by its own message.
    LogCapture log;
    EXPECT_FALSE(Script::loadFile((folder / "missing.txt").string()));
    EXPECT_TRUE(log.contains(LogLevel::Error, "missing.txt: cannot open the script"));

    std::filesystem::create_directories(folder / "a-folder");
    EXPECT_FALSE(Script::loadFile((folder / "a-folder").string()));
    EXPECT_TRUE(log.contains(LogLevel::Error, "a-folder: is a folder"));

    const auto huge = (folder / "huge.txt").string();
    {
        // Each line is 1023 characters and a newline, so 33 × 1024 of them make 33 MiB. They are
        // all comments, which leaves the size as the only ground for refusal. The block closes the
        // file before it is loaded.
        std::ofstream out(huge);
        const std::string line(1023, '#');
        for (int i = 0; i < 33 * 1024; ++i)
            out << line << '\n';
    }
    EXPECT_FALSE(Script::loadFile(huge));
    EXPECT_TRUE(log.contains(LogLevel::Error, "too large for a script"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace eng
