#pragma once

#include "game/PBase.h"

#include <memory>
#include <string>

namespace eng {
class Texture;
}
class NxModalDialog;
class ZyButton;
class ZyLayerJson;
class ZyScrollLayer;
class ZySkeletonAnimation;
class ZySprite;

/// The dress-up shop. Mira stands in the middle with her friend Ellie beside her; a bar of ten
/// category buttons runs along the bottom and, for the chosen category, a bar of item thumbnails
/// slides in from the right. Tapping a thumbnail puts the item on her at once (and stores it in
/// the look), with a sparkle, a sound and a little love; Ellie comments now and then. The next
/// button takes a photo of the outfit into a phone frame; keeping it puts it in the album and
/// goes to the map.
class P004 : public PBase {
public:
    static constexpr const char* kLayoutFile = "game/json/06_dressup001.json";
    /// Love one visit can add, and what each item adds.
    static constexpr int kLoveCap = 40;
    static constexpr int kLoveStep = 3;
    /// How far the side bar hides to the right and the bottom bar slides down.
    static constexpr float kSideBarHideOffset = 160.f;
    static constexpr float kBottomBarSlide = 110.f;
    static constexpr float kMoveSeconds = 0.2f;
    /// Where the heroine stands, and her close-up for the accessories.
    static constexpr float kModelScale = 0.9f;
    static constexpr float kCloseUpScale = 1.3f;
    static constexpr int kParticleZOrder = 900;
    static constexpr int kButtonZOrder = 1000;
    static constexpr int kPhoneZOrder = 1001;
    static constexpr int kRequestReset = 106;
    /// Action tag of the heroine's moves between her full view and the close-up.
    static constexpr int kActionTagModelMove = 4101;

    /// The registry's builder: a new phase (autoreleased), null when it cannot be built.
    [[nodiscard]] static eng::Node* createSceneNode(void* userData);
    /// Starts the background preload of the scene layout (its pictures and skeletons).
    static void asyncLoadSceneResource();
    [[nodiscard]] static P004* create();

    bool init() override;
    [[nodiscard]] GameNumber getGameNumber() const override { return GameNumberDressUp; }
    void initSceneJson(const std::string& path) override;
    void initPopupMenu() override {}
    void showGameAds() override {}
    void startGame() override;
    void resetGame() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    void onEnterTransitionDidFinish() override;

    // Touch handlers ------------------------------------------------------------------------
    void onBottomItemClick(eng::Node* item);
    [[nodiscard]] bool onScrollItemTouchAble(eng::Node* thumbnail, ZyTouchEvent* event);
    void onScrollItemClick(eng::Node* thumbnail);
    void onUpDownClick(eng::Node* toggle);
    void onNextClick();

    // Steps -----------------------------------------------------------------------------------
    void moveInThumbMenu(int category);
    void hideThumbMenu();
    void addCloseValue();
    void resetModelAnimation();
    void showPhone(eng::Texture* texture);

    // State, for the scene's own checks and tests -------------------------------------------
    [[nodiscard]] int getCurrentCategory() const { return m_currentCategory; }
    [[nodiscard]] int getLoveAdded() const { return m_loveAdded; }
    [[nodiscard]] ZySkeletonAnimation* getModel() const { return m_model; }
    [[nodiscard]] ZySkeletonAnimation* getFriend() const { return m_friend; }
    [[nodiscard]] ZyButton* getNextButton() const { return m_nextButton; }
    [[nodiscard]] ZySprite* getBottomBar() const { return m_bottomBar; }
    [[nodiscard]] ZySprite* getSideBar() const { return m_sideBar; }
    [[nodiscard]] ZyScrollLayer* getCategoryBar() const { return m_categoryBar; }
    /// The item bar of category `category` (1 … 10), or null.
    [[nodiscard]] ZyScrollLayer* getItemBar(int category) const;
    [[nodiscard]] const eng::Vec2& getBottomBarShownPosition() const { return m_bottomBarShown; }
    [[nodiscard]] const eng::Vec2& getSideBarShownPosition() const { return m_sideBarShown; }
    /// The two voice counters and the first-visit flag live for the whole run.
    [[nodiscard]] static int getVoiceCounterA() { return s_voiceCounterA; }
    [[nodiscard]] static int getVoiceCounterB() { return s_voiceCounterB; }
    [[nodiscard]] static bool isFirstVisit() { return s_firstVisit; }
    /// Back to a fresh run (for tests).
    static void resetRunState();

private:
    struct Category {
        const char* word;
        const char* particle;
        const char* sound;
    };
    [[nodiscard]] static const Category* category(int number);
    void replaceButtons();
    void setUpItemBar(ZyScrollLayer* bar, int category);
    void pressPhoneNo();
    void pressPhoneYes(ZySprite* yes, ZySprite* heart);
    /// Runs `step` after `seconds` unless the phase is gone by then (answers of the platform).
    [[nodiscard]] std::weak_ptr<bool> aliveToken() const { return m_alive; }

    int m_currentCategory = 0;
    int m_loveAdded = 0;
    ZySkeletonAnimation* m_model = nullptr;  // in the scene layout
    ZySkeletonAnimation* m_friend = nullptr; // in the scene layout
    ZySprite* m_bottomBar = nullptr;         // in the scene layout
    ZySprite* m_sideBar = nullptr;           // in the scene layout
    ZySprite* m_upDown = nullptr;            // in the scene layout
    ZyScrollLayer* m_categoryBar = nullptr;  // in the bottom bar
    ZyButton* m_nextButton = nullptr;        // on the upper UI layer
    eng::Vec2 m_bottomBarShown;
    eng::Vec2 m_sideBarShown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    static int s_voiceCounterA;
    static int s_voiceCounterB;
    static bool s_firstVisit;
};
