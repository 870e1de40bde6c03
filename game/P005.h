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

/// The cinema date. Mira and Kevin sit in the front row with an empty popcorn box and an empty
/// cup each; on entering, the snack counter opens over the hall. The player pulls the popcorn
/// machine's lever, presses its button, picks a box design, a dessert (or none) and a drink, and
/// everything is served to both seats. Then each snack is dragged (or tapped) to a mouth: they eat
/// and drink, the love meter rises, and an empty box or cup opens the counter again. The camera
/// puts a photo of the date in the phone frame; the map button leads back to the map.
class P005 : public PBase {
public:
    static constexpr const char* kLayoutFile = "game/json/03_show001.json";
    static constexpr const char* kCounterFile = "game/json/03_show002.json";
    /// Each of the three rewards of a visit (serving, popcorn eaten, drinks drunk) stops at this.
    static constexpr int kLoveCap = 30;
    static constexpr int kLoveServe = 30;
    static constexpr int kLoveEat = 10;
    /// The dessert bar's "no dessert" card.
    static constexpr const char* kNoDessert = "000";
    static constexpr int kCounterZOrder = 1001;
    static constexpr int kParticleZOrder = 900;
    static constexpr int kButtonZOrder = 1000;
    static constexpr int kPhoneZOrder = 9000;
    /// Action tags: the feeding hint of the hands, the hints of the popcorn boxes and the counter's hand.
    static constexpr int kTagHandHint = 109;
    static constexpr int kTagBoxHint = 5101;
    static constexpr int kTagCounterHint = 5102;
    static constexpr int kTagFingerMove = 5103;
    static constexpr int kTagFly = 5104;

    /// One reward of a visit: what it may still add before its cap.
    struct LoveCounter {
        int cap = kLoveCap;
        int added = 0;
        /// Adds up to `amount` without passing the cap; returns what was added.
        int add(int amount);
    };

    [[nodiscard]] static eng::Node* createSceneNode(void* userData);
    /// Starts the background preload of the hall and the counter layouts.
    static void asyncLoadSceneResource();
    [[nodiscard]] static P005* create();

    bool init() override;
    [[nodiscard]] GameNumber getGameNumber() const override { return GameNumberMovieHouse; }
    void initSceneJson(const std::string& path) override;
    void onEnterTransitionDidFinish() override;
    void resetGame() override {}
    void initPopupMenu() override {}
    void showGameAds() override {}

    // The counter ----------------------------------------------------------------------------
    /// Opens the snack counter (nothing while it is already up).
    void showPopcornDialog();
    void onMachineClick();
    void onMachine005Click();
    void onScrollItemClick(eng::Node* item);
    void onNextClick();
    void onPopcornClick(eng::Node* box);

    // Eating ---------------------------------------------------------------------------------
    [[nodiscard]] bool onFoodsTouchAble(eng::Node* snack, ZyTouchEvent* event);
    [[nodiscard]] bool onFoodsWillMoveTo(eng::Node* snack, ZyTouchEvent* event);
    void onFoodsTouchEnded(eng::Node* snack, ZyTouchEvent* event);
    /// Gives a served snack the three food handlers.
    void addEvent(ZySprite* snack);

    void showPhone(eng::Texture* texture);

    // State, for the scene's own checks and tests ----------------------------------------------
    [[nodiscard]] const std::string& getChosenBox() const { return m_box; }
    [[nodiscard]] const std::string& getChosenDessert() const { return m_dessert; }
    [[nodiscard]] const std::string& getChosenDrink() const { return m_drink; }
    [[nodiscard]] bool isServed() const { return m_served; }
    [[nodiscard]] const LoveCounter& getServeLove() const { return m_serveLove; }
    [[nodiscard]] const LoveCounter& getPopcornLove() const { return m_popcornLove; }
    [[nodiscard]] const LoveCounter& getDrinkLove() const { return m_drinkLove; }
    /// The counter's layout while it is up, else null.
    [[nodiscard]] ZyLayerJson* getCounter() const { return m_counterLayout; }
    [[nodiscard]] NxModalDialog* getCounterDialog() const { return m_counterDialog; }
    [[nodiscard]] ZyButton* getCameraButton() const { return m_cameraButton; }
    [[nodiscard]] ZyButton* getMapButton() const { return m_mapButton; }
    /// How many snacks are on their way to a mouth right now.
    [[nodiscard]] int getSnacksInFlight() const { return m_inFlight; }
    /// Back to a fresh run: the next photo answer is the first again (for tests).
    static void resetRunState();

private:
    [[nodiscard]] ZySkeletonAnimation* seatSkeleton(const std::string& seat) const;
    void setUpCounter(ZyLayerJson* counter);
    void onCounterClosed();
    void startBoxHint();
    void showBar(const std::string& word);
    void serve();
    /// The mouth a snack of `seat` ("001" or "002") is fed to.
    [[nodiscard]] eng::Node* mouthOf(const std::string& seat) const;
    void removeCopy(eng::Node* snack);
    /// Back to its place on the ledge, shown, its copy gone.
    void putBack(ZySprite* snack);
    void feed(ZySprite* snack, bool tapped);
    void finishEating(ZySprite* snack, eng::Node* copy, int serving);
    void replaceButtons();
    void takePhoto();
    void pressPhoneNo();
    void pressPhoneYes(ZySprite* yes, ZySprite* heart);
    void requestInterstitialAfterAnswer();
    void goToMap();

    std::string m_box;
    std::string m_dessert;
    std::string m_drink;
    bool m_served = false;
    /// Counts the servings: a snack still flying from an older serving leaves the new one alone.
    int m_servings = 0;
    int m_inFlight = 0;
    LoveCounter m_serveLove;
    LoveCounter m_popcornLove;
    LoveCounter m_drinkLove;
    eng::Node* m_target = nullptr;               // the mouth under the dragged snack, in the scene
    ZyLayerJson* m_counterLayout = nullptr;      // inside the counter dialog while it is up
    NxModalDialog* m_counterDialog = nullptr;    // a child while it is up
    ZyButton* m_cameraButton = nullptr;          // on the upper UI layer
    ZyButton* m_mapButton = nullptr;             // on the upper UI layer
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    static bool s_firstPhoneAnswer;
};
