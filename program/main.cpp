#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "framework/widgets/NxPlayerSurvey.h"
#include "game/MCaptions.h"
#include "game/MUtils.h"
#include "game/PhasePlaceholder.h"
#include "platform/DesktopPlatform.h"
#include "platform/NativeEntry.h"
#include "shell/AppShell.h"
#include "shell/GameNumber.h"

#include <cstdio>
#include <string>

namespace {

// Connects the game to the desktop's platform side: dialogs over the window, answers from the
// script, the platform's "end the application" to the frame loop.
class Program final : public eng::AppListener {
public:
    /// `startsPastHome`: the run begins in a later phase (`--phase N`), so the welcome page, which
    /// reads the saved gifts and album at the start of a run, is skipped.
    Program(eng::AppListener& game, plat::DesktopPlatform& platform, bool startsPastHome)
        : m_game(game), m_platform(platform), m_startsPastHome(startsPastHome) {}

    [[nodiscard]] eng::GLContextAttributes getContextAttributes() const override {
        return m_game.getContextAttributes();
    }
    [[nodiscard]] bool onLaunched() override {
        if (eng::Application* app = eng::Application::getInstance())
            m_platform.setWindow(app->getSDLWindow());
        if (!m_game.onLaunched()) return false;
        // Read here instead: a gift granted in this run must join the stored ones, not replace them.
        if (m_startsPastHome) {
            MUtils::initLocalPhotos();
            MUtils::initGiftInfo();
        }
        return true;
    }
    void onEnterBackground() override { m_game.onEnterBackground(); }
    void onEnterForeground() override { m_game.onEnterForeground(); }
    void onClosing() override {
        m_game.onClosing();
        // Her makeup layers stay for the whole run; they are render textures of this GL context.
        MUtils::resetForNewProcess();
    }

private:
    eng::AppListener& m_game;
    plat::DesktopPlatform& m_platform;
    bool m_startsPastHome = false;
};

// What the engine is told about the game it runs.
eng::AppIdentity gameIdentity() {
    eng::AppIdentity identity;
    identity.programName = "sweetdays";
    identity.title = "Sweet Days";
    identity.dataFolderName = "sweetdays";
    identity.resourcesVariable = "SWEETDAYS_RESOURCES";
    identity.firstPhase = kFirstGameNumber;
    identity.lastPhase = kLastGameNumber;
    return identity;
}

} // namespace

// The sweetdays program: splash, then the welcome phase (or `--phase N` through the loading scene).
int main(int argc, char** argv) {
    const eng::AppIdentity identity = gameIdentity();
    const std::string& program = identity.programName;
    eng::CommandLineResult parsed = eng::parseCommandLine(argc, argv, identity);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), parsed.error.c_str(),
                     eng::commandLineUsage(identity).c_str());
        return 2;
    }
    const eng::AppOptions& options = parsed.options;
    if (options.help) {
        std::fputs(eng::commandLineUsage(identity).c_str(), stdout);
        return 0;
    }

    plat::DesktopPlatform::Options platformOptions;
    platformOptions.openExternal = !options.headless; // a headless run never starts a browser
    plat::DesktopPlatform platform(platformOptions);
    plat::PlatformSide::install(&platform);

    // Phases not written yet get their stand-in pages; the real ones registered themselves already.
    registerPlaceholderPhases();
    MCaptions::setForcedOn(options.captions);
    if (!options.survey.empty())
        PBase::requestSurveyOnEntry(options.survey == "gender" ? NxSurveyTypeGender
                                    : options.survey == "age"  ? NxSurveyTypeAgePink
                                                               : NxSurveyTypeAgeGreen);
    AppShell game;
    game.setStartPhase(options.phase);
    Program delegate(game, platform, options.phase && *options.phase != GameNumberWelcome);
    eng::Application app(delegate, options, identity);
    app.setDialogAnswerHandler([&platform](const std::string& text) { platform.pushAnswer(text); });
    app.setFrameHook([&platform]() { platform.update(); });
    plat::setQuitHandler([&app]() { app.quit(); });

    std::printf("%s: %s, running the game\n", program.c_str(), options.headless ? "headless" : "in a window");
    std::fflush(stdout);
    const int status = app.run();

    // What the player changed last is kept even when the settings were not flushed on the way.
    (void)eng::SettingsStore::getInstance().flush();
    plat::setQuitHandler({});
    plat::PlatformSide::install(nullptr);
    for (const std::string& path : app.getScreenshotsWritten())
        std::printf("screenshot: %s\n", path.c_str());
    std::printf("%s: %s after %lld frames\n", program.c_str(), status == 0 ? "finished" : "failed",
                static_cast<long long>(app.getFrameIndex()));
    return status;
}
