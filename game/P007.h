#pragma once

#include "game/PBase.h"

#include <string>

namespace eng {
class Texture;
}
class NxModalDialog;
class ZyButton;
class ZyLayer;
class ZyLayerJson;
class ZySkeletonAnimation;
class ZySprite;

/// The park date. Mira, in her current look, and Kevin stand on the plaza of a blossoming park.
/// Every few seconds either a gift bubble or three small hot spots shine for a while: a hot spot
/// plays a little romantic effect and wins some love; the bubble opens the flower stall, where the
/// player picks a colour for each of five flower kinds and the wrapping paper, and "yes" lets
/// Kevin hand the bouquet to Mira (love once per visit). Tapping either of them turns them round;
/// every fourth tap makes them say a line in a speech frame. The camera keeps a photo in the album;
/// the map button leaves.
class P007 : public PBase {
public:
    static constexpr const char* kLayoutFile = "game/json/03_show007.json";
    static constexpr const char* kStallLayoutFile = "game/json/03_show008.json";
    static constexpr const char* kBubbleParticle = "particles/show_001.plist";
    /// The text the map is given when the park is left.
    static constexpr const char* kMapArgument = "3";

    /// Action tag of the bubble and hot-spot cycle (on the phase).
    static constexpr int kTagCycle = 45;
    static constexpr float kFirstBubbleDelay = 0.5f;
    static constexpr float kShownSeconds = 5.f;
    static constexpr float kHiddenSeconds = 3.f;
    /// Love one visit can win from the bouquet and from the hot spots, and each gift of it.
    static constexpr int kBouquetLoveCap = 20;
    static constexpr int kBouquetLove = 20;
    static constexpr int kSpotLoveCap = 30;
    static constexpr int kSpotLove = 5;
    /// Taps on a person after which the next one speaks.
    static constexpr int kTapsBeforeLine = 3;

    static constexpr int kFrameZOrder = 200;
    static constexpr int kStallZOrder = 1000;
    static constexpr int kBouquetZOrder = 1010;
    static constexpr int kBouquetHeldZOrder = 100;
    static constexpr int kPhoneZOrder = 900;
    static constexpr int kButtonZOrder = 1000;
    static constexpr int kFallingPetalsZOrder = 1000;
    static constexpr int kStallParticleZOrder = 900;

    /// The display modes of the cycle.
    static constexpr int kModeSpots = 0;
    static constexpr int kModeBubble = 1;

    /// The registry's builder: a new phase (autoreleased), null when it cannot be built.
    [[nodiscard]] static eng::Node* createSceneNode(void* userData);
    /// Starts the background preload of the park's layout.
    static void asyncLoadSceneResource();
    [[nodiscard]] static P007* create();

    bool init() override;
    [[nodiscard]] GameNumber getGameNumber() const override { return GameNumberOuting; }
    void initSceneJson(const std::string& path) override;
    void initPopupMenu() override {}
    void showGameAds() override {}
    void resetGame() override {}
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Touch handlers ------------------------------------------------------------------------
    void onEffectClick(eng::Node* spot);
    void onBubbleClick();
    void onPeopleClick(eng::Node* layer);
    void onFlowerClick(eng::Node* item);
    void onFlowerItemClick(eng::Node* colour);
    void onCloseClick();

    // Steps -----------------------------------------------------------------------------------
    /// Hides whatever shows and starts the cycle again: 3 s hidden, 5 s shown, the bubble and the
    /// hot spots taking turns.
    void runActionEffect();
    void showFlowerDialog();
    /// Shows the speech frame of `line` with its picture (lines without a frame show nothing).
    void showSoundText(const std::string& line);
    void hideSoundText();
    void showPhone(eng::Texture* texture);

    // State, for the scene's own checks and tests -------------------------------------------
    [[nodiscard]] int getDisplayMode() const { return m_displayMode; }
    [[nodiscard]] bool isSpeaking() const { return m_speaking; }
    [[nodiscard]] int getGirlTaps() const { return m_girlTaps; }
    [[nodiscard]] int getBoyTaps() const { return m_boyTaps; }
    [[nodiscard]] int getGirlToggle() const { return m_girlToggle; }
    [[nodiscard]] int getBoyToggle() const { return m_boyToggle; }
    void setLineToggles(int girl, int boy) {
        m_girlToggle = girl;
        m_boyToggle = boy;
    }
    [[nodiscard]] int getBouquetLoveAdded() const { return m_bouquetLove.added; }
    [[nodiscard]] int getSpotLoveAdded() const { return m_spotLove.added; }
    [[nodiscard]] const std::string& getSelectedKind() const { return m_selectedKind; }
    [[nodiscard]] ZySprite* getSpot(int n) const;
    [[nodiscard]] ZySprite* getBubble() const { return m_bubble; }
    [[nodiscard]] ZyLayer* getGirlLayer() const { return m_girlLayer; }
    [[nodiscard]] ZyLayer* getBoyLayer() const { return m_boyLayer; }
    [[nodiscard]] ZySkeletonAnimation* getGirl() const { return m_girl; }
    [[nodiscard]] ZySkeletonAnimation* getBoy() const { return m_boy; }
    /// The heroine's (0) or the boy's (1) speech frame.
    [[nodiscard]] ZySprite* getSpeechFrame(int who) const { return who == 0 ? m_girlFrame : m_boyFrame; }
    [[nodiscard]] ZyLayerJson* getStall() const { return m_stall; }
    [[nodiscard]] NxModalDialog* getStallDialog() const { return m_stallDialog; }
    [[nodiscard]] ZyButton* getCameraButton() const { return m_cameraButton; }
    [[nodiscard]] ZyButton* getMapButton() const { return m_mapButton; }
    /// The bouquet on its way from Kevin to Mira, null before and after.
    [[nodiscard]] ZyLayer* getGivenBouquet() const { return m_givenBouquet; }
    /// Whether the next photo answer of the run still skips the interstitial.
    [[nodiscard]] static bool isFirstPhoneAnswer() { return s_firstPhoneAnswer; }
    /// Back to a fresh run (for tests).
    static void resetRunState() { s_firstPhoneAnswer = true; }

private:
    struct LoveCounter {
        int cap = 0;
        int added = 0;
    };

    void replaceButtons();
    void onCameraClick();
    void showCycleItem();
    void hideCycleItem();
    void setSpotsShown(bool shown);
    void setBubbleShown(bool shown);
    /// Plays a voice line with its frame; `delay` seconds later the frames hide and the speaking
    /// flag clears.
    void speakLine(const std::string& line, const std::string& soundKey, float delay);
    void playFallingPetals();
    void playHearts();
    void showLoveHeart();
    void addLove(LoveCounter& counter, int amount);
    /// The layer of a flower kind ("001" … "005") or of the paper ("006") in the stall.
    [[nodiscard]] ZyLayer* kindLayer(const std::string& kind) const;
    void pressPhoneNo();
    void pressPhoneYes(ZySprite* yes, ZySprite* heart);
    void requestInterstitialAfterAnswer();
    void leaveToMap();

    int m_girlTaps = 0;
    int m_boyTaps = 0;
    int m_girlToggle = 0;
    int m_boyToggle = 0;
    bool m_speaking = false;
    int m_displayMode = kModeBubble;
    std::string m_selectedKind;
    LoveCounter m_bouquetLove;
    LoveCounter m_spotLove;

    ZySprite* m_spots[3] = {nullptr, nullptr, nullptr}; // in the scene layout
    ZySprite* m_bubble = nullptr;                       // in the scene layout
    ZyLayer* m_girlLayer = nullptr;                     // in the scene layout
    ZyLayer* m_boyLayer = nullptr;                      // in the scene layout
    ZySkeletonAnimation* m_girl = nullptr;              // in the girl's layer
    ZySkeletonAnimation* m_boy = nullptr;               // in the boy's layer
    ZySkeletonAnimation* m_hearts = nullptr;            // in the scene layout
    ZySprite* m_love = nullptr;                         // in the scene layout
    ZySprite* m_girlFrame = nullptr;                    // a child
    ZySprite* m_boyFrame = nullptr;                     // a child
    ZyButton* m_cameraButton = nullptr;                 // on the upper UI layer
    ZyButton* m_mapButton = nullptr;                    // on the upper UI layer
    ZyLayerJson* m_stall = nullptr;                     // the stall dialog's content while it is up
    NxModalDialog* m_stallDialog = nullptr;             // a child while it is up
    ZyLayer* m_givenBouquet = nullptr;                  // a child while it is handed over
    bool m_snapshotVisible[4] = {false, false, false, false};

    static bool s_firstPhoneAnswer;
};
