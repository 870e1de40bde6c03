#pragma once

#include "engine/base/Retained.h"
#include "framework/nodes/ZyLayer.h"
#include "shell/GameNumber.h"

#include <cstdint>

namespace eng {
class CustomEventListener;
}
class ZyLayerJson;

/// The screen every change of phase passes through: it fades in over the old phase, frees what
/// the old phase left in the caches, starts the next phase's background preloads and waits for
/// their completions (ten 1-second ticks without one give up waiting), builds the next phase and
/// fades to it, staying up at least 2 s after its own fade-in.
///
/// While it is up every touch is taken by it and the back key of every toolbar is off
/// (`s_isLoading` is true from the request until the next phase is shown). Main thread only.
class Loading : public ZyLayer {
public:
    static constexpr float kFadeSeconds = 0.8f;
    static constexpr float kLoadDelaySeconds = 0.1f;
    static constexpr int kTagTimeout = 1287;
    static constexpr float kTickSeconds = 1.f;
    static constexpr int kMaxTimeoutTicks = 9;
    static constexpr int64_t kMinimumShownMs = 2000;
    static constexpr const char* kLayoutFile = "game/json/loading.json";
    static constexpr const char* kLayoutAnimation = "aniLoading";

    /// True from a phase request until the next phase is shown.
    static bool s_isLoading;

    /// The one way from a phase to another. `userData` goes unchanged to the next phase's
    /// create-scene function. An unregistered number is refused (logged) and nothing changes.
    static void gotoScene(GameNumber gameNumber, void* userData);
    /// The registry entry's create-scene function applied to `userData`; null (logged) when the
    /// number is not registered or the phase could not be built.
    [[nodiscard]] static eng::Node* createNextSceneNode(GameNumber gameNumber, void* userData);

    [[nodiscard]] static Loading* create(GameNumber gameNumber, void* userData);
    ~Loading() override;
    bool init(GameNumber gameNumber, void* userData);

    void onEnterTransitionDidFinish() override;
    void onExit() override;

    [[nodiscard]] GameNumber getNextGameNumber() const { return m_gameNumber; }
    [[nodiscard]] int getPendingCount() const { return m_pendingCount; }
    [[nodiscard]] int getTimeoutTicks() const { return m_timeoutTicks; }
    /// The loading layout, or null when its file could not be read.
    [[nodiscard]] ZyLayerJson* getLayout() const { return m_layout; }
    /// The next phase's node once built (retained until it is shown).
    [[nodiscard]] eng::Node* getNextSceneNode() const { return m_nextNode; }

    Loading() = default;

private:
    void doLoad();
    void loadNextSceneResource();
    void onPreloadStarted();
    void onPreloadCompleted();
    void onTimeoutTick();
    void createAndShow();
    void showNextScene();
    void removePreloadListeners();

    GameNumber m_gameNumber = GameNumberWelcome;
    void* m_userData = nullptr;
    int64_t m_startTime = 0;
    int m_pendingCount = 0;
    int m_timeoutTicks = 0;
    bool m_created = false;
    eng::CustomEventListener* m_startListener = nullptr;    // owned by the dispatcher
    eng::CustomEventListener* m_completeListener = nullptr; // owned by the dispatcher
    ZyLayerJson* m_layout = nullptr;                        // a child
    eng::Retained<eng::Node> m_nextNode;
};
