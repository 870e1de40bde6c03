/*
 * Gives a game phase its common surroundings: two UI layers, the corner menu, the ad strip,
 * captions, analytics, and the snapshot, info and phone-photo dialogs. init() makes the layers
 * before the menu and the strip, because the menu hangs on the upper layer and the strip pushes
 * either layer aside. When the entry transition has finished, analytics, ads, music and
 * startGame() follow in that order. A repeating check then compares the real ad state with
 * m_adStripShown and moves the strip and one layer together. A snapshot hides this UI for the
 * capture and restores it at once, but the strip comes back only when the snapshot is closed.
 */
#include "game/PBase.h"

#include "config/BuildSettings.h"
#include "config/CommonTemplate.h"
#include "config/ConfigLanguageSetting.h"
#include "config/MessageTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonDataCache.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxPlayerSurvey.h"
#include "framework/widgets/NxPopupMenu.h"
#include "framework/widgets/NxSnapshotLayerJson.h"
#include "framework/widgets/NxToolbar.h"
#include "game/MCaptions.h"
#include "game/MLove.h"
#include "game/MUtils.h"
#include "shell/AppShell.h"
#include "shell/Loading.h"

#include <algorithm>
#include <set>

namespace {

constexpr const char* kTag = "ZyUtils";
// On the store with this name initPopupMenu() leaves out the rate button.
constexpr const char* kNoAdsStore = "Huawei_InTouch";
// The interstitial asked for when a snapshot is closed: a "return to the game" chance.
constexpr int kInterstitialOnReturn = 2;
// The maker's pages (the info dialog's "like us"): one for language 1, one for the others.
constexpr const char* kMakerPageLanguage1 = "https://sweetdays.example/zh/";
constexpr const char* kMakerPage = "https://sweetdays.example/";
constexpr int kActionEmail = 2;

// The store prefix goes before the name, so the same name can have a different row for each store.
// A missing row is logged and gives an empty string, which the callers pass on as it is.
std::string configured(const char* name) {
    const CommonTemplate* row = CommonTemplate::Tem(std::string(build::kStorePrefix) + name);
    if (!row) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "PBase", "the common table has no", name);
        return {};
    }
    return row->Value;
}

// A missing key is logged and returned as the text, so a dialog would show "msg:reset" and not an
// empty box.
std::string message(const char* key) {
    const MessageTemplate* row = MessageTemplate::Tem(key);
    if (!row) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "PBase", "the message table has no", key);
        return key;
    }
    return row->Text;
}

// The phases whose first snapshot of the run still skips its interstitial.
std::set<int>& firstSnapshotDone() {
    // A phase number goes in when its first snapshot closes, so being in the set means the
    // exemption is used up. The set is static and so outlives the phases: entering the same phase
    // again does not renew it.
    static std::set<int> s_done;
    return s_done;
}

// Tells only which phases have the exemption at all; isFirstSnapshotPending() also asks whether it
// has been used.
bool skipsFirstSnapshotInterstitial(GameNumber number) {
    return number == GameNumberMovieHouse || number == GameNumberCoffee || number == GameNumberOuting;
}

} // namespace

// A value below zero means no survey is waiting. Being static, the value survives a change of
// phase, and the next phase to finish its entry transition shows the survey.
int PBase::s_pendingSurvey = -1;

PBase::PBase() = default;

PBase::~PBase() = default;

// The virtual calls in here reach the derived phase, because init() runs after construction. P009,
// for example, overrides initPopupMenu() with an empty body and so keeps no corner menu; later
// code must go on checking m_popupMenu for null.
bool PBase::init() {
    if (!ZyLayer::init()) return false;
    eng::Stage& stage = eng::Stage::getInstance();
    m_winSize = stage.getWinSize();
    m_visibleSize = stage.getVisibleSize();
    m_visibleOrigin = stage.getVisibleOrigin();
    m_visibleRect =
        eng::Rect(m_visibleOrigin.x, m_visibleOrigin.y, m_visibleSize.width, m_visibleSize.height);

    m_upperUILayer = ZyLayer::create();
    // This is the resting place from which every push by the ad strip is measured. It has to be
    // read before initAdsBanner(), which may already move the layer.
    m_upperSavedPosition = m_upperUILayer->getPosition();
    m_upperUILayer->saveCurrentPosition();
    addChild(m_upperUILayer, kUiLayerZOrder);
    m_lowerUILayer = ZyLayer::create();
    m_lowerSavedPosition = m_lowerUILayer->getPosition();
    m_lowerUILayer->saveCurrentPosition();
    addChild(m_lowerUILayer, kUiLayerZOrder);

    // The welcome phase gets a back-key toolbar in place of the menu and the ad strip. Its
    // m_adStrip is therefore not created here, and showGameAds() and refreshAdBanner() return
    // early without one.
    if (getGameNumber() == GameNumberWelcome) {
        m_backKeyToolbar =
            NxToolbar::createBackKey([]() { ZyUtils::callaction_void(kActionQuitRequest, ""); });
        if (m_backKeyToolbar) addChild(m_backKeyToolbar);
    } else {
        initPopupMenu();
        initAdsBanner();
    }
    MCaptions::install();
    m_captions = MCaptions::create();
    addChild(m_captions, kCaptionZOrder);

    // The number of seconds a visit must last before sendAnalytics() reports it. The story and the
    // map use a different threshold from the other phases.
    m_analyticsStep = (getGameNumber() == GameNumberStory || getGameNumber() == GameNumberMap)
                          ? kAnalyticsStepShort
                          : kAnalyticsStep;
    return true;
}

// For a phase whose building failed halfway; by then init() may have started the ad check on it.
// cleanup() must come first, since release() can destroy the object, and the caller must not use
// the pointer afterwards.
void PBase::discardFailedBuild(PBase* phase) {
    if (!phase) return;
    phase->cleanup();
    phase->release();
}

void PBase::initSceneJson(const std::string& path) {
    // The first layout stays: a second call does nothing, even with another path. After a failed
    // read the pointer is still null, so a later call tries again.
    if (m_sceneJson) return;
    m_sceneJson = ZyLayerJson::create(path);
    if (!m_sceneJson) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "PBase::initSceneJson", "cannot read the scene layout",
                      path.c_str());
        return;
    }
    // The anchor counts only when it is not ignored. With it in the middle, the layout's centre
    // lands on the window's centre whatever the layout's size.
    m_sceneJson->setIgnoreAnchorPointForPosition(false);
    m_sceneJson->setAnchorPoint({0.5f, 0.5f});
    m_sceneJson->setPosition(m_winSize.width * 0.5f, m_winSize.height * 0.5f);
    addChild(m_sceneJson, kSceneJsonZOrder);
}

std::string PBase::getGameName() const {
    return Common::getGameName(getGameNumber());
}

void PBase::initLoveUI() {
    if (m_love) return;
    m_loveLayout = ZyLayerJson::create(kLoveLayoutFile);
    if (!m_loveLayout) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "PBase::initLoveUI", "cannot read", kLoveLayoutFile);
        return;
    }
    m_loveLayout->setPosition(0.f, -m_visibleRect.getMinY());
    m_upperUILayer->addChild(m_loveLayout, kLoveUiZOrder);
    m_love = MLove::create(m_loveLayout);
    // Above the scene and its UI, so hearts fly over everything they cross.
    if (m_love) addChild(m_love, kLoveUiZOrder);
}

// The corner menu ----------------------------------------------------------------------------

void PBase::initPopupMenu() {
    if (m_popupMenu) return;
    m_popupMenu =
        NxPopupMenu::create([this](eng::Node* node, ZyTouchEvent* event) { onPopupMenuClick(node, event); });
    if (!m_popupMenu) return;
    m_popupMenu->setAutoCloseMenu(true);
    const float top = m_visibleRect.getMaxY();
    // Gives a button the common press behaviour. It accepts null, so the results of the add calls
    // can be passed in unchecked.
    auto plain = [](ZyButton* button) {
        if (!button) return;
        button->setClickAniType(ZyButton::ClickAniType::PressAndHold);
        button->noClickMoveEffect();
    };
    // Placed 60 in from the left and 60 down from the top of the visible area: with an origin x of
    // 0 and a top of 640 the button is at (60, 580).
    if (ZyButton* main = m_popupMenu->setMainButton("button/menu.png", m_visibleOrigin.x + 60.f, top - 60.f,
                                                    kTagMenuMain, 1.f, "", "", 100, 0))
        plain(main);
    plain(m_popupMenu->addHorizontalButton("button/home.png", kTagMenuHome));
    plain(m_popupMenu->addVerticalButton("button/music_on.png", kTagMenuMusic));
    const GameNumber number = getGameNumber();
    // Only these two phases offer a reset; its click ends in resetGame() after a question.
    if (number == GameNumberMakeUp || number == GameNumberDressUp)
        plain(m_popupMenu->addVerticalButton("button/reset.png", kTagMenuReset));
    plain(m_popupMenu->addVerticalButton("button/camera.png", kTagMenuCamera));
    if (ZyUtils::getPlatformStoreName() != kNoAdsStore)
        plain(m_popupMenu->addVerticalButton("button/rate.png", kTagMenuRate));
    if (ZyUtils::isMoreGameEnabled())
        plain(m_popupMenu->addFixedVerticalButton("button/moregame.png", kTagMenuMoreGames));
    m_popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    m_popupMenu->saveCurrentPosition();
    // As a child of the upper layer, the menu moves down with it when an ad shows at the top.
    m_upperUILayer->addChild(m_popupMenu, kUiLayerZOrder);
}

// Works by the tag each button was given in initPopupMenu(). The music tag has no case, so a click
// on that button does nothing in this method.
void PBase::onPopupMenuClick(eng::Node* node, ZyTouchEvent*) {
    if (!node) return;
    switch (node->getTag()) {
    case kTagMenuMain:
        Common::sound.play("Common:choose_003");
        break;
    case kTagMenuHome:
        Common::sound.play("Common:button");
        // Only an answer beginning with 'Y' leaves the phase, and the test for empty guards the
        // read of the first character. The handler captures nothing, so it does not depend on this
        // phase still existing when the answer comes.
        ZyUtils::showMessageYesNo(message("msg:gohome"), kTagMenuHome, [](int, const std::string& answer) {
            if (answer.empty() || answer[0] != 'Y') return;
            MUtils::clearAllData();
            Loading::gotoScene(GameNumberWelcome, nullptr);
        });
        break;
    case kTagMenuReset: {
        Common::sound.play("Common:button");
        // The answer comes on a later frame; the phase may be gone by then.
        std::weak_ptr<bool> alive = m_alive;
        ZyUtils::showMessageYesNo(message("msg:reset"), kTagMenuReset,
                                  [this, alive](int, const std::string& answer) {
                                      // The order of the tests matters: alive is asked first, so
                                      // resetGame() is not reached through a dead pointer. The
                                      // captured weak pointer does not keep the phase alive.
                                      if (alive.expired() || answer.empty() || answer[0] != 'Y') return;
                                      resetGame();
                                  });
        break;
    }
    case kTagMenuCamera:
        // The gate keeps a quick second tap from starting another capture. Its key differs from
        // the album button's "photos", so the two are gated apart.
        if (ZyUtils::canClick("camera", 2000)) showSnapshot();
        break;
    case kTagMenuRate:
        showInfoDialog();
        break;
    case kTagMenuMoreGames:
        ZyUtils::showMoreGameDialog(configured("THIS_APP_ID"), "");
        break;
    // initPopupMenu() gives no button this tag, so the case serves a button added elsewhere.
    case kTagGoSpa:
        Common::sound.play("Common:button");
        Loading::gotoScene(GameNumberSpa, nullptr);
        break;
    default:
        break;
    }
}

// The ad strip -------------------------------------------------------------------------------

void PBase::initAdsBanner() {
    if (m_adStrip) return;
    float height = Common::getAdsSize().height;
    // One device type needs a strip 20 higher: an ad height of 100 becomes 120.
    if (ZyUtils::getDeviceType() == "iPhone5") height += 20.f;
    m_adStrip = eng::ColorLayer::create(eng::RgbaColor(110, 110, 110, 125), m_winSize.width, height);
    m_adStrip->setIgnoreAnchorPointForPosition(false);
    // The anchor is the upper left corner, so the strip's y is its top edge. Both position methods
    // count on this.
    m_adStrip->setAnchorPoint({0.f, 1.f});
    m_adStrip->setPosition(adStripHiddenPosition(true));
    m_adStrip->setVisible(false);
    addChild(m_adStrip, kAdStripZOrder);
    m_adStripShown = false;
    // With a duration of zero, an ad that is already showing gets its strip in place at once,
    // without a slide.
    refreshAdBanner(0.f);
    // Each round waits first and then checks. The slide is given the same length as the wait, so
    // one slide has about run out when the next check comes.
    auto check = eng::RepeatForever::create(
        eng::Sequence::create(eng::Delay::create(kAdCheckSeconds),
                              eng::Call::create([this]() { refreshAdBanner(kAdCheckSeconds); })));
    check->setTag(kTagAdCheck);
    runAction(check);
}

// Leaves a gap of 5 beyond the edge. With a visible area from 0 to 640 and a height of 100, the
// top position is 745, so the strip's lower edge is at 645; the bottom position is -5, with the
// whole strip below the screen.
eng::Vec2 PBase::adStripHiddenPosition(bool atTop) const {
    const float height = m_adStrip ? m_adStrip->getContentSize().height : 0.f;
    return atTop ? eng::Vec2(0.f, m_visibleRect.getMaxY() + height + 5.f)
                 : eng::Vec2(0.f, m_visibleRect.getMinY() - 5.f);
}

// With the same numbers the top position is 640, covering 540 to 640, and the bottom position is
// 100, covering 0 to 100.
eng::Vec2 PBase::adStripShownPosition(bool atTop) const {
    const float height = m_adStrip ? m_adStrip->getContentSize().height : 0.f;
    return atTop ? eng::Vec2(0.f, m_visibleRect.getMaxY()) : eng::Vec2(0.f, m_visibleRect.getMinY() + height);
}

void PBase::showGameAds() {
    if (m_adStrip) Common::showAds();
}

// Acts only when the real ad state and m_adStripShown differ, so it can be called as often as
// needed without restarting a slide.
void PBase::refreshAdBanner(float duration) {
    if (!m_adStrip) return;
    const bool visible = ZyUtils::isAdsReallyVisible();
    if (visible && !m_adStripShown) {
        // The side is read only when an ad appears, with -1 meaning the top. It is kept until the
        // ad goes, so that hiding undoes the move on the same side.
        m_adStripAtTop = ZyUtils::getAdsLastY() == -1;
        moveAdStripAndLayer(true, duration);
    } else if (!visible && m_adStripShown) {
        moveAdStripAndLayer(false, duration);
    }
}

// Needs an existing strip; refreshAdBanner() checks that before calling. Only the layer on the
// strip's side moves, the other stays at rest.
void PBase::moveAdStripAndLayer(bool show, float duration) {
    const bool atTop = m_adStripAtTop;
    const float height = m_adStrip->getContentSize().height;
    m_adStripShown = show;
    auto move = [duration](eng::Node* node, const eng::Vec2& to) {
        // An older slide has to stop first, or two actions would pull the node to different
        // places.
        node->stopActionByTag(kTagAdMove);
        if (duration <= 0.f) {
            node->setPosition(to);
            return;
        }
        eng::Action* action = eng::MoveTo::create(duration, to);
        action->setTag(kTagAdMove);
        node->runAction(action);
    };
    if (show) {
        m_adStrip->setVisible(true);
        // A hiding slide may still be running, and it would overwrite the start position set next.
        m_adStrip->stopActionByTag(kTagAdMove);
        // The strip starts just off the screen on its side, then slides in.
        m_adStrip->setPosition(adStripHiddenPosition(atTop));
        move(m_adStrip, adStripShownPosition(atTop));
        // The target is counted from the saved position, not the current one, so repeated ads do
        // not add up. A strip of 100 pushes the upper layer down by 110, or the lower layer up by
        // 110.
        if (atTop)
            move(m_upperUILayer, m_upperSavedPosition - eng::Vec2(0.f, height + 10.f));
        else
            move(m_lowerUILayer, m_lowerSavedPosition + eng::Vec2(0.f, height + 10.f));
    } else {
        // The strip is parked off the screen but not made invisible here; only the snapshot code
        // and initAdsBanner() hide it.
        move(m_adStrip, adStripHiddenPosition(atTop));
        move(atTop ? m_upperUILayer : m_lowerUILayer, atTop ? m_upperSavedPosition : m_lowerSavedPosition);
    }
}

// Entering and leaving -----------------------------------------------------------------------

void PBase::onEnterTransitionDidFinish() {
    ZyLayer::onEnterTransitionDidFinish();
    startAnalytics();
    showGameAds();
    playGameBgMusic();
    startGame();
    scheduleOnce([this](float) { cleanUpUnusedResources(); }, kCleanUpDelay, "PBase::cleanUp");
    if (s_pendingSurvey >= 0) {
        const int type = s_pendingSurvey;
        // Cleared before the dialog is shown, so that a later phase does not ask for the same
        // survey again.
        s_pendingSurvey = -1;
        NxPlayerSurvey::showDialog(type, nullptr, nullptr, kSnapshotZOrder);
    }
}

void PBase::onExitTransitionDidStart() {
    sendAnalytics();
    ZyLayer::onExitTransitionDidStart();
}

// onExitTransitionDidStart() may have reported already; m_analyticsSent makes this second call
// harmless to the count.
void PBase::onExit() {
    // A phase taken off the stage without an exit transition still reports its visit.
    sendAnalytics();
    ZyUtils::hideAds();
    ZyLayer::onExit();
}

void PBase::cleanUpUnusedResources() {
    // Skeleton data goes before the textures: a texture that only such data still held can then be
    // dropped in the same pass.
    ZySkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    eng::TextureCache::getInstance().removeUnusedTextures();
    eng::BitmapFont::purgeCache();
}

// Replaces the first four characters of the game name by "rec": "abcdStory" gives "recStory". The
// length test matters because substr(4) throws on a shorter name; such a name gives just "rec".
std::string PBase::getAnalyticsEvent() const {
    const std::string name = getGameName();
    return "rec" + (name.size() > 4 ? name.substr(4) : std::string());
}

// Reports "0" at the start of a visit, and sendAnalytics() may follow with the threshold. Each
// call starts a new visit with its time at zero, and scheduleUpdate() is what makes update()
// count.
void PBase::startAnalytics() {
    if (getGameNumber() == GameNumberWelcome) return;
    m_analyticsTime = 0.f;
    m_analyticsRunning = true;
    m_analyticsSent = false;
    ZyUtils::umengEvent(getAnalyticsEvent(), {"0"});
    scheduleUpdate();
}

void PBase::update(float dt) {
    ZyLayer::update(dt);
    if (m_analyticsRunning) m_analyticsTime += dt;
}

// Sends the threshold, not the time spent: with a step of 30, a visit of 75 seconds reports "30"
// and one of 20 reports nothing. The flags are set before the test, so a short visit is settled
// too and is not looked at again on exit.
void PBase::sendAnalytics() {
    if (!m_analyticsRunning || m_analyticsSent) return;
    m_analyticsSent = true;
    m_analyticsRunning = false;
    if (m_analyticsTime >= m_analyticsStep)
        ZyUtils::umengEvent(getAnalyticsEvent(), {std::to_string(int(m_analyticsStep))});
}

// The snapshot -------------------------------------------------------------------------------

void PBase::onSnapshotBefore() {
    // The lower layer is not hidden, so what it holds stays in the picture.
    if (m_popupMenu) m_popupMenu->setVisible(false);
    if (m_adStrip) m_adStrip->setVisible(false);
    m_upperUILayer->setVisible(false);
    ZyUtils::hideAds();
    // If the ads now count as hidden, this puts the pushed layer back at its resting place at
    // once, so the picture does not show it displaced or in mid-slide.
    refreshAdBanner(0.f);
}

// Leaves the ad strip hidden on purpose of order: onSnapshotClosed() shows it again after the
// dialog is gone.
void PBase::onSnapshotAfter() {
    m_upperUILayer->setVisible(true);
    if (m_popupMenu) m_popupMenu->setVisible(true);
}

void PBase::showSnapshot(const std::string& framePicture) {
    onSnapshotBefore();
    Common::sound.play("Common:camera");

    eng::Sprite* frame = nullptr;
    if (!framePicture.empty()) {
        frame = eng::Sprite::create(framePicture);
        if (frame) {
            // Fits the frame to the visible width: a frame 640 wide on a width of 1280 is scaled
            // by 2. The lower bound of 1 prevents a division by zero for an empty picture.
            frame->setScale(m_visibleSize.width / std::max(1.f, frame->getContentSize().width));
            frame->setAnchorPoint({0.f, 0.f});
            frame->setPosition(m_visibleOrigin);
            addChild(frame, kSnapshotZOrder);
        }
    }
    eng::Sprite* icon = eng::Sprite::create("appIcon.png");
    if (icon) {
        icon->setScale(TO_SCALE_HEIGHT);
        // With the lower right corner as anchor, the icon keeps its margin of 20 from both edges
        // at any scale.
        icon->setAnchorPoint({1.f, 0.f});
        icon->setPosition(m_visibleRect.getMaxX() - 20.f, m_visibleRect.getMinY() + 20.f);
        addChild(icon, kSnapshotZOrder);
    }

    // The frame and the icon must be children of this phase at this moment to be in the picture;
    // both are taken away again right below.
    eng::Texture* picture = ZyUtils::captureScreen(this, false);
    if (picture) {
        m_snapshotTexture = picture;
        NxSnapshotLayerJson* layer =
            NxSnapshotLayerJson::snapShow(kSnapshotLayoutFile, picture, nullptr, kSnapshotZOrder);
        if (layer) {
            m_snapshot = layer;
            layer->setOnButtonClick(
                [this](eng::Node* node, ZyTouchEvent* event) { onSnapshotClick(node, event); });
            layer->setButtonLabelString("text1", message("snapshot:share"));
            layer->setButtonLabelString("text2", message("snapshot:email"));
            layer->setButtonLabelString("text3", message("snapshot:photos"));
        }
    } else {
        ENG_LOG_WARN(kTag, "%s: %s", "PBase::showSnapshot", "the phase could not be captured");
    }

    if (icon) icon->removeFromParent();
    if (frame) {
        frame->removeFromParent();
        // Drops the frame's texture from the cache by its path, the same key it was loaded with,
        // so a big picture does not stay there after one use.
        eng::TextureCache::getInstance().removeTextureForKey(framePicture);
    }
    onSnapshotAfter();
    // Without a dialog there is nothing to close: the phase is given back as it was.
    if (!m_snapshot) onSnapshotClosed();
}

// Works by the node names in the snapshot layout, so renaming a button there disconnects it here.
void PBase::onSnapshotClick(eng::Node* node, ZyTouchEvent*) {
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "button1") {
        Common::sound.play("Common:button");
        const std::string path = ZyUtils::saveLastScreenShot(true, false);
        // Without a saved file nothing is shared. The mail branch below differs: it goes on with
        // an empty path and sends the text alone.
        if (!path.empty()) ZyUtils::sharePhoto(path, configured("THIS_APP_STORE_URL_LONG"), "");
    } else if (name == "button2") {
        Common::sound.play("Common:button");
        const std::string path = ZyUtils::saveLastScreenShot(true, false);
        std::string text = configured("EMAIL_SHARE");
        // The "%s" in the configured text becomes the store address, and the picture's path is
        // then added at the very end.
        ZyUtils::replace(text, "%s", configured("THIS_APP_STORE_URL_LONG"));
        ZyUtils::callaction_void(kActionEmail, text + path);
    } else if (name == "button3") {
        // Tested before the sound, so an ignored tap stays silent.
        if (!ZyUtils::canClick("photos", 2000)) return;
        Common::sound.play("Common:button");
        (void)ZyUtils::saveLastScreenShotToSystemAlbum(kAlbumName, false, false);
    } else if (name == "close") {
        Common::sound.play("Common:close");
        onSnapshotClosed();
    }
}

bool PBase::isFirstSnapshotPending() const {
    return skipsFirstSnapshotInterstitial(getGameNumber()) && firstSnapshotDone().count(getGameNumber()) == 0;
}

// Gives the three exempt phases their exemption back.
void PBase::resetFirstSnapshotFlags() {
    firstSnapshotDone().clear();
}

// Also called by showSnapshot() when no dialog could be made, so such an attempt uses up the
// exemption too. In an exempt phase the first close records the number and returns; the second one
// goes on to the interstitial.
void PBase::onSnapshotClosed() {
    m_snapshot = nullptr;
    m_snapshotTexture = nullptr;
    // Visible does not mean on screen: without an ad the strip is still parked beyond the edge,
    // and refreshAdBanner() brings it in.
    if (m_adStrip) m_adStrip->setVisible(true);
    showGameAds();
    if (isFirstSnapshotPending()) {
        firstSnapshotDone().insert(getGameNumber());
        return;
    }
    Common::showChartBoost(kInterstitialOnReturn);
}

// The info dialog ----------------------------------------------------------------------------

void PBase::showInfoDialog() {
    Common::sound.play("Common:popup");
    ZyLayerJson* layout = ZyLayerJson::create(kInfoDialogLayoutFile);
    if (!layout) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "PBase::showInfoDialog", "cannot read", kInfoDialogLayoutFile);
        return;
    }
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint({0.5f, 0.5f});
    layout->setPosition(m_winSize.width * 0.5f, m_winSize.height * 0.5f);
    NxModalDialog* dialog = NxModalDialog::create(layout, true);
    eng::Scene* scene = eng::Stage::getInstance().getRunningScene();
    if (!dialog || !scene) return;
    if (eng::Node* close = layout->getSubNode("close")) close->setTag(NxModalDialog::kTagClose);
    layout->setSubNodeOnClick(
        "close",
        [dialog](eng::Node*, ZyTouchEvent*) {
            Common::sound.play("Common:close");
            dialog->close(-1);
        },
        -1, 0, true);
    layout->setSubNodeOnClick(
        "like_us",
        [](eng::Node*, ZyTouchEvent*) {
            Common::sound.play("Common:button");
            ZyUtils::openURL(ConfigLanguageSetting::instance()->getCurLanguage() == 1 ? kMakerPageLanguage1
                                                                                      : kMakerPage);
        },
        -1, 0, true);
    layout->setSubNodeOnClick(
        "contact_us",
        [](eng::Node*, ZyTouchEvent*) {
            Common::sound.play("Common:button");
            ZyUtils::callaction_void(kActionEmail,
                                     configured("EMAIL_FEEDBACK") +
                                         ZyUtils::callaction_retstr(kActionDeviceDescription, ""));
        },
        -1, 0, true);
    layout->setSubNodeOnClick(
        "rate_us",
        [](eng::Node*, ZyTouchEvent*) {
            Common::sound.play("Common:button");
            ZyUtils::promptForRating(nullptr, "", configured("THIS_APP_STORE_URL"), true);
        },
        -1, 0, true);
    // The dialog hangs on the running scene, not on this phase. Its button handlers do not capture
    // the phase, and a new one should not do so without a check like that of m_alive.
    scene->addChild(dialog, kSnapshotZOrder);
    dialog->show(NxModalDialogAnimationPop);
}

// The phone-frame photo -------------------------------------------------------------------------

NxModalDialog* PBase::showPhoneFrame(eng::Texture* photo, int zOrder, std::function<void()> onNo,
                                     std::function<void(ZySprite* yes, ZySprite* heart)> onYes) {
    // Returns null when the layout or the dialog cannot be made, and then neither answer is ever
    // called. The buttons only pass on the answer; closing the dialog is left to the caller.
    ZyLayerJson* phone = ZyLayerJson::create(kPhoneFrameLayoutFile);
    if (!phone) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", getGameName().c_str(), "cannot read", kPhoneFrameLayoutFile);
        return nullptr;
    }
    phone->setIgnoreAnchorPointForPosition(false);
    phone->setAnchorPoint({0.5f, 0.5f});
    phone->setPosition(getWinSize().width * 0.5f, getWinSize().height * 0.5f);
    if (eng::Node* heart = phone->getSubNode("heart")) heart->setVisible(false);
    // Without a photo or a frame sprite the dialog still opens, just without a picture in it.
    if (ZySprite* frame = phone->getSubSprite("phoneFrame"); frame && photo) {
        MUtils::createClippingArea(frame);
        // The clipping node is found by the name "Clipping" under the frame. If it is not there,
        // no picture is made.
        eng::Node* clipping = frame->getChildByName("Clipping");
        eng::Sprite* picture = clipping ? eng::Sprite::createWithTexture(photo) : nullptr;
        if (picture) {
            const eng::Size area = frame->getContentSize();
            picture->setAnchorPoint({0.5f, 0.5f});
            picture->setPosition(area.width * 0.5f, area.height * 0.5f);
            // Fits the photo to the frame's height: 1200 into 600 gives 0.5. The width follows in
            // proportion, and the clipping node is there for what sticks out at the sides.
            if (const float height = picture->getContentSize().height; height > 0.f)
                picture->setScale(area.height / height);
            picture->setBlendFunc(eng::BlendFactors::disable());
            picture->setOpacityModifyRGB(true);
            clipping->addChild(picture);
        }
    }
    ZySprite* heart = phone->getSubSprite("heart");
    // The answer is moved into the handler, so onNo must not be used after this. An empty function
    // is allowed and makes the button do nothing.
    if (ZySprite* no = phone->getSubSprite("no"))
        no->setOnClick([answer = std::move(onNo)](eng::Node*, ZyTouchEvent*) {
            if (answer) answer();
        });
    if (ZySprite* yes = phone->getSubSprite("yes"))
        yes->setOnClick([answer = std::move(onYes), yes, heart](eng::Node*, ZyTouchEvent*) {
            if (answer) answer(yes, heart);
        });
    NxModalDialog* dialog = NxModalDialog::create(phone, true);
    if (!dialog) return nullptr;
    m_phoneDialog = dialog;
    // Compares before clearing, so that the late close of an older dialog does not wipe the
    // pointer to a newer one.
    dialog->setOnDialogClose([this, dialog](NxModalDialog*) {
        if (m_phoneDialog == dialog) m_phoneDialog = nullptr;
    });
    addChild(dialog, zOrder);
    Common::sound.play("Common:popup");
    dialog->show(NxModalDialogAnimationPop);
    return dialog;
}

// Fits the onYes answer of showPhoneFrame(), which hands over these two sprites; either may be
// null. The yes button is switched off first, so it cannot be tapped again while the heart plays.
void PBase::showPhoneFrameHeart(ZySprite* yes, ZySprite* heart) {
    if (yes) yes->setEnabled(false, false);
    if (heart) {
        heart->setVisible(true);
        const eng::Size size = heart->getContentSize();
        // The point is half the heart's own size, so the particles start at its middle.
        MUtils::runActionParticle(heart, "particles/map_002.plist", {size.width * 0.5f, size.height * 0.5f}, 10);
    }
    Common::sound.play("Map:009");
}

// Saves the last screenshot and copies it to the local photo path of the name from
// addLocalPhoto(). An empty path from the save counts as failure: it is logged under the caller's
// name and gives false.
bool PBase::keepLastScreenShotInAlbum(const char* who) {
    const std::string name = MUtils::addLocalPhoto();
    const std::string saved = ZyUtils::saveLastScreenShot(false, false);
    if (saved.empty()) {
        ENG_LOG_WARN(kTag, "%s: %s", who, "the photo could not be saved");
        return false;
    }
    ZyUtils::copyFile(saved, MUtils::getLocalPhotoPath(name));
    return true;
}
