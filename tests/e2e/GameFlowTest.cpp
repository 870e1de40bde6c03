#include "TempFolder.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program; it is passed on so that the child inherits the
// test's environment.
extern char** environ;

namespace {

struct GameRun {
    // Stays -1 when the program is missing or cannot be started, so a test's check for status 0
    // fails and prints the reason held in err.
    int status = -1;
    std::string out;
    std::string err;
    std::string platformLog;
};

// The real program, headless, as a separate process (no shell) with its output in files.
GameRun play(const sdtest::TempFolder& folder, const std::string& script,
             std::vector<std::string> extra = {}) {
    const std::string program = SD_BINARY_DIR "/sweetdays";
    GameRun run;
    if (!std::filesystem::exists(program)) {
        run.err = program + " is not built";
        return run;
    }
    std::vector<std::string> args{program,
                                  "--headless",
                                  "--script",
                                  folder.write("flow.txt", script),
                                  "--screenshot-dir",
                                  folder / "shots",
                                  "--data-dir",
                                  folder / "data",
                                  "--seed",
                                  "5"};
    // Extra options follow the fixed ones, for example "--phase" "6" for a start on a given page.
    args.insert(args.end(), extra.begin(), extra.end());
    // Holds pointers into the strings of args, so args must not change from here until the spawn.
    // The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = folder / "out.txt", errPath = folder / "err.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Descriptors 1 and 2 go to files rather than pipes, so the child cannot block on a full pipe
    // while the parent just waits.
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number itself instead of setting errno, so that value goes to
    // strerror.
    if (spawned != 0) {
        run.err = std::string("cannot start the program: ") + std::strerror(spawned);
        return run;
    }
    int wstatus = 0;
    // Blocks until the program ends, with no time limit of its own; this is why each script
    // finishes with a quit line.
    waitpid(pid, &wstatus, 0);
    // Death by a signal is reported as a shell would: signal 11 becomes 139, which no test can
    // mistake for success.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.out = sdtest::TempFolder::read(outPath);
    run.err = sdtest::TempFolder::read(errPath);
    run.platformLog = sdtest::TempFolder::read(folder / "data/platform.log");
    return run;
}

// Settings of a player who has watched the story to its end: it can be skipped.
void seedStorySeen(const sdtest::TempFolder& folder) {
    folder.write("data/settings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"1\">\n"
                                      "    <bool key=\"story\">false</bool>\n</settings>\n");
}

// Keeps only the lines that begin with "W/" or "E/"; a marker further along a line does not count.
// An empty result means there were none.
std::string problems(const std::string& err) {
    std::string found;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("W/", 0) == 0 || line.rfind("E/", 0) == 0) found += line + "\n";
    }
    return found;
}

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    // Advances by one character, so overlapping matches count: "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct Rgb {
    int r, g, b;
};

// Each page's own background, as seen in the bottom-right corner, where nothing else is drawn.
constexpr Rgb kWelcome{143, 217, 184}; // the home page's meadow
constexpr Rgb kStory{233, 217, 201};   // the hallway floor
constexpr Rgb kSpa{255, 248, 240};     // the spa's cream page bar
constexpr Rgb kCoffee{226, 180, 140};  // the café's wooden floor
constexpr Rgb kPark{211, 239, 198};    // the plaza's lawn
constexpr Rgb kMap{158, 217, 178};     // the town's lower meadow
constexpr Rgb kBlack{0, 0, 0};

// Returns null when the picture is missing or cannot be decoded, so callers assert on it before
// reading pixels.
eng::Image* shot(const sdtest::TempFolder& folder, const std::string& name) {
    eng::Image* image = eng::Image::create();
    if (!image->initWithImageFile(folder / ("shots/" + name + ".png"))) return nullptr;
    return image;
}

bool corner(eng::Image* image, Rgb expected) {
    const eng::RgbaColor c = image->getPixel(image->getWidth() - 4, image->getHeight() - 4);
    return std::abs(c.r - expected.r) <= 3 && std::abs(c.g - expected.g) <= 3 &&
           std::abs(c.b - expected.b) <= 3;
}

std::string describe(eng::Image* image) {
    const eng::RgbaColor c = image->getPixel(image->getWidth() - 4, image->getHeight() - 4);
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// How many distinct colours a coarse sample of the picture holds.
size_t colours(eng::Image* image) {
    std::vector<uint32_t> seen;
    for (int y = 0; y < image->getHeight(); y += 9) {
        for (int x = 0; x < image->getWidth(); x += 9) {
            const eng::RgbaColor c = image->getPixel(x, y);
            const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
    }
    return seen.size();
}

TEST(GameFlowTest, FromLaunchThroughTheSplashTheWelcomeAndTwoPhaseChanges) {
    sdtest::TempFolder folder;
    seedStorySeen(folder);
    const GameRun run = play(folder, "1s screenshot splash\n"
                                     "3.5s screenshot welcome\n"
                                     "5s tap 384 300\n" // play: the first leads to the story
                                     "6.5s screenshot loading\n"
                                     "10.5s screenshot story\n"
                                     "13.5s tap 680 1290\n" // its skip button, 3 s after it came: the map
                                     "18s screenshot map\n"
                                     // The first visit's pan across the town ends by 22.5 s; a
                                     // drag along the meadow brings the spa into view.
                                     "24s down 0 740 250\n"
                                     "+0.05s move 0 500 250\n"
                                     "+0.05s move 0 260 250\n"
                                     "+0.05s up 0 40 250\n"
                                     "25s tap 480 800\n" // the spa
                                     "30s screenshot spa\n"
                                     "30.2s key back\n" // the spa's back button: the map
                                     "34.5s screenshot map-again\n"
                                     "35s quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(problems(run.err), "");

    struct Expect {
        const char* name;
        Rgb corner;
    };
    const Expect pages[] = {{"splash", kBlack}, {"welcome", kWelcome}, {"story", kStory},
                            {"map", kMap},      {"spa", kSpa},         {"map-again", kMap}};
    for (const Expect& e : pages) {
        eng::Image* image = shot(folder, e.name);
        ASSERT_NE(image, nullptr) << e.name;
        EXPECT_EQ(image->getWidth(), 384);
        EXPECT_TRUE(corner(image, e.corner)) << e.name << ": " << describe(image);
    }
    EXPECT_EQ(colours(shot(folder, "splash")), 1u) << "the splash draws nothing";
    EXPECT_GT(colours(shot(folder, "welcome")), 3u) << "a title and a play button";

    // The loading picture is up between the two pages.
    eng::Image* loading = shot(folder, "loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_GT(colours(loading), 20u);
    for (Rgb page : {kWelcome, kStory, kMap, kBlack})
        EXPECT_FALSE(corner(loading, page)) << describe(loading);

    EXPECT_EQ(occurrences(run.platformLog, "splashFinished"), 1) << run.platformLog;
    EXPECT_EQ(occurrences(run.platformLog, "quitRequest"), 0) << "the back key left the spa, not the game";
    // The launch's session services went out once, 2 s after the start.
    EXPECT_EQ(occurrences(run.platformLog, "updateMoreGameData"), 1) << run.platformLog;
    EXPECT_EQ(occurrences(run.platformLog, "checkRatingOnStartup"), 1);
}

// Starts on a given phase instead of the splash. Even then the loading picture has to appear
// before the page, and the log must hold no splashFinished.
TEST(GameFlowTest, StartPhaseGoesThroughTheLoadingScene) {
    sdtest::TempFolder folder;
    const GameRun run =
        play(folder, "1.5s screenshot loading\n4.5s screenshot coffee\n5s quit\n", {"--phase", "6"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(problems(run.err), "");
    eng::Image* loading = shot(folder, "loading");
    eng::Image* coffee = shot(folder, "coffee");
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(coffee, nullptr);
    EXPECT_GT(colours(loading), 20u);
    EXPECT_TRUE(corner(coffee, kCoffee)) << describe(coffee);
    EXPECT_EQ(occurrences(run.platformLog, "splashFinished"), 0) << "no splash on a jump";
}

TEST(GameFlowTest, BackKeyDuringLoadingDoesNothingAndOnTheWelcomePageAsksToLeave) {
    sdtest::TempFolder folder;
    seedStorySeen(folder);
    const GameRun run = play(folder, "5s tap 384 300\n"
                                     "6.5s key back\n"      // loading: ignored
                                     "13.5s tap 680 1290\n" // the story's skip button: the map
                                     "18s screenshot map\n"
                                     "18.4s answer Y\n"
                                     "18.5s tap 60 1303\n" // home, asked first: yes
                                     "23.5s answer N\n"
                                     "23.6s key back\n" // asks, the answer is no
                                     "24s screenshot still-home\n"
                                     "24.5s quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(problems(run.err), "");
    eng::Image* map = shot(folder, "map");
    eng::Image* home = shot(folder, "still-home");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(corner(map, kMap)) << describe(map);
    EXPECT_TRUE(corner(home, kWelcome)) << describe(home);
    EXPECT_EQ(occurrences(run.platformLog, "quitRequest"), 1) << run.platformLog;
}

TEST(GameFlowTest, TheMusicSwitchOnTheHomePageIsKeptInTheSettings) {
    sdtest::TempFolder folder;
    const GameRun run = play(folder, "3.5s screenshot on\n4s tap 610 70\n4.5s screenshot off\n5s quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(problems(run.err), "");
    // Written when the program ended, so the next run starts muted.
    const std::string settings = sdtest::TempFolder::read(folder / "data/settings.xml");
    EXPECT_NE(settings.find("isBGMusicMute"), std::string::npos) << settings;
    EXPECT_NE(settings.find("isEffectMute"), std::string::npos) << settings;
    eng::Image* on = shot(folder, "on");
    eng::Image* off = shot(folder, "off");
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    // The switch (its picture in the half-size screenshot) shows the other state.
    int changed = 0;
    for (int y = on->getHeight() - 64; y < on->getHeight() - 12; ++y) {
        for (int x = 276; x < 326; ++x)
            changed += on->getPixel(x, y) == off->getPixel(x, y) ? 0 : 1;
    }
    EXPECT_GT(changed, 50);
    EXPECT_TRUE(corner(off, kWelcome));
}

} // namespace

namespace {

// Pixels of a screenshot pair that differ inside a box of the half-size picture (x0, y0 from the top).
int changedIn(eng::Image* a, eng::Image* b, int x0, int y0, int x1, int y1) {
    int changed = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            changed += a->getPixel(x, y) == b->getPixel(x, y) ? 0 : 1;
    }
    return changed;
}

TEST(GameFlowTest, HomeScriptFromTheTitleToTheStoryTheMapAndARisingMeter) {
    sdtest::TempFolder folder;
    const GameRun run = play(folder, sdtest::TempFolder::read(SD_SOURCE_DIR "/assets/scripts/home.txt"));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(problems(run.err), "");
    const char* names[] = {"home-01-title-in", "home-02-ready",        "home-03-play",
                           "home-04-loading",  "home-05-story",        "home-06-map",
                           "home-07-park",     "home-08-heart-flying", "home-09-love-risen"};
    for (const char* name : names)
        ASSERT_NE(shot(folder, name), nullptr) << name;
    eng::Image* titleIn = shot(folder, "home-01-title-in");
    eng::Image* ready = shot(folder, "home-02-ready");
    EXPECT_TRUE(corner(ready, kWelcome)) << describe(ready);
    // The title was still coming in on the first picture (its upper third changed since).
    EXPECT_GT(changedIn(titleIn, ready, 0, 40, 384, 240), 2000);
    // Pressed, the play button fades (its middle changes) and the corner buttons go.
    EXPECT_GT(changedIn(ready, shot(folder, "home-03-play"), 130, 500, 250, 560), 500);
    EXPECT_TRUE(corner(shot(folder, "home-05-story"), kStory));
    EXPECT_TRUE(corner(shot(folder, "home-06-map"), kMap));
    EXPECT_TRUE(corner(shot(folder, "home-07-park"), kPark));
    // The love meter's bars (top of the screen, between the girl and the boy) grow and their
    // riders move after the heart lands.
    eng::Image* before = shot(folder, "home-07-park");
    eng::Image* after = shot(folder, "home-09-love-risen");
    EXPECT_GT(changedIn(before, after, 60, 20, 330, 60), 500);
    EXPECT_EQ(occurrences(run.platformLog, "recOuting"), 1) << "entering the park reported 0 once";
}

} // namespace
