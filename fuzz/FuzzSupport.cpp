#include "FuzzSupport.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/GLContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace fuzz {

namespace {
eng::HeadlessGLContext* s_context = nullptr;
} // namespace

void startEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Every bad input is logged; at this rate only errors are worth the time.
    eng::Log::setConsoleLevel(eng::LogLevel::Error);
}

bool startGL() {
    startEngine();
    // Kept for the whole process and never destroyed: the run ends with exit() at any moment.
    static bool tried = false;
    if (!tried) {
        tried = true;
        s_context = eng::HeadlessGLContext::create(256, 256).release();
    }
    if (!s_context || !s_context->makeCurrent()) return false;
    static bool sized = false;
    if (!sized) {
        sized = true;
        eng::Stage& stage = eng::Stage::getInstance();
        stage.setFrameSize({768, 1363});
        stage.setDesignResolutionSize(768, 1363, eng::ResolutionPolicy::ShowAll);
    }
    return true;
}

namespace {
bool s_scratchMade = false;
} // namespace

const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("sd_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        s_scratchMade = true;
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(scratchFolder(), error);
        });
        return path;
    }();
    return folder;
}

void playOnStage(eng::Node* node, int frames, float dt) {
    eng::Stage& stage = eng::Stage::getInstance();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(node);
    stage.runWithScene(scene);
    for (int i = 0; i < frames; ++i)
        stage.step(dt);
    stage.reset();
    stage.setFrameSize({768, 1363});
    stage.setDesignResolutionSize(768, 1363, eng::ResolutionPolicy::ShowAll);
}

InputScope::InputScope() {
    startEngine();
}

InputScope::~InputScope() {
    m_pool.drain();
    eng::AtlasFrameCache::getInstance().removeSpriteFrames();
    eng::TextureCache::getInstance().removeAllTextures();
    eng::BitmapFont::purgeCache();
    eng::Files::getInstance().purgeCachedEntries();
    if (s_scratchMade) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), error))
            std::filesystem::remove_all(entry.path(), error);
    }
}

} // namespace fuzz

// The engine's process-wide caches (fonts, textures) are let go in no set order when the run ends
// at an exit() libFuzzer calls at any moment, so the leak check at exit would report what they
// held. Leaks of an input are still found: libFuzzer checks after each input that allocates more
// than it frees.
extern "C" const char* __asan_default_options() {
    return "leak_check_at_exit=0";
}
