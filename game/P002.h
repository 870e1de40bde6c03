#pragma once

#include "engine/math/Vec2.h"
#include "game/PBase.h"

#include <string>

namespace eng {
class Node;
class Sprite;
class Texture;
class Touch;
} // namespace eng
class MDrawing;
class NxModalDialog;
class ZyButton;
class ZyLayer;
class ZyLayerJson;
class ZyScrollLayer;
class ZySprite;
class ZyTouchEvent;

/// The spa: Mira's head and shoulders over a bar of ten pages of tools. The player drags a tool
/// up from its page onto her: shampoo and rinse, conditioner worked in and rinsed, the hair wrap,
/// cleanser and sponge, steamer, towel, masks, fruit slices on the eyes, the shower, tweezers for
/// stray brow hairs, eye cream, face cream and flowers. There is no forced order; a few things
/// change when a page is left (the foam is rinsed, a mask comes off, slices fall). The next button
/// on the cream page takes a phone-frame photo for the album, then the game goes to the map.
///
/// Page index i of the bar shows the layout "page" + (i + 2) (index 0 is "page02", the shampoo);
/// the flower page "page01" stands last. A tool on its page rests with its shadow; held, it is
/// hidden and its held picture follows the finger; released, it flies home in 0.2 s. Main thread
/// only.
class P002 : public PBase {
public:
    static constexpr const char* kSceneFile = "game/json/01_spa.json";
    static constexpr int kCloseLimit = 30;
    static constexpr int kClosePerReward = 2;
    static constexpr int kHairFoamLimit = 500;
    static constexpr int kFaceFoamLimit = 300;
    static constexpr int kHeldZOrder = 9999;
    static constexpr int kEffectZOrder = 9000;
    static constexpr float kLongPress = 0.2f;
    static constexpr float kFlyHome = 0.2f;

    [[nodiscard]] static eng::Node* createSceneNode(void* userData);
    /// Forgets that the spa has run in this process (tests start fresh with it).
    static void resetFirstRun() {
        s_firstRun = true;
        s_closeCounter = 0;
    }

    P002() = default;
    ~P002() override;
    bool init() override;

    [[nodiscard]] GameNumber getGameNumber() const override { return GameNumberSpa; }
    void initSceneJson(const std::string& path) override;
    void initPopupMenu() override {}
    void startGame() override;
    void showGameAds() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    void onEnterTransitionDidFinish() override;
    /// Lets go of every held picture: a held picture follows its tool (and so holds it) while the
    /// tool holds the picture, which would keep both alive after the phase.
    void onExit() override;

    /// The page bar's page change: what leaving a page does.
    void onScrollPageChange(eng::Node* node, int newPage, int oldPage);
    /// The closeness reward of picking up or applying a tool.
    void addCloseValue();
    /// The photo dialog with `texture` in the phone frame.
    void showPhone(eng::Texture* texture);
    void runActionTip(int) {}

    // What tests look at ---------------------------------------------------------------------
    [[nodiscard]] ZyLayerJson* getGirl() const { return m_girl; }
    [[nodiscard]] MDrawing* getHairDrawing() const { return m_hairDrawing; }
    [[nodiscard]] MDrawing* getFaceDrawing() const { return m_faceDrawing; }
    [[nodiscard]] ZyLayer* getScrollHolder() const { return m_scrollHolder; }
    [[nodiscard]] ZyScrollLayer* getScroll() const { return m_scroll; }
    [[nodiscard]] ZyLayerJson* getPage(const std::string& name) const;
    [[nodiscard]] ZyButton* getNextButton() const { return m_next; }
    [[nodiscard]] ZyLayer* getModelTouchLayer() const { return m_modelLayer; }
    [[nodiscard]] ZyLayer* getBrushTouchLayer() const { return m_brushLayer; }
    /// The phone frame's layout while its dialog is up, else null.
    [[nodiscard]] ZyLayerJson* getPhoneLayout() const;
    [[nodiscard]] int getCloseGiven() const { return m_closeGiven; }
    [[nodiscard]] int getCloseVoiceCount() const { return m_closeVoices; }
    [[nodiscard]] bool isConditionerWorkedIn() const { return m_conditionerWorkedIn; }
    [[nodiscard]] const std::string& getFlowerKey() const { return m_flowerKey; }
    [[nodiscard]] eng::Node* getHeldTool() const { return m_heldTool; }

    // Tool support (shared by the pages) ------------------------------------------------------
    [[nodiscard]] bool isCanClick() const;
    void showScrollItemShadow(eng::Node* tool, bool visible);
    void runActionMoveAndRotate(eng::Node* bottle);
    [[nodiscard]] eng::Vec2 getToolParticlePos(eng::Node* tool);
    [[nodiscard]] eng::Vec2 getToolDrawPos(eng::Node* tool, eng::Node* node = nullptr);
    void doCloseTool(eng::Node* bottle);
    void doCloseShampoo(eng::Node* bottle = nullptr);
    void doCloseConditioner(eng::Node* bottle = nullptr);
    void addShampooBubble(eng::Node* bottle);
    void addWater(const eng::Vec2& position);
    void showKelp();
    void hideKelp();
    void onShowerTouchTimer(eng::Node* tool, eng::Touch* touch);
    void onCukeClick(eng::Node* slot, ZyTouchEvent* event);
    void onFlowerClick(eng::Node* flower, ZyTouchEvent* event);

private:
    void initMenu();
    void initModel();
    void initButtons();
    void initPageFlower(ZyLayerJson* page);
    void initPageShampoo(ZyLayerJson* page);
    void initPageConditioner(ZyLayerJson* page);
    void initPageWash(ZyLayerJson* page);
    void initPageSteamer(ZyLayerJson* page);
    void initPageMask(ZyLayerJson* page);
    void initPageCuke(ZyLayerJson* page);
    void initPageClean(ZyLayerJson* page);
    void initPageEye(ZyLayerJson* page);
    void initPageCream(ZyLayerJson* page);

    // The common tool pattern.
    /// Gives `tool` its role, shadow and the pattern's callbacks.
    void prepareTool(ZySprite* tool, const std::string& role, eng::Node* shadow, bool longPress);
    void prepareHandle(ZySprite* handle, ZySprite* target);
    bool onToolTouchAble(ZySprite* tool, ZyTouchEvent* event, bool longPress);
    bool onToolWillMoveTo(ZySprite* tool, ZyTouchEvent* event);
    void onToolTouchEnded(ZySprite* tool, ZyTouchEvent* event);
    /// The pick-up: the bar paused, the held picture on, the tool's own set-up.
    void pickUp(ZySprite* tool, eng::Touch* touch, const eng::Vec2& point);
    /// What the held tool does on a move.
    void applyTool(ZySprite* tool, ZyTouchEvent* event);
    /// The release after a drag: the tool's own ending, then the flight home.
    void releaseTool(ZySprite* tool, ZyTouchEvent* event);
    void flyHome(ZySprite* tool, std::function<void()> arrived = {});
    /// A copy of `tool` in the scene layout following it (the usual held picture).
    void holdCopyOf(ZySprite* tool);
    void removeHeldPicture(eng::Node* tool);
    void removeNewBadge(eng::Node* item);
    void attachParticle(eng::Node* tool, const std::string& plist, eng::Node* at);
    void stopParticle(eng::Node* tool);
    void openBottle(ZySprite* closed);
    void takeBottle(ZySprite* bottle, eng::Touch* touch);
    void showHand(eng::Node* bottle);
    void removeHand(eng::Node* bottle);
    /// The tool key (the part of its role after the last ':').
    [[nodiscard]] static std::string toolKey(eng::Node* tool);
    /// The page layout holding `tool`.
    [[nodiscard]] ZyLayerJson* pageOf(eng::Node* tool) const;

    void beginHairStroke(eng::Touch* touch, float penSize);
    void beginFaceBrush(ZySprite* brush, eng::Touch* touch, const std::string& key);
    void endFaceBrush(ZySprite* brush, eng::Touch* touch);
    void creamSinksIn();
    void washAt(eng::Node* nozzle, const std::string& key, eng::Touch* touch);
    void knockSlicesUnder(const eng::Vec2& point);
    void dropSlice(ZySprite* slot);
    void slicesFall();
    void pullBrowHair(eng::Node* tweezers);
    void putSliceOnEye(ZySprite* slice, eng::Touch* touch);

    // Model and brush touch layers.
    bool onLayerTouchAble(ZyTouchEvent* event);
    void onLayerWillMoveTo(ZyTouchEvent* event);
    void onLayerTouchEnded(ZyTouchEvent* event);
    bool onLayer002TouchAble(ZyTouchEvent* event);
    void onLayer002WillMoveTo(ZyTouchEvent* event);
    void onLayer002TouchEnded(ZyTouchEvent* event);

    void onNextClick();
    void onPhoneNo();
    void onPhoneYes(ZySprite* yes, ZySprite* heart);

    ZyLayerJson* m_girl = nullptr;     // inside the scene layout
    MDrawing* m_hairDrawing = nullptr; // a child
    MDrawing* m_faceDrawing = nullptr; // a child
    ZyLayer* m_scrollHolder = nullptr; // inside the scene layout
    ZyScrollLayer* m_scroll = nullptr; // inside the holder
    eng::Vec2 m_scrollHolderPosition;
    ZyLayer* m_modelLayer = nullptr; // inside the scene layout
    ZyLayer* m_brushLayer = nullptr; // inside the scene layout
    ZyButton* m_next = nullptr;      // on the upper UI layer
    eng::Vec2 m_nextRest;
    ZyButton* m_camera = nullptr;           // on the upper UI layer

    bool m_conditionerWorkedIn = false;
    bool m_kelpOnHead = false;
    int m_creamStrokes = 0;
    std::string m_flowerKey;
    std::string m_maskName;
    std::string m_creamName;
    int m_closeGiven = 0;
    int m_closeVoices = 0;
    int64_t m_conditionerTouchStart = 0;

    eng::Node* m_heldTool = nullptr;  // the tool picked up (on its page)
    bool m_pickedUp = false;          // the current touch picked its tool up
    eng::Node* m_modelTool = nullptr; // the bottle taken through the model layer
    eng::Vec2 m_modelLayerPosition;

    static bool s_firstRun;
    static int s_closeCounter;
};
