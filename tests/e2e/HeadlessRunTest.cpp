#include "LogCapture.h"
#include "TempFolder.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// child sees the same environment as the test.
extern char** environ;

namespace {

// A status of -1 means the program never started, and err then holds the reason. It cannot be
// mistaken for a real exit code, which lies between 0 and 255.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the real program as a separate process (no shell), its output captured in files.
RunResult runProgram(const sdtest::TempFolder& folder, const std::vector<std::string>& args) {
    const std::string program = SD_BINARY_DIR "/sweetdays";
    RunResult result;
    if (!std::filesystem::exists(program)) {
        result.err = program + " is not built";
        return result;
    }
    // Calls with the same folder reuse these two files, and O_TRUNC clears what the previous run
    // wrote. Earlier results stay intact because their text has already been read into strings.
    const std::string outPath = folder / "stdout.txt", errPath = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The files are opened in the child, on its descriptors 1 and 2. With files instead of pipes
    // the child cannot block on a full pipe while the parent sits in waitpid.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // By convention argv[0] is the program itself. This vector must be complete before pointers
    // into its strings are taken below, since growing it later would leave them dangling.
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    // The null pointer marks the end of the argument array for posix_spawn.
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number directly, so strerror gets that value and not errno.
    if (spawned != 0) {
        result.err = std::string("cannot start the program: ") + std::strerror(spawned);
        return result;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A child killed by a signal is reported as 128 plus the signal number, as shells do: signal
    // 11 gives 139. A crash therefore never looks like a normal exit with 0.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.out = sdtest::TempFolder::read(outPath);
    result.err = sdtest::TempFolder::read(errPath);
    return result;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match at the start of the line and nowhere else,
        // which makes this a prefix test. The prefix is cut off, so callers get just the rest of
        // the line.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

// The W/ lines come first and the E/ lines after them, so the result does not follow the order in
// which they were written.
std::vector<std::string> problems(const std::string& err) {
    auto lines = linesStartingWith(err, "W/");
    for (auto& line : linesStartingWith(err, "E/"))
        lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

// One of the scripts in assets/scripts played headless from its phase, with screenshots and data
// in `folder`.
RunResult playScript(const sdtest::TempFolder& folder, const std::string& script, const std::string& seed,
                     const std::string& phase) {
    return runProgram(folder, {"--headless", "--script", SD_SOURCE_DIR "/assets/scripts/" + script,
                               "--screenshot-dir", folder / "shots", "--data-dir", folder / "data", "--seed",
                               seed, "--phase", phase});
}

// A run that ended well, said nothing at warning level or above and wrote `shots` screenshots.
void expectCleanRun(const RunResult& run, size_t shots) {
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(problems(run.err).empty()) << joined(problems(run.err));
    EXPECT_EQ(linesStartingWith(run.out, "screenshot: ").size(), shots) << run.out;
}

// Photos the album kept in the run's temporary folder (named "SweetDays" + 14 digits + ".png").
int albumPhotos(const sdtest::TempFolder& folder) {
    int photos = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "data/tmp")) {
        const std::string name = entry.path().filename().string();
        photos += name.rfind("SweetDays2", 0) == 0 && name.size() == std::string("SweetDays").size() + 18;
    }
    return photos;
}

// The script the run command plays when there is no display: it must run clean, write every
// screenshot it names and report them.
TEST(HeadlessRunTest, DemoScriptRunsCleanAndWritesItsScreenshots) {
    sdtest::TempFolder folder;
    RunResult run = runProgram(folder, {"--headless", "--script", SD_SOURCE_DIR "/assets/scripts/demo.txt",
                                        "--screenshot-dir", folder / "shots", "--data-dir", folder / "data",
                                        "--seed", "7"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(problems(run.err).empty()) << joined(problems(run.err));

    auto shots = linesStartingWith(run.out, "screenshot: ");
    ASSERT_GE(shots.size(), 2u) << run.out;
    for (const auto& path : shots) {
        EXPECT_EQ(path.rfind(folder / "shots/", 0), 0u) << path;
        eng::Image* image = eng::Image::create();
        ASSERT_TRUE(image->initWithImageFile(path)) << path;
        EXPECT_EQ(image->getWidth(), 384);
        EXPECT_EQ(image->getHeight(), 682);
        // Something was drawn: the picture is not one flat colour.
        const eng::RgbaColor first = image->getPixel(0, 0);
        bool varied = false;
        for (int y = 0; y < image->getHeight() && !varied; y += 7) {
            for (int x = 0; x < image->getWidth() && !varied; x += 7)
                varied = !(image->getPixel(x, y) == first);
        }
        EXPECT_TRUE(varied) << path;
    }
    // Every page of the play-through was reached: the story, the map, the album and the diary,
    // and every place of the town, each entered once, played and left for the map again.
    EXPECT_EQ(shots.size(), 18u) << run.out;
    for (const char* page : {"08-map-dressed.png", "09-album.png", "11-diary-gift.png", "18-park.png", "19-home.png"})
        EXPECT_NE(run.out.find(page), std::string::npos) << page << "\n" << run.out;
    const std::string platformLog = sdtest::TempFolder::read(folder / "data/platform.log");
    for (const char* visit : {"recStory,0", "recDressUp,0", "recSpa,0", "recMakeUp,0", "recMovieHouse,0",
                              "recCoffee,0", "recOuting,0"}) {
        size_t count = 0;
        for (size_t at = platformLog.find(visit); at != std::string::npos; at = platformLog.find(visit, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << visit;
    }
    // The photo of the dress-up was kept in the album (and shown there), and the story's gift was
    // taken out of its box in the diary. The dates won enough love to raise the level once, and
    // that level's gift is the only one waiting now.
    const std::string settings = sdtest::TempFolder::read(folder / "data/settings.xml");
    EXPECT_NE(settings.find("<int key=\"loveGrade\">2</int>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<string key=\"giftGrade\">2</string>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<bool key=\"story\">false</bool>"), std::string::npos) << settings;
    EXPECT_EQ(albumPhotos(folder), 1);
    // The script goes home from the map at 217.9 s; the back key on the home page at 223.4 s
    // (frame 13404) asked the platform side whether to leave, the script said yes, and the
    // platform's answer ended the run on the next frames, well before the script's last line at
    // 225.3 s.
    const auto finished = linesStartingWith(run.out, "sweetdays: finished after ");
    ASSERT_EQ(finished.size(), 1u) << run.out;
    const long frames = std::stol(finished[0]);
    EXPECT_GT(frames, 13404) << run.out;
    EXPECT_LT(frames, 13418) << run.out;
    EXPECT_NE(platformLog.find("quitRequest"), std::string::npos);
}

TEST(HeadlessRunTest, SameScriptAndSeedGiveTheSamePictures) {
    sdtest::TempFolder folder;
    const std::string script =
        folder.write("script.txt", "0.5s tap 384 700\n0.7s tap 200 300\n3.5s screenshot a\n"
                                   "4.5s screenshot b\n4.5s quit\n");
    std::vector<std::string> pictures[2];
    for (int i = 0; i < 2; ++i) {
        // Each run gets its own screenshot folder so the second cannot overwrite the first. The
        // data directory is shared, so the pictures must match whatever the first run left there.
        const std::string shots = folder / ("shots" + std::to_string(i));
        RunResult run = runProgram(folder, {"--headless", "--script", script, "--screenshot-dir", shots,
                                            "--data-dir", folder / "data", "--seed", "11"});
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* name : {"/a.png", "/b.png"}) {
            eng::Image* image = eng::Image::create();
            ASSERT_TRUE(image->initWithImageFile(shots + name));
            // The decoded pixels are compared, not the PNG files. The explicit length matters
            // because pixel data can contain zero bytes, which would otherwise end the string
            // early.
            pictures[i].emplace_back(reinterpret_cast<const char*>(image->getData()), image->getDataLen());
        }
    }
    EXPECT_TRUE(pictures[0][0] == pictures[1][0]);
    EXPECT_TRUE(pictures[0][1] == pictures[1][1]);
    // Guards the two comparisons above: a frozen or blank scene would also be identical in both
    // runs.
    EXPECT_FALSE(pictures[0][0] == pictures[0][1]) << "the scene moves between the two";
}

TEST(HeadlessRunTest, BadInputEndsWithAClearMessageAndAFailureStatus) {
    sdtest::TempFolder folder;
    const std::string bad = folder.write("bad.txt", "1s tap 10 10\n2s wave 3\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"--headless", "--script", bad}, 1, "bad.txt:2: unknown command \"wave\""},
        {{"--headless", "--script", folder / "missing.txt"}, 1, "missing.txt: cannot open the script"},
        {{"--headless", "--frobnicate"}, 2, "unknown option \"--frobnicate\""},
        {{"--headless", "--frames", "many"}, 2, "--frames: expected a positive whole number"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", folder / "data", "--screenshot-dir", folder / "shots"});
        RunResult run = runProgram(folder, args);
        EXPECT_EQ(run.status, c.status) << c.message << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The first command in bad.txt is valid, so a missing folder shows that the script was
    // rejected before it got as far as output.
    EXPECT_FALSE(std::filesystem::exists(folder / "shots")) << "nothing ran";

    RunResult help = runProgram(folder, {"--help"});
    // Asking for help counts as success and prints to stdout, whereas the failures above report on
    // stderr.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
}

TEST(HeadlessRunTest, AnUnusableDataFolderIsSaidOnceAndTheRunFails) {
    sdtest::TempFolder folder;
    const std::string blocked = folder.write("data", "a file where the data folder should be");
    RunResult run = runProgram(folder, {"--headless", "--frames", "240", "--data-dir", blocked,
                                        "--screenshot-dir", folder / "shots"});
    EXPECT_EQ(run.status, 1) << run.err;
    size_t said = 0;
    for (const auto& line : linesStartingWith(run.err, "E/"))
        said += line.find("cannot be used") != std::string::npos &&
                line.find("NOT be saved") != std::string::npos;
    EXPECT_EQ(said, 1u) << run.err;
}

TEST(HeadlessRunTest, WhatAnInterruptedSaveLeftIsClearedAtTheStart) {
    sdtest::TempFolder folder;
    // The temporary of a save whose game was killed: an ended child's id stands for that game.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string stale =
        folder.write("data/settings.xml.tmp." + std::to_string(child) + ".4", "<settings");
    RunResult run = runProgram(folder, {"--headless", "--frames", "30", "--data-dir", folder / "data",
                                        "--screenshot-dir", folder / "shots"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(stale));
}

} // namespace

// The dress-up shop played from its own start: an item of every category, the reset, the photo in
// the phone frame kept in the album, and the map after it with Mira in the dress she chose.
TEST(HeadlessRunTest, DressUpScriptDressesHerAndTheMapShowsTheOutfit) {
    sdtest::TempFolder folder;
    RunResult run = playScript(folder, "dressup.txt", "3", "4");
    ASSERT_NO_FATAL_FAILURE(expectCleanRun(run, 10));

    // The kept photo is in the album's folder.
    EXPECT_EQ(albumPhotos(folder), 1);

    // On the map she stands in front at the left in the mint dress (picture 3) of the photo: her
    // skirt fills this part of the half-size screenshot.
    eng::Image* map = eng::Image::create();
    ASSERT_TRUE(map->initWithImageFile(folder / "shots/10-map.png"));
    int mint = 0;
    for (int y = 545; y < 595; ++y) {
        for (int x = 65; x < 85; ++x) {
            const eng::RgbaColor c = map->getPixel(x, y);
            mint += std::abs(c.r - 0xA8) < 12 && std::abs(c.g - 0xE6) < 12 && std::abs(c.b - 0xCF) < 12;
        }
    }
    EXPECT_GT(mint, 600) << "the dress of the photo is on the map";
}

// The park played from its own start: a hot spot, a bouquet of our own colours Kevin hands to Mira,
// a line after four taps, and the photo kept in the album.
TEST(HeadlessRunTest, ParkScriptGivesABouquetOfOurColoursAndKeepsThePhoto) {
    sdtest::TempFolder folder;
    RunResult run = playScript(folder, "park.txt", "3", "7");
    ASSERT_NO_FATAL_FAILURE(expectCleanRun(run, 10));
    EXPECT_EQ(albumPhotos(folder), 1);

    // The bouquet on the stall (half-size shot): a coral rose, lavender tulips, sky-blue paper.
    eng::Image* stall = eng::Image::create();
    ASSERT_TRUE(stall->initWithImageFile(folder / "shots/05-our-bouquet.png"));
    auto near = [](eng::RgbaColor c, int r, int g, int b) {
        return std::abs(c.r - r) < 14 && std::abs(c.g - g) < 14 && std::abs(c.b - b) < 14;
    };
    int coral = 0, lavender = 0, sky = 0;
    for (int y = 170; y < 400; ++y) {
        for (int x = 100; x < 290; ++x) {
            const eng::RgbaColor c = stall->getPixel(x, y);
            coral += near(c, 0xF2, 0x72, 0x7F);
            lavender += near(c, 0xC9, 0xA8, 0xF0);
            sky += near(c, 0xCF, 0xE8, 0xFA);
        }
    }
    EXPECT_GT(coral, 60);
    EXPECT_GT(lavender, 60);
    EXPECT_GT(sky, 1500);
}

namespace {
// Pixels of a half-size screenshot (384 x 682, rows from the top) in a box that pass a test.
template <typename Test> int countIn(eng::Image* shot, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(shot->getPixel(x, y)) ? 1 : 0;
    return n;
}
} // namespace

// The spa from its phase: every page's tools, with what they leave on her checked in the
// screenshots, and the phone-frame photo kept in the album.
TEST(HeadlessRunTest, SpaScriptUsesEveryPageAndKeepsThePhoto) {
    sdtest::TempFolder folder;
    RunResult run = playScript(folder, "spa.txt", "5", "2");
    ASSERT_NO_FATAL_FAILURE(expectCleanRun(run, 17));

    EXPECT_EQ(albumPhotos(folder), 1) << "the photo went to the album";

    auto shot = [&](const char* name) {
        eng::Image* image = eng::Image::create();
        EXPECT_TRUE(image->initWithImageFile(folder / ("shots/" + std::string(name) + ".png"))) << name;
        return image;
    };
    auto pink = [](eng::RgbaColor c) {
        return c.r > 225 && c.g > 150 && c.g < 195 && c.b > 175 && c.b < 215;
    };
    auto cucumber = [](eng::RgbaColor c) {
        return std::abs(c.r - 0xBF) < 20 && std::abs(c.g - 0xE8) < 20 && std::abs(c.b - 0xA0) < 25;
    };
    auto white = [](eng::RgbaColor c) { return c.r > 250 && c.g > 250 && c.b > 250; };
    auto rose = [](eng::RgbaColor c) {
        return std::abs(c.r - 0xF9) < 12 && std::abs(c.g - 0xB8) < 14 && std::abs(c.b - 0xCF) < 14;
    };
    eng::Image* dirty = shot("spa-dirty");
    // The pink mask over her face, and gone again after the clean page.
    EXPECT_GT(countIn(shot("spa-mask"), 90, 280, 300, 440, pink),
              8 * countIn(dirty, 90, 280, 300, 440, pink));
    EXPECT_LT(countIn(shot("spa-clean"), 90, 280, 300, 440, pink), 3000);
    // A slice of cucumber on each eye.
    eng::Image* cucumbers = shot("spa-cucumbers");
    EXPECT_GT(countIn(cucumbers, 105, 336, 165, 396, cucumber), 300);
    EXPECT_GT(countIn(cucumbers, 209, 336, 269, 396, cucumber), 300);
    EXPECT_EQ(countIn(dirty, 105, 336, 165, 396, cucumber), 0);
    // Foam on her hair: its side and its crown.
    auto foam = [&](eng::Image* image) {
        return countIn(image, 20, 120, 110, 500, white) + countIn(image, 120, 150, 260, 230, white);
    };
    EXPECT_GT(foam(shot("spa-foam")), 2 * foam(dirty) + 500);
    // Roses on her head.
    EXPECT_GT(countIn(shot("spa-flowers"), 60, 160, 330, 240, rose), 1000);
    EXPECT_EQ(countIn(shot("spa-cream"), 60, 160, 330, 240, rose), 0);
}

// The map from its own start: the pan, a drag, a thought, the diary with its bear moved on the
// page (kept in the settings), the album, and the spa reached from its place.
TEST(HeadlessRunTest, MapScriptMovesAGiftAndGoesToTheSpa) {
    sdtest::TempFolder folder;
    RunResult run = playScript(folder, "map.txt", "3", "8");
    ASSERT_NO_FATAL_FAILURE(expectCleanRun(run, 9));
    const std::string settings = sdtest::TempFolder::read(folder / "data/settings.xml");
    EXPECT_NE(settings.find("<string key=\"gift001Pos\">{206,400}</string>"), std::string::npos) << settings;
    EXPECT_NE(sdtest::TempFolder::read(folder / "data/platform.log").find("recSpa,0"), std::string::npos);

    // The spa's cream page bar is up at the end; the town's meadow before it.
    eng::Image* spa = eng::Image::create();
    ASSERT_TRUE(spa->initWithImageFile(folder / "shots/map-09-spa.png"));
    const eng::RgbaColor bar = spa->getPixel(spa->getWidth() - 4, spa->getHeight() - 4);
    EXPECT_EQ(bar, eng::RgbaColor(255, 248, 240, 255));
    eng::Image* town = eng::Image::create();
    ASSERT_TRUE(town->initWithImageFile(folder / "shots/map-03-spa-and-salon.png"));
    EXPECT_EQ(town->getPixel(town->getWidth() - 4, town->getHeight() - 4), eng::RgbaColor(158, 217, 178, 255));
}

// A run started in a later phase skips the home page, which reads the saved gifts at the start of
// a run: the gift the story grants joins the one waiting from an earlier run instead of replacing it.
TEST(HeadlessRunTest, ARunStartedPastTheHomePageKeepsTheGiftsOfEarlierRuns) {
    sdtest::TempFolder folder;
    folder.write("data/settings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"1\">\n"
                                      "    <string key=\"giftGrade\">2</string>\n"
                                      "    <bool key=\"newGift\">true</bool>\n</settings>\n");
    RunResult run = playScript(folder, "story.txt", "3", "9");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string settings = sdtest::TempFolder::read(folder / "data/settings.xml");
    const size_t at = settings.find("<string key=\"giftGrade\">");
    ASSERT_NE(at, std::string::npos) << settings;
    const std::string gifts = settings.substr(at, settings.find('<', at + 1) - at);
    EXPECT_NE(gifts.find('1'), std::string::npos) << "the story's gift: " << gifts;
    EXPECT_NE(gifts.find('2'), std::string::npos) << "the gift of the earlier run: " << gifts;
}

// The story watched for the first time from its own start: every line tapped on, two taps in one
// second counted once, and the map after the last line with the story's gift waiting.
TEST(HeadlessRunTest, StoryScriptPlaysEveryLineAndGrantsTheFirstGift) {
    sdtest::TempFolder folder;
    RunResult run = playScript(folder, "story.txt", "3", "9");
    ASSERT_NO_FATAL_FAILURE(expectCleanRun(run, 9));

    // The last line was reached by taps (the double tap moved one line only), and the story ended
    // once: the gift of level 1 waits, and the story counts as seen.
    const std::string settings = sdtest::TempFolder::read(folder / "data/settings.xml");
    EXPECT_NE(settings.find("<string key=\"giftGrade\">1</string>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<bool key=\"story\">false</bool>"), std::string::npos) << settings;

    // The narrator's closing line is on the box (cream card), and the map came after it.
    eng::Image* narrator = eng::Image::create();
    ASSERT_TRUE(narrator->initWithImageFile(folder / "shots/08-narrator.png"));
    const eng::RgbaColor card = narrator->getPixel(40, 600);
    EXPECT_NEAR(card.r, 0xFF, 6);
    EXPECT_NEAR(card.g, 0xF8, 6);
    EXPECT_NEAR(card.b, 0xE8, 6);
}

// The cinema from its phase: the counter's order served to both seats, then each snack fed by a
// drag or a tap until an empty box opens the counter again; the boxes and cups are read back from
// the screenshots (half size, rows from the top).
TEST(HeadlessRunTest, CinemaScriptServesFeedsAndReopensTheCounter) {
    sdtest::TempFolder folder;
    RunResult run = playScript(folder, "cinema.txt", "7", "5");
    ASSERT_NO_FATAL_FAILURE(expectCleanRun(run, 11));

    auto shot = [&](const char* name) {
        eng::Image* image = eng::Image::create();
        EXPECT_TRUE(image->initWithImageFile(folder / ("shots/" + std::string(name) + ".png"))) << name;
        return image;
    };
    auto popcorn = [](eng::RgbaColor c) { return c.r > 245 && c.g > 235 && c.b > 185 && c.b < 240; };
    auto white = [](eng::RgbaColor c) { return c.r > 250 && c.g > 250 && c.b > 250; };
    // The heaps above both boxes' rims, and the windows of both cups.
    auto heaps = [&](eng::Image* image) {
        return countIn(image, 28, 442, 50, 458, popcorn) + countIn(image, 322, 442, 344, 458, popcorn);
    };
    auto emptyWindows = [&](eng::Image* image) {
        return countIn(image, 157, 480, 165, 494, white) + countIn(image, 219, 480, 227, 494, white);
    };
    eng::Image* served = shot("05-served");
    eng::Image* eaten = shot("10-all-eaten");
    EXPECT_GT(heaps(served), 100);
    EXPECT_EQ(emptyWindows(served), 0);
    EXPECT_LT(heaps(eaten), 10);
    EXPECT_GT(emptyWindows(eaten), 150);
}

// The coffee shop from its own start: a juice (every fruit tried on the juicer) and a coffee, each
// served to both and drunk, and the photo kept in the album; the drinks' fill read from the shots.
TEST(HeadlessRunTest, CoffeeScriptMakesAJuiceAndACoffeeAndBothDrink) {
    sdtest::TempFolder folder;
    RunResult run = playScript(folder, "coffee.txt", "11", "6");
    ASSERT_NO_FATAL_FAILURE(expectCleanRun(run, 21));
    EXPECT_EQ(albumPhotos(folder), 1);

    auto shot = [&](const char* name) {
        eng::Image* image = eng::Image::create();
        EXPECT_TRUE(image->initWithImageFile(folder / ("shots/" + std::string(name) + ".png"))) << name;
        return image;
    };
    auto near = [](eng::RgbaColor c, int r, int g, int b, int tolerance) {
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
    };
    // Any of the four recipes' juices, and the coffee.
    auto juice = [&](eng::RgbaColor c) {
        return near(c, 242, 125, 149, 12) || near(c, 168, 131, 214, 12) || near(c, 255, 194, 77, 12) ||
               near(c, 245, 138, 91, 12);
    };
    auto coffee = [&](eng::RgbaColor c) { return near(c, 154, 98, 72, 15); };
    // The glasses in front of Mira and Kevin, low in the juice; the coffee under the mugs' rims.
    auto glasses = [&](eng::Image* image) {
        return std::min(countIn(image, 111, 406, 123, 418, juice), countIn(image, 264, 406, 276, 418, juice));
    };
    auto mugs = [&](eng::Image* image) {
        return std::min(countIn(image, 100, 385, 140, 410, coffee), countIn(image, 253, 385, 293, 410, coffee));
    };
    EXPECT_GT(countIn(shot("08-poured"), 210, 403, 222, 415, juice), 100) << "the glass in the juice bar is full";
    EXPECT_GT(glasses(shot("09-juice-served")), 100);
    EXPECT_EQ(glasses(shot("11-juice-drunk")), 0) << "drunk, the glasses are gone";
    EXPECT_GT(mugs(shot("17-coffee-served")), 30);
    EXPECT_LT(mugs(shot("18-coffee-drunk")), 5);
}

// The makeup from its own start: every page's tool in two colours, the photo kept, the map; then
// the dress-up phase, where the skeleton heroine wears the face painted in the makeup.
TEST(HeadlessRunTest, MakeupScriptPaintsEveryPageAndTheDressUpWearsTheFace) {
    sdtest::TempFolder folder;
    RunResult run = playScript(folder, "makeup.txt", "3", "3");
    ASSERT_NO_FATAL_FAILURE(expectCleanRun(run, 9));
    EXPECT_EQ(albumPhotos(folder), 1) << "the photo went to the album";
    ASSERT_TRUE(std::filesystem::exists(folder / "data/tmp/SweetDaysMakeupFace.png"));

    auto shot = [&](const char* name) {
        eng::Image* image = eng::Image::create();
        EXPECT_TRUE(image->initWithImageFile(folder / ("shots/" + std::string(name) + ".png"))) << name;
        return image;
    };
    auto near = [](eng::RgbaColor c, int r, int g, int b, int tolerance) {
        return std::abs(c.r - r) < tolerance && std::abs(c.g - g) < tolerance && std::abs(c.b - b) < tolerance;
    };
    auto violetEye = [&](eng::RgbaColor c) { return near(c, 0x9B, 0x7F, 0xD1, 14); };
    auto pinkLash = [&](eng::RgbaColor c) { return near(c, 0xD9, 0x5F, 0x93, 18); };
    auto copper = [&](eng::RgbaColor c) { return near(c, 0xD9, 0x77, 0x4A, 14); };
    eng::Image* start = shot("makeup-start");
    eng::Image* done = shot("makeup-done");
    // Half-size shots, rows from the top: her eyes at y 300-360, her lips at y 390-410.
    EXPECT_EQ(countIn(start, 80, 290, 260, 370, violetEye), 0);
    EXPECT_GT(countIn(done, 80, 290, 260, 370, violetEye), 300) << "violet eyes";
    EXPECT_GT(countIn(done, 80, 280, 260, 340, pinkLash), 60) << "pink mascara";
    EXPECT_GT(countIn(done, 20, 250, 60, 500, copper), 1000) << "copper hair";
    auto lips = [&](eng::Image* image) {
        return countIn(image, 150, 385, 195, 415, [](eng::RgbaColor c) { return c.r > 200 && c.g < 170 && c.b < 190; });
    };
    EXPECT_GT(lips(done), lips(start) + 100) << "gloss over lipstick on fuller lips";

    // The dress-up, later: the skeleton heroine in the mirror has the violet eyes of the makeup.
    folder.write("dressup-face.txt", "8s screenshot dressup-face\n+10 quit\n");
    run = runProgram(folder, {"--headless", "--script", folder / "dressup-face.txt", "--screenshot-dir",
                              folder / "shots", "--data-dir", folder / "data", "--seed", "3", "--phase", "4"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(problems(run.err).empty()) << joined(problems(run.err));
    EXPECT_GT(countIn(shot("dressup-face"), 155, 225, 235, 260, violetEye), 40) << "she wears the painted face";
}
