#include "game/P009.h"

#include "config/SoundTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZyLayerJsonPreload.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"
#include "game/MCaptions.h"
#include "game/MUtils.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"

#include <cstdio>

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr const char* kGateKey = "dialogue";
// The panels share one index across these names, the delays below and the shown and hidden places
// filled in by initSceneJson(), so the order must match everywhere.
constexpr const char* kPanelNames[3] = {"inbetweening001", "inbetweening002", "inbetweening003"};
// Where the panels of the hallway stand once they are in, and how far off screen they wait.
constexpr float kPanelOneShownY = 1150.f;
constexpr float kPanelOneHiddenAboveTop = 240.f;
const eng::Vec2 kPanelTwoShown{181.f, 843.f};
const eng::Vec2 kPanelThreeShown{598.f, 796.f};
const eng::Vec2 kPanelTwoHidden{-200.f, 843.f};
const eng::Vec2 kPanelThreeHidden{1327.f, 796.f};
constexpr float kPanelInDelays[3] = {0.f, 1.f, 2.f};
constexpr float kPanelOutDelays[3] = {0.5f, 0.3f, 0.f};
constexpr float kSkipOffRight = 60.f;
constexpr float kSkipSlideSeconds = 0.3f;

// Constructed during static initialization, this hands over the scene's number with its builder
// and preload step; nothing else here calls either function.
const PLoader s_loader(GameNumberStory, &P009::createSceneNode, &P009::asyncLoadSceneResource);

std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

std::string voiceKey(int line) {
    return "Story:" + threeDigits(line);
}

/// The speaker whose name plate shows on `line`, or null for the narrator.
const char* speakerOf(int line) {
    static const char* const speakers[P009::kLineCount] = {nullptr, "mira", "mira",  "kevin", "mira",
                                                           "kevin", "mira", "kevin", "mira",  nullptr};
    return line >= 1 && line <= P009::kLineCount ? speakers[line - 1] : nullptr;
}

// Nothing happens until the action is run on a node, and stopAllActions() on that node cancels the
// step, so the choice of node decides which tap can call it off.
eng::FiniteAction* after(float seconds, std::function<void()> step) {
    return eng::Sequence::create(eng::Delay::create(seconds), eng::Call::create(std::move(step)));
}

} // namespace

eng::Node* P009::createSceneNode(void* userData) {
    P009* phase = create();
    if (phase) phase->setSceneUserData(userData);
    return phase;
}

void P009::asyncLoadSceneResource() {
    ZyLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, {});
    ZyLayerJsonPreload::getInstance()->asyncPreload(kDialogueLayoutFile, nullptr, {});
}

P009* P009::create() {
    auto* phase = new P009();
    if (phase->init()) {
        phase->autorelease();
        return phase;
    }
    discardFailedBuild(phase);
    return nullptr;
}

bool P009::init() {
    if (!PBase::init()) return false;
    // A missing key counts as a first viewing. The answer is read once and kept, and it decides
    // both whether the skip button slides in and whether endStory() grants the gift.
    m_firstViewing = eng::SettingsStore::getInstance().getBoolForKey(kSettingKey, true);
    initSceneJson(kLayoutFile);
    if (!getSceneJson()) return false;
    buildDialogueBox();
    if (!m_dialogueBox) return false;
    // The line pictures carry the words already: the caption strip would only repeat them.
    if (MCaptions* captions = getCaptions()) captions->setVisible(false);
    // The back key skips, where the skip button may be used.
    if (NxToolbar* toolbar = NxToolbar::createBackKey([this]() {
            if (m_skipButton && m_skipButton->isVisible() && m_skipButton->isEnabled()) {
                // The click handler from buildSkipButton() reads neither of its arguments, which
                // is why a null event will do here.
                if (const ZyTouchCallback& click = m_skipButton->getOnClick()) click(m_skipButton, nullptr);
            }
        })) {
        addChild(toolbar);
    }
    return true;
}

void P009::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
    ZyLayerJson* scene = getSceneJson();
    if (!scene) return;
    const eng::Rect& visible = getVisibleRect();

    // The view starts in the hallway (the left half); the park's right edge on the screen's is
    // where Kevin arrives.
    scene->setPositionX(scene->getPositionX() * scene->getScaleX());
    // The saved position is where startWalk() pans to. Saving the present one first means that
    // without a park the pan simply stays in place.
    scene->saveCurrentPosition();
    if (eng::Node* park = scene->getSubNode("bg_002")) {
        const eng::Rect box = park->getBoundingBox();
        const float right = scene->convertToWorldSpace({box.getMaxX(), box.getMinY()}).x;
        // Moves the target left by however far the park's right edge lies beyond the window: an
        // edge at 2000 in a window 768 wide gives a shift of 1232.
        scene->setSavedPosition(scene->getPosition() - eng::Vec2(right - getWinSize().width, 0.f));
    } else {
        ENG_LOG_WARN(kTag, "%s: %s", "P009", "the story has no park background \"bg_002\"");
    }
    for (const char* name : {"girl", "girl002"}) {
        if (eng::Node* girl = scene->getSubNode(name)) girl->setVisible(false);
    }

    // Only the first panel's places follow the visible area; with its bottom edge at 100, the
    // shown y is 1150 - 100 = 1050. A panel absent from the layout stays null and is skipped by
    // the slides.
    m_panelShown = {eng::Vec2(384.f, kPanelOneShownY - visible.getMinY()), kPanelTwoShown, kPanelThreeShown};
    m_panelHidden = {eng::Vec2(384.f, visible.getMaxY() + kPanelOneHiddenAboveTop), kPanelTwoHidden,
                     kPanelThreeHidden};
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = scene->getSubSprite(kPanelNames[i]);
        if (m_panels[i]) m_panels[i]->setPosition(m_panelHidden[i]);
    }
    m_boy = scene->getSubSkeleton("ani_boy");
    if (m_boy) m_boy->playAnimation("aniIdle", true, 0);
    buildSkipButton();
}

// Swaps the layout's skip picture for a real button on the upper UI layer, so that it does not
// travel with the scene's pan. The picture's file name and world position must be read before the
// picture is removed at the end.
void P009::buildSkipButton() {
    ZyLayerJson* scene = getSceneJson();
    ZySprite* skip = scene->getSubSprite("skip");
    if (!skip) return;
    m_skipButton = ZyButton::create(skip->getSpriteFileName());
    if (m_skipButton) {
        m_skipButton->setClickAniType(2);
        m_skipButton->noClickMoveEffect();
        const eng::Vec2 world = skip->getParent()->convertToWorldSpace(skip->getPosition());
        const eng::Vec2 shown{world.x, world.y - getVisibleRect().getMinY()};
        m_skipButton->setPosition(shown);
        m_skipButton->setSavedPosition({getVisibleRect().getMaxX() + kSkipOffRight, shown.y});
        // On a first viewing nothing here reveals the button, so the back key, which checks its
        // visibility, does nothing either.
        m_skipButton->setVisible(false);
        getUpperUILayer()->addChild(m_skipButton, kSkipZOrder);
        m_skipButton->setOnClick([this](eng::Node*, ZyTouchEvent*) {
            if (!m_skipButton->isEnabled()) return;
            Common::sound.play("Common:button02");
            // Disabling the button makes a second tap or back key press fail the enabled check, so
            // the map is asked for once. This way out bypasses endStory() and leaves the gift and
            // the setting alone.
            m_skipButton->setEnabled(false, false);
            Loading::gotoScene(GameNumberMap, nullptr);
        });
    }
    scene->removeSubNode("skip", true);
}

void P009::buildDialogueBox() {
    m_dialogueBox = ZyLayerJson::create(kDialogueLayoutFile);
    if (!m_dialogueBox) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "P009", "cannot read the dialogue box", kDialogueLayoutFile);
        return;
    }
    const eng::Size& window = getWinSize();
    m_dialogueBox->setIgnoreAnchorPointForPosition(false);
    m_dialogueBox->setAnchorPoint({0.5f, 0.5f});
    m_dialogueBox->setPosition(window.width * 0.5f, window.height * 0.5f);
    m_dialogueBox->setVisible(false);
    m_dialogueBox->noClickMoveEffect();
    // The touch area is as large as the window, so a tap need not hit the visible box to advance
    // the story.
    m_dialogueBox->setCustomizeTouchRect(eng::Rect(0.f, 0.f, window.width, window.height), false);
    m_dialogueBox->setOnClick([this](eng::Node*, ZyTouchEvent*) { onDialogueClick(); });
    addChild(m_dialogueBox, kDialogueZOrder);

    m_linePicture = m_dialogueBox->getSubSprite("dialogue");
    m_mira = m_dialogueBox->getSubSprite("mira");
    m_kevin = m_dialogueBox->getSubSprite("kevin");
    if (m_linePicture) {
        // Remembered now because showLine() keeps loading other textures into this sprite, while
        // linePicturePath() needs the layout's own file name.
        m_linePictureBase = m_linePicture->getSpriteFileName();
    } else {
        ENG_LOG_ERROR(kTag, "%s: %s", "P009", "the dialogue box has no line picture \"dialogue\"");
    }
    for (ZySprite* plate : {m_linePicture, m_mira, m_kevin}) {
        if (plate) plate->setEnabled(false, false); // taps go to the box
    }
    // Gives getCurrentLine() a valid "001" even before the first showLine().
    m_dialogueBox->setUserString(threeDigits(1));
}

std::string P009::getCurrentLine() const {
    return m_dialogueBox ? m_dialogueBox->getUserString() : std::string();
}

std::string P009::linePicturePath(int line) const {
    if (line == 2) return std::string(kLinePictureFolder) + "002.png";
    return MUtils::newImageFilePath(m_linePictureBase, threeDigits(line));
}

void P009::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (SoundTemplate::has("BGM:story")) Common::sound.playBackgroundMusic("BGM:story");
    ZyLayerJson* scene = getSceneJson();
    if (!scene || !m_dialogueBox) return;
    showLine(1);
    scene->runAction(eng::Sequence::create(
        after(kOpeningSecondPictureAt,
              [this]() {
                  if (m_linePicture) m_linePicture->loadSpriteTexture(kOpeningSecondPicture, false, true);
                  slidePanelsIn();
              }),
        after(kOpeningBoxHidesAt - kOpeningSecondPictureAt, [this]() { m_dialogueBox->setVisible(false); }),
        after(kLineTwoAt - kOpeningBoxHidesAt, [this]() { startLineTwo(); })));
    if (!m_firstViewing && m_skipButton) {
        m_skipButton->runActionMoveIn(kSkipSlideSeconds,
                                      m_skipButton->getSavedPosition() - m_skipButton->getPosition(),
                                      kSkipShownAfter);
    }
}

void P009::onExit() {
    PBase::onExit();
    // Left in the middle (skipped, or sent home): no voice or footsteps go on over the next page.
    Common::sound.stop(voiceKey(MUtils::getItemNumber(getCurrentLine())));
    Common::sound.stop(kWalkSound);
}

void P009::showLine(int line, const std::string& picture) {
    if (!m_dialogueBox) return;
    m_dialogueBox->setUserString(threeDigits(line));
    m_dialogueBox->setVisible(true);
    Common::sound.play(voiceKey(line));
    setPlate(speakerOf(line));
    if (m_linePicture)
        m_linePicture->loadSpriteTexture(picture.empty() ? linePicturePath(line) : picture, false, true);
}

void P009::setPlate(const char* speaker) {
    // A null speaker becomes an empty string that matches neither name, so both plates hide for
    // the narrator.
    const std::string who = speaker ? speaker : "";
    if (m_mira) m_mira->setVisible(who == "mira");
    if (m_kevin) m_kevin->setVisible(who == "kevin");
}

void P009::startLineTwo() {
    if (ZyLayerJson* scene = getSceneJson()) {
        if (eng::Node* girl = scene->getSubNode("girl")) girl->setVisible(true);
    }
    showLine(2);
    m_dialogueBox->runAction(after(kLineThreeAfterLineTwo, [this]() {
        Common::sound.stop(voiceKey(2));
        m_dialogueBox->stopAllActions();
        slidePanelsOut();
        showLine(3);
    }));
}

void P009::slidePanelsIn() {
    for (size_t i = 0; i < m_panels.size(); ++i) {
        if (!m_panels[i]) continue;
        m_panels[i]->setVisible(true);
        m_panels[i]->runAction(eng::Sequence::create(
            eng::Delay::create(kPanelInDelays[i]),
            eng::EaseBackOut::create(eng::MoveTo::create(kPanelInSeconds, m_panelShown[i]))));
    }
}

void P009::slidePanelsOut() {
    for (size_t i = 0; i < m_panels.size(); ++i) {
        if (!m_panels[i]) continue;
        // A slide-in may still be running or waiting out its delay of up to 2 s, and would pull
        // the panel back on screen if it were left alive.
        m_panels[i]->stopAllActions();
        m_panels[i]->runAction(eng::Sequence::create(
            eng::Delay::create(kPanelOutDelays[i]), eng::MoveTo::create(kPanelOutSeconds, m_panelHidden[i])));
    }
}

void P009::startWalk() {
    ZyLayerJson* scene = getSceneJson();
    m_dialogueBox->setVisible(false);
    for (ZySprite* panel : m_panels) {
        if (panel) panel->setVisible(false);
    }
    for (const char* name : {"girl", "bg002"}) {
        if (eng::Node* node = scene->getSubNode(name)) node->setVisible(false);
    }
    scene->runAction(eng::MoveTo::create(kPanMoveSeconds, scene->getSavedPosition()));
    scene->playAnimation("boyWalk", false, false, nullptr, nullptr);
    const float walk = scene->getAnimationDuration("boyWalk");
    scene->runAction(after(kPanMoveSeconds, [this]() {
        if (m_boy) m_boy->playAnimation("aniWalk", true, 0);
        Common::sound.play(kWalkSound, 0.f, 0.f, true, nullptr, 1.f);
    }));
    scene->runAction(after(walk + kPanMoveSeconds, [this]() {
        if (m_boy) m_boy->playAnimation("aniIdle", true, 0);
        Common::sound.stop(kWalkSound);
        if (eng::Node* girl = getSceneJson()->getSubNode("girl002")) girl->setVisible(true);
        showLine(4);
    }));
}

void P009::onDialogueClick() {
    // Once endStory() has run, taps are ignored while the scene change is under way.
    if (!m_dialogueBox || m_endCount > 0) return;
    if (!ZyUtils::canClick(kGateKey, kTapGapMs)) return;
    const int line = MUtils::getItemNumber(getCurrentLine());
    Common::sound.stop(voiceKey(line));
    ZyLayerJson* scene = getSceneJson();
    switch (line) {
    case 1:
        scene->stopAllActions();
        scene->stopAllAnimation();
        m_dialogueBox->setVisible(false);
        slidePanelsIn();
        scene->runAction(after(kLineTwoAfterTap, [this]() { startLineTwo(); }));
        break;
    case 2:
        slidePanelsOut();
        m_dialogueBox->stopAllActions();
        showLine(3);
        break;
    case 3:
        startWalk();
        break;
    case 9:
        showLine(10);
        m_dialogueBox->runAction(
            eng::Sequence::create(after(kLastLineHidesAfter, [this]() { m_dialogueBox->setVisible(false); }),
                                  after(kLastLineEndsAfter - kLastLineHidesAfter, [this]() { endStory(); })));
        break;
    case 10:
        m_dialogueBox->stopAllActions();
        m_dialogueBox->setVisible(false);
        scene->runAction(after(kEndAfterLastTap, [this]() { endStory(); }));
        break;
    default:
        // Plain steps from 4 to 5 up to 8 to 9. Any number without a case is logged and the line
        // stays as it is.
        if (line >= 4 && line <= 8) {
            showLine(line + 1);
        } else {
            ENG_LOG_WARN(kTag, "%s: %s \"%s\"", "P009::onDialogueClick", "no such line",
                         getCurrentLine().c_str());
        }
        break;
    }
}

void P009::endStory() {
    // The first call sees 0 and goes on; later calls return, so the gift and the scene change
    // happen once.
    if (m_endCount++ > 0) return;
    if (m_firstViewing) {
        MUtils::addGradeGift(kGiftLevel);
        auto& settings = eng::SettingsStore::getInstance();
        // Written and flushed before leaving, so the next viewing finds false, offers the skip
        // button and grants no second gift.
        settings.setBoolForKey(kSettingKey, false);
        settings.flush();
    }
    Loading::gotoScene(GameNumberMap, nullptr);
}
