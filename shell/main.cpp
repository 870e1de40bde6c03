#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/EngineDemo.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "platform/DesktopPlatform.h"
#include "platform/NativeEntry.h"

#include <cstdio>
#include <string>

namespace {

// Connects the game to the desktop's platform side: dialogs over the window, answers from the
// script, the platform's "end the application" to the frame loop. The back key asks the platform
// whether to leave (action 16), as the game's first page does.
class Program final : public eng::AppDelegate {
public:
    Program(eng::AppDelegate& game, plat::DesktopPlatform& platform) : m_game(game), m_platform(platform) {}

    [[nodiscard]] eng::GLContextAttributes getContextAttributes() const override {
        return m_game.getContextAttributes();
    }
    [[nodiscard]] bool applicationDidFinishLaunching() override {
        if (eng::Application* app = eng::Application::getInstance())
            m_platform.setWindow(app->getSDLWindow());
        if (!m_game.applicationDidFinishLaunching()) return false;
        auto* keys = eng::EventListenerKeyboard::create();
        keys->onKeyPressed = [](eng::KeyCode key, eng::Event*) {
            if (key != eng::KeyCode::Back) return;
            if (plat::PlatformSide* side = plat::PlatformSide::get()) side->cpp_actionvoid(kQuitRequest, "");
        };
        // After the scene's own listeners, so a page with its own back handling could stop it.
        eng::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);
        return true;
    }
    void applicationDidEnterBackground() override { m_game.applicationDidEnterBackground(); }
    void applicationWillEnterForeground() override { m_game.applicationWillEnterForeground(); }

private:
    static constexpr int kQuitRequest = 16;
    eng::AppDelegate& m_game;
    plat::DesktopPlatform& m_platform;
};

} // namespace

// The sweetdays program. Until the game's phases exist it runs the engine demo scene.
int main(int argc, char** argv) {
    const std::string program = "sweetdays";
    eng::CommandLineResult parsed = eng::parseCommandLine(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), parsed.error.c_str(),
                     eng::commandLineUsage(program).c_str());
        return 2;
    }
    const eng::AppOptions& options = parsed.options;
    if (options.help) {
        std::fputs(eng::commandLineUsage(program).c_str(), stdout);
        return 0;
    }

    plat::DesktopPlatform::Options platformOptions;
    platformOptions.openExternal = !options.headless; // a headless run never starts a browser
    plat::DesktopPlatform platform(platformOptions);
    plat::PlatformSide::install(&platform);

    eng::EngineDemo demo;
    Program delegate(demo, platform);
    eng::Application app(delegate, options);
    app.setDialogAnswerHandler([&platform](const std::string& text) { platform.pushAnswer(text); });
    app.setFrameHook([&platform]() { platform.update(); });
    plat::setQuitHandler([&app]() { app.quit(); });

    std::printf("%s: %s, running the engine demo scene\n", program.c_str(),
                options.headless ? "headless" : "in a window");
    std::fflush(stdout);
    const int status = app.run();

    plat::setQuitHandler({});
    plat::PlatformSide::install(nullptr);
    std::fputs(demo.describe().c_str(), stdout);
    for (const std::string& path : app.getScreenshotsWritten())
        std::printf("screenshot: %s\n", path.c_str());
    std::printf("%s: %s after %lld frames\n", program.c_str(), status == 0 ? "finished" : "failed",
                static_cast<long long>(app.getFrameIndex()));
    return status;
}
