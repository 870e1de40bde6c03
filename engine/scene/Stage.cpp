/*
 * Runs the frame loop and holds the services and scene it works on. mainLoop measures the elapsed
 * time and passes it to step, which updates the scheduler and actions, performs a pending scene
 * change, renders and drains the autorelease pool. Scene requests merely record the next scene, so
 * the change happens at one fixed point of the frame. Separately, updateView derives scale,
 * viewport and visible area from the frame and design sizes, and a mutex-guarded callback list
 * lets caches be purged on demand.
 */
#include "engine/scene/Stage.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/RefCounted.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Scheduler.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRasterizer.h"

#include <algorithm>

namespace eng {

Stage& Stage::getInstance() {
    // Never destroyed: nodes released during static destruction still reach their services.
    static Stage* director = new Stage();
    return *director;
}

Stage::Stage()
    : m_scheduler(std::make_unique<Scheduler>()), m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()) {
    updateView();
    // This just stores callbacks; no cache is touched until purgeCachedData runs.
    registerEngineCaches();
}

Stage::~Stage() = default;

void Stage::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_runningScene || m_nextScene) {
        replaceScene(scene);
        return;
    }
    m_nextScene = scene;
}

// The last request before the switch wins; an earlier pending scene is dropped without being
// entered.
void Stage::replaceScene(Scene* scene) {
    if (!scene) return;
    m_nextScene = scene;
}

// Needs a pending scene, which step checks. Plain to plain exits and cleans up the old scene, then
// enters the new one. Plain to fade enters the fade and leaves the old scene's exit to it. Fade to
// its own incoming scene exits the fade and sends that scene no further callbacks, as it is
// already running.
void Stage::switchToNextScene() {
    // Taken out of m_nextScene first, so a replaceScene made from the callbacks below waits for
    // the next step.
    const Retained<Scene> next = std::move(m_nextScene);

    // A transition that just finished hands over its incoming scene, which has already entered.
    bool nextAlreadyRunning = next->isRunning();
    auto* endingTransition = dynamic_cast<FadeTransition*>(m_runningScene.get());
    bool fromTransition = endingTransition && endingTransition->getInScene() == next;
    bool toTransition = dynamic_cast<FadeTransition*>(next.get()) != nullptr;

    Retained<Scene> old = std::move(m_runningScene);
    m_runningScene = next;
    Node::bumpGraphVersion();
    if (old) {
        if (!toTransition) {
            // A transition's exit leaves its scenes to the transition.
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
        old = nullptr; // gone before the next scene enters
    }
    if (!nextAlreadyRunning) {
        next->onEnter();
        if (!toTransition) next->onEnterTransitionDidFinish();
    } else if (!fromTransition) {
        next->onEnterTransitionDidFinish();
    }
}

// The scene exits while the scheduler, actions and dispatcher still hold their entries, and those
// are cleared afterwards. View settings, the scene renderer and purge callbacks are kept.
void Stage::reset() {
    m_nextScene = nullptr;
    if (m_runningScene) {
        const Retained<Scene> old = std::move(m_runningScene);
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
    }
    m_overlay = nullptr;
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    m_eventDispatcher->removeAllEventListeners();
    m_eventDispatcher->setEnabled(true);
    m_paused = false;
    m_totalFrames = 0;
    m_lastClockTime = -1.0;
    AutoreleasePool::current().drain();
}

// View --------------------------------------------------------------------------------------

void Stage::setFrameSize(const Size& pixels) {
    // Sizes must be positive because updateView divides by the design size and by the resulting
    // scale.
    if (pixels.width <= 0.f || pixels.height <= 0.f) return;
    m_frameSize = pixels;
    updateView();
}

void Stage::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.f || height <= 0.f) return;
    m_designSize = {width, height};
    m_policy = policy;
    updateView();
}

void Stage::updateView() {
    float sx = m_frameSize.width / m_designSize.width;
    float sy = m_frameSize.height / m_designSize.height;
    // For a 1600 x 900 frame and an 800 x 600 design the ratios are 2 and 1.5. NoBorder takes 2,
    // giving a viewport y of -150 and a visible area of 800 x 450 from (0, 75). Other policies
    // take 1.5, giving a 1200 x 900 viewport at x = 200.
    float scale = m_policy == ResolutionPolicy::NoBorder ? std::max(sx, sy) : std::min(sx, sy);
    m_scaleX = m_scaleY = scale;
    float viewW = m_designSize.width * scale;
    float viewH = m_designSize.height * scale;
    m_viewport = {(m_frameSize.width - viewW) * 0.5f, (m_frameSize.height - viewH) * 0.5f, viewW, viewH};
    if (m_policy == ResolutionPolicy::NoBorder) {
        // Only the part of the design that fits the frame is visible, centred.
        m_visibleSize = {m_frameSize.width / scale, m_frameSize.height / scale};
        m_visibleOrigin = {(m_designSize.width - m_visibleSize.width) * 0.5f,
                           (m_designSize.height - m_visibleSize.height) * 0.5f};
    } else {
        m_visibleSize = m_designSize;
        m_visibleOrigin = {};
    }
}

Vec2 Stage::convertFramePixelToDesign(const Vec2& pixel) const {
    // Input y runs down while the design's runs up. In the 1.5 case above, pixel (800, 0) becomes
    // (400, 600); pixels in the side bars land outside the design.
    float flippedY = m_frameSize.height - pixel.y;
    return {(pixel.x - m_viewport.origin.x) / m_scaleX, (flippedY - m_viewport.origin.y) / m_scaleY};
}

// Frame loop --------------------------------------------------------------------------------

void Stage::step(float dt) {
    m_deltaTime = m_paused ? 0.f : std::max(0.f, dt);
    if (!m_paused) {
        m_scheduler->update(m_deltaTime);
        // The time scale is read after the scheduler's update, so a change made by a scheduled
        // callback affects actions in the same frame.
        m_actionManager->update(m_deltaTime * m_scheduler->getTimeScale());
    }
    // Comes after the updates, so the old scene is not torn down while they run, and before
    // rendering, so the new scene shows in this frame. It also works while paused.
    if (m_nextScene) switchToNextScene();
    if (m_sceneRenderer && m_runningScene) m_sceneRenderer->renderFrame(*m_runningScene, m_overlay);
    ++m_totalFrames;
    AutoreleasePool::current().drain();
}

void Stage::mainLoop() {
    double now = Clock::current().monotonicSeconds();
    // A negative last time means there is no earlier frame to measure from, so the first step gets
    // 0.
    double dt = m_lastClockTime < 0.0 ? 0.0 : now - m_lastClockTime;
    m_lastClockTime = now;
    // A long stall (a debugger, a slow disk) must not make every action jump to its end.
    step(static_cast<float>(std::min(dt, 0.25)));
}

void Stage::pause() {
    if (m_paused) return;
    m_paused = true;
}

void Stage::resume() {
    if (!m_paused) return;
    m_paused = false;
    // The time spent paused is not frame time.
    m_lastClockTime = Clock::current().monotonicSeconds();
}

void Stage::setOverlayNode(Node* node) {
    m_overlay = node;
}

int Stage::addPurgeCallback(std::function<void()> callback) {
    std::lock_guard lock(m_purgeMutex);
    int id = m_nextPurgeId++;
    m_purgeCallbacks.emplace_back(id, std::move(callback));
    return id;
}

void Stage::removePurgeCallback(int id) {
    std::lock_guard lock(m_purgeMutex);
    std::erase_if(m_purgeCallbacks, [id](const auto& entry) { return entry.first == id; });
}

void Stage::registerEngineCaches() {
    // Run last to first: textures go after everything that may hold one.
    addPurgeCallback([] { TextureCache::getInstance().removeUnusedTextures(); });
    addPurgeCallback([] { TextRasterizer::purgeFonts(); });
    addPurgeCallback([] { BitmapFont::purgeCache(); });
    addPurgeCallback([] { AtlasFrameCache::getInstance().removeUnusedSpriteFrames(); });
}

void Stage::purgeCachedData() {
    std::vector<std::pair<int, std::function<void()>>> callbacks;
    {
        std::lock_guard lock(m_purgeMutex);
        // Callbacks run from a copy with the lock released, so they may add or remove callbacks
        // themselves. One removed during the pass is still called.
        callbacks = m_purgeCallbacks;
    }
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it)
        it->second();
}

} // namespace eng
