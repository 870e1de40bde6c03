#pragma once

#include "engine/base/Retained.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZySprite.h"
#include "game/PBase.h"

#include <array>
#include <memory>
#include <string>

namespace eng {
class Texture;
}
class NxModalDialog;
class ZyButton;
class ZyLayerJson;
struct ZyTouchEvent;

/// The coffee-shop date. Mira and Kevin sit at a café table under a menu sign. Tapping the sign
/// offers coffee or juice. Juice: the player drags the three fruits of a random recipe into the
/// juicer, closes its lid, picks a glass and pulls the juice into it. Coffee: the beans go into
/// the machine, it grinds, a mug goes under the spout and it brews. The drink is served in front
/// of both of them, and dragging each one to a mouth makes them drink. Serving and drinking raise
/// the love meter (at most 30 a kind a visit). The camera takes a photo into the phone frame; the
/// map button leaves.
class P006 : public PBase {
public:
    static constexpr const char* kLayoutFile = "game/json/03_show003.json";
    static constexpr const char* kChoiceLayoutFile = "game/json/03_show004.json";
    static constexpr const char* kJuiceLayoutFile = "game/json/03_show005.json";
    static constexpr const char* kCoffeeLayoutFile = "game/json/03_show006.json";
    static constexpr int kRecipeCount = 4;
    static constexpr int kFruitsPerRecipe = 3;
    static constexpr int kCupCount = 4;
    /// Love each kind of reward gives at most in one visit, and what one drink drunk adds.
    static constexpr int kLoveCap = 30;
    static constexpr int kLoveServed = 30;
    static constexpr int kLoveDrunk = 10;
    static constexpr int kDialogZOrder = 1001;
    static constexpr int kPhoneZOrder = 9000;
    static constexpr int kButtonZOrder = 1000;
    static constexpr int kDrinkZOrder = 1010;
    static constexpr int kCopyZOrder = 1000;
    static constexpr float kSignHintDelay = 5.f;
    static constexpr float kJuiceScale = 0.8f;
    /// Action tags.
    static constexpr int kTagSignHint = 6101;
    static constexpr int kTagHandHint = 6102;
    static constexpr int kTagPlaceMove = 6103;

    enum class Mode { None, Juice, Coffee };

    /// One kind of love reward: how much it may still add in this visit.
    struct LoveCounter {
        int cap = kLoveCap;
        int added = 0;
        /// Adds up to `amount` without passing the cap; returns what was added.
        int add(int amount);
    };

    [[nodiscard]] static eng::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();
    [[nodiscard]] static P006* create();
    /// The three fruit node names of recipe `recipe` (1 … 4), or empty.
    [[nodiscard]] static std::array<std::string, kFruitsPerRecipe> recipeFruits(int recipe);

    bool init() override;
    [[nodiscard]] GameNumber getGameNumber() const override { return GameNumberCoffee; }
    void initSceneJson(const std::string& path) override;
    void initPopupMenu() override {}
    void showGameAds() override {}
    void onEnterTransitionDidFinish() override;

    // Handlers ---------------------------------------------------------------------------------
    void onSignClick();
    void showChooseDialog();
    void showJuiceDialog();
    void showCoffeDialog();
    [[nodiscard]] bool onFruitTouchAble(eng::Node* fruit, ZyTouchEvent* event);
    [[nodiscard]] bool onFruitWillMoveTo(eng::Node* fruit, ZyTouchEvent* event);
    void onFruitTouchEnded(eng::Node* fruit, ZyTouchEvent* event);
    [[nodiscard]] bool onLidTouchAble(eng::Node* lid, ZyTouchEvent* event);
    [[nodiscard]] bool onLidWillMoveTo(eng::Node* lid, ZyTouchEvent* event);
    void onLidTouchEnded(eng::Node* lid, ZyTouchEvent* event);
    [[nodiscard]] bool onJuicerTouchAble(eng::Node* juicer, ZyTouchEvent* event);
    [[nodiscard]] bool onJuicerWillMoveTo(eng::Node* juicer, ZyTouchEvent* event);
    void onJuicerTouchEnded(eng::Node* juicer, ZyTouchEvent* event);
    void onCupClick(eng::Node* cup);
    void onSwitchClick(eng::Node* button);
    [[nodiscard]] bool onBottleTouchAble(eng::Node* bottle, ZyTouchEvent* event);
    [[nodiscard]] bool onBottleWillMoveTo(eng::Node* bottle, ZyTouchEvent* event);
    void onBottleTouchEnded(eng::Node* bottle, ZyTouchEvent* event);
    /// Serves the finished drink to both places and closes the dialog.
    void onCloseClick();
    [[nodiscard]] bool onCupLayerTouchAble(eng::Node* place, ZyTouchEvent* event);
    [[nodiscard]] bool onCupLayerWillMoveTo(eng::Node* place, ZyTouchEvent* event);
    void onCupLayerTouchEnded(eng::Node* place, ZyTouchEvent* event);
    /// The pointing hand of the open dialog hints at `node` now and then.
    void breathingTips(eng::Node* node);
    void showPhone(eng::Texture* texture);

    // State, for tests -------------------------------------------------------------------------
    [[nodiscard]] Mode getMode() const { return m_mode; }
    [[nodiscard]] int getRecipe() const { return m_recipe; }
    [[nodiscard]] int getFruitCount() const { return m_fruitCount; }
    [[nodiscard]] const std::string& getChosenCup() const { return m_cup; }
    [[nodiscard]] bool isDrunk(int place) const { return place >= 1 && place <= 2 && m_drunk[place - 1]; }
    [[nodiscard]] const LoveCounter& getJuiceServed() const { return m_juiceServed; }
    [[nodiscard]] const LoveCounter& getCoffeeServed() const { return m_coffeeServed; }
    [[nodiscard]] const LoveCounter& getJuiceDrunk() const { return m_juiceDrunk; }
    [[nodiscard]] const LoveCounter& getCoffeeDrunk() const { return m_coffeeDrunk; }
    [[nodiscard]] ZySprite* getSign() const { return m_sign; }
    [[nodiscard]] ZyLayer* getPlace(int place) const;
    [[nodiscard]] ZyLayer* getMouth(int place) const;
    /// The drink a place holds, or null.
    [[nodiscard]] ZySkeletonAnimation* getDrink(int place) const;
    [[nodiscard]] NxModalDialog* getDialog() const { return m_dialog; }
    /// The open dialog's layout (choice, juice or coffee), or null.
    [[nodiscard]] ZyLayerJson* getDialogLayout() const { return m_dialogLayout; }
    [[nodiscard]] ZyButton* getCameraButton() const { return m_cameraButton; }
    [[nodiscard]] ZyButton* getMapButton() const { return m_mapButton; }
    [[nodiscard]] ZySkeletonAnimation* getGirl() const { return m_girl; }
    [[nodiscard]] ZySkeletonAnimation* getBoy() const { return m_boy; }

private:
    void replaceButtons();
    /// The seated loop of Mira or Kevin (their idle when a skeleton has no seated one).
    static void sitDown(ZySkeletonAnimation* skeleton);
    /// The pointing hand of the layout `target` is in (the open dialog's or the scene's).
    [[nodiscard]] ZySprite* handFor(eng::Node* target) const;
    static void hideHand(ZySprite* hand);
    void startSignHint(float delay);
    void stopSignHint();
    void leaveToMap();
    /// Opens `layout` in a modal dialog; `onClosed` runs when the dialog goes.
    void openDialog(ZyLayerJson* layout, bool clickOutsideCloses, std::function<void()> onClosed);
    /// The juice glass pair of cup `cup` ("001"): the front ("Ani") or the back skeleton.
    [[nodiscard]] ZySkeletonAnimation* getGlass(const std::string& cup, bool back) const;
    void returnFruit(ZySprite* fruit);
    void putFruitInJuicer(ZySprite* fruit, ZySprite* copy);
    void serveJuice();
    void serveCoffee();
    /// Puts `drink` (in the scene) at place `index` (0 or 1) and sends it there.
    void holdDrink(int index, ZySkeletonAnimation* drink, float scale, const eng::Vec2& offset);
    void finishDrinking(int index, ZyLayer* place);
    void addLove(LoveCounter& counter, int amount, const eng::Vec2& from);
    [[nodiscard]] int placeIndex(eng::Node* place) const;
    /// Runs `step` after `seconds` on `node` (gone with it).
    static void after(eng::Node* node, float seconds, std::function<void()> step);
    /// `skeleton` plays `name` once; `done` runs when it has played (on `holder`'s actions).
    static void playThen(ZySkeletonAnimation* skeleton, const std::string& name, eng::Node* holder,
                         std::function<void()> done);

    Mode m_mode = Mode::None;
    int m_recipe = 0;
    int m_fruitCount = 0;
    std::string m_cup;
    bool m_juicePoured = false;
    std::array<bool, 2> m_drunk{};
    std::array<bool, 2> m_placeDragged{};
    bool m_lidDragged = false;
    bool m_juicerDragged = false;
    bool m_bottleDragged = false;
    LoveCounter m_juiceServed;
    LoveCounter m_coffeeServed;
    LoveCounter m_juiceDrunk;
    LoveCounter m_coffeeDrunk;

    ZySprite* m_sign = nullptr;                  // in the scene layout
    ZySkeletonAnimation* m_girl = nullptr;       // in the scene layout
    ZySkeletonAnimation* m_boy = nullptr;        // in the scene layout
    std::array<ZyLayer*, 2> m_places{};          // in the scene layout
    std::array<ZyLayer*, 2> m_mouths{};          // in the scene layout
    std::array<std::string, 2> m_drinkKinds;     // "juice" + glass number, "coffe" or empty
    /// The drink each place holds. Held here, not by the places: a drink follows its place, and
    /// the two holding each other would never go.
    std::array<eng::Retained<ZySkeletonAnimation>, 2> m_drinks;
    /// The fruit being dragged (in the juice dialog) and the copy that follows it.
    ZySprite* m_heldFruit = nullptr;
    eng::Retained<ZySprite> m_fruitCopy;
    ZyButton* m_cameraButton = nullptr;          // on the upper UI layer
    ZyButton* m_mapButton = nullptr;             // on the upper UI layer
    NxModalDialog* m_dialog = nullptr;           // a child while it is up
    ZyLayerJson* m_dialogLayout = nullptr;       // in m_dialog
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
