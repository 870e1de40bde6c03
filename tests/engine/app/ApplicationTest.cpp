/*
 * Runs an application from launch to exit in-process and checks what reached the game, what was
 * written to disk and what status came back. A test prepares options and a TestGame, sets its
 * hooks, then calls run(), which blocks until a frame count, a time, the script or a failure ends
 * it; results are read afterwards. Input comes from a script, from queued SDL events or straight
 * through handleEvent. Game and tests share one Stage, reached through getInstance(), so the
 * fixture resets it around each test.
 */
#include "engine/app/Application.h"

#include "LogCapture.h"
#include "TempFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Scheduler.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {
namespace {

// One touch as the game received it. The frame is the application's index at the time of the
// callback, so comparing two lists with == checks timing as well as order and place.
struct TouchSeen {
    int64_t frame;
    TouchEvent::Phase phase;
    int finger;
    Vec2 point;
    bool operator==(const TouchSeen&) const = default;
};

// A small game: red on the left half, blue on the right, and a log of what reached it.
class TestGame final : public AppListener {
public:
    // Two layers of 384 x 1363 side by side fill the 768 x 1363 design, which is where the pixel
    // positions in the tests come from. The return value decides whether the run goes on;
    // FailuresEndTheRunWithAFailureStatus sets it to false.
    bool onLaunched() override {
        calls.push_back("launch");
        Stage& director = Stage::getInstance();
        Scene* scene = Scene::create();
        left = ColorLayer::create(RgbaColor{255, 0, 0, 255}, 384.f, 1363.f);
        scene->addChild(left);
        ColorLayer* right = ColorLayer::create(RgbaColor{0, 0, 255, 255}, 384.f, 1363.f);
        right->setPosition(384.f, 0.f);
        scene->addChild(right);
        director.runWithScene(scene);

        auto* touches = MultiTouchListener::create();
        auto keep = [this](TouchEvent::Phase phase) {
            return [this, phase](const std::vector<Touch*>& list, Event*) {
                for (Touch* t : list) {
                    seen.push_back(
                        {Application::getInstance()->getFrameIndex(), phase, t->getId(), t->getLocation()});
                }
            };
        };
        touches->onTouchesBegan = keep(TouchEvent::Phase::Began);
        touches->onTouchesMoved = keep(TouchEvent::Phase::Moved);
        touches->onTouchesEnded = keep(TouchEvent::Phase::Ended);
        touches->onTouchesCancelled = keep(TouchEvent::Phase::Cancelled);
        director.getEventDispatcher().addEventListenerWithFixedPriority(touches, 1);

        auto* keys = KeyListener::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) {
            calls.push_back(k == KeyCode::Back ? "back" : "menu");
        };
        director.getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);

        // The count rises before the hook runs, once for each update of the game. A frame spent in
        // the background adds nothing, which is how the tests tell frames from updates.
        director.getScheduler().scheduleUpdate(this, 0, false, [this](float) {
            ++updates;
            if (onUpdate) onUpdate(Application::getInstance()->getFrameIndex());
        });
        return launchResult;
    }
    void onEnterBackground() override {
        calls.push_back("background");
        Application::getInstance()->stopAnimation();
    }
    void onEnterForeground() override {
        calls.push_back("foreground");
        Application::getInstance()->startAnimation();
    }

    bool launchResult = true;
    ColorLayer* left = nullptr; // owned by the scene
    std::vector<std::string> calls;
    std::vector<TouchSeen> seen;
    int updates = 0;
    std::function<void(int64_t)> onUpdate;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Stage::getInstance().reset(); }
    void TearDown() override {
        // The reset lets go of the scene first; then the pool drops what create() calls left in
        // it, such as images made after run() returned, when no frame follows.
        Stage::getInstance().reset();
        AutoreleasePool::current().drain();
    }

    // Keeps what the run writes inside the test's own folder. With an empty script the path stays
    // unset, and the caller has to give the run another end, such as frames or seconds.
    AppOptions headless(const std::string& scriptText = {}) {
        AppOptions options;
        options.headless = true;
        options.screenshotDir = m_folder / "shots";
        options.dataDir = m_folder / "data";
        if (!scriptText.empty()) options.scriptPath = m_folder.write("script.txt", scriptText);
        return options;
    }

    sdtest::TempFolder m_folder;
    sdtest::LogCapture m_log;
};

TEST_F(ApplicationTest, HeadlessScriptTouchesKeysAndScreenshot) {
    TestGame game;
    // A plain number is an absolute frame and +1 counts from the line before, so the touch goes
    // down at 2, moves at 3 and lifts at 4.
    Application app(game, headless("2 down 0 100 200\n+1 move 0 150 250\n+1 up 0 150 250\n"
                                   "10 key back\n10 key menu\n12 screenshot halves\n"));
    ASSERT_EQ(app.run(), 0);

    const std::vector<TouchSeen> expected = {
        {2, TouchEvent::Phase::Began, 0, {100, 200}},
        {3, TouchEvent::Phase::Moved, 0, {150, 250}},
        {4, TouchEvent::Phase::Ended, 0, {150, 250}},
    };
    EXPECT_EQ(game.seen, expected);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"launch", "back", "menu"}));
    // The run ends with its script: frames 0..12.
    EXPECT_EQ(app.getFrameIndex(), 13);

    ASSERT_EQ(app.getScreenshotsWritten().size(), 1u);
    const std::string path = app.getScreenshotsWritten()[0];
    EXPECT_EQ(path, m_folder / "shots/halves.png");
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithImageFile(path));
    // Half the design size by default headless.
    EXPECT_EQ(image->getWidth(), 384);
    // 1363 / 2 = 681.5 is rounded up to 682.
    EXPECT_EQ(image->getHeight(), 682);
    // The colours meet at x = 192 in the half-size picture, so 100 and 300 lie well inside the two
    // halves.
    RgbaColor left = image->getPixel(100, 341), right = image->getPixel(300, 341);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.b, 0);
    EXPECT_EQ(right.r, 0);
    EXPECT_EQ(right.b, 255);
    EXPECT_EQ(m_log.count(LogLevel::Warning), 0u);
}

// The hook turns the left layer green during the update of frame 5. The picture of frame 4 must
// still be red and that of frame 5 already green, so a capture happens after its own frame's
// update and before the next one.
TEST_F(ApplicationTest, AScreenshotShowsItsOwnFrame) {
    TestGame game;
    Application app(game, headless("4 screenshot before\n5 screenshot after\n"));
    game.onUpdate = [&](int64_t frame) {
        if (frame == 5) game.left->setColor(RgbColor{0, 255, 0});
    };
    ASSERT_EQ(app.run(), 0);
    for (auto [name, green] : {std::pair{"before", 0}, std::pair{"after", 255}}) {
        Image* image = Image::create();
        ASSERT_TRUE(image->initWithImageFile(m_folder / "shots/" + std::string(name) + ".png"));
        EXPECT_EQ(image->getPixel(100, 341).g, green) << name;
    }
}

TEST_F(ApplicationTest, StopConditions) {
    struct Case {
        const char* name;
        std::optional<long long> frames;
        std::optional<double> seconds;
        const char* script;
        int64_t expectedFrames;
    };
    // Frames are counted from 0 and the one in which the script ends the run is finished first, so
    // a quit at 20 gives 21 frames. Headless time moves 1/60 s per frame: 0.5 s is 30 frames, and
    // a script line at 0.25 s falls on frame 15, which makes 16. With two limits the earlier one
    // wins, as in the case of 5 against 20.
    const Case cases[] = {
        {"frames", 7, {}, "", 7},
        {"seconds", {}, 0.5, "", 30},
        {"quit in the script", {}, {}, "20 quit\n100 key back\n", 21},
        {"frames before the script ends", 5, {}, "20 quit\n", 5},
        {"script end", {}, {}, "0.25s key back\n", 16},
    };
    for (const auto& c : cases) {
        TestGame game;
        AppOptions options = headless(c.script);
        options.frames = c.frames;
        options.seconds = c.seconds;
        Application app(game, options);
        EXPECT_EQ(app.run(), 0) << c.name;
        EXPECT_EQ(app.getFrameIndex(), c.expectedFrames) << c.name;
        EXPECT_EQ(game.updates, c.expectedFrames) << c.name;
    }
}

TEST_F(ApplicationTest, BackgroundStopsTheLoopAndCancelsTouches) {
    TestGame game;
    // The second background line must not reach the game again. The finger put down at 1 is never
    // lifted by the script, so the switch at 5 has to end it with a cancel.
    Application app(game, headless("1 down 0 10 10\n5 background\n5 background\n65 foreground\n70 quit\n"));
    ASSERT_EQ(app.run(), 0);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    // Frames 5..64 ran no game update; the clock went on (the game measures its absence).
    EXPECT_EQ(app.getFrameIndex(), 71);
    EXPECT_EQ(game.updates, 71 - 60);
    ASSERT_EQ(game.seen.size(), 2u);
    EXPECT_EQ(game.seen[1].phase, TouchEvent::Phase::Cancelled);
    EXPECT_EQ(game.seen[1].frame, 5);
}

TEST_F(ApplicationTest, ScriptAnswersGoToTheDialogHandler) {
    TestGame game;
    // The answer is the rest of the line, taken whole: spaces and the bar survive.
    Application app(game, headless("3 answer Yes\n4 answer a longer | answer\n"));
    std::vector<std::pair<int64_t, std::string>> answers;
    app.setDialogAnswerHandler(
        [&](const std::string& text) { answers.emplace_back(app.getFrameIndex(), text); });
    ASSERT_EQ(app.run(), 0);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::make_pair(int64_t{3}, std::string("Yes")));
    EXPECT_EQ(answers[1].second, "a longer | answer");
}

TEST_F(ApplicationTest, FailuresEndTheRunWithAFailureStatus) {
    {
        TestGame game;
        Application app(game, headless("10 jump\n"));
        EXPECT_EQ(app.run(), 1);
        EXPECT_TRUE(game.calls.empty()) << "a bad script must stop the run before the game starts";
    }
    {
        TestGame game;
        game.launchResult = false;
        Application app(game, headless("10 quit\n"));
        EXPECT_EQ(app.run(), 1);
        EXPECT_TRUE(m_log.contains({"did not start"}, LogLevel::Error));
    }
    {
        TestGame game;
        AppOptions options = headless("1 screenshot x\n");
        // A plain file stands where a folder is needed, so the screenshot folder cannot be created
        // and the scripted screenshot fails. That failure is enough to turn the status to 1.
        options.screenshotDir = m_folder.write("not-a-folder", "file") + "/inside";
        Application app(game, options);
        EXPECT_EQ(app.run(), 1);
        EXPECT_TRUE(m_log.contains({"saveScreenshot", "not-a-folder"}, LogLevel::Error));
    }
    {
        TestGame game;
        AppOptions options = headless();
        options.frames = 1;
        options.resourcesDir = m_folder / "no-such-folder";
        Application app(game, options);
        EXPECT_EQ(app.run(), 1);
        EXPECT_TRUE(m_log.contains({"no-such-folder", "does not exist"}, LogLevel::Error));
    }
    {
        TestGame game;
        AppOptions options = headless();
        options.frames = 1;
        // The recording's folder does not exist. The empty call list checked below shows that this
        // is found out before the game launches, so a run that cannot be recorded is not begun.
        options.recordPath = m_folder / "no-such-folder/rec.txt";
        Application app(game, options);
        EXPECT_EQ(app.run(), 1);
        EXPECT_TRUE(game.calls.empty());
        EXPECT_TRUE(m_log.contains({"cannot write the recording", "rec.txt"}, LogLevel::Error));
    }
}

// A refused name gives back an empty path and logs an error, but the run goes on and ends with 0,
// unlike the scripted screenshot above that could not be written. From the shots folder, ../escape
// would land directly in m_folder, which is where the test looks for it.
TEST_F(ApplicationTest, ScreenshotNamesCannotLeaveTheFolder) {
    TestGame game;
    AppOptions options = headless();
    options.frames = 2;
    Application app(game, options);
    game.onUpdate = [&](int64_t frame) {
        if (frame != 1) return;
        EXPECT_EQ(app.saveScreenshot("../escape"), "");
        EXPECT_EQ(app.saveScreenshot("/tmp/abs"), "");
    };
    ASSERT_EQ(app.run(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "escape.png"));
    EXPECT_TRUE(m_log.contains({"not a plain file name"}, LogLevel::Error));
}

TEST_F(ApplicationTest, SameSeedSameRun) {
    // lrand48 keeps one state for the whole process, so equal lists from two runs show that the
    // application seeds it anew each time. Drawing in the update makes three values for three
    // frames.
    auto draw = [&](std::optional<long long> seed) {
        TestGame game;
        AppOptions options = headless();
        options.frames = 3;
        options.seed = seed;
        std::vector<long> values;
        game.onUpdate = [&](int64_t) { values.push_back(lrand48()); };
        Application app(game, options);
        EXPECT_EQ(app.run(), 0);
        return values;
    };
    auto a = draw(42), b = draw(42), c = draw(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.size(), 3u);
}

TEST_F(ApplicationTest, FpsOverlayShowsFrameTimeAndDrawCalls) {
    TestGame game;
    AppOptions options = headless();
    options.frames = 40;
    options.showFps = true;
    std::string shown;
    game.onUpdate = [&](int64_t frame) {
        // Frame 39 is the last of the 40. The label has to be read from inside the run, since it
        // is gone once run() has returned.
        if (frame != 39) return;
        if (auto* label = dynamic_cast<Label*>(Stage::getInstance().getOverlayNode()))
            shown = label->getString();
    };
    Application app(game, options);
    ASSERT_EQ(app.run(), 0);
    // The two colour layers batch into one draw call; the overlay's own text is the second.
    EXPECT_NE(shown.find("fps"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" 2 draws"), std::string::npos) << shown;
    EXPECT_EQ(Stage::getInstance().getOverlayNode(), nullptr) << "the overlay goes with the application";
}

TEST_F(ApplicationTest, FpsMeasuresEveryFrameAndPrintsOneSummaryLineAtTheEnd) {
    for (bool fps : {true, false}) {
        SCOPED_TRACE(fps ? "--fps" : "without --fps");
        TestGame game;
        AppOptions options = headless();
        options.frames = 30;
        options.showFps = fps;
        Application app(game, options);
        // The summary goes to standard output, so the capture must begin before run(). It is ended
        // before the first assertion, because a failing ASSERT_EQ leaves the test at once and
        // would leave the capture open.
        testing::internal::CaptureStdout();
        const int status = app.run();
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(status, 0);
        if (!fps) {
            EXPECT_EQ(app.getFrameStats().getCount(), 0u);
            EXPECT_EQ(out.find("frame stats"), std::string::npos) << out;
            continue;
        }
        EXPECT_EQ(app.getFrameStats().getCount(), 30u);
        const FrameStats::Summary summary = app.getFrameStats().summarize();
        // Drawing a frame costs the main thread something, and never more CPU than it can use
        // in the wall time (one thread; a little slack for the clocks' resolution).
        EXPECT_GT(summary.cpuMedianMs, 0.0);
        EXPECT_LE(summary.cpuMedianMs, summary.frameMedianMs * 1.05 + 0.05);
        EXPECT_GE(summary.frameP95Ms, summary.frameMedianMs);
        // The first full prefix must sit where the last "frame stats:" begins; a second summary
        // line would make the two positions differ.
        EXPECT_EQ(out.find("frame stats: frames 30, frame time median "), out.rfind("frame stats:")) << out;
        EXPECT_NE(out.find("main-thread CPU median "), std::string::npos) << out;
    }
}

TEST_F(ApplicationTest, GameSwitchesTheOverlayUnlessTheCommandLineAsked) {
    struct Case {
        bool fpsOption;
        bool gameTurnsOnAtStart;
        bool gameTurnsOffAt20;
        bool shownAtFrame39;
    };
    const Case cases[] = {
        {true, false, true, true},  // the game's "statistics off" does not beat --fps
        {false, true, false, true}, // the game may show them itself
        {false, true, true, false}, // and hide them again
        {false, false, false, false},
    };
    for (const auto& c : cases) {
        TestGame game;
        AppOptions options = headless();
        options.frames = 40;
        options.showFps = c.fpsOption;
        Application app(game, options);
        bool shown = false;
        game.onUpdate = [&](int64_t frame) {
            if (frame == 0 && c.gameTurnsOnAtStart) app.setDisplayStats(true);
            if (frame == 20 && c.gameTurnsOffAt20) app.setDisplayStats(false);
            if (frame == 39) shown = Stage::getInstance().getOverlayNode() != nullptr;
        };
        ASSERT_EQ(app.run(), 0);
        EXPECT_EQ(shown, c.shownAtFrame39) << c.fpsOption << c.gameTurnsOnAtStart << c.gameTurnsOffAt20;
    }
}

TEST_F(ApplicationTest, WhatTheScriptDoesIsNotRecorded) {
    TestGame game;
    AppOptions options =
        headless("2 down 0 5 5\n3 up 0 5 5\n4 background\n6 foreground\n7 key back\n8 quit\n");
    options.recordPath = m_folder / "rec.txt";
    Application app(game, options);
    ASSERT_EQ(app.run(), 0);
    const std::string text = sdtest::TempFolder::read(options.recordPath);
    for (const char* word : {"down", "up", "background", "foreground", "key"}) {
        EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << text;
    }
    // The quit does appear. RecordedInputReplaysIdentically gets one too, although its first run
    // has no script: it marks where the run ended, so a replay needs no frame limit.
    EXPECT_NE(text.find("quit"), std::string::npos) << text;
}

// The real window path on SDL's offscreen video driver: a GL ES window of the scaled design size,
// resizing, minimising and the mouse all reach the game.
TEST_F(ApplicationTest, WindowResizeMinimiseAndMouse) {
    TestGame game;
    AppOptions options;
    options.windowScale = 0.5f;
    options.frames = 12;
    options.screenshotDir = m_folder / "shots";
    Application app(game, options);
    Size frameAfterResize;
    game.onUpdate = [&](int64_t frame) {
        SDL_Event e{};
        if (frame == 1) {
            EXPECT_NE(app.getSDLWindow(), nullptr);
            // Half of 768 x 1363 is 384 x 681.5, rounded up to 682. The click at (192, 341) is the
            // middle of that window and maps to about (384, 681.5) in design units; the rounding
            // is why the later check allows 1.
            EXPECT_EQ(Stage::getInstance().getFrameSize(), (Size{384.f, 682.f}));
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 192;
            e.button.y = 341;
            SDL_PushEvent(&e);
            e.type = SDL_MOUSEBUTTONUP;
            SDL_PushEvent(&e);
        }
        if (frame == 3) SDL_SetWindowSize(app.getSDLWindow(), 400, 400);
        if (frame == 5) {
            frameAfterResize = Stage::getInstance().getFrameSize();
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_MINIMIZED;
            SDL_PushEvent(&e);
        }
    };
    // Nothing steps the game while it is minimised: bring it back from outside the game.
    app.setFrameHook([&]() {
        if (app.getFrameIndex() == 8) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_RESTORED;
            SDL_PushEvent(&e);
        }
        if (app.getFrameIndex() == 10) app.requestScreenshot("window");
    });
    ASSERT_EQ(app.run(), 0);
    ASSERT_EQ(game.seen.size(), 2u);
    EXPECT_NEAR(game.seen[0].point.x, 384.f, 1.f);
    EXPECT_NEAR(game.seen[0].point.y, 681.5f, 1.f);
    EXPECT_EQ(frameAfterResize, (Size{400.f, 400.f}));
    EXPECT_EQ(game.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithImageFile(m_folder / "shots/window.png"));
    // 400 / 768 is about 0.52, at which the design's height of 1363 becomes about 710. Only the
    // middle 400 of that are visible, but the full width is, so the colours meet at x = 200.
    EXPECT_EQ(image->getWidth(), 400);
    // The square window crops the portrait design: its left half is still red, its right blue.
    EXPECT_EQ(image->getPixel(100, 200).r, 255);
    EXPECT_EQ(image->getPixel(300, 200).b, 255);
}

TEST_F(ApplicationTest, WindowSystemKeysFingersAndTheMirrorModifier) {
    TestGame game;
    AppOptions options = headless();
    options.windowScale = 1.f;
    options.frames = 3;
    Application app(game, options);
    // These helpers call handleEvent directly instead of queueing, so what they send reaches the
    // game within frame 1, as the expected list shows.
    auto key = [&](SDL_Scancode code, bool down, int repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = static_cast<Uint8>(repeat);
        app.handleEvent(e);
    };
    auto mouse = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        app.handleEvent(e);
    };
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        app.handleEvent(e);
    };
    game.onUpdate = [&](int64_t frame) {
        if (frame != 1) return;
        struct KeyCase {
            SDL_Scancode code;
            int repeat;
        };
        // Three scancodes mean back and three mean menu. A means nothing, and the second Escape
        // has its repeat flag set, so a held key is not counted again: six calls in all after the
        // launch.
        for (auto c :
             {KeyCase{SDL_SCANCODE_ESCAPE, 0}, KeyCase{SDL_SCANCODE_BACKSPACE, 0},
              KeyCase{SDL_SCANCODE_AC_BACK, 0}, KeyCase{SDL_SCANCODE_F1, 0}, KeyCase{SDL_SCANCODE_M, 0},
              KeyCase{SDL_SCANCODE_MENU, 0}, KeyCase{SDL_SCANCODE_A, 0}, KeyCase{SDL_SCANCODE_ESCAPE, 1}}) {
            key(c.code, true, c.repeat);
            key(c.code, false, c.repeat);
        }
        // With a Ctrl key held, the mouse also drives a second finger, mirrored through the centre
        // of the design. Window y 63 is 1363 - 63 = 1300 in design units, so the mouse finger is
        // at (100, 1300) and its mirror at (768 - 100, 1363 - 1300) = (668, 63).
        key(SDL_SCANCODE_LCTRL, true);
        mouse(SDL_MOUSEBUTTONDOWN, 100, 63);
        key(SDL_SCANCODE_RCTRL, true);
        key(SDL_SCANCODE_LCTRL, false); // the right one is still held
        mouse(SDL_MOUSEBUTTONUP, 100, 63);
        key(SDL_SCANCODE_RCTRL, false);
        // SDL gives fingers as fractions of the window: 0.25 * 768 = 192 and 0.5 * 1363 = 681.5.
        // The system's id 77 becomes the game's finger 0, which the mouse has given back by then.
        finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
        finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
    };
    ASSERT_EQ(app.run(), 0);
    EXPECT_EQ(game.calls,
              (std::vector<std::string>{"launch", "back", "back", "back", "menu", "menu", "menu"}));
    const std::vector<TouchSeen> expected = {
        {1, TouchEvent::Phase::Began, 0, {100, 1300}},   {1, TouchEvent::Phase::Began, 1, {668, 63}},
        {1, TouchEvent::Phase::Ended, 1, {668, 63}},     {1, TouchEvent::Phase::Ended, 0, {100, 1300}},
        {1, TouchEvent::Phase::Began, 0, {192, 681.5f}}, {1, TouchEvent::Phase::Ended, 0, {192, 681.5f}},
    };
    EXPECT_EQ(game.seen, expected);
}

// Losing the focus is a trip to the background, unless it comes back before the loop looks again
// (a dialog of the game's own over the window).
TEST_F(ApplicationTest, FocusMovesAreSettledPerBatchOfEvents) {
    TestGame game;
    AppOptions options;
    options.windowScale = 0.25f;
    options.frames = 8;
    Application app(game, options);
    auto focus = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    app.setFrameHook([&]() {
        // A hook is used because the game's update does not run in the background and could not
        // send the gain. The loss sent after frame 3 silences the next two frames, and the gain
        // sent after frame 5 brings updates back from frame 6.
        switch (app.getFrameIndex()) {
        case 1: // after this frame: lost and back at once
            focus(SDL_WINDOWEVENT_FOCUS_LOST);
            focus(SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        case 3:
            focus(SDL_WINDOWEVENT_FOCUS_LOST);
            break;
        case 5:
            focus(SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        default:
            break;
        }
    });
    ASSERT_EQ(app.run(), 0);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    EXPECT_EQ(game.updates, 8 - 2); // frames 4 and 5 were in the background
}

TEST_F(ApplicationTest, F11AndAltEnterToggleTheWholeScreen) {
    TestGame game;
    AppOptions options;
    options.windowScale = 0.25f;
    options.frames = 4;
    Application app(game, options);
    std::vector<bool> fullscreen;
    // Frame 0 switches to full screen with F11, frame 1 back again, frame 2 on once more with
    // Alt+Enter, and frame 3 sends nothing, to show that the state stays. The flag is read right
    // after the event is handled.
    game.onUpdate = [&](int64_t frame) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = frame == 2 ? SDL_SCANCODE_RETURN : SDL_SCANCODE_F11;
        e.key.keysym.mod = frame == 2 ? KMOD_LALT : KMOD_NONE;
        if (frame < 3) app.handleEvent(e);
        fullscreen.push_back((SDL_GetWindowFlags(app.getSDLWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
    };
    ASSERT_EQ(app.run(), 0);
    EXPECT_EQ(fullscreen, (std::vector<bool>{true, false, true, true}));
}

// Mouse input injected as window-system events is written to a script; playing that script gives
// the game the same touches on the same frames.
TEST_F(ApplicationTest, RecordedInputReplaysIdentically) {
    auto pushMouse = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    auto pushKey = [](SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    };

    const std::string recording = m_folder / "recorded.txt";
    TestGame first;
    AppOptions options = headless();
    options.windowScale = 1.f; // window pixels are design pixels, flipped
    options.frames = 20;
    options.recordPath = recording;
    // Events pushed during an update wait in SDL's queue until the next frame, so the press of
    // frame 4 is seen on 5 and the F12 of frame 14 saves shot-15.
    first.onUpdate = [&](int64_t frame) {
        if (frame == 4) pushMouse(SDL_MOUSEBUTTONDOWN, 100, 63);
        if (frame == 6) pushMouse(SDL_MOUSEMOTION, 140, 100);
        if (frame == 7) pushMouse(SDL_MOUSEMOTION, 180, 120);
        if (frame == 9) pushMouse(SDL_MOUSEBUTTONUP, 180, 120);
        if (frame == 12) pushKey(SDL_SCANCODE_ESCAPE);
        if (frame == 13) pushKey(SDL_SCANCODE_F1);
        if (frame == 14) pushKey(SDL_SCANCODE_F12);
    };
    {
        // The scope ends the first application before its recording is read and before the second
        // one is built.
        Application app(first, options);
        ASSERT_EQ(app.run(), 0);
    }
    ASSERT_EQ(first.seen.size(), 4u);
    EXPECT_EQ(first.seen[0], (TouchSeen{5, TouchEvent::Phase::Began, 0, {100, 1300}}));
    EXPECT_EQ(first.calls, (std::vector<std::string>{"launch", "back", "menu"}));
    std::string text = sdtest::TempFolder::read(recording);
    // Touches are stored in design units, not window pixels: y 63 has become 1300.
    EXPECT_NE(text.find("down 0 100 1300"), std::string::npos) << text;
    EXPECT_NE(text.find("key back"), std::string::npos) << text;
    EXPECT_NE(text.find("quit"), std::string::npos) << text;
    // F12 saved the frame it was pressed in and the recording asks for the same picture.
    EXPECT_NE(text.find("screenshot shot-15"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(m_folder / "shots/shot-15.png"));
    // Removed so that the replay has to write the picture again itself.
    std::filesystem::remove(m_folder / "shots/shot-15.png");

    TestGame second;
    AppOptions replay = headless();
    replay.windowScale = 1.f;
    // No frame limit is set: the recorded quit ends the replay. The touches carry frame numbers,
    // so the final comparison checks the timing too.
    replay.scriptPath = recording;
    {
        Application app(second, replay);
        ASSERT_EQ(app.run(), 0);
        EXPECT_EQ(app.getScreenshotsWritten(), std::vector<std::string>{m_folder / "shots/shot-15.png"});
    }
    EXPECT_EQ(second.seen, first.seen);
    EXPECT_EQ(second.calls, first.calls);
}

} // namespace
} // namespace eng
