/*
 * Runs a game from start to exit: it opens a window or a headless GL context, wires renderer,
 * input, script and screenshots to the Stage, then loops over events, focus settling and one frame
 * at a time until something asks it to stop. The run method drives everything; open builds the
 * parts in dependency order and close takes them apart in reverse, also after a failed start.
 * Input reaches the game from SDL through the translator or from the script session, and both act
 * on the same touch object and dispatcher. Time comes from the current clock, which a headless run
 * replaces with a virtual one advanced by frame count. Failures during play are gathered in the
 * exit status instead of ending the loop.
 */
#include "engine/app/Application.h"

#include "engine/app/DesktopInput.h"
#include "engine/app/EngineShutdown.h"
#include "engine/app/WindowGLContext.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/BackgroundWork.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/TouchInput.h"
#include "engine/io/Files.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Program.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"
#include "engine/scene/TextRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace eng {

namespace {

constexpr const char* kTag = "Application";
constexpr double kHeadlessFrameTime = 1.0 / 60.0;
// At 60 virtual frames a second this is 600 frames.
constexpr double kDefaultHeadlessSeconds = 10.0;
// Also the fallback for a windowed run when the display's bounds cannot be read.
constexpr float kHeadlessDefaultScale = 0.5f;
constexpr const char* kIconFile = "appIcon.png"; // in the cooked resources

// Not owned: run sets it, and close or the destructor clears it.
Application* s_instance = nullptr;

// The frame renderer's context, with a look at each finished frame just before it is shown:
// after a window's buffer swap the back buffer's contents are undefined, so screenshots are
// read here.
class PresentHookContext final : public GLContext {
public:
    // The inner context is held by reference, so it must outlive this object; close destroys the
    // wrapper first.
    PresentHookContext(GLContext& inner, std::function<void()> beforePresent)
        : m_inner(inner), m_beforePresent(std::move(beforePresent)) {}
    [[nodiscard]] bool makeCurrent() override { return m_inner.makeCurrent(); }
    // The hook must run before the inner present, while the finished picture can still be read.
    void present() override {
        m_beforePresent();
        m_inner.present();
    }
    [[nodiscard]] Size getDrawableSize() const override { return m_inner.getDrawableSize(); }
    [[nodiscard]] uint32_t getFramebuffer() const override { return m_inner.getFramebuffer(); }
    [[nodiscard]] bool isHeadless() const override { return m_inner.isHeadless(); }

private:
    GLContext& m_inner;
    std::function<void()> m_beforePresent;
};

} // namespace

// The title is copied from m_identity because the parameter has already been moved from;
// m_identity must therefore stay declared before m_title, as members are initialised in
// declaration order.
Application::Application(AppListener& delegate, AppOptions options, AppIdentity identity)
    : m_delegate(delegate), m_options(std::move(options)), m_identity(std::move(identity)),
      m_title(m_identity.title) {}

// Normally run has closed everything and close returns at once. If a context is still open, close
// calls the listener, so the listener must outlive this object.
Application::~Application() {
    close();
    if (s_instance == this) s_instance = nullptr;
}

Application* Application::getInstance() {
    return s_instance;
}

// Rounds to whole pixels and keeps each side at least 1, so a tiny scale cannot give an empty
// window.
Size Application::windowSizeForScale(float scale) {
    return Size{std::max(1.f, std::round(kDesignWidth * scale)),
                std::max(1.f, std::round(kDesignHeight * scale))};
}

// Follows whichever clock is current, so in a headless run it is virtual time. Clamped so that a
// clock reading earlier than the start gives 0.
double Application::getElapsedSeconds() const {
    return std::max(0.0, Clock::current().monotonicSeconds() - m_startSeconds);
}

// An explicit scale wins unchecked, then the headless default, then the largest step that fits the
// first display.
float Application::chooseWindowScale() const {
    if (m_options.windowScale) return *m_options.windowScale;
    if (m_options.headless) return kHeadlessDefaultScale;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return kHeadlessDefaultScale;
    // Leave room for the title bar and panels; never larger than the design, in steps of 5 %.
    float fit = std::min({1.f, 0.92f * static_cast<float>(usable.h) / kDesignHeight,
                          0.92f * static_cast<float>(usable.w) / kDesignWidth});
    // Rounds down so the window still fits: 0.87 becomes 17.4, then 17, then 0.85.
    fit = std::floor(fit * 20.f) / 20.f;
    // The floor of 0.25 wins even when the display has less room than that.
    return std::max(0.25f, fit);
}

// Returns the process exit status: 1 when the start fails, the data folder is unusable or a
// screenshot could not be saved, otherwise 0.
int Application::run() {
    if (s_instance && s_instance != this) {
        ENG_LOG_ERROR(kTag, "run: another application is already running");
        return 1;
    }
    s_instance = this;
    // State from an earlier run is reset, so the same object can run again after it has closed.
    m_quit = false;
    m_exitStatus = 0;
    m_frame = 0;
    if (!open()) {
        close();
        return 1;
    }
    if (!m_delegate.onLaunched()) {
        ENG_LOG_ERROR(kTag, "run: the game did not start");
        close();
        return 1;
    }
    // Applied after launch so it wins over the game's own time-based seeding.
    if (m_options.seed) srand48(static_cast<long>(*m_options.seed));
    // Taken after launch, so the time spent building the first scene does not count toward a time
    // limit or script times.
    m_startSeconds = Clock::current().monotonicSeconds();
    m_lastFrameSeconds = m_startSeconds;

    while (!m_quit) {
        SDL_Event event;
        // A headless run goes on even if SDL's events could not be started, and then there is no
        // queue to poll.
        while (m_sdlStarted && SDL_PollEvent(&event))
            handleEvent(event);
        // Runs once the queue is empty, so only the last focus change of the batch counts.
        settleFocusChange();
        if (m_quit) break;
        runFrame();
        // Checked after the frame, so at least one frame runs unless a quit arrives first.
        if (shouldStop()) break;
    }
    // The elapsed time must be read before close, which removes the virtual clock of a headless
    // run.
    m_script.finish(getElapsedSeconds());
    ENG_LOG_INFO(kTag, "ran %lld frames in %.2f s%s", static_cast<long long>(m_frame), getElapsedSeconds(),
                 m_options.headless ? " of virtual time" : "");
    if (m_options.showFps) {
        std::printf("frame stats: %s\n", m_frameStats.summaryLine().c_str());
        std::fflush(stdout);
    }
    close();
    // The game was playable, but the status still tells the caller that nothing could be saved.
    if (m_dataFolderUnusable) return 1;
    return m_exitStatus;
}

// Frame and time limits are independent, and the first one reached ends the run. Without either, a
// windowed run goes on until it is told to quit.
bool Application::shouldStop() const {
    if (m_options.frames && m_frame >= *m_options.frames) return true;
    // The small tolerance absorbs rounding in frame times, so a limit of 10 s ends at frame 600
    // and not one frame later.
    if (m_options.seconds && getElapsedSeconds() + 1e-9 >= *m_options.seconds) return true;
    if (m_options.headless && !m_options.frames && !m_options.seconds) {
        // A headless run ends with its script, or after a while when there is none.
        if (m_script.hasScript()) return m_script.isFinished();
        return getElapsedSeconds() + 1e-9 >= kDefaultHeadlessSeconds;
    }
    return false;
}

// Builds the parts in the order they depend on each other. On false it leaves what was already
// made in place, and run calls close to undo it.
bool Application::open() {
    Files& files = Files::getInstance();
    std::string resources = m_options.resourcesDir;
    // The option wins over the environment variable, and a variable set to an empty string counts
    // as unset. With neither, the resource root is left as it is.
    if (resources.empty() && !m_identity.resourcesVariable.empty()) {
        if (const char* named = std::getenv(m_identity.resourcesVariable.c_str()); named && *named)
            resources = named;
    }
    if (!resources.empty()) {
        if (!files.isDirectoryExist(resources)) {
            ENG_LOG_ERROR(kTag, "open: the resource folder %s does not exist", resources.c_str());
            return false;
        }
        files.setResourceRoot(resources);
    }
    files.setDataFolderName(m_identity.dataFolderName);
    if (!m_options.dataDir.empty()) files.setWritablePath(m_options.dataDir);
    openDataFolder();

    // Opened before any context, so a script that cannot be used ends the run before a window
    // appears.
    if (!m_script.open(m_options.scriptPath, m_options.recordPath, m_identity.programName)) return false;
    m_frameStats.clear();

    float scale = chooseWindowScale();
    Size size = windowSizeForScale(scale);
    bool opened = m_options.headless
                      ? openHeadless(static_cast<int>(size.width), static_cast<int>(size.height))
                      : openWindow(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!opened) return false;

    m_presentContext =
        std::make_unique<PresentHookContext>(*m_context, [this]() { takePendingScreenshots(); });
    m_frameRenderer = std::make_unique<FrameRenderer>(*m_presentContext);
    m_screenshots.setFolder(m_options.screenshotDir);
    // Screenshots get the real context, not the wrapper that triggers them.
    m_screenshots.attach(m_context.get(), m_frameRenderer.get());
    Stage& director = Stage::getInstance();
    director.setSceneRenderer(m_frameRenderer.get());
    m_touches = std::make_unique<TouchInput>(director.getEventDispatcher());
    m_input = std::make_unique<DesktopInput>(*m_touches, director.getEventDispatcher());
    // The recorder listens to live input only; script touches go straight to m_touches and keys
    // straight to the dispatcher.
    if (m_script.isRecording()) {
        m_input->setRecorder([this](const DesktopInput::Record& r) {
            ScriptCommand command;
            command.action = r.action;
            command.finger = r.finger;
            command.point = r.point;
            command.key = r.key;
            record(command);
        });
    }
    // Needs both the context and m_input, since it also sets the input's pixel ratio.
    updateFrameSize();
    m_animating = true;
    m_inBackground = false;
    m_displayStats = m_options.showFps;
    return true;
}

// An unusable folder is not a reason to stop: the result is remembered for run's exit status and
// the game goes on.
void Application::openDataFolder() {
    Files& files = Files::getInstance();
    std::string why;
    m_dataFolderUnusable = !files.checkWritablePath(&why);
    if (m_dataFolderUnusable) {
        // The game still plays; the player must know that nothing of it is kept.
        ENG_LOG_ERROR(kTag,
                      "the data folder %s cannot be used (%s): settings, progress and photos will NOT be "
                      "saved; choose another folder with --data-dir",
                      files.getWritablePath().c_str(), why.c_str());
        return;
    }
    // Reached only once the folder has passed the check.
    files.removeStaleTemporaryFiles(files.getWritablePath());
}

bool Application::openHeadless(int width, int height) {
    // Nobody listens to a headless run, and a real device's timing would make runs differ: mix
    // for real without a device unless the caller chose a driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Events only: a Ctrl-C in the terminal still ends the run cleanly.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) m_sdlStarted = true;
    // Must be in place before run reads its start time, or virtual and real seconds would be
    // mixed.
    m_clockGuard = std::make_unique<ScopedClock>(m_virtualClock);
    m_virtualClock.setElapsed(0.0);
    auto context = HeadlessGLContext::create(width, height);
    if (!context) {
        ENG_LOG_ERROR(kTag, "open: no headless GL context");
        return false;
    }
    m_context = std::move(context);
    ENG_LOG_INFO(kTag, "headless %dx%d, virtual clock at 60 frames a second", width, height);
    return true;
}

// Returns false without a display or window; anything started by then is released by close.
bool Application::openWindow(int width, int height) {
    // Touch screens give touches only, the mouse gives the mouse only: no doubled input.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ENG_LOG_ERROR(kTag, "open: no display (%s); run with --headless to play without a window",
                      SDL_GetError());
        return false;
    }
    // Set as soon as SDL is up, so close shuts it down even if the window cannot be made.
    m_sdlStarted = true;
    // The size passed in was chosen before SDL's video part was started here, when the display
    // bounds may have been unreadable. It is worked out again now, unless the user fixed the
    // scale.
    if (!m_options.windowScale) {
        Size fitted = windowSizeForScale(chooseWindowScale());
        width = static_cast<int>(fitted.width);
        height = static_cast<int>(fitted.height);
    }
    auto window = WindowGLContext::create(m_title, width, height, m_delegate.getContextAttributes());
    if (!window) return false;
    // A plain pointer to the object m_context owns, kept for window-only calls. It is null in
    // headless runs and must be cleared together with m_context.
    m_window = window.get();
    m_context = std::move(window);
    // The icon is optional: a missing or unreadable file leaves the window without it.
    if (Files::getInstance().isFileExist(kIconFile)) {
        Image* icon = Image::create();
        if (icon && icon->initWithImageFile(kIconFile)) m_window->setIcon(*icon);
    }
    return true;
}

// Undoes open, fully or partly done, and returns at once when nothing is open, so calling it twice
// does no harm. The order matters: users of an object go before the object itself.
void Application::close() {
    if (!m_context && !m_sdlStarted && !m_clockGuard) return;
    Stage& director = Stage::getInstance();
    if (m_context && !m_context->makeCurrent())
        ENG_LOG_WARN(kTag, "close: the GL context cannot be made current; its objects may leak");
    // The game lets go of its GL objects first, while the context and the engine's own resources
    // still exist.
    if (m_context) m_delegate.onClosing();
    director.setOverlayNode(nullptr);
    m_fpsOverlay.hide();
    // The input object was built on m_touches, so it has to go first.
    m_input.reset();
    m_touches.reset();
    // The Stage holds a plain pointer to the renderer, which is destroyed a few lines below.
    director.setSceneRenderer(nullptr);
    // GL objects belong to this context: free them while it is current, and make sure the next
    // context (another run in the same process) starts from nothing.
    releaseEngineResources(m_context != nullptr);
    // The renderer refers to the present wrapper, and the wrapper to m_context, so they are
    // destroyed in that order.
    m_frameRenderer.reset();
    m_presentContext.reset();
    m_screenshots.dropPending();
    m_screenshots.attach(nullptr, nullptr);
    m_window = nullptr;
    m_context.reset();
    if (m_sdlStarted) {
        // The flags must match those given to SDL_InitSubSystem, because SDL counts the users of
        // each subsystem.
        SDL_QuitSubSystem(m_options.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS));
        // The last one out also lets SDL free what it set up for itself (its desktop bus link).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        m_sdlStarted = false;
    }
    m_script.close();
    m_clockGuard.reset();
    if (s_instance == this) s_instance = nullptr;
}

// Passes the drawable size to the Stage and keeps pointer positions in step with it. Called on
// open, on resize and on return to the foreground.
void Application::updateFrameSize() {
    if (!m_context) return;
    Size drawable = m_context->getDrawableSize();
    if (drawable.width <= 0 || drawable.height <= 0) return; // minimised
    Stage::getInstance().setFrameSize(drawable);
    if (m_window && m_input) {
        Size points = m_window->getWindowSize();
        if (points.width > 0 && points.height > 0) {
            // Window points and drawable pixels differ on high-density displays: 1600 pixels
            // across 800 points gives a ratio of 2.
            m_input->setPixelRatio(drawable.width / points.width, drawable.height / points.height);
        }
    }
}

// One turn of the loop: script commands due before the frame, the frame itself, commands due after
// it, then the clock or the pacing. It also runs while animation is stopped, so the script and the
// frame count keep moving.
void Application::runFrame() {
    if (m_frameHook) m_frameHook();
    AudioEngine::update(); // finished sounds become unknown ids
    const double elapsed = getElapsedSeconds();
    // On the virtual clock the workers' real time must not show: the same script plays the same.
    if (m_options.headless) BackgroundWork::waitUntilIdle();
    // The session sorts what is due into three groups: commands before the frame, names of
    // screenshots of this frame, and commands after it.
    ScriptSession::Due due = m_script.takeDue(m_frame, elapsed, m_animating);
    for (const auto& command : due.beforeFrame)
        runScriptCommand(command);
    for (auto& name : due.ofThisFrame)
        m_screenshots.request(name); // taken once this frame is drawn
    Stage& director = Stage::getInstance();
    if (m_animating) {
        // Measured on the system clock on purpose: the virtual clock stands still during a frame
        // and would always show 0.
        const double wallBefore = SystemClock().monotonicSeconds();
        const double cpuBefore = SystemClock::threadCpuSeconds();
        director.mainLoop();
        const double wall = SystemClock().monotonicSeconds() - wallBefore;
        const double cpu = SystemClock::threadCpuSeconds() - cpuBefore;
        m_fpsOverlay.addFrame(wall, cpu);
        // The overlay takes seconds, the statistics milliseconds.
        if (m_options.showFps) m_frameStats.add(wall * 1000.0, cpu * 1000.0);
        if (m_displayStats) m_fpsOverlay.refresh();
    }
    // Nothing was shown (no scene yet, or the loop is stopped): the last frame is still there.
    takePendingScreenshots();
    for (const auto& command : due.afterFrame)
        runScriptCommand(command);
    // Hidden here rather than in setDisplayStats, so the overlay goes at the end of the frame in
    // which it was switched off.
    if (!m_displayStats && m_fpsOverlay.isShown()) m_fpsOverlay.hide();
    ++m_frame;

    // Headless runs never sleep; after frame 90 the clock simply reads 1.5 s.
    if (m_options.headless) {
        // Set, not added, so a long run does not drift by rounding.
        m_virtualClock.setElapsed(static_cast<double>(m_frame) * kHeadlessFrameTime);
        return;
    }
    if (!m_animating) {
        SDL_Delay(50); // nothing to draw until the window comes back
        return;
    }
    // Vsync paces most displays; this keeps fast displays (or no vsync) at the game's rate.
    const double interval = director.getAnimationInterval();
    double now = Clock::current().monotonicSeconds();
    double wait = m_lastFrameSeconds + interval - now;
    // Sleeps about 1 ms short, since SDL_Delay may overshoot. With 11.7 ms left it asks for 10 ms;
    // waits of 2 ms or less are skipped.
    if (wait > 0.002) SDL_Delay(static_cast<Uint32>((wait - 0.001) * 1000.0));
    // Read again after the sleep. At a 16.7 ms interval, a frame 20 ms after the last mark moves
    // the mark by 16.7 ms, so the small delay is made up; one 100 ms later moves it to now.
    now = Clock::current().monotonicSeconds();
    // After a stall, pace from now instead of racing to catch up.
    m_lastFrameSeconds = now - m_lastFrameSeconds > 2.0 * interval ? now : m_lastFrameSeconds + interval;
}

// The playing flag is up for the whole action, so whatever the action sets off, such as the record
// call in enterBackground, happens with it set.
void Application::runScriptCommand(const ScriptCommand& command) {
    m_script.setPlaying(true);
    runScriptAction(command);
    m_script.setPlaying(false);
}

// Valid only between open and close, as the touch cases use m_touches unchecked.
void Application::runScriptAction(const ScriptCommand& command) {
    switch (command.action) {
    case ScriptAction::Down:
        m_touches->down(command.finger, command.point);
        break;
    case ScriptAction::Move:
        m_touches->move(command.finger, command.point);
        break;
    case ScriptAction::Up:
        m_touches->up(command.finger, command.point);
        break;
    // A script key is a full stroke: press and release are dispatched in the same frame.
    case ScriptAction::Key: {
        EventDispatcher& dispatcher = Stage::getInstance().getEventDispatcher();
        KeyEvent press(command.key, true);
        dispatcher.dispatchEvent(&press);
        KeyEvent release(command.key, false);
        dispatcher.dispatchEvent(&release);
        break;
    }
    case ScriptAction::Screenshot:
        // Saved at once, unlike the names requested for the current frame. A failure marks the
        // exit status but the script goes on.
        if (saveScreenshot(command.text).empty()) m_exitStatus = 1;
        break;
    case ScriptAction::Answer:
        if (m_answerHandler) {
            m_answerHandler(command.text);
        } else {
            ENG_LOG_WARN(kTag, "%s:%d: nothing takes dialog answers; \"%s\" is dropped",
                         m_script.getScriptPath().c_str(), command.line, command.text.c_str());
        }
        break;
    case ScriptAction::Background:
        enterBackground();
        break;
    case ScriptAction::Foreground:
        enterForeground();
        break;
    case ScriptAction::Quit:
        quit();
        break;
    }
}

// Stamped with the elapsed time of the run, so headless recordings carry virtual time.
void Application::record(const ScriptCommand& command) {
    m_script.record(command, getElapsedSeconds());
}

// Only raises a flag, so it can be called from inside a frame; that frame is finished before the
// loop ends.
void Application::quit() {
    m_quit = true;
}

// Cannot switch the display off when the options asked for it.
void Application::setDisplayStats(bool shown) {
    m_displayStats = shown || m_options.showFps;
}

// Stops drawing only: events and script commands are still handled.
void Application::stopAnimation() {
    m_animating = false;
}

void Application::startAnimation() {
    if (m_animating) return;
    m_animating = true;
    // Pacing restarts from now, so the pause is not counted as one long frame.
    m_lastFrameSeconds = Clock::current().monotonicSeconds();
}

// The flag makes repeated calls harmless, which matters because minimising and losing focus can
// both lead here. Held touches are cancelled before the game is told.
void Application::enterBackground() {
    if (m_inBackground) return;
    m_inBackground = true;
    if (m_input) m_input->cancelAll();
    ScriptCommand command;
    command.action = ScriptAction::Background;
    record(command);
    m_delegate.onEnterBackground();
}

void Application::enterForeground() {
    if (!m_inBackground) return;
    m_inBackground = false;
    ScriptCommand command;
    command.action = ScriptAction::Foreground;
    record(command);
    // The window may have changed while away, so the size is brought up to date before the game
    // hears of its return.
    updateFrameSize();
    m_delegate.onEnterForeground();
}

// Null in headless runs and whenever no window is open.
SDL_Window* Application::getSDLWindow() const {
    return m_window ? m_window->getWindow() : nullptr;
}

// Takes the pending change and clears it, so it acts once. Focus lost and regained within one
// batch leaves Gained, which does nothing because the game never went to the background.
void Application::settleFocusChange() {
    FocusChange change = std::exchange(m_focusChange, FocusChange::None);
    if (change == FocusChange::Lost) {
        enterBackground();
    } else if (change == FocusChange::Gained) {
        // Focus alone does not bring the game back while its window is still minimised.
        if (!m_window || !(SDL_GetWindowFlags(m_window->getWindow()) & SDL_WINDOW_MINIMIZED))
            enterForeground();
    }
}

// The title is kept as well, so one set before the window exists is used when it is made.
void Application::setWindowTitle(const std::string& title) {
    m_title = title;
    if (m_window) m_window->setTitle(title);
}

std::string Application::saveScreenshot(const std::string& name) {
    return m_screenshots.save(name);
}

// While animation runs, the name waits for the next finished frame. When it is stopped no frame
// would come, so the picture is saved immediately.
void Application::requestScreenshot(const std::string& name) {
    if (!m_animating) {
        if (saveScreenshot(name).empty()) m_exitStatus = 1;
        return;
    }
    m_screenshots.request(name);
}

// Called just before each present and again after the frame for names still waiting. One failure
// is enough to fail the run's status.
void Application::takePendingScreenshots() {
    if (!m_screenshots.takePending()) m_exitStatus = 1;
}

// Handles window and application events first, then offers the same event to the translator, which
// turns it into input or a request.
void Application::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateFrameSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            m_translator.releaseModifiers();
            // Minimising is certain, so it acts at once and drops a focus change waiting from the
            // same batch, which would otherwise be applied afterwards.
            m_focusChange = FocusChange::None;
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            m_focusChange = FocusChange::None;
            enterForeground();
            break;
        // Focus moves are settled once per batch of events: a dialog of our own over the window
        // takes the focus and gives it back before the loop looks again, which is no trip to
        // the background.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_translator.releaseModifiers(); // its key-up goes to another window
            m_focusChange = FocusChange::Lost;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_focusChange = FocusChange::Gained;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    if (!m_input) return;
    // Without a window there is no separate size in points, so the drawable size stands for both.
    const Size drawable = m_context ? m_context->getDrawableSize() : Size{};
    const Size points = m_window ? m_window->getWindowSize() : drawable;
    switch (m_translator.translate(event, *m_input, points, m_window != nullptr)) {
    case EventTranslator::Request::None:
        break;
    case EventTranslator::Request::ToggleFullscreen:
        m_window->toggleFullscreen();
        break;
    case EventTranslator::Request::Screenshot: {
        // Named after the number of frames finished, for example shot-120, and recorded under that
        // name so a replay asks for the same one.
        std::string name = "shot-" + std::to_string(m_frame);
        requestScreenshot(name);
        ScriptCommand command;
        command.action = ScriptAction::Screenshot;
        command.text = name;
        record(command);
        break;
    }
    }
}

} // namespace eng
