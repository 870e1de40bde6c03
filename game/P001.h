#pragma once

#include "game/PBase.h"

class NxToolbar;
class ZySprite;
class ZySkeletonAnimation;

/// The home page: the title's skeleton animation, the play button that comes in and then breathes,
/// the for-parents, information and music buttons, and the platform's more-games button. Play
/// leads into the game: to the story on the first play of a run, to the map afterwards.
///
/// States: intro (play disabled) until the play button's entrance has run, then ready (play
/// enabled and pulsing), then leaving once play is pressed (the scene changes 1 s later).
class P001 : public PBase {
public:
    static constexpr const char* kLayoutFile = "game/json/welcome.json";
    static constexpr const char* kPlayParticle = "particles/welcome_play.plist";
    static constexpr const char* kMusicOnFile = "button/uiButton015.png";
    static constexpr const char* kMusicOffFile = "button/uiButton016.png";
    static constexpr int kTagForParents = 131;
    static constexpr int kTagInfo = 126;
    static constexpr int kToolbarZOrder = 10;
    static constexpr float kLeaveDelay = 1.f;
    /// The interstitial location of the play button.
    static constexpr int kPlayInterstitialLocation = 1;
    static constexpr const char* kForParentsPage = "https://sweetdays.example/parents/";

    /// For the phase registry: the phase, keeping `userData` (not owned).
    [[nodiscard]] static eng::Node* createSceneNode(void* userData);
    /// Hands the home layout to the layout preloader.
    static void asyncLoadSceneResource();

    bool init() override;
    [[nodiscard]] GameNumber getGameNumber() const override { return GameNumberWelcome; }
    void initSceneJson(const std::string& path) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void onPlayClick();
    void onToolbarClick(eng::Node* node, ZyTouchEvent* event);

    [[nodiscard]] NxToolbar* getToolbar() const { return m_toolbar; }
    [[nodiscard]] ZySprite* getPlayButton() const { return m_play; }
    [[nodiscard]] ZySkeletonAnimation* getTitle() const { return m_title; }
    /// Whether play leads to the story (true until the first play of the run).
    [[nodiscard]] static bool isFirstRun() { return s_isFirstRun; }
    /// A fresh process (for tests).
    static void setFirstRun(bool firstRun) { s_isFirstRun = firstRun; }

private:
    void buildToolbar();

    static bool s_isFirstRun;
    NxToolbar* m_toolbar = nullptr;         // a child
    ZySprite* m_play = nullptr;             // in the layout
    eng::Node* m_frame = nullptr;           // in the layout
    ZySkeletonAnimation* m_title = nullptr; // in the layout
    bool m_leaving = false;
};
