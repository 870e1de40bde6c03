#pragma once

#include "engine/base/Retained.h"
#include "engine/math/Vec2.h"
#include "game/MDrawing.h"
#include "game/PBase.h"

#include <array>
#include <memory>
#include <string>

namespace eng {
class Node;
class Texture;
class Touch;
} // namespace eng
class NxModalDialog;
class ZyButton;
class ZyLayer;
class ZyLayerJson;
class ZyScrollLayer;
class ZySprite;
class ZyTouchEvent;

/// The beauty salon: Mira at her dressing-table mirror over a bar of nine pages of makeup, and a
/// colour bar that slides in from the right when a tool with colours is taken.
///
/// The pages: foundation sponge and powder; brow brush and the box of eye colours; eyeliner and
/// eye shadow; four mascara wands; five matte and five shimmer blushers; seven matte and seven
/// gloss lipsticks; the comb for her hair colour. Every page but the comb's has a cleaning bottle
/// and a cotton pad that takes its page's makeup off again. A tool is dragged up out of its page
/// (or held for a moment) and painted over her face; clicked, it stays chosen and touching her
/// face paints with it. Eye and hair colours change her at once; the other colours change what
/// their tool paints. The paint lives in one painting layer whose layers outlive the scene, so
/// the makeup is still on her next time. Leaving saves a picture of her made-up face, which the
/// skeleton heroine of the later phases wears. Main thread only.
class P003 : public PBase {
public:
    static constexpr const char* kSceneFile = "game/json/02_makeup.json";
    static constexpr int kCloseLimit = 40;
    static constexpr int kClosePerReward = 2;
    static constexpr int kHeldZOrder = 9999;
    static constexpr int kParticleZOrder = 9998;
    static constexpr float kLongPress = 0.2f;
    static constexpr float kFlyHome = 0.2f;
    /// How far right of its place the colour bar holder waits while out.
    static constexpr float kThumbAway = 200.f;
    static constexpr int kMascaraBoxes = 4;

    [[nodiscard]] static eng::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();
    /// Forgets that the makeup has run in this process (tests start fresh with it).
    static void resetFirstRun() {
        s_firstRun = true;
        s_closeCounter = 0;
    }

    P003() = default;
    ~P003() override;
    bool init() override;

    [[nodiscard]] GameNumber getGameNumber() const override { return GameNumberMakeUp; }
    void initSceneJson(const std::string& path) override;
    void initPopupMenu() override {}
    void startGame() override;
    void showGameAds() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    void resetGame() override;
    void onEnterTransitionDidFinish() override;
    /// The made-up face is saved as the scene starts to leave.
    void onExitTransitionDidStart() override;
    /// Lets go of every held picture and particle (a held copy follows its tool, which holds it).
    void onExit() override;

    void onScrollPageChange(eng::Node* node, int newPage, int oldPage);
    /// Shows colour bar `bar` (1 to 6), sliding the holder in (or out and in again for another bar).
    void moveInThumbMenu(int bar);
    /// Sends the colour bar holder out to the right.
    void hideThumbMenu();
    void addCloseValue();
    void showPhone(eng::Texture* texture);
    /// Saves the picture of her made-up face for the later phases ("MakeupFace.png").
    bool saveMakeupFace();

    // What tests look at ---------------------------------------------------------------------
    [[nodiscard]] ZyLayerJson* getGirl() const { return m_girl; }
    [[nodiscard]] MDrawing* getDrawing() const { return m_drawing; }
    [[nodiscard]] ZyLayer* getScrollHolder() const { return m_scrollHolder; }
    [[nodiscard]] ZyScrollLayer* getScroll() const { return m_scroll; }
    [[nodiscard]] ZyLayer* getThumbHolder() const { return m_thumbHolder; }
    [[nodiscard]] const eng::Vec2& getThumbHolderPosition() const { return m_thumbHolderPosition; }
    /// The colour bar of `bar` (1 to 6), or null.
    [[nodiscard]] ZyScrollLayer* getThumbBar(int bar) const;
    [[nodiscard]] int getCurrentBar() const { return m_currentBar; }
    [[nodiscard]] ZyLayerJson* getPage(const std::string& name) const;
    [[nodiscard]] ZyLayer* getModelTouchLayer() const { return m_modelLayer; }
    /// The tool the model touch layer paints with, or null.
    [[nodiscard]] eng::Node* getLayerTool() const;
    [[nodiscard]] ZyButton* getNextButton() const { return m_next; }
    [[nodiscard]] ZyButton* getResetButton() const { return m_reset; }
    [[nodiscard]] int getCloseGiven() const { return m_closeGiven; }
    [[nodiscard]] int getCloseVoiceCount() const { return m_closeVoices; }
    [[nodiscard]] const std::string& getBrowColour() const { return m_browColour; }
    [[nodiscard]] const std::string& getLinerColour() const { return m_linerColour; }
    [[nodiscard]] const std::string& getShadowColour() const { return m_shadowColour; }
    [[nodiscard]] const std::string& getMascaraColour(int box) const;
    [[nodiscard]] const std::string& getMascaraBox() const { return m_mascaraBox; }
    [[nodiscard]] eng::Node* getHeldTool() const { return m_heldTool; }

    // Tool support ---------------------------------------------------------------------------
    [[nodiscard]] bool isCanClick() const;
    void showScrollItemShadow(eng::Node* tool, bool visible);
    [[nodiscard]] eng::Vec2 getToolDrawPos(eng::Node* tool, eng::Node* node = nullptr);
    [[nodiscard]] eng::Vec2 getToolParticlePos(eng::Node* tool);

private:
    void initMenu();
    void initModel();
    void initButtons();
    void initPage01(ZyLayerJson* page);
    void initPage02(ZyLayerJson* page);
    void initPage03(ZyLayerJson* page);
    void initPage04(ZyLayerJson* page);
    void initPage05(ZyLayerJson* page);
    void initPage06(ZyLayerJson* page);
    void initPage07(ZyLayerJson* page);
    void initPage08(ZyLayerJson* page);
    void initPage09(ZyLayerJson* page);
    void initCommonCotton(ZyLayerJson* page, const std::string& category);

    // Colour bars.
    bool onScrollItemTouchAble(eng::Node* item, ZyTouchEvent* event);
    void onScrollItemClick(eng::Node* item, ZyTouchEvent* event);
    /// Gives `tool` the picture of colour `colour` and makes it the model touch layer's tool.
    void recolourTool(ZySprite* tool, const std::string& colour);

    // The tool pattern.
    void prepareTool(ZySprite* tool, const std::string& key, eng::Node* shadow);
    void prepareHandle(ZySprite* handle, ZySprite* target);
    bool onToolTouchAble(ZySprite* tool, ZyTouchEvent* event);
    bool onToolWillMoveTo(ZySprite* tool, ZyTouchEvent* event);
    void onToolTouchEnded(ZySprite* tool, ZyTouchEvent* event);
    void pickUp(ZySprite* tool, eng::Touch* touch, const eng::Vec2& point);
    /// The stroke continues under the held tool (at most every 20 ms per kind of tool).
    void paintWith(ZySprite* tool, eng::Touch* touch, const char* gate);
    void releaseTool(ZySprite* tool, eng::Touch* touch);
    void clickTool(ZySprite* tool);
    void flyHome(ZySprite* tool);
    /// The box and colour-bar effects of taking or clicking `tool`.
    void toolEffects(ZySprite* tool);
    void holdCopyOf(ZySprite* tool);
    void removeHeldPicture(eng::Node* tool);
    void removeNewBadge(eng::Node* item);
    void attachParticle(eng::Node* tool);
    /// Stops the following particle; whether there was one.
    bool stopParticle(eng::Node* tool);
    /// Shows box `closed` (a "_close" sprite) open or closed.
    static void showBox(ZySprite* closed, bool open);
    /// Sets up the stroke of `tool` on the painting layer and begins it at `touch`.
    void beginStroke(ZySprite* tool, eng::Touch* touch);
    void onEyeBoxClick(ZySprite* box);
    void onCombClick(ZySprite* comb);
    void playTouchFaceSound(ZySprite* tool);
    void endHeld();
    void setLayerTool(eng::Node* tool);
    /// The page layout holding `tool`.
    [[nodiscard]] ZyLayerJson* pageOfTool(eng::Node* tool) const;

    // The model touch layer.
    bool onLayerTouchAble(ZyTouchEvent* event);
    void onLayerWillMoveTo(ZyTouchEvent* event);
    void onLayerTouchEnded(ZyTouchEvent* event);

    void onNextClick();
    void onResetClick();
    void onPhoneNo();
    void onPhoneYes(ZySprite* yes, ZySprite* heart);

    ZyLayerJson* m_girl = nullptr;     // inside the scene layout
    MDrawing* m_drawing = nullptr;     // a child
    ZyLayer* m_scrollHolder = nullptr; // inside the scene layout
    ZyScrollLayer* m_scroll = nullptr; // inside the holder
    eng::Vec2 m_scrollHolderPosition;
    ZyLayer* m_thumbHolder = nullptr; // inside the scene layout
    eng::Vec2 m_thumbHolderPosition;
    bool m_thumbWasVisible = true;
    ZyLayer* m_modelLayer = nullptr; // inside the scene layout
    ZyButton* m_next = nullptr;      // on the upper UI layer
    eng::Vec2 m_nextRest;
    ZyButton* m_camera = nullptr;           // on the upper UI layer
    ZyButton* m_reset = nullptr;            // on the upper UI layer

    int m_currentBar = -1;
    std::string m_browColour;
    std::string m_linerColour;
    std::string m_shadowColour;
    std::array<std::string, kMascaraBoxes> m_mascaraColours;
    std::string m_mascaraBox;
    int m_closeGiven = 0;
    int m_closeVoices = 0;
    bool m_faceSaved = false;

    eng::Node* m_heldTool = nullptr; // the tool in the player's hand (from its page or the face)
    bool m_pickedUp = false;         // the current touch took it up from its page
    bool m_heldByLayer = false;      // the model touch layer holds it

    /// Expires with the phase: answers that arrive later (the reset question) check it first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    static bool s_firstRun;
    static int s_closeCounter;
};
