#pragma once

#include "engine/base/Retained.h"
#include "engine/math/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

class ActionManager;
class EventDispatcher;
class Node;
class Scene;
class Scheduler;

/// How the design resolution maps onto the frame.
enum class ResolutionPolicy {
    /// Fill and crop: scale by the larger ratio so the design fills the frame; the overflow of one
    /// axis is cut off equally on both sides.
    NoBorder,
    /// Scale by the smaller ratio so the whole design shows, with bars.
    ShowAll,
};

/// Draws a frame: whoever owns the GL context implements it (window or headless).
class SceneRenderer {
public:
    virtual ~SceneRenderer() = default;
    /// Draws `root` (and the overlay when not null) into the current frame.
    virtual void renderFrame(Node& root, Node* overlay) = 0;
};

/// The root of the running game: the scene stack, the frame loop and the services every node uses
/// (scheduler, action manager, event dispatcher). One per process, used from the main thread.
class Stage final {
public:
    static Stage& getInstance();

    /// Starts with `scene` (retained) when nothing runs yet; otherwise replaces.
    void runWithScene(Scene* scene);
    /// The new scene takes over at the next frame, before drawing.
    void replaceScene(Scene* scene);
    [[nodiscard]] Scene* getRunningScene() const { return m_runningScene; }
    /// True from `replaceScene` until the switch happens.
    [[nodiscard]] bool isSceneChangePending() const { return m_nextScene != nullptr; }
    /// Ends the running scene (exit + cleanup) and clears every service. For shutdown and tests.
    void reset();

    // View ------------------------------------------------------------------------------------
    /// The size of the drawable in pixels.
    void setFrameSize(const Size& pixels);
    [[nodiscard]] const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    [[nodiscard]] const Size& getDesignResolutionSize() const { return m_designSize; }
    [[nodiscard]] ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    /// The design size (what a scene covers).
    [[nodiscard]] const Size& getWinSize() const { return m_designSize; }
    /// The part of the design size that is on screen, and its bottom-left corner.
    [[nodiscard]] const Size& getVisibleSize() const { return m_visibleSize; }
    [[nodiscard]] const Vec2& getVisibleOrigin() const { return m_visibleOrigin; }
    /// Pixels per design point.
    [[nodiscard]] float getScaleX() const { return m_scaleX; }
    [[nodiscard]] float getScaleY() const { return m_scaleY; }
    /// Where the design rectangle lands in the frame, in pixels (may exceed the frame when cropping).
    [[nodiscard]] const Rect& getViewportRect() const { return m_viewport; }
    /// Frame pixels (origin top-left, as windows report them) to design points.
    [[nodiscard]] Vec2 convertFramePixelToDesign(const Vec2& pixel) const;

    // Frame loop ------------------------------------------------------------------------------
    /// One frame: main-thread tasks, timers, actions, scene switch, drawing, autorelease drain.
    void step(float dt);
    /// One frame with dt from the installed clock.
    void mainLoop();
    /// Stops timers and actions (the loop keeps drawing); resumed by `resume`.
    void pause();
    void resume();
    [[nodiscard]] bool isPaused() const { return m_paused; }
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    [[nodiscard]] double getAnimationInterval() const { return m_animationInterval; }
    [[nodiscard]] uint64_t getTotalFrames() const { return m_totalFrames; }
    [[nodiscard]] float getDeltaTime() const { return m_deltaTime; }

    void setSceneRenderer(SceneRenderer* renderer) { m_sceneRenderer = renderer; }
    [[nodiscard]] SceneRenderer* getSceneRenderer() const { return m_sceneRenderer; }
    /// A node drawn above every scene (frame-time overlay). Retained.
    void setOverlayNode(Node* node);
    [[nodiscard]] Node* getOverlayNode() const { return m_overlay; }

    /// Hooks that drop cached data when memory is short or a phase ends. The engine's own caches
    /// (atlas frames, bitmap fonts, system fonts, textures) are registered from the start; later
    /// hooks run first, so a higher layer's cache lets go of its frames and textures before those
    /// caches look for what nobody else holds. Any thread may add or remove a hook.
    int addPurgeCallback(std::function<void()> callback);
    void removePurgeCallback(int id);
    /// Drops what only the caches hold (main thread, GL context current).
    void purgeCachedData();

    [[nodiscard]] Scheduler& getScheduler() { return *m_scheduler; }
    [[nodiscard]] ActionManager& getActionManager() { return *m_actionManager; }
    [[nodiscard]] EventDispatcher& getEventDispatcher() { return *m_eventDispatcher; }

private:
    Stage();
    ~Stage();
    void updateView();
    void switchToNextScene();
    void registerEngineCaches();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;

    Retained<Scene> m_runningScene;
    Retained<Scene> m_nextScene;
    Retained<Node> m_overlay;
    SceneRenderer* m_sceneRenderer = nullptr;

    Size m_frameSize{768.f, 1363.f};
    Size m_designSize{768.f, 1363.f};
    ResolutionPolicy m_policy = ResolutionPolicy::NoBorder;
    Size m_visibleSize{768.f, 1363.f};
    Vec2 m_visibleOrigin;
    Rect m_viewport{0.f, 0.f, 768.f, 1363.f};
    float m_scaleX = 1.f, m_scaleY = 1.f;

    bool m_paused = false;
    double m_animationInterval = 1.0 / 60.0;
    uint64_t m_totalFrames = 0;
    float m_deltaTime = 0.f;
    double m_lastClockTime = -1.0;

    std::mutex m_purgeMutex;
    std::vector<std::pair<int, std::function<void()>>> m_purgeCallbacks; // in registration order
    int m_nextPurgeId = 1;
};

} // namespace eng
