/*
 * Runs the home page from its entrance to the change of scene. init loads the saved state on a
 * first run, then builds the layout and the toolbar; the play button stays disabled until its
 * entrance animation has run its length. A press sets m_leaving, which blocks further presses and
 * the late enabling, and a delayed action then chooses the story or the map. s_isFirstRun is
 * static and changes only when that action fires, so it also decides whether a rebuilt page loads
 * the state again.
 */
#include "game/P001.h"

#include "config/BuildSettings.h"
#include "config/CommonTemplate.h"
#include "config/SoundTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZyLayerJsonPreload.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"
#include "game/MUtils.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr const char* kNoInfoStore = "Huawei_InTouch";
constexpr float kTitleShowDelay = 0.1f;
constexpr int kMoreGamesSize = 74;

// Exists for its constructor, which receives the functions that build and preload this page under
// its game number.
const PLoader s_loader(GameNumberWelcome, &P001::createSceneNode, &P001::asyncLoadSceneResource);

std::string appId() {
    const CommonTemplate* row = CommonTemplate::Tem(std::string(build::kStorePrefix) + "THIS_APP_ID");
    // The template row for this store wins; without such a row the id built into the program is
    // used.
    return row ? row->Value : std::string(build::kAppId);
}

} // namespace

bool P001::s_isFirstRun = true;

eng::Node* P001::createSceneNode(void* userData) {
    auto* phase = new P001();
    phase->setSceneUserData(userData);
    // autorelease comes before init, so a page whose init fails needs no delete here: the caller
    // gets null and the pool drops the object.
    phase->autorelease();
    return phase->init() ? phase : nullptr;
}

void P001::asyncLoadSceneResource() {
    ZyLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

bool P001::init() {
    if (!PBase::init()) return false;
    // Until the first play has led on to the story, each new home page resets the look and reads
    // photos and gifts again. Later visits must skip this, or the look made during the run would
    // be lost.
    if (s_isFirstRun) {
        MUtils::clearAllData();
        MUtils::initLocalPhotos();
        MUtils::initGiftInfo();
    }
    initSceneJson(kLayoutFile);
    buildToolbar();
    return true;
}

void P001::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
    ZyLayerJson* layout = getSceneJson();
    // Without a layout the page still gets its toolbar; m_play, m_frame and m_title stay null,
    // which the later methods check for.
    if (!layout) return;
    m_play = layout->getSubSprite("play");
    if (m_play) {
        // Disabled until the callback in onEnterTransitionDidFinish enables it.
        m_play->setEnabled(false, true);
        m_play->noClickMoveEffect();
        m_play->setOnClick([this](eng::Node*, ZyTouchEvent*) { onPlayClick(); });
    } else {
        ENG_LOG_WARN(kTag, "%s: %s %s", "P001", "no play button in", path.c_str());
    }
    m_frame = layout->getSubNode("frame");
    // Lifts the frame by the bottom of the visible area: with that bottom at 50, a frame laid out
    // at 100 moves to 150.
    if (m_frame) m_frame->setPositionY(m_frame->getPositionY() + getVisibleRect().getMinY());
    m_title = layout->getSubSkeleton("ani_title");
    if (m_title) {
        m_title->stopAllAnimation();
        m_title->setToSetupPose();
        m_title->setVisible(false);
    }
}

void P001::buildToolbar() {
    m_toolbar =
        NxToolbar::create([this](eng::Node* node, ZyTouchEvent* event) { onToolbarClick(node, event); });
    if (!m_toolbar) return;
    const eng::Rect& visible = getVisibleRect();
    if (ZyButton* parents =
            m_toolbar->addButton("game/11_ui/welcome/forParents.png", visible.getMinX() + 20.f,
                                 visible.getMaxY() - 20.f, kTagForParents))
        parents->setAnchorPoint({0.f, 1.f});
    if (ZyUtils::getPlatformStoreName() != kNoInfoStore) {
        if (ZyButton* info = m_toolbar->addButton("button/uiButton014.png", visible.getMinX() + 20.f,
                                                  visible.getMinY() + 20.f, kTagInfo))
            info->setAnchorPoint({0.f, 0.f});
    }
    const bool small = ZyUtils::isSmallScreen();
    // Measured from the right edge to the button's right side. With the visible edge at 750 the
    // button ends at 635, or at 590 on a small screen.
    const float musicX = visible.getMaxX() - (small ? 160.f : 115.f);
    const float musicY = visible.getMinY() + (small ? 20.f : 25.f);
    if (ZyButton* music = m_toolbar->addButton("base/none.png", musicX, musicY, NxToolbar::kTagMusic)) {
        music->setAnchorPoint({1.f, 0.f});
        // Made from the empty picture, the switch takes the size of the music pictures.
        music->keepContentSize(false);
    }
    m_toolbar->setMusicButtonFile(kMusicOnFile, kMusicOffFile);
    addChild(m_toolbar, kToolbarZOrder);
}

void P001::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (SoundTemplate::has("BGM:homePage")) Common::sound.playBackgroundMusic("BGM:homePage");
    Common::sound.play("HomePage:001");

    if (ZyLayerJson* layout = getSceneJson()) {
        layout->playAnimationFramesOnly("play", false, false, nullptr, nullptr);
        // The frames-only call gets no callback, so the end of the entrance is timed by a delay of
        // the animation's own length.
        const float intro = layout->getAnimationDuration("play");
        runAction(eng::Sequence::create(eng::Delay::create(intro), eng::Call::create([this]() {
                                            // Play may have been pressed or the button may be
                                            // missing by now; enabling it again while leaving
                                            // would undo onPlayClick.
                                            if (!m_play || m_leaving) return;
                                            MUtils::runActionBreathing(m_play, 1.f, 1.1f);
                                            m_play->setEnabled(true, true);
                                        })));
    }
    if (m_title) {
        m_title->playAnimation("aniIn", false, 0);
        m_title->addAnimation("aniIdle", true, 0, 0.f);
        MUtils::runActionVisible(m_title, true, kTitleShowDelay);
    }
    Common::sound.play("Common:button04");
    ZyUtils::showMoreGameButton(-1, -1, kMoreGamesSize, kMoreGamesSize, appId(), "", 0, '0');
}

void P001::onExit() {
    PBase::onExit();
    // Pairs with showMoreGameButton in onEnterTransitionDidFinish; the button belongs to the
    // platform and would otherwise stay over the next scene.
    ZyUtils::hideMoreGameButton();
}

void P001::onPlayClick() {
    if (!m_play || !m_play->isEnabled() || m_leaving) return;
    m_leaving = true;
    m_play->setEnabled(false, true);
    m_play->stopAllActions();
    // The breathing action moves the scale between 1 and 1.1, so stopping it can leave the button
    // enlarged. The scale is reset after the stop, then the fade of 0.5 s fits inside the 1 s
    // before the scene changes.
    m_play->setScale(1.f);
    m_play->runAction(eng::FadeOut::create(0.5f));
    ZyUtils::playParticle(kPlayParticle, m_play, 10, true, true);
    Common::sound.play("Common:button03");
    if (m_toolbar) m_toolbar->setVisible(false);
    if (m_frame) m_frame->setVisible(false);
    runAction(eng::Sequence::create(eng::Delay::create(kLeaveDelay), eng::Call::create([]() {
                                        // Read when the delay is over, not at the press. The first
                                        // play clears the flag and goes to the story; later plays
                                        // in the same run go to the map.
                                        if (s_isFirstRun) {
                                            s_isFirstRun = false;
                                            Loading::gotoScene(GameNumberStory, nullptr);
                                        } else {
                                            Loading::gotoScene(GameNumberMap, nullptr);
                                        }
                                    })));
    ZyUtils::showChartboostOnPlayButton(false, false, false, 1);
}

void P001::onToolbarClick(eng::Node* node, ZyTouchEvent*) {
    if (!node) return;
    switch (node->getTag()) {
    case kTagForParents:
        Common::sound.play("Common:button");
        ZyUtils::showForParentDialog(appId(), kForParentsPage);
        break;
    case kTagInfo:
        showInfoDialog();
        break;
    // The music button's tag ends up here too; this handler does nothing for it.
    default:
        break;
    }
}
