#pragma once

#include "engine/base/Retained.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/ZyLayer.h"
#include "shell/GameNumber.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class ColorLayer;
class Texture;
} // namespace eng
class MCaptions;
class MLove;
class NxModalDialog;
class NxPopupMenu;
class NxSnapshotLayerJson;
class NxToolbar;
class ZyLayerJson;
class ZySprite;

/// The frame every phase scene stands in: the screen metrics, two UI layers above the scene that
/// make room for a banner ad (the upper one moves down for a banner at the top, the lower one up
/// for a banner at the bottom), the scene layout read from a file and centred, the grey strip
/// behind the banner, the snapshot and info dialogs, the standard sounds, the music and start
/// hooks, resource clean-up after entering and the time-in-phase analytics.
///
/// A phase derives from it, says which phase it is (`getGameNumber`), builds its scene in its own
/// initialiser after calling this one, and starts its game in `startGame`, which runs once per
/// entry, after the entering transition, the ads and the music. Main thread only.
class PBase : public ZyLayer {
public:
    // Tags of the corner menu's buttons.
    static constexpr int kTagMenuMain = 3101;
    static constexpr int kTagMenuMusic = 3102;
    static constexpr int kTagGoSpa = 3103;
    static constexpr int kTagMenuHome = 3105;
    static constexpr int kTagMenuReset = 106;
    static constexpr int kTagMenuCamera = 109;
    static constexpr int kTagMenuRate = 111;
    static constexpr int kTagMenuMoreGames = 125;
    // Action tags.
    static constexpr int kTagAdCheck = 2547;
    static constexpr int kTagAdMove = 2548;
    // Local orders.
    static constexpr int kSceneJsonZOrder = 0;
    static constexpr int kUiLayerZOrder = 1000;
    static constexpr int kLoveUiZOrder = 1001;
    static constexpr int kAdStripZOrder = 8000;
    static constexpr int kCaptionZOrder = 8500;
    static constexpr int kSnapshotZOrder = 9000;
    /// How often the ad strip follows the platform's banner, in seconds.
    static constexpr float kAdCheckSeconds = 0.2f;
    /// The clean-up of unused pictures and skeletons after entering, in seconds.
    static constexpr float kCleanUpDelay = 0.1f;
    /// Time in a phase that counts as a visit worth reporting (the story and the map are quicker).
    static constexpr float kAnalyticsStepShort = 20.f;
    static constexpr float kAnalyticsStep = 30.f;
    /// Platform actions of the frame.
    static constexpr int kActionQuitRequest = 16;
    static constexpr int kActionDeviceDescription = 18;
    static constexpr const char* kLoveLayoutFile = "game/json/05_ui001.json";
    static constexpr const char* kSnapshotLayoutFile = "game/json/snapshot_portrait.json";
    static constexpr const char* kInfoDialogLayoutFile = "game/json/infoDialog.json";
    static constexpr const char* kAlbumName = "SweetDays";
    static constexpr const char* kPhoneFrameLayoutFile = "game/json/08_photoPrame001.json";

    PBase();
    ~PBase() override;

    /// Set-up: the metrics, the UI layers, and the back-key toolbar (welcome) or the corner menu
    /// and the ad strip (every other phase).
    bool init() override;

    // What a phase supplies or overrides -----------------------------------------------------
    [[nodiscard]] virtual GameNumber getGameNumber() const = 0;
    /// Reads the scene layout, centred in the window at local order 0; a second call does nothing.
    virtual void initSceneJson(const std::string& path);
    /// The corner menu (see the .cpp for its buttons). Phases 2 to 9 replace it with nothing.
    virtual void initPopupMenu();
    /// The grey strip behind the banner and its 0.2 s check.
    virtual void initAdsBanner();
    virtual void startGame() {}
    virtual void pauseGame() {}
    virtual void resumeGame() {}
    /// Asks the platform side for the banner when the phase has an ad strip.
    virtual void showGameAds();
    virtual void onPopupMenuClick(eng::Node* node, ZyTouchEvent* event);
    /// Takes a photo of the phase and shows it in the snapshot dialog. `framePicture` (a picture
    /// file, or empty for none) is laid over the photo, scaled to the visible width.
    virtual void showSnapshot(const std::string& framePicture = {});
    /// The snapshot dialog's buttons, by node name ("button1" share, "button2" e-mail, "button3"
    /// album, "close").
    virtual void onSnapshotClick(eng::Node* node, ZyTouchEvent* event);
    virtual void onSnapshotBefore();
    virtual void onSnapshotAfter();
    virtual void onSnapshotClosed();
    virtual void showInfoDialog();
    virtual void playGameBgMusic() {}
    virtual void resetGame() {}

    // The frame --------------------------------------------------------------------------------
    /// The phase's name ("P002Spa").
    [[nodiscard]] std::string getGameName() const;
    /// The love meter on the upper UI layer. Every phase but the welcome and the story calls it.
    void initLoveUI();
    /// Moves the ad strip and the UI layer beside it in or out after the platform's banner, over
    /// `duration` seconds. Nothing without a strip.
    void refreshAdBanner(float duration);

    /// What the loading scene handed over when the phase was built (not owned).
    [[nodiscard]] void* getSceneUserData() const { return m_sceneUserData; }
    void setSceneUserData(void* data) { m_sceneUserData = data; }

    [[nodiscard]] const eng::Size& getWinSize() const { return m_winSize; }
    [[nodiscard]] const eng::Size& getVisibleSize() const { return m_visibleSize; }
    [[nodiscard]] const eng::Vec2& getVisibleOrigin() const { return m_visibleOrigin; }
    [[nodiscard]] const eng::Rect& getVisibleRect() const { return m_visibleRect; }
    [[nodiscard]] ZyLayer* getUpperUILayer() const { return m_upperUILayer; }
    [[nodiscard]] ZyLayer* getLowerUILayer() const { return m_lowerUILayer; }
    /// Where each UI layer stands when no banner pushes it.
    [[nodiscard]] const eng::Vec2& getUpperUILayerSavedPosition() const { return m_upperSavedPosition; }
    [[nodiscard]] const eng::Vec2& getLowerUILayerSavedPosition() const { return m_lowerSavedPosition; }
    /// The scene layout, null until `initSceneJson`.
    [[nodiscard]] ZyLayerJson* getSceneJson() const { return m_sceneJson; }
    [[nodiscard]] NxPopupMenu* getPopupMenu() const { return m_popupMenu; }
    /// The welcome phase's back-key toolbar (null in the other phases).
    [[nodiscard]] NxToolbar* getBackKeyToolbar() const { return m_backKeyToolbar; }
    [[nodiscard]] eng::ColorLayer* getAdStrip() const { return m_adStrip; }
    [[nodiscard]] bool isAdStripShown() const { return m_adStripShown; }
    [[nodiscard]] MLove* getLoveUI() const { return m_love; }
    /// The layout the love meter was made from (on the upper UI layer), or null.
    [[nodiscard]] ZyLayerJson* getLoveLayout() const { return m_loveLayout; }
    /// The strip that shows the words of voiced lines (when captions are on).
    [[nodiscard]] MCaptions* getCaptions() const { return m_captions; }
    /// The snapshot dialog while it is up, else null.
    [[nodiscard]] NxSnapshotLayerJson* getSnapshotLayer() const { return m_snapshot.get(); }

    /// The phone-frame photo dialog while it is up, else null.
    [[nodiscard]] NxModalDialog* getPhoneDialog() const { return m_phoneDialog; }

    /// Seconds spent in the phase since entering, and the step it must reach to be reported.
    [[nodiscard]] float getAnalyticsTime() const { return m_analyticsTime; }
    [[nodiscard]] float getAnalyticsStep() const { return m_analyticsStep; }
    /// The event the analytics timing reports ("rec" + the name without "P00N").
    [[nodiscard]] std::string getAnalyticsEvent() const;

    /// Whether the first snapshot closed in this phase during the run still skips the
    /// interstitial (the three dates only).
    [[nodiscard]] bool isFirstSnapshotPending() const;
    /// Forgets which phases had their first snapshot closed (a fresh process, for tests).
    static void resetFirstSnapshotFlags();

    /// A developer's look at a survey question: the next phase to enter shows the survey of
    /// `type` (`NxSurveyType`) once; −1 cancels. The game itself never asks.
    static void requestSurveyOnEntry(int type) { s_pendingSurvey = type; }
    [[nodiscard]] static int getPendingSurvey() { return s_pendingSurvey; }

    // Node overrides ---------------------------------------------------------------------------
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void update(float dt) override;

protected:
    /// Gives up a phase whose `init` failed (its layout missing or damaged). The frame's set-up
    /// may already have started actions and timers on it and lent it out, so it is never deleted
    /// outright: what runs on it and below it stops, and only the builder's own reference goes.
    static void discardFailedBuild(PBase* phase);
    /// The strip's place when hidden and when shown, for the banner at the top or at the bottom.
    [[nodiscard]] eng::Vec2 adStripHiddenPosition(bool atTop) const;
    [[nodiscard]] eng::Vec2 adStripShownPosition(bool atTop) const;

    /// The photo the player may keep: `photo` fills the phone frame's clipped window (scaled to its
    /// height, drawn opaque), the heart hidden, in a modal dialog at `zOrder` with the pop-up
    /// sound. "no" and "yes" call back (with the "yes" button and the heart, either may be null);
    /// the dialog is `getPhoneDialog()` until it closes. Null, after an error line, when the frame
    /// cannot be read.
    NxModalDialog* showPhoneFrame(eng::Texture* photo, int zOrder, std::function<void()> onNo,
                                  std::function<void(ZySprite* yes, ZySprite* heart)> onYes);
    /// The frame's "yes" taken: the button disabled, the heart shown with its sparkle and chime.
    static void showPhoneFrameHeart(ZySprite* yes, ZySprite* heart);
    /// Copies the last screenshot into the album under a new photo name; false, after a warning
    /// naming `who`, when nothing could be saved.
    static bool keepLastScreenShotInAlbum(const char* who);

private:
    static int s_pendingSurvey;

    void startAnalytics();
    void sendAnalytics();
    void cleanUpUnusedResources();
    void moveAdStripAndLayer(bool show, float duration);

    void* m_sceneUserData = nullptr;
    eng::Size m_winSize;
    eng::Size m_visibleSize;
    eng::Vec2 m_visibleOrigin;
    eng::Rect m_visibleRect;
    ZyLayer* m_upperUILayer = nullptr; // a child
    ZyLayer* m_lowerUILayer = nullptr; // a child
    eng::Vec2 m_upperSavedPosition;
    eng::Vec2 m_lowerSavedPosition;
    ZyLayerJson* m_sceneJson = nullptr;    // a child
    NxPopupMenu* m_popupMenu = nullptr;    // on the upper UI layer
    NxToolbar* m_backKeyToolbar = nullptr; // a child (welcome only)
    eng::ColorLayer* m_adStrip = nullptr;  // a child
    bool m_adStripShown = false;
    bool m_adStripAtTop = true;                    // where the strip went when it was shown
    ZyLayerJson* m_loveLayout = nullptr;           // on the upper UI layer
    MLove* m_love = nullptr;                       // a child
    MCaptions* m_captions = nullptr;               // a child
    NxModalDialog* m_phoneDialog = nullptr;        // a child while it is up
    eng::Retained<NxSnapshotLayerJson> m_snapshot; // in the scene while the dialog is up
    eng::Retained<eng::Texture> m_snapshotTexture; // the photo, while the dialog is up
    float m_analyticsTime = 0.f;
    float m_analyticsStep = kAnalyticsStep;
    bool m_analyticsRunning = false;
    bool m_analyticsSent = false;
    /// Expires with the phase: answers that arrive later (dialogs) check it first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
