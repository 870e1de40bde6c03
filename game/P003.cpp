/*
 * Runs the makeup phase: a girl whose face is painted with tools, a paged tool bar and side bars
 * of colours. init loads the layout through initSceneJson, which sets up the tool pages first,
 * then the girl with her drawing and touch layer, then the buttons, and it fails if a main part is
 * absent. A tapped colour either changes eyes or hair at once or tints a tool, which then becomes
 * the active one of the touch layer. Changing the page puts the colours and the tool away. The
 * face is captured to a file when the exit transition starts, and the photo button makes a
 * separate picture of the whole scene.
 */
#include "game/P003.h"

#include "config/MessageTemplate.h"
#include "config/SoundTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZyLayerJsonPreload.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxToolbar.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "framework/widgets/ZyTrackBar.h"
#include "game/MLove.h"
#include "game/MUtils.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr const char* kCameraPicture = "button/map.png";
constexpr const char* kResetPicture = "button/reset.png";
constexpr const char* kNextPicture = "game/03_makeup/next.png";
constexpr const char* kHairParticle = "particles/makeup_004.plist";
constexpr int kHolderZOrder = 9000;
// One above kHolderZOrder, so the colour bars draw over the page bar where the two overlap.
constexpr int kThumbZOrder = 9001;
constexpr int kButtonZOrder = 1000;
constexpr int kPhoneZOrder = 1001;
// Under both bars, so the hair particles do not cover the menus.
constexpr int kHairEffectZOrder = 900;
constexpr int kResetRequest = 106;
constexpr int kInterstitialOnReturn = 2;
/// The colour bar number shown in a bar's name ("eyeScroll001"), and the bar's category.
constexpr size_t kBarSuffix = 9;

// Built at once, like the spa: its eleven layouts and their pictures take longer to preload than
// the loading scene waits under a virtual clock (see P002), and it builds in about 100 ms.
const PLoader s_makeupLoader(GameNumberMakeUp, &P003::createSceneNode);

// Turns the scroll layer's zero-based page index into the layout's one-based name: index 0 gives
// "page01" and index 8 gives "page09".
std::string pageName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "page%02d", index + 1);
    return name;
}

// Pads to the form used at the end of bar names, so bar 2 becomes "002".
std::string threeDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// Looks the text up by key and falls back to the key itself, so a missing row shows as its key and
// not as an empty dialog.
std::string message(const char* key) {
    const MessageTemplate* row = MessageTemplate::Tem(key);
    return row ? row->Text : std::string(key);
}

// The size test comes first because the subtraction is unsigned: a text shorter than the tail
// would wrap around to a huge offset.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Accepts null, which lets callers pass the result of a layout lookup without testing it.
void showNode(eng::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

/// `sprite` takes its picture's colour variant `number` (see `MUtils::newImageFilePath`).
void recolour(eng::Sprite* sprite, const std::string& number) {
    // An empty number means no colour was chosen, so the picture stays as it is.
    if (!sprite || !sprite->getTexture() || number.empty()) return;
    sprite->setTexture(MUtils::newImageFilePath(sprite->getTexture()->getPath(), number));
}

} // namespace

// Static, so the opening run through the pages happens in the first phase started and not again
// when the phase is rebuilt.
bool P003::s_firstRun = true;
// Shared by all instances: the count towards the next voice carries over from one visit to the
// next, while m_closeGiven starts again in init.
int P003::s_closeCounter = 0;

eng::Node* P003::createSceneNode(void* userData) {
    auto* phase = new P003();
    phase->setSceneUserData(userData);
    // A phase that fails to build has not been autoreleased yet, so it goes to discardFailedBuild
    // and the caller gets null.
    if (!phase->init()) {
        discardFailedBuild(phase);
        return nullptr;
    }
    phase->autorelease();
    return phase;
}

void P003::asyncLoadSceneResource() {
    ZyLayerJsonPreload::getInstance()->asyncPreload(kSceneFile, nullptr, {});
}

P003::~P003() = default;

bool P003::init() {
    if (!PBase::init()) return false;
    // These are cleared before initSceneJson, which fills m_drawing and m_next; clearing them
    // afterwards would lose the new objects.
    m_drawing = nullptr;
    m_next = nullptr;
    m_closeGiven = 0;
    m_currentBar = -1;
    initSceneJson(kSceneFile);
    // Later code uses m_girl without a null test and relies on this check. The thumb holder is not
    // required here, which is why methods that use it test it first.
    if (!getSceneJson() || !m_girl || !m_scroll || !m_drawing) {
        ENG_LOG_WARN(kTag, "%s: %s", "P003", "the makeup layout is missing or incomplete");
        return false;
    }
    // The back key leaves for the map just as the camera button does.
    if (NxToolbar* toolbar = NxToolbar::createBackKey([] {
            Common::sound.play("Common:button");
            Loading::gotoScene(GameNumberMap, nullptr);
        }))
        addChild(toolbar);
    return true;
}

// Builds the phase from the layout. The order matters: the pages are set up before the girl, and
// initModel needs m_girl. If the base class could not load the layout, everything stays unset and
// init reports the failure.
void P003::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
    ZyLayerJson* scene = getSceneJson();
    if (!scene) return;
    const eng::Rect& visible = getVisibleRect();

    m_scrollHolder = scene->getSubLayer("scroll_layer");
    if (m_scrollHolder) {
        // The resting place is recorded before the bar is lowered. With a visible bottom at y 0
        // the bar rests at 0 and waits at -300 until startGame slides it up.
        m_scrollHolder->setPositionY(visible.getMinY());
        m_scrollHolderPosition = m_scrollHolder->getPosition();
        m_scrollHolder->saveCurrentPosition();
        m_scrollHolder->setPositionY(m_scrollHolderPosition.y - 300.f);
        m_scrollHolder->setLocalZOrder(kHolderZOrder);
        // The initPage methods run inside this call, before m_girl and m_drawing are assigned
        // below, so they cannot count on either.
        initMenu();
    }

    m_thumbHolder = scene->getSubLayer("scroll_thumb_layer");
    if (m_thumbHolder) {
        m_thumbHolderPosition = m_thumbHolder->getPosition();
        m_thumbHolder->saveCurrentPosition();
        // Parked kThumbAway to the side and disabled; moveInThumbMenu brings it back to
        // m_thumbHolderPosition, which therefore has to be read before this move.
        m_thumbHolder->setPosition(m_thumbHolderPosition + eng::Vec2(kThumbAway, 0.f));
        m_thumbHolder->setEnabled(false, false);
        m_thumbHolder->setLocalZOrder(kThumbZOrder);
        // Every colour bar starts hidden, and moveInThumbMenu shows the one whose number is asked
        // for. The "slide_bar" is left alone here and there, so it moves with whichever bar is
        // open.
        for (eng::Node* child : m_thumbHolder->getChildren())
            if (child->getName() != "slide_bar") child->setVisible(false);
    }

    m_girl = scene->getSubLayerJson("girl");
    if (m_girl) {
        m_girl->setPositionY(visible.getMinY());
        m_girl->saveCurrentPosition();
        m_girl->saveCurrentScale();
        initModel();
    }
    initButtons();
    initLoveUI();
}

// Leaves m_scroll null when the layout has no usable "scroll", and init then rejects the phase.
void P003::initMenu() {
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
    using Init = void (P003::*)(ZyLayerJson*);
    // Setup methods are matched by page name and not by position. onScrollPageChange does go by
    // position, so the layout must keep "page01" at index 0, "page02" at index 1 and so on.
    static const std::pair<const char*, Init> kPages[] = {
        {"page01", &P003::initPage01}, {"page02", &P003::initPage02}, {"page03", &P003::initPage03},
        {"page04", &P003::initPage04}, {"page05", &P003::initPage05}, {"page06", &P003::initPage06},
        {"page07", &P003::initPage07}, {"page08", &P003::initPage08}, {"page09", &P003::initPage09},
    };
    for (ZyScrollItem* item : m_scroll->getItems()) {
        auto* page = dynamic_cast<ZyLayerJson*>(item->getContentNode());
        // Items whose content is not a layout layer are passed over, as there is no page to set
        // up.
        if (!page) continue;
        if (page->getSubNode("bottomBar")) page->removeSubNode("bottomBar", true);
        for (const auto& [name, initPage] : kPages)
            if (page->getName() == name) (this->*initPage)(page);
    }
}

// Linear search by name. The result is null when the bar or the page is absent, and callers must
// test it.
ZyLayerJson* P003::getPage(const std::string& name) const {
    if (!m_scroll) return nullptr;
    for (ZyScrollItem* item : m_scroll->getItems())
        if (auto* page = dynamic_cast<ZyLayerJson*>(item->getContentNode()); page && page->getName() == name)
            return page;
    return nullptr;
}

// Finds a colour bar by the end of its name whatever its category: 1 matches "eyeScroll001". A
// child with that name that is not a scroll layer also gives null.
ZyScrollLayer* P003::getThumbBar(int bar) const {
    if (!m_thumbHolder) return nullptr;
    for (eng::Node* child : m_thumbHolder->getChildren())
        if (endsWith(child->getName(), "Scroll" + threeDigits(bar))) return dynamic_cast<ZyScrollLayer*>(child);
    return nullptr;
}

void P003::initModel() {
    // Her pieces stack in the layout's order, so each paint layer takes its sprite's place: the
    // foundation under her eyes and brows, the shadow under her lashes, the mascara over them.
    int order = 0;
    for (eng::Node* child : m_girl->getChildren()) child->setLocalZOrder(order++);
    // Without a drawing the method stops here, m_drawing stays null and init discards the phase.
    m_drawing = MDrawing::create(m_girl, SceneType::Makeup);
    if (!m_drawing) return;
    addChild(m_drawing);
    // The "face" sprite is hidden during play; it marks the paintable area below and is shown only
    // for the capture in saveMakeupFace.
    showNode(m_girl->getSubNode("face"), false);

    // The look keeps colours from earlier choices, so a girl whose hair was dyed comes back dyed.
    // With no look, both colours are empty and her own eyes and hair show.
    const MModelInfo* look = MUtils::getModelInfo();
    // Shows exactly one of the two pictures: an empty colour keeps the plain one, while a colour
    // hides it and tints the other.
    auto showLook = [this](const char* plain, const char* coloured, const std::string& colour) {
        eng::Node* own = m_girl->getSubNode(plain);
        auto* painted = dynamic_cast<eng::Sprite*>(m_girl->getSubNode(coloured));
        showNode(own, colour.empty());
        showNode(painted, !colour.empty());
        recolour(painted, colour);
    };
    showLook("eye", "eye_01", look ? look->eye : std::string());
    showLook("modelHair", "hair", look ? look->hair : std::string());

    ZyLayerJson* scene = getSceneJson();
    // Used when the layout has no "face" to take the area from.
    eng::Rect area(60.f, 310.f, 630.f, 600.f);
    if (eng::Node* face = m_girl->getSubNode("face")) {
        area = face->getBoundingBox();
        // The bounding box is in the coordinates of the face's parent, but the touch layer becomes
        // a child of the scene, so the corner is converted between the two.
        area.origin = MUtils::getPositionFromTo(area.origin, scene, face->getParent());
    }
    m_modelLayer = ZyLayer::create();
    // Together with the zero anchor this makes the layer's position its lower left corner, the
    // same point that area.origin describes.
    m_modelLayer->setIgnoreAnchorPointForPosition(false);
    m_modelLayer->setAnchorPoint({0.f, 0.f});
    m_modelLayer->setContentSize(area.size);
    m_modelLayer->setPosition(area.origin);
    m_modelLayer->saveCurrentProperties();
    m_modelLayer->setUserObject(nullptr);
    m_modelLayer->setClickAble(true);
    m_modelLayer->setMoveAble(true);
    m_modelLayer->setOnTouchAble([this](eng::Node*, ZyTouchEvent* e) { return onLayerTouchAble(e); });
    m_modelLayer->setOnWillMoveTo([this](eng::Node*, ZyTouchEvent* e) {
        onLayerWillMoveTo(e);
        return true; // the transparent layer may move with the finger
    });
    m_modelLayer->setOnTouchEnded([this](eng::Node*, ZyTouchEvent* e) { onLayerTouchEnded(e); });
    // A cancelled touch ends like a lifted finger, so a held tool is not left in the middle of a
    // stroke.
    m_modelLayer->setOnTouchCancelled([this](eng::Node*, ZyTouchEvent* e) { onLayerTouchEnded(e); });
    scene->addChild(m_modelLayer, 0);
}

void P003::initButtons() {
    ZyLayerJson* scene = getSceneJson();
    ZyLayer* ui = getUpperUILayer();
    const eng::Rect& visible = getVisibleRect();
    if (scene->getSubSprite("next")) {
        m_next = ZyButton::create(kNextPicture);
        if (m_next) {
            m_next->setClickAniType(2);
            m_next->setNormalAniType(2);
            m_next->noClickMoveEffect();
            // Waits 60 beyond the right edge; onScrollPageChange slides it to 60 inside that edge.
            m_nextRest = {visible.getMaxX() + 60.f, visible.getMaxY() - 60.f};
            m_next->setPosition(m_nextRest);
            m_next->setVisible(false);
            m_next->setOnClick([this](eng::Node*, ZyTouchEvent*) { onNextClick(); });
            ui->addChild(m_next, kButtonZOrder);
        }
        // The layout sprite only tells that a button is wanted. It is removed even if the button
        // could not be made.
        scene->removeSubNode("next", true);
    }
    // Swaps a layout sprite for a real button in the upper UI layer. It returns null when the
    // sprite is absent or the button cannot be made. The references it captures are used only
    // during initButtons, while the click handler is moved into the button and outlives this call.
    auto button = [&](const char* name, const char* picture, std::function<void()> click) -> ZyButton* {
        ZySprite* sprite = scene->getSubSprite(name);
        if (!sprite) return nullptr;
        ZyButton* made = ZyButton::create(picture);
        if (made) {
            // The position is read before the sprite is removed below. Subtracting the visible
            // bottom shifts the height: a sprite at y 900 with the bottom at 100 gives a button at
            // y 800.
            made->setPosition(sprite->getPosition() - eng::Vec2(0.f, visible.getMinY()));
            made->setClickAniType(2);
            made->noClickMoveEffect();
            made->setOnClick([click = std::move(click)](eng::Node*, ZyTouchEvent*) { click(); });
            ui->addChild(made, kButtonZOrder);
        }
        scene->removeSubNode(name, true);
        return made;
    };
    m_camera = button("camera", kCameraPicture, [] {
        Common::sound.play("Common:button");
        Loading::gotoScene(GameNumberMap, nullptr);
    });
    m_reset = button("reset", kResetPicture, [this] { onResetClick(); });
}

void P003::onResetClick() {
    Common::sound.play("Common:button");
    // The answer comes on a later frame; the phase may be gone by then.
    std::weak_ptr<bool> alive = m_alive;
    ZyUtils::showMessageYesNo(message("msg:reset"), kResetRequest, [this, alive](int, const std::string& answer) {
        // The expiry test must come first, since `this` may not be touched once the phase is gone.
        // Any answer that does not begin with a capital Y, an empty one included, leaves the
        // makeup alone.
        if (alive.expired() || answer.empty() || answer[0] != 'Y') return;
        Common::sound.play("Common:revert");
        resetGame();
    });
}

// Entering, starting and leaving ---------------------------------------------------------------

void P003::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // The music starts only if its row exists in the sound table.
    if (SoundTemplate::Tem("BGM:makeUp")) Common::sound.playBackgroundMusic("BGM:makeUp");
    Common::sound.play("MakeUp:001");
}

void P003::startGame() {
    PBase::startGame();
    if (!m_scrollHolder) return;
    ZyLayer* holder = m_scrollHolder;
    if (s_firstRun && m_scroll) {
        // The bar slides in and runs through every page back to the first.
        s_firstRun = false;
        // Placed at the last page while the holder is still lowered, so the jump is not seen. The
        // holder slides up in 0.3 seconds, the pages wait as long and then run back in 1 second,
        // and touches are accepted after about 1.3 seconds.
        m_scroll->setPosition(m_scroll->getLastPagePosition());
        holder->setEnabled(false, false);
        holder->runAction(eng::MoveTo::create(0.3f, m_scrollHolderPosition));
        m_scroll->runAction(eng::Sequence::create(
            eng::Delay::create(0.3f), eng::MoveTo::create(1.f, m_scroll->getFirstPagePosition()),
            eng::Call::create([holder] { holder->setEnabled(true, false); })));
    } else {
        // Later visits get the slide alone. The holder is disabled until it has arrived, so no
        // tool can be picked while the bar moves.
        holder->runAction(
            eng::Sequence::create(eng::Call::create([holder] { holder->setEnabled(false, false); }),
                                  eng::MoveTo::create(0.3f, m_scrollHolderPosition),
                                  eng::Call::create([holder] { holder->setEnabled(true, false); })));
    }
    Common::sound.play("Common:choose_004");
}

void P003::showGameAds() {
    // The base class is asked for ads only when there is a strip to put them in.
    if (getAdStrip()) PBase::showGameAds();
}

void P003::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    showNode(m_scrollHolder, false);
    if (m_thumbHolder) {
        // The page bar is simply shown again afterwards, but the colour bars go back to the state
        // remembered here.
        m_thumbWasVisible = m_thumbHolder->isVisible();
        m_thumbHolder->setVisible(false);
    }
}

void P003::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    showNode(m_scrollHolder, true);
    showNode(m_thumbHolder, m_thumbWasVisible);
}

void P003::onExitTransitionDidStart() {
    // The capture runs before the base class starts its own exit work, while the girl and her
    // paint are still in place.
    saveMakeupFace();
    PBase::onExitTransitionDidStart();
}

// Captures the painted face without body and hair into the makeup face file, then restores what
// was shown. It returns false if there is no face sprite or the picture could not be captured or
// written. Once m_faceSaved is set, a call returns true without a new capture.
bool P003::saveMakeupFace() {
    if (m_faceSaved) return true;
    ZySprite* face = m_girl ? m_girl->getSubSprite("face") : nullptr;
    if (!face) return false;
    m_faceSaved = true;
    eng::TextureCache::getInstance().removeUnusedTextures(); // room for the capture
    endHeld(); // a stroke in the middle is part of the face
    eng::Node* model = m_girl->getSubNode("model");
    eng::Node* ownHair = m_girl->getSubNode("modelHair");
    eng::Node* hair = m_girl->getSubNode("hair");
    // Only one of the two hair pictures is normally shown, so both states are recorded; showing
    // both again afterwards would lay one over the other.
    const bool ownHairShown = ownHair && ownHair->isVisible();
    const bool hairShown = hair && hair->isVisible();
    showNode(model, false);
    showNode(ownHair, false);
    showNode(hair, false);
    face->setVisible(true);
    eng::Rect box = face->getBoundingBox();
    // The capture is taken of m_girl, so the corner of the box has to be given in her coordinates.
    box.origin = MUtils::getPositionFromTo(box.origin, m_girl, face->getParent());
    const eng::Texture* picture = ZyUtils::captureScreen(m_girl, box, false);
    const std::string path = MUtils::getMakeupFacePath();
    // Writes the capture made just above, so no other capture may come between the two calls.
    const bool saved = picture && ZyUtils::saveLastScreenShot(path, false, true);
    if (!saved) ENG_LOG_WARN(kTag, "%s: %s %s", "saveMakeupFace", "the made-up face could not be saved to", path.c_str());
    // The skeleton heroine reads the new file, not a picture of an older face.
    eng::TextureCache::getInstance().removeTextureForKey(path);
    face->setVisible(false);
    showNode(ownHair, ownHairShown);
    showNode(hair, hairShown);
    showNode(model, true);
    return saved;
}

// Ends a held stroke first, then walks every page to stop particles and remove held pictures, and
// only then lets the base class leave.
void P003::onExit() {
    endHeld();
    if (m_scroll) {
        for (ZyScrollItem* item : m_scroll->getItems()) {
            auto* page = dynamic_cast<ZyLayerJson*>(item->getContentNode());
            if (!page) continue;
            for (int i = 0; i < page->getSubNodeCount(); ++i) {
                eng::Node* tool = page->getSubNodeByIndex(i);
                if (!tool) continue;
                stopParticle(tool);
                if (tool->getUserObject()) removeHeldPicture(tool);
            }
        }
    }
    if (m_modelLayer) m_modelLayer->setUserObject(nullptr);
    PBase::onExit();
}

// Page changes -------------------------------------------------------------------------------

void P003::onScrollPageChange(eng::Node*, int newPage, int oldPage) {
    hideThumbMenu();
    setLayerTool(nullptr);
    if (newPage == oldPage) return;
    // Null if the old page is not a layout layer; the helper below then does nothing.
    ZyLayerJson* old = getPage(pageName(oldPage));
    auto close = [old](const char* name) {
        if (old) showBox(old->getSubSprite(name), false);
    };
    switch (oldPage) {
    case 0:
        close("powderBox_close");
        break;
    case 1:
        close("eyeBox_close");
        close("eyeBrowBox_close");
        break;
    case 2:
        close("eyeShadowBox_close");
        break;
    case 7:
        // The next button slides in on the step from index 7 to index 8, that is from "page08" to
        // "page09". Leaving index 8 in either direction hides it, and the visibility test keeps a
        // shown button from sliding in twice.
        if (newPage == 8 && m_next && !m_next->isVisible()) {
            m_next->setVisible(true);
            // Stops an unfinished slide before the button is put back at its start; otherwise both
            // moves would act on it.
            m_next->stopAllActions();
            m_next->setPosition(m_nextRest);
            m_next->setNormalAniType(2);
            m_next->runAction(eng::MoveTo::create(0.2f, {getVisibleRect().getMaxX() - 60.f, m_nextRest.y}));
        }
        break;
    case 8:
        showNode(m_next, false);
        break;
    default:
        break;
    }
}

// Colour bars --------------------------------------------------------------------------------

void P003::moveInThumbMenu(int bar) {
    if (!m_thumbHolder) return;
    ZyLayer* holder = m_thumbHolder;
    float delay = 0.f;
    const bool changed = bar != m_currentBar;
    if (holder->getPosition() != m_thumbHolderPosition) {
        holder->stopAllActions();
        holder->setEnabled(false, false);
        Common::sound.play("Common:choose_003");
        const eng::Vec2 in = m_thumbHolderPosition;
        auto* enable = eng::Call::create([holder] { holder->setEnabled(true, false); });
        if (changed) {
            // For another bar the holder goes fully out in 0.2 seconds and comes in during the
            // next 0.2. With a delay of 0.4 the bars are exchanged at 0.4 * 0.5 = 0.2 seconds,
            // just when the holder is away.
            holder->runAction(eng::Sequence::create(eng::MoveTo::create(0.2f, in + eng::Vec2(kThumbAway, 0.f)),
                                                    eng::MoveTo::create(0.2f, in), enable));
            delay = 0.4f;
        } else {
            holder->runAction(eng::Sequence::create(eng::MoveTo::create(0.2f, in), enable));
            delay = 0.2f;
        }
    }
    m_currentBar = bar;
    const std::string suffix = threeDigits(bar);
    ZyScrollLayer* shown = nullptr;
    for (eng::Node* child : holder->getChildren()) {
        if (child->getName() == "slide_bar") continue;
        const bool on = endsWith(child->getName(), suffix);
        child->stopAllActions();
        MUtils::runActionVisible(child, on, changed ? delay * 0.5f : 0.f);
        if (on) shown = dynamic_cast<ZyScrollLayer*>(child);
    }
    if (!shown) return;

    const std::string name = shown->getName();
    const std::string firstRunKey = getGameName() + name;
    // The preview runs once for each bar, under a key of game name and bar name. A bar whose ends
    // are no more than 10 apart has nothing to scroll, but it is still marked as shown.
    if (MUtils::isScrollThumbFirstRun(firstRunKey)) {
        const eng::Vec2 first = shown->getFirstPagePosition();
        const eng::Vec2 last = shown->getLastPagePosition();
        if (first.distance(last) > 10.f) {
            shown->setFirstPageLoaded(true);
            shown->setPosition(last);
            // The bar is locked while it runs from its last page back to the first, so a finger
            // cannot fight the movement.
            shown->runAction(eng::Sequence::create(
                eng::Call::create([shown] { shown->setEnabled(false, false); }), eng::Delay::create(0.5f),
                eng::MoveTo::create(1.f, first), eng::Call::create([shown] { shown->setEnabled(true, false); })));
        }
        MUtils::setScrollThumbFirstRun(firstRunKey, false);
    }
    // The user string marks a bar whose colours already have handlers, so opening it again does
    // not attach them twice.
    if (shown->getUserString().empty()) {
        // Cuts "Scroll" and three digits: "eyeScroll001" has 12 characters, 12 - 9 = 3, which
        // leaves "eye" and the role "makeup:eye". A hair bar gets "dressup:hair".
        // onScrollItemClick reads the category back from this role.
        const std::string category = name.size() > kBarSuffix ? name.substr(0, name.size() - kBarSuffix) : name;
        const std::string role = (category == "hair" ? "dressup:" : "makeup:") + category;
        for (ZyScrollItem* item : shown->getItems()) {
            ZyBase* base = item->getContentBase();
            eng::Node* node = item->getContentNode();
            if (!base || !node) continue;
            base->setUserString(role);
            base->saveCurrentProperties();
            base->noClickMoveEffect();
            node->setTag(bar);
            base->setOnTouchAble([this](eng::Node* n, ZyTouchEvent* e) { return onScrollItemTouchAble(n, e); });
            base->setOnClick([this](eng::Node* n, ZyTouchEvent* e) { onScrollItemClick(n, e); });
        }
        shown->setUserString("inited");
    }
    if (bar == 2 || bar == 5) {
        // Their few colours fit: the bar stands still and its colours take taps at once.
        shown->pauseScroll();
        shown->setEnabled(true, false);
    }
}

// Slides the holder out and disables it at once, so colours refuse taps while it moves. The sound
// is skipped when it is already away, which keeps plain page changes quiet. m_currentBar is kept,
// so reopening the same bar takes the short slide.
void P003::hideThumbMenu() {
    if (!m_thumbHolder) return;
    const eng::Vec2 away = m_thumbHolderPosition + eng::Vec2(kThumbAway, 0.f);
    if (m_thumbHolder->getPosition() != away) Common::sound.play("Common:choose_005");
    m_thumbHolder->stopAllActions();
    m_thumbHolder->setEnabled(false, false);
    m_thumbHolder->runAction(eng::MoveTo::create(0.2f, away));
}

bool P003::onScrollItemTouchAble(eng::Node* item, ZyTouchEvent* event) {
    auto* bar = dynamic_cast<ZyScrollLayer*>(item->getParent());
    // Both the bar and its holder must be enabled; either one is off during a slide or a preview.
    if (!bar || !bar->isEnabled() || !m_thumbHolder || !m_thumbHolder->isEnabled()) return false;
    // The scroll rectangle is compared in the coordinates of the bar's parent. The test rejects
    // colours that are scrolled outside the visible window but could still receive the touch.
    const eng::Vec2 inParent = bar->getParent()->convertToNodeSpace(event->touch->getLocation());
    if (!bar->getScrollRect().containsPoint(inParent)) return false;
    // Asked last, so a touch rejected above does not reach the click limiter.
    return ZyUtils::canClick("ScrollItem", 200);
}

// Applies the tapped colour, whose number is the item's name. Eyes and hair change on the girl at
// once and are kept in the look, which initModel reads on the next visit. The other categories
// store the colour and tint the matching tool, and the paint follows when that tool is used.
void P003::onScrollItemClick(eng::Node* item, ZyTouchEvent*) {
    removeNewBadge(item);
    ZyBase* base = ZyBase::convertToZyBase(item);
    if (!base) return;
    const std::string category = MUtils::getLastKey(base->getUserString());
    const std::string colour = item->getName();
    MModelInfo* look = MUtils::getModelInfo();
    if (category == "eye") {
        auto* eye = dynamic_cast<eng::Sprite*>(m_girl->getSubNode("eye_01"));
        showNode(eye, true);
        showNode(m_girl->getSubNode("eye"), false);
        recolour(eye, colour);
        if (look) look->eye = colour;
        addCloseValue();
        Common::sound.play("MakeUp:003");
    } else if (category == "hair") {
        if (look) look->hair = colour;
        auto* hair = dynamic_cast<eng::Sprite*>(m_girl->getSubNode("hair"));
        showNode(hair, true);
        eng::Node* ownHair = m_girl->getSubNode("modelHair");
        showNode(ownHair, false);
        recolour(hair, colour);
        if (ownHair) {
            ZyLayerJson* scene = getSceneJson();
            MUtils::runActionParticle(scene, kHairParticle, MUtils::getNodePosition(ownHair, scene), kHairEffectZOrder);
        }
        Common::sound.play("Common:choose_002_1");
        addCloseValue();
    } else if (category == "eyeBrow" || category == "eyeLiner" || category == "eyeShadow" || category == "mascara") {
        ZyLayerJson* page = nullptr;
        ZySprite* tool = nullptr;
        if (category == "eyeBrow") {
            m_browColour = colour;
            page = getPage("page02");
            tool = page ? page->getSubSprite("eyeBrowBrush") : nullptr;
        } else if (category == "eyeLiner") {
            m_linerColour = colour;
            page = getPage("page03");
            tool = page ? page->getSubSprite("brush") : nullptr;
        } else if (category == "eyeShadow") {
            m_shadowColour = colour;
            page = getPage("page03");
            tool = page ? page->getSubSprite("eyeShadowBrush") : nullptr;
        } else {
            // Mascara keeps a colour for each box. With no box chosen yet the first is taken; "02"
            // becomes 2, is stored at index 1 and tints "brush_02". A box outside 1 to
            // kMascaraBoxes stores nothing.
            if (m_mascaraBox.empty()) m_mascaraBox = "01";
            const int box = std::atoi(m_mascaraBox.c_str());
            if (box >= 1 && box <= kMascaraBoxes) m_mascaraColours[size_t(box - 1)] = colour;
            page = getPage("page04");
            tool = page ? page->getSubSprite("brush_" + m_mascaraBox) : nullptr;
        }
        if (tool) recolourTool(tool, colour);
        Common::sound.play("MakeUp:003");
    }
}

// Gives a tool its new colour and returns it to its saved place, ready for use, wherever the last
// stroke left it.
void P003::recolourTool(ZySprite* tool, const std::string& colour) {
    // Tool pictures are numbered by the last two characters: "012" gives "12", while a shorter
    // name is used whole.
    const std::string twoDigits = colour.size() > 2 ? colour.substr(colour.size() - 2) : colour;
    recolour(tool, twoDigits);
    removeHeldPicture(tool);
    // Running actions are stopped before the position and rotation are restored, or they would go
    // on moving the tool away from them.
    tool->stopAllActions();
    tool->setEnabled(true, false);
    tool->setVisible(true);
    showScrollItemShadow(tool, true);
    tool->setPosition(tool->getSavedPosition());
    tool->setRotation(tool->getSavedRotation());
    MUtils::runActionJump(tool, 1);
    setLayerTool(tool);
}

const std::string& P003::getMascaraColour(int box) const {
    // Static because the method returns a reference, which must stay valid after the call. Box
    // numbers start at 1, and one out of range gives this empty string.
    static const std::string kNone;
    return box >= 1 && box <= kMascaraBoxes ? m_mascaraColours[size_t(box - 1)] : kNone;
}

// Reset and the closeness reward ---------------------------------------------------------------

void P003::resetGame() {
    // A stroke still in progress is finished before the paint is cleared, so it cannot leave marks
    // on the clean face.
    endHeld();
    if (m_drawing) m_drawing->resetMakeup();
    if (MModelInfo* look = MUtils::getModelInfo()) look->hair.clear();
    showNode(m_girl->getSubNode("modelHair"), true);
    showNode(m_girl->getSubNode("hair"), false);
    if (m_scrollHolder) {
        m_scrollHolder->stopAllActions();
        m_scrollHolder->setPosition(m_scrollHolderPosition);
        // Stopping the actions also drops the step of startGame that would have enabled the
        // holder, so it is enabled here directly.
        m_scrollHolder->setEnabled(true, false);
    }
    if (m_scroll) {
        m_scroll->stopAllActions();
        m_scroll->showPage(0, false, false);
    }
    hideThumbMenu();
}

// Rewards eye and hair choices. Points are given until m_closeGiven reaches kCloseLimit in this
// phase, but the voice counter runs on after that.
void P003::addCloseValue() {
    if (m_closeGiven < kCloseLimit) {
        m_closeGiven += kClosePerReward;
        if (MLove* love = getLoveUI())
            love->closeTo(kClosePerReward, {getVisibleRect().getMidX(), getVisibleRect().getMinY() + 100.f});
    }
    // Every fourth call gets here: the counter goes 1, 2, 3, then 4 resets it to 0. The voice is
    // counted even if it is already playing and is not started again.
    if (++s_closeCounter > 3) {
        s_closeCounter = 0;
        ++m_closeVoices;
        if (!Common::sound.isPlaying("MakeUp:006")) Common::sound.play("MakeUp:006");
    }
}

// The photo ----------------------------------------------------------------------------------

void P003::onNextClick() {
    if (!m_next) return;
    // Disabled and hidden at once, so a second tap cannot take another photo while the phone is
    // open; onPhoneNo brings it back.
    m_next->setEnabled(false, false);
    m_next->setVisible(false);
    ZyUtils::hideAds();
    refreshAdBanner(0.f);
    showNode(m_scrollHolder, false);
    if (m_thumbHolder) {
        m_thumbWasVisible = m_thumbHolder->isVisible();
        m_thumbHolder->setVisible(false);
    }
    Common::sound.play("Common:camera");
    // The menus are hidden just for this capture and shown again before the phone appears, the
    // colour bars in the state they had before.
    eng::Texture* photo = ZyUtils::captureScreen(getSceneJson(), false);
    showNode(m_scrollHolder, true);
    showNode(m_thumbHolder, m_thumbWasVisible);
    showPhone(photo);
}

void P003::showPhone(eng::Texture* texture) {
    // If the frame cannot be shown, the refusal path runs instead, which gives the next button
    // back and lets play go on.
    if (!showPhoneFrame(texture, kPhoneZOrder, [this] { onPhoneNo(); },
                        [this](ZySprite* yes, ZySprite* heart) { onPhoneYes(yes, heart); }))
        onPhoneNo();
}

void P003::onPhoneYes(ZySprite* yes, ZySprite* heart) {
    showPhoneFrameHeart(yes, heart);
    const std::string name = MUtils::addLocalPhoto();
    // Writes the picture taken in onNextClick. It has to happen before leaving, because
    // saveMakeupFace makes a new capture when the exit transition starts.
    if (!ZyUtils::saveLastScreenShot(MUtils::getLocalPhotoPath(name), false, true))
        ENG_LOG_WARN(kTag, "%s: %s", "showPhone", "the photo could not be kept");
    // Waits one second so the heart can be seen before the map is loaded.
    runAction(eng::Sequence::create(eng::Delay::create(1.f),
                                    eng::Call::create([] { Loading::gotoScene(GameNumberMap, nullptr); })));
    Common::showChartBoost(kInterstitialOnReturn);
}

void P003::onPhoneNo() {
    Common::sound.play("Map:010");
    Common::sound.play("Common:close");
    // There is no dialog when the frame failed to open, and the rest of the method must run in
    // that case too.
    if (NxModalDialog* dialog = getPhoneDialog()) dialog->close(-1);
    if (m_next) {
        m_next->setEnabled(true, false);
        m_next->setVisible(true);
    }
    showGameAds();
    Common::showChartBoost(kInterstitialOnReturn);
}
