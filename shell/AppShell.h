#pragma once

#include "engine/app/AppListener.h"
#include "engine/base/RefCounted.h"
#include "engine/base/Retained.h"

#include <cstdint>
#include <optional>
#include <string>

namespace eng {
class CustomEventListener;
}

/// The visible area divided by the design size, per axis (at most 1 under fill and crop). Set at
/// launch; other code places things relative to the visible area with them.
extern float TO_SCALE_WIDTH;
extern float TO_SCALE_HEIGHT;

/// The target of the two session timers: 2 s after a launch or a new session it asks the platform
/// side for the more-games data and the rating check.
class SessionTimer final : public eng::RefCounted {
public:
    static constexpr float kDelaySeconds = 2.f;

    void sessionStart();
    void sessionResume();
    void onSessionStartTimer();
    void onSessionResumeTimer();

private:
    void requestSessionServices();
};

/// The game's application delegate: the launch sequence, the background/foreground pair and the
/// notion of a session (a return after 60 s or more away is a new one).
///
/// One instance for the life of the process; everything runs on the main thread.
class AppShell final : public eng::AppListener {
public:
    static constexpr float kDesignWidth = 768.f;
    static constexpr float kDesignHeight = 1363.f;
    static constexpr int64_t kNewSessionMs = 60000;
    static constexpr const char* kViewName = "Norvex Game";
    static constexpr const char* kStoreWithoutAds = "Huawei_InTouch";
    static constexpr const char* kMoreGameEvent = "nxMoreGameEvent";

    AppShell();
    ~AppShell() override;
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    /// Start in this phase, through the loading scene, instead of the splash (a developer's jump).
    void setStartPhase(std::optional<int> phase) { m_startPhase = phase; }

    [[nodiscard]] eng::GLContextAttributes getContextAttributes() const override;
    [[nodiscard]] bool onLaunched() override;
    void onEnterBackground() override;
    void onEnterForeground() override;

    [[nodiscard]] SessionTimer* getSessionTimer() const { return m_sessionTimer; }
    [[nodiscard]] int64_t getBackgroundTime() const { return m_backgroundTime; }

    /// The resource folder prefix of an engine language number ("" when it has none).
    [[nodiscard]] static std::string languageSearchPath(int language);
    /// Plays the sound of a more-games event text ("show", "close", "selected").
    static void onMoreGameEvent(const std::string& text);

private:
    void setUpLanguage();

    int64_t m_backgroundTime = 0;
    eng::Retained<SessionTimer> m_sessionTimer;
    eng::CustomEventListener* m_moreGameListener = nullptr; // owned by the dispatcher
    std::optional<int> m_startPhase;
};
