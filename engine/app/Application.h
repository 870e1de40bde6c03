#pragma once

#include "engine/app/AppIdentity.h"
#include "engine/app/AppListener.h"
#include "engine/app/CommandLine.h"
#include "engine/app/EventTranslator.h"
#include "engine/app/FpsOverlay.h"
#include "engine/app/FrameStats.h"
#include "engine/app/ScreenshotTaker.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptSession.h"
#include "engine/base/Clock.h"
#include "engine/math/Size.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace eng {

class DesktopInput;
class FrameRenderer;
class GLContext;
class Node;
class TouchInput;
class WindowGLContext;

/// The running program: a window (or a headless GL context), the frame loop and the input.
///
/// With a window: a resizable portrait window of the design size (768 × 1363) times the window
/// scale (fitted to the screen unless `--window-scale` says), a GL ES 2 context, vsync, and frames
/// paced to the Stage's animation interval (1/60 s). Headless: an offscreen context of the same
/// size and a virtual clock that advances exactly 1/60 s per frame, so a run with a script and a
/// seed replays the same way every time. A script plays its touches and keys before the frame
/// they are due in and saves screenshots after that frame is drawn; `--record` writes the
/// player's input as a script. `--seed` seeds the random generator right after the launch, so it
/// wins over the game's own seeding. Each frame also lets the audio engine retire finished sounds;
/// closing ends the scene, frees the context's GL objects and fonts and shuts the audio engine
/// down. One instance at a time, on the main thread.
class Application final {
public:
    /// `identity` names the program (title, data folder, resources variable); the options are
    /// its command line's.
    Application(AppListener& delegate, AppOptions options, AppIdentity identity = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application, or null.
    [[nodiscard]] static Application* getInstance();

    /// Opens the view, launches the game and runs frames until quit or a stop condition.
    /// Returns the process exit status: 0 on a clean run, 1 when start-up, the script or a
    /// screenshot failed.
    int run();

    /// Ends the loop after the current frame.
    void quit();
    [[nodiscard]] bool isQuitting() const { return m_quit; }

    /// The frame loop stops stepping the game (the app is in the background) or starts again.
    /// Events are still handled while stopped.
    void stopAnimation();
    void startAnimation();
    [[nodiscard]] bool isAnimating() const { return m_animating; }
    [[nodiscard]] bool isInBackground() const { return m_inBackground; }
    /// Tells the game it left or came back (what minimising the window does).
    void enterBackground();
    void enterForeground();

    /// The frame-rate overlay. `--fps` keeps it on whatever the game asks at launch.
    void setDisplayStats(bool shown);
    [[nodiscard]] bool isDisplayStats() const { return m_displayStats; }

    [[nodiscard]] const AppOptions& getOptions() const { return m_options; }
    [[nodiscard]] const AppIdentity& getIdentity() const { return m_identity; }
    [[nodiscard]] bool isHeadless() const { return m_options.headless; }
    /// Null before `run` has opened the view.
    [[nodiscard]] GLContext* getGLContext() const { return m_context.get(); }
    [[nodiscard]] FrameRenderer* getFrameRenderer() const { return m_frameRenderer.get(); }
    [[nodiscard]] TouchInput* getTouchInput() const { return m_touches.get(); }
    [[nodiscard]] DesktopInput* getDesktopInput() const { return m_input.get(); }
    /// The window, or null when headless or before `run` has opened it.
    [[nodiscard]] SDL_Window* getSDLWindow() const;
    void setWindowTitle(const std::string& title);
    [[nodiscard]] const std::string& getWindowTitle() const { return m_title; }

    /// Frames run so far, and the clock time since the first one (virtual when headless).
    [[nodiscard]] int64_t getFrameIndex() const { return m_frame; }
    [[nodiscard]] double getElapsedSeconds() const;

    /// Saves what the frame buffer holds now as `name`.png in the screenshot folder. Returns the
    /// path, or "" (logged) when the name is not a plain file name or the frame cannot be read or
    /// written. Right after a window's frame was shown its contents are undefined on some
    /// drivers: prefer `requestScreenshot`.
    std::string saveScreenshot(const std::string& name);
    /// Saves the next frame as `name`.png once it is drawn, before it is shown (at once when the
    /// loop is stopped). A failure is logged and makes the run's exit status 1.
    void requestScreenshot(const std::string& name);
    [[nodiscard]] const std::vector<std::string>& getScreenshotsWritten() const {
        return m_screenshots.getWritten();
    }

    /// Every frame's main-thread wall and CPU time so far (kept with `--fps`, which also prints
    /// its summary line when the run ends).
    [[nodiscard]] const FrameStats& getFrameStats() const { return m_frameStats; }

    /// Where a script's "answer" text goes (the platform side's next dialog).
    void setDialogAnswerHandler(std::function<void(const std::string&)> handler) {
        m_answerHandler = std::move(handler);
    }

    /// Runs at the start of every frame, before the script's commands and the game's update, even
    /// while the game is in the background (the platform side delivers its answers here).
    void setFrameHook(std::function<void()> hook) { m_frameHook = std::move(hook); }

    /// One window-system event, as the loop handles it (tests inject events here). Focus changes
    /// take effect when the loop has read every waiting event.
    void handleEvent(const SDL_Event& event);

    /// The window size for a design size at `scale` (rounded, at least 1 pixel).
    [[nodiscard]] static Size windowSizeForScale(float scale);
    static constexpr float kDesignWidth = 768.f;
    static constexpr float kDesignHeight = 1363.f;

private:
    bool open();
    /// Checks the data folder once (a clear error when it cannot be used) and clears what
    /// interrupted saves left in it.
    void openDataFolder();
    bool openHeadless(int width, int height);
    bool openWindow(int width, int height);
    void close();
    void runFrame();
    void runScriptCommand(const ScriptCommand& command);
    void runScriptAction(const ScriptCommand& command);
    void record(const ScriptCommand& command);
    void updateFrameSize();
    void takePendingScreenshots();
    void settleFocusChange();
    bool shouldStop() const;
    float chooseWindowScale() const;

    AppListener& m_delegate;
    AppOptions m_options;
    AppIdentity m_identity;
    std::string m_title;

    bool m_sdlStarted = false;
    std::unique_ptr<GLContext> m_context;
    WindowGLContext* m_window = nullptr;         // m_context when windowed
    std::unique_ptr<GLContext> m_presentContext; // m_context, screenshots taken before present
    std::unique_ptr<FrameRenderer> m_frameRenderer;
    std::unique_ptr<TouchInput> m_touches;
    std::unique_ptr<DesktopInput> m_input;

    VirtualClock m_virtualClock;
    std::unique_ptr<ScopedClock> m_clockGuard;
    double m_startSeconds = 0.0;
    double m_lastFrameSeconds = 0.0;

    ScriptSession m_script;
    ScreenshotTaker m_screenshots;
    EventTranslator m_translator;
    FpsOverlay m_fpsOverlay;
    FrameStats m_frameStats;

    bool m_displayStats = false;
    bool m_quit = false;
    bool m_animating = true;
    bool m_inBackground = false;
    int m_exitStatus = 0;
    bool m_dataFolderUnusable = false; // said once at the start; the run then ends with status 1
    int64_t m_frame = 0;
    std::function<void(const std::string&)> m_answerHandler;
    std::function<void()> m_frameHook;

    enum class FocusChange { None, Lost, Gained };
    FocusChange m_focusChange = FocusChange::None;
};

} // namespace eng
