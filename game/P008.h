#pragma once

#include "engine/base/Retained.h"
#include "engine/math/Vec2.h"
#include "game/PBase.h"

#include <array>
#include <string>
#include <vector>

class NxModalDialog;
class ZyButton;
class ZyLayerJson;
class ZySkeletonAnimation;
class ZySprite;
class ZyTouchEvent;

/// The map: the town scrolls sideways under the dressed Mira, and its seven places lead to the
/// dress-up shop, the story, the spa, the beauty salon, the cinema, the café and the park. Every
/// few seconds Mira or Kevin (who waits by the café) thinks of something to do; tapping the thought
/// goes there. The love meter sits at the top; the diary button opens the gifts the love levels
/// brought (opened from a gift box, then arranged freely on the page and kept so), and the phone
/// button opens the album of kept photos (deleted or shared from there).
class P008 : public PBase {
public:
    static constexpr const char* kLayoutFile = "game/json/04_mpa001.json";
    static constexpr const char* kDiaryLayoutFile = "game/json/04_map002.json";
    static constexpr const char* kAlbumLayoutFile = "game/json/08_photoPrame002.json";
    static constexpr const char* kRewardSkeleton = "game/skeleton/box/reward";

    /// The map layout's x stays in this range (the town's right end, its left end).
    static constexpr float kMinMapX = -1152.f;
    static constexpr float kMaxMapX = 384.f;
    /// Closer to the right end than this, a drag further left makes Mira say so.
    static constexpr float kLeftLimitVoiceRange = 100.f;
    /// On the map's right side (x below this) Kevin has the thoughts, else Mira.
    static constexpr float kBoyThoughtsBelowX = -1000.f;
    static constexpr float kBubbleFirstAfter = 6.f;
    static constexpr float kBubbleEvery = 8.f;
    static constexpr float kBubbleShownFor = 2.f;
    static constexpr float kBuildingIdleEvery = 3.f;
    static constexpr float kPlaceGoesAfter = 1.f;
    static constexpr int kPlaceCount = 7;
    /// Gift pictures in the diary: gifts 1 to 9 (the tenth has no place on the page).
    static constexpr int kDiaryGiftCount = 9;
    /// The album's rows are this far apart; a deleted row is parked here.
    static constexpr float kAlbumRowStep = 550.f;
    static constexpr int kTagPan = 99;
    static constexpr int kTagJiggle = 3;
    static constexpr int kDialogZOrder = 1001;
    static constexpr int kButtonZOrder = 1000;
    /// Every fifth return to the home page from the map shows an interstitial.
    static constexpr int kInterstitialEveryHomeReturns = 5;

    /// The registry's builder: a new phase (autoreleased), null when it cannot be built.
    [[nodiscard]] static eng::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();
    [[nodiscard]] static P008* create();
    /// Forgets what the run remembers (the first visit's pan, the map's place, the home returns),
    /// as a fresh process would.
    static void resetRunState();

    bool init() override;
    [[nodiscard]] GameNumber getGameNumber() const override { return GameNumberMap; }
    void initSceneJson(const std::string& path) override;
    void initPopupMenu() override {}
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    // The diary -------------------------------------------------------------------------------
    void showDiary();
    void onBoxClick(eng::Node* box);
    /// Whether gift `gift` (1 ... 10) shows in the diary at `grade`: its level is reached and it is
    /// not waiting in the box.
    [[nodiscard]] static bool isGetTheGift(int gift, int grade);
    bool onGiftTouchAble(eng::Node* node, ZyTouchEvent* event);
    void onGiftMoving(eng::Node* node, ZyTouchEvent* event);
    void onGiftTouchEnded(eng::Node* node, ZyTouchEvent* event);
    /// Store keys of gift picture `gift` (1 ... 9).
    [[nodiscard]] static std::string giftZOrderKey(int gift);
    [[nodiscard]] static std::string giftPositionKey(int gift);

    // The album -------------------------------------------------------------------------------
    void showPhone();
    bool onPhotoScrollTouchAble(eng::Node* node, ZyTouchEvent* event);
    void onPhotoTrashClick(eng::Node* node);
    void onPhotoShareClick(eng::Node* node);

    void onBubbleClick(eng::Node* node);

    // State, for the map's own checks and tests ----------------------------------------------
    [[nodiscard]] static float getLastMapPosX() { return s_lastMapPosX; }
    /// Where the map opens on a later visit in the run (the map itself writes it when left).
    static void setLastMapPosX(float x) { s_lastMapPosX = x; }
    /// Whether the next map of the run opens with the pan across the town.
    static void setFirstVisit(bool first) { s_firstVisit = first; }
    [[nodiscard]] ZySprite* getPlace(int index) const;
    [[nodiscard]] ZySprite* getGirlBubble() const { return m_girlBubble; }
    [[nodiscard]] ZySprite* getBoyBubble() const { return m_boyBubble; }
    [[nodiscard]] ZySkeletonAnimation* getGirl() const { return m_girl; }
    [[nodiscard]] ZySprite* getDiaryButton() const { return m_diaryButton; }
    [[nodiscard]] ZySprite* getPhoneButton() const { return m_phoneButton; }
    [[nodiscard]] ZyButton* getHomeButton() const { return m_homeButton; }
    /// The diary's or album's layout while its dialog is up, else null.
    [[nodiscard]] ZyLayerJson* getDiary() const;
    [[nodiscard]] ZyLayerJson* getAlbum() const;
    /// The album's row `k` (1 ...), or null.
    [[nodiscard]] eng::Node* getAlbumRow(int k) const;
    [[nodiscard]] int getGiftTopZOrder() const { return m_giftTopZOrder; }
    /// The place the map is leaving for (a place, a thought or home), else 0.
    [[nodiscard]] int getLeavingTo() const { return m_leavingTo; }
    /// The reward box of a newly granted gift flies into the diary button (entering does this
    /// when a gift came since the last visit).
    void flyRewardBox();
    /// Shows a thought now (the timed tip does this every 8 s).
    void showBubbleTip();
    /// Plays one idle of an on-screen building (the timed idle does this every 3 s); the chosen
    /// building, or null when none is on screen.
    ZySkeletonAnimation* playBuildingIdle();

private:
    static float s_lastMapPosX;
    static bool s_firstVisit;
    static int s_homeReturns;

    void buildHome();
    void buildGirl();
    void buildBubbles();
    void buildMapDrag();
    void buildPlaces();
    void buildDiaryButton();
    void buildPhoneButton();
    void startTimers();
    void askGoHome();
    void leaveFor(GameNumber number, float after);
    void refreshDiaryButtonParticle();
    void refreshBox();
    void buildAlbumRow(int k);
    /// Moves `node` (a layout node) out of the map layout onto `parent`, keeping its look.
    void moveOutOfMap(eng::Node* node, eng::Node* parent, int zOrder);

    int m_leavingTo = 0;
    int m_giftTopZOrder = 0;
    std::array<int, 2> m_lastBubble{{0, 0}}; // Mira's, Kevin's
    ZyLayerJson* m_map = nullptr;            // the scene layout
    eng::Node* m_girlLayer = nullptr;        // a child, taken from the map
    ZySkeletonAnimation* m_girl = nullptr;   // in the girl layer
    ZySprite* m_girlBubble = nullptr;        // in the girl layer
    ZySprite* m_boyBubble = nullptr;         // in the map
    std::array<ZySprite*, kPlaceCount> m_places{};
    std::vector<ZySkeletonAnimation*> m_buildings; // in the map
    ZySprite* m_diaryButton = nullptr;             // on the lower UI layer
    ZySprite* m_phoneButton = nullptr;             // on the upper UI layer
    ZyButton* m_homeButton = nullptr;              // on the upper UI layer
    eng::Retained<NxModalDialog> m_diaryDialog;    // while the diary is up
    eng::Retained<ZyLayerJson> m_diary;
    eng::Retained<NxModalDialog> m_albumDialog; // while the album is up
    eng::Retained<ZyLayerJson> m_album;
};
