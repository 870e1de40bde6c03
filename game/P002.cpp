/*
 * Runs the spa scene, in which she is treated page by page from a scrolling tool bar and then
 * photographed. init builds the layout, the page bar, two drawing layers on the same figure and
 * two touch layers; startGame slides the bar in. A page change goes through onScrollPageChange,
 * which puts tools back, adjusts hair, mask and slices, and lets only one drawing layer work. The
 * touch layers' user objects and m_heldTool carry the tool in use, so they must be cleared
 * whenever its page leaves. The next button leads to the photo, which is kept in the MUtils album
 * or dismissed.
 */
#include "game/P002.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxToolbar.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "framework/widgets/ZyTrackBar.h"
#include "game/MDrawing.h"
#include "game/MLove.h"
#include "game/MUtils.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"

#include <cstdio>

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr const char* kNextPicture = "game/02_spa/next.png";
constexpr const char* kCameraPicture = "button/map.png";
constexpr int kHolderZOrder = 9999;
constexpr int kButtonZOrder = 1000;
constexpr int kPhoneZOrder = 1001;
/// Above the heroine and below the page bar, so the touch layers see the face before her pictures
/// do and the tools before either.
constexpr int kTouchLayerZOrder = 5000;
constexpr int kInterstitialOnReturn = 2;

// No background preload: the spa's twelve layouts and 80 pictures take longer to preload than the
// loading scene waits under a virtual clock, and the pictures that arrive after it has given up
// land in the next phases' caches. Built at once the spa takes about 100 ms from a cold cache.
const PLoader s_spaLoader(GameNumberSpa, &P002::createSceneNode);

// The page bar counts from 0 while the layout names start at "page02" for that first page: index 0
// gives "page02", index 5 gives "page07" and index 8 gives "page10".
std::string pageName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "page%02d", index + 2);
    return name;
}

} // namespace

bool P002::s_firstRun = true;
int P002::s_closeCounter = 0;

eng::Node* P002::createSceneNode(void* userData) {
    auto* phase = new P002();
    phase->setSceneUserData(userData);
    if (!phase->init()) {
        // A failed build is handed to discardFailedBuild before autorelease has been called, so
        // the object is not also left to the pool.
        discardFailedBuild(phase);
        return nullptr;
    }
    phase->autorelease();
    return phase;
}

P002::~P002() = default;

bool P002::init() {
    if (!PBase::init()) return false;
    // These are cleared before initSceneJson because that call fills them again; clearing them
    // later would lose the new drawings and button.
    m_hairDrawing = m_faceDrawing = nullptr;
    m_next = nullptr;
    m_flowerKey.clear();
    m_closeGiven = 0;
    initSceneJson(kSceneFile);
    // The figure and the page bar are required, since later methods such as onScrollPageChange use
    // m_girl without a check. The next and camera buttons may be missing.
    if (!getSceneJson() || !m_girl || !m_scroll) {
        ENG_LOG_WARN(kTag, "%s: %s", "P002", "the spa layout is missing or incomplete");
        return false;
    }
    if (NxToolbar* toolbar = NxToolbar::createBackKey([] {
            Common::sound.play("Common:button");
            Loading::gotoScene(GameNumberMap, nullptr);
        }))
        addChild(toolbar);
    return true;
}

void P002::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
    ZyLayerJson* scene = getSceneJson();
    if (!scene) return;
    const eng::Rect& visible = getVisibleRect();

    m_scrollHolder = scene->getSubLayer("scroll_layer");
    if (m_scrollHolder) {
        m_scrollHolder->setPositionY(visible.getMinY());
        // The resting position is remembered before the bar is pushed 400 units down; startGame
        // moves it back up to exactly this point.
        m_scrollHolderPosition = m_scrollHolder->getPosition();
        m_scrollHolder->saveCurrentPosition();
        m_scrollHolder->setPositionY(m_scrollHolderPosition.y - 400.f);
        m_scrollHolder->setLocalZOrder(kHolderZOrder);
        initMenu();
    }

    m_girl = scene->getSubLayerJson("girl");
    if (m_girl) {
        // The figure is shifted by the visible origin first and saved after that, so the saved
        // properties already hold the corrected place.
        m_girl->setPosition(m_girl->getPosition() + getVisibleOrigin());
        m_girl->saveCurrentProperties();
        initModel();
    }
    initButtons();
    initLoveUI();

    // The brush touch layer over the face.
    m_brushLayer = ZyLayer::create();
    m_brushLayer->setContentSize({630.f, 600.f});
    m_brushLayer->setPosition({60.f, 310.f});
    m_brushLayer->saveCurrentProperties();
    // No tool is on the brush layer at the start; onScrollPageChange sets this back to null when
    // the page changes.
    m_brushLayer->setUserObject(nullptr);
    m_brushLayer->setClickAble(true);
    m_brushLayer->setMoveAble(true);
    m_brushLayer->setTouchSwallowsTouches(true);
    m_brushLayer->setOnTouchAble([this](eng::Node*, ZyTouchEvent* e) { return onLayer002TouchAble(e); });
    m_brushLayer->setOnWillMoveTo([this](eng::Node*, ZyTouchEvent* e) {
        onLayer002WillMoveTo(e);
        return false;
    });
    m_brushLayer->setOnTouchEnded([this](eng::Node*, ZyTouchEvent* e) { onLayer002TouchEnded(e); });
    scene->addChild(m_brushLayer, kTouchLayerZOrder);
}

// Needs m_scrollHolder to be set. If the bar is not found, m_scroll stays null and init gives up
// on the scene.
void P002::initMenu() {
    m_scroll = dynamic_cast<ZyScrollLayer*>(m_scrollHolder->getChildByName("scroll"));
    if (!m_scroll) {
        ENG_LOG_WARN(kTag, "%s: %s", "initMenu", "no page bar \"scroll\" in \"scroll_layer\"");
        return;
    }
    m_scroll->setIsPageScrollAni(true);
    if (ZyTrackBar* dots = ZyTrackBar::create("dotGray.png", "dotWhite.png", 0.6f, 10.f)) {
        dots->setPosition({getVisibleSize().width * 0.5f, 10.f});
        m_scrollHolder->addChild(dots, 100);
        m_scroll->setPageChangedTrackbar(dots);
    }
    m_scroll->setOnPageChange(
        [this](eng::Node* node, int newPage, int oldPage) { onScrollPageChange(node, newPage, oldPage); });
    for (ZyScrollItem* item : m_scroll->getItems()) {
        auto* page = dynamic_cast<ZyLayerJson*>(item->getContentNode());
        // An item whose content is not a layout is left as it is.
        if (!page) continue;
        if (page->getSubNode("bottomBar")) page->removeSubNode("bottomBar", true);
        // Setup goes by page name, so it does not depend on where a page stands in the bar.
        // onScrollPageChange works with page numbers instead, so reordering the pages means
        // changing its switch as well.
        const std::string& name = page->getName();
        if (name == "page02")
            initPageShampoo(page);
        else if (name == "page03")
            initPageConditioner(page);
        else if (name == "page04")
            initPageWash(page);
        else if (name == "page05")
            initPageSteamer(page);
        else if (name == "page06")
            initPageMask(page);
        else if (name == "page07")
            initPageCuke(page);
        else if (name == "page08")
            initPageClean(page);
        else if (name == "page09")
            initPageEye(page);
        else if (name == "page10")
            initPageCream(page);
        else if (name == "page01")
            initPageFlower(page);
    }
}

// Returns null when there is no page bar or no page of that name, so callers have to check the
// result.
ZyLayerJson* P002::getPage(const std::string& name) const {
    if (!m_scroll) return nullptr;
    for (ZyScrollItem* item : m_scroll->getItems())
        if (auto* page = dynamic_cast<ZyLayerJson*>(item->getContentNode()); page && page->getName() == name)
            return page;
    return nullptr;
}

// Expects m_girl to be set. Both drawings work on the same figure, so one of them starts disabled
// and onScrollPageChange swaps them later.
void P002::initModel() {
    ZyLayerJson* scene = getSceneJson();
    m_hairDrawing = MDrawing::create(m_girl, SceneType::Hair);
    if (m_hairDrawing) addChild(m_hairDrawing);
    m_faceDrawing = MDrawing::create(m_girl, SceneType::Spa);
    if (m_faceDrawing) {
        addChild(m_faceDrawing);
        m_faceDrawing->setEnabled(false, false); // the hair pages come first
    }
    // She starts on the hair pages with hair01 showing; the other hair states, the slices and the
    // closed eyes stay hidden until a page or a tool brings them out.
    if (eng::Node* n = m_girl->getSubNode("hair01")) n->setVisible(true);
    for (const char* name : {"hair02", "hair03", "cuke01", "cuke02", "eyeClose"})
        if (eng::Node* n = m_girl->getSubNode(name)) n->setVisible(false);
    for (const char* name : {"cuke01", "cuke02"}) {
        ZySprite* slot = m_girl->getSubSprite(name);
        if (!slot) continue;
        slot->noClickMoveEffect();
        slot->setClickAble(true);
        slot->setOnClick([this](eng::Node* node, ZyTouchEvent* e) { onCukeClick(node, e); });
    }

    // The model touch layer: a bottle clicked open is taken again by touching her.
    const eng::Rect& visible = getVisibleRect();
    m_modelLayer = ZyLayer::create();
    m_modelLayer->setContentSize(visible.size);
    m_modelLayer->setPosition(visible.origin);
    m_modelLayerPosition = visible.origin;
    // This user object holds the opened tool; null means that none is open. onScrollPageChange
    // reads it to send the tool home.
    m_modelLayer->setUserObject(nullptr);
    m_modelLayer->setClickAble(true);
    m_modelLayer->setMoveAble(true);
    m_modelLayer->setOnTouchAble([this](eng::Node*, ZyTouchEvent* e) { return onLayerTouchAble(e); });
    m_modelLayer->setOnWillMoveTo([this](eng::Node*, ZyTouchEvent* e) {
        onLayerWillMoveTo(e);
        return true; // the transparent layer may move with the finger
    });
    m_modelLayer->setOnTouchEnded([this](eng::Node*, ZyTouchEvent* e) { onLayerTouchEnded(e); });
    scene->addChild(m_modelLayer, kTouchLayerZOrder);
}

void P002::initButtons() {
    ZyLayerJson* scene = getSceneJson();
    ZyLayer* ui = getUpperUILayer();
    const eng::Rect& visible = getVisibleRect();
    if (ZySprite* sprite = scene->getSubSprite("next")) {
        m_next = ZyButton::create(kNextPicture);
        if (m_next) {
            // The layout sprite only marks the place: its position and scale are copied to a real
            // button in the upper UI layer and the sprite is then removed. The visible bottom is
            // taken off for that layer, so a sprite at height 200 with the bottom at 50 gives 150.
            m_next->setPosition(sprite->getPosition() - eng::Vec2(0.f, visible.getMinY()));
            m_next->setScale(sprite->getScale());
            m_next->setClickAniType(2);
            m_next->setNormalAniType(2);
            m_next->noClickMoveEffect();
            // The rest position lies 60 units beyond the right edge. onScrollPageChange slides the
            // button from there to 60 units inside it: with the edge at 750, from 810 to 690.
            m_nextRest = {visible.getMaxX() + 60.f, m_next->getPositionY()};
            m_next->setVisible(false);
            m_next->setOnClick([this](eng::Node*, ZyTouchEvent*) { onNextClick(); });
            ui->addChild(m_next, kButtonZOrder);
        }
        scene->removeSubNode("next", true);
    }
    if (ZySprite* sprite = scene->getSubSprite("camera")) {
        m_camera = ZyButton::create(kCameraPicture);
        if (m_camera) {
            m_camera->setPosition(sprite->getPosition() - eng::Vec2(0.f, visible.getMinY()));
            m_camera->setClickAniType(2);
            m_camera->noClickMoveEffect();
            m_camera->setOnClick([](eng::Node*, ZyTouchEvent*) {
                Common::sound.play("Common:button");
                Loading::gotoScene(GameNumberMap, nullptr);
            });
            ui->addChild(m_camera, kButtonZOrder);
        }
        // Removed last, because the position is read from this sprite above.
        scene->removeSubNode("camera", true);
    }
}

// Entering and starting ----------------------------------------------------------------------

void P002::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    Common::sound.playBackgroundMusic("BGM:spa");
    Common::sound.play("Spa:spa_012");
}

void P002::startGame() {
    PBase::startGame();
    if (!m_scrollHolder) return;
    ZyLayer* holder = m_scrollHolder;
    // The flag is static, so the run through the pages is shown once per process and not on each
    // visit. It is cleared only if there is a page bar to show.
    if (s_firstRun && m_scroll) {
        // The bar slides in and runs through every page back to the first.
        s_firstRun = false;
        m_scroll->setPosition(m_scroll->getLastPagePosition());
        holder->setEnabled(false, false);
        holder->runAction(eng::MoveTo::create(0.3f, m_scrollHolderPosition));
        // The pages wait 0.3 s for the bar to arrive and then scroll for 1 s, so the bar takes
        // touches again after 1.3 s. The enabling sits at the end of the longer action so that a
        // touch cannot disturb the scroll.
        m_scroll->runAction(eng::Sequence::create(
            eng::Delay::create(0.3f), eng::MoveTo::create(1.f, m_scroll->getFirstPagePosition()),
            eng::Call::create([holder] { holder->setEnabled(true, false); })));
    } else {
        // On later visits the bar only slides in and is locked for those 0.3 s.
        holder->runAction(
            eng::Sequence::create(eng::Call::create([holder] { holder->setEnabled(false, false); }),
                                  eng::MoveTo::create(0.3f, m_scrollHolderPosition),
                                  eng::Call::create([holder] { holder->setEnabled(true, false); })));
    }
    Common::sound.play("Common:choose_004");
}

void P002::showGameAds() {
    // Without an ad strip the request is dropped here, so onPhoneNo can call this without
    // checking.
    if (getAdStrip()) PBase::showGameAds();
}

void P002::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    // The tool bar must not appear in the picture; onSnapshotAfter brings it back.
    if (m_scrollHolder) m_scrollHolder->setVisible(false);
}

void P002::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    if (m_scrollHolder) m_scrollHolder->setVisible(true);
}

// Page changes -------------------------------------------------------------------------------

void P002::onScrollPageChange(eng::Node*, int newPage, int oldPage) {
    // A change to the same page must not reach the clean-up below, which would take the tool out
    // of her hand.
    if (newPage == oldPage) return;
    m_brushLayer->setUserObject(nullptr);
    if (eng::Node* eyes = m_girl->getSubNode("eyeClose")) eyes->setVisible(false);

    // A tool in use goes home at once; an opened bottle closes.
    if (auto* tool = dynamic_cast<ZySprite*>(m_modelLayer->getUserObject())) {
        const eng::Retained<ZySprite> held(tool); // the user object may be its last hold
        m_modelLayer->setUserObject(nullptr);
        tool->stopAllActions();
        tool->setVisible(true);
        tool->setPosition(tool->getSavedPosition());
        showScrollItemShadow(tool, true);
        removeHand(tool);
        if (ZyLayerJson* old = getPage(pageName(oldPage))) {
            std::string key = tool->getName();
            ENG_LOG_DEBUG(kTag, "%s: %s", "onScrollPageChange", key.c_str());
            // The closed and the opened picture differ in one word of their names: "bottle_close1"
            // would lead to "bottle_open1". The opened one is put back and hidden, as the closed
            // one is visible on the page again.
            const size_t at = key.find("close");
            if (at != std::string::npos) key.replace(at, 5, "open");
            if (ZySprite* opened = old->getSubSprite(key)) {
                opened->stopAllActions();
                opened->setPosition(opened->getSavedPosition());
                opened->setRotation(opened->getSavedRotation());
                opened->setVisible(false);
                opened->setEnabled(false, false);
            }
        }
    }
    // A tool still held goes home too (its page is leaving).
    if (auto* held = dynamic_cast<ZySprite*>(m_heldTool)) {
        stopParticle(held);
        removeHeldPicture(held);
        removeHand(held);
        held->stopAllActions();
        held->setPosition(held->getSavedPosition());
        held->setRotation(held->getSavedRotation());
        held->setVisible(true);
        showScrollItemShadow(held, true);
        // A stroke still being drawn is ended here, before the switch and the last lines change
        // which drawing is enabled.
        if (m_hairDrawing && m_hairDrawing->isDrawing()) m_hairDrawing->doCanvasTouchEnded(nullptr);
        if (m_faceDrawing && m_faceDrawing->isDrawing()) m_faceDrawing->doCanvasTouchEnded(nullptr);
        m_heldTool = nullptr;
        m_pickedUp = false;
        // Taken together with clearing m_heldTool: with no tool in use, the bar may scroll again.
        if (m_scroll) m_scroll->resumeScroll();
    }
    m_conditionerWorkedIn = false;

    eng::Node* hair01 = m_girl->getSubNode("hair01");
    eng::Node* hair02 = m_girl->getSubNode("hair02");
    eng::Node* hair03 = m_girl->getSubNode("hair03");
    auto show = [](eng::Node* n, bool on) {
        if (n) n->setVisible(on);
    };
    // The cases use the page left behind and, where it matters, the direction. Page 0 is "page02",
    // so 1 to 2 is the step from the conditioner to the washing page and 2 to 1 undoes it.
    switch (oldPage) {
    case 0:
        if (hair01) hair01->removeAllChildren();
        if (m_hairDrawing) m_hairDrawing->setEnabled(true, false);
        break;
    case 1:
        if (m_hairDrawing) {
            m_hairDrawing->clearRender(RenderType::ConditionerWater);
            m_hairDrawing->setEnabled(false, false);
        }
        // Going on to the washing page swaps hair01 for hair03 and hides the kelp; the case for
        // page 2 reverses this when she goes back.
        if (newPage == 2) {
            hideKelp();
            show(hair01, false);
            show(hair02, false);
            show(hair03, true);
            if (m_faceDrawing) m_faceDrawing->setEnabled(true, false);
        }
        break;
    case 2:
        if (eng::Node* rect = m_girl->getSubNode("faceRect")) rect->removeAllChildren();
        if (newPage == 1) {
            showKelp();
            show(hair01, true);
            show(hair02, false);
            show(hair03, false);
            if (m_hairDrawing) m_hairDrawing->setEnabled(true, false);
            if (m_faceDrawing) m_faceDrawing->setEnabled(false, false);
        }
        break;
    case 4:
        // Going back from the mask page takes the mask off. Going forward to page 5 keeps it,
        // since the slices are laid while it is on, and it is cleared on the step from 6 to 7.
        if (newPage == 3 && m_faceDrawing) m_faceDrawing->clearRender(RenderType::FaceMask);
        break;
    case 5:
        if (newPage == 4) slicesFall();
        // Going back from the slices to the mask drops them; going forward to page 6 leaves them
        // on until the step to page 7.
        break;
    case 6:
        if (newPage == 7) {
            if (m_faceDrawing) m_faceDrawing->clearRender(RenderType::FaceMask);
            slicesFall();
        }
        break;
    case 7:
        // The visibility check keeps a button that is already in place from jumping out and
        // sliding in again.
        if (newPage == 8 && m_next && !m_next->isVisible()) {
            m_next->setVisible(true);
            m_next->stopAllActions();
            m_next->setPosition(m_nextRest);
            m_next->setNormalAniType(2);
            m_next->runAction(eng::MoveTo::create(0.2f, {getVisibleRect().getMaxX() - 60.f, m_nextRest.y}));
        }
        break;
    case 8:
        if (m_next) m_next->setVisible(false);
        break;
    default:
        break;
    }
    // One painting layer at a time: the hair on the hair pages, the face after them.
    if (m_hairDrawing) m_hairDrawing->setEnabled(newPage <= 1, false);
    if (m_faceDrawing) m_faceDrawing->setEnabled(newPage >= 2, false);
}

void P002::slicesFall() {
    // A hidden slot has no slice on it, so it is skipped and nothing falls from it.
    for (const char* name : {"cuke01", "cuke02"})
        if (ZySprite* slot = m_girl->getSubSprite(name); slot && slot->isVisible()) dropSlice(slot);
}

void P002::dropSlice(ZySprite* slot) {
    // The slot vanishes at once and a copy in the scene layout does the falling, so the slot can
    // be used again without waiting. The copy is made visible explicitly because the slot is
    // already hidden when it is cloned.
    slot->setVisible(false);
    if (ZyBase* copy = slot->cloneToNode(getSceneJson(), kEffectZOrder, false, false)) {
        eng::Node* node = copy->nodeInstance();
        node->setVisible(true);
        MUtils::runActionFalling(node);
    }
    // The slice it came from goes back on its plate.
    if (ZyLayerJson* page = getPage("page07")) {
        // The slot's user string names the slice on "page07" that was laid there. It has to be
        // read before the last line clears it.
        if (ZySprite* slice = page->getSubSprite(slot->getUserString())) {
            slice->setVisible(true);
            slice->stopAllActions();
            // The slice grows back to its saved scale within 0.2 s, and its user data is cleared.
            slice->runAction(eng::ScaleTo::create(0.2f, slice->getSavedScaleX(), slice->getSavedScaleY()));
            slice->setUserData(nullptr);
        }
    }
    slot->setUserString("");
}

// The closeness reward -----------------------------------------------------------------------

void P002::addCloseValue() {
    // The limit is tested before the addition, so the reward that reaches it is still given in
    // full. m_closeGiven starts at 0 in init, which makes the limit count per visit.
    if (m_closeGiven < kCloseLimit) {
        m_closeGiven += kClosePerReward;
        if (MLove* love = getLoveUI())
            love->closeTo(kClosePerReward, {getVisibleRect().getMidX(), getVisibleRect().getMinY() + 100.f});
    }
    // The counter reaches 4 on the fourth call and starts over, so the voice is due on each fourth
    // reward. It is static and init leaves it alone, so the count carries over from one visit to
    // the next.
    if (++s_closeCounter > 3) {
        s_closeCounter = 0;
        // Counted even when the voice is still playing and is not started again.
        ++m_closeVoices;
        if (!Common::sound.isPlaying("Spa:spa_013")) Common::sound.play("Spa:spa_013");
    }
}

// The photo ----------------------------------------------------------------------------------

void P002::onNextClick() {
    if (!m_next) return;
    // Disabled and hidden first, so that a second press cannot take another photo; onPhoneNo turns
    // the button on again.
    m_next->setEnabled(false, false);
    m_next->setVisible(false);
    ZyUtils::hideAds();
    refreshAdBanner(0.f);
    Common::sound.play("Common:camera");
    // The bar is hidden just for the capture and shown again right after it, before the phone
    // appears.
    if (m_scrollHolder) m_scrollHolder->setVisible(false);
    eng::Texture* photo = ZyUtils::captureScreen(getSceneJson(), false);
    if (m_scrollHolder) m_scrollHolder->setVisible(true);
    showPhone(photo);
}

ZyLayerJson* P002::getPhoneLayout() const {
    NxModalDialog* dialog = getPhoneDialog();
    return dialog ? dynamic_cast<ZyLayerJson*>(dialog->getContentNode()) : nullptr;
}

void P002::showPhone(eng::Texture* texture) {
    // If the phone frame cannot be shown, this counts as a "no": otherwise the next button would
    // stay hidden and she could not be photographed again.
    if (!showPhoneFrame(texture, kPhoneZOrder, [this] { onPhoneNo(); },
                        [this](ZySprite* yes, ZySprite* heart) { onPhoneYes(yes, heart); }))
        onPhoneNo();
}

void P002::onPhoneYes(ZySprite* yes, ZySprite* heart) {
    showPhoneFrameHeart(yes, heart);
    // The name comes first because the file path is built from it. In a full album this call also
    // drops the oldest photo and its file.
    const std::string name = MUtils::addLocalPhoto();
    if (!ZyUtils::saveLastScreenShot(MUtils::getLocalPhotoPath(name), false, true))
        ENG_LOG_WARN(kTag, "%s: %s", "showPhone", "the photo could not be kept");
    // The heart gets 1 s on the screen before the map opens.
    runAction(eng::Sequence::create(eng::Delay::create(1.f),
                                    eng::Call::create([] { Loading::gotoScene(GameNumberMap, nullptr); })));
    Common::showChartBoost(kInterstitialOnReturn);
}

void P002::onPhoneNo() {
    Common::sound.play("Map:010");
    Common::sound.play("Common:close");
    // The check is needed because showPhone also comes here when no dialog could be opened.
    if (NxModalDialog* dialog = getPhoneDialog()) dialog->close(-1);
    if (m_next) {
        m_next->setEnabled(true, false);
        m_next->setVisible(true);
    }
    // Brings back the ads that onNextClick hid for the photo.
    showGameAds();
    Common::showChartBoost(kInterstitialOnReturn);
}
