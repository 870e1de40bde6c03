/*
 * Builds the scrolling town map and the two dialogs opened from it, the gift diary and the photo
 * album. One layout supplies the nodes: the town slides sideways, while the girl, the diary and
 * the phone are moved to parents that stay put. Handlers share m_leavingTo, which is set once a
 * destination is chosen and makes later taps on places, bubbles and buttons do nothing. Both
 * dialogs keep their content in a member, and the getters report it only while the dialog is
 * attached. The diary's arrangement goes to the settings store, while the map position and the
 * first-visit flag live in statics and last for the run.
 */
#include "game/P008.h"

#include "config/BuildSettings.h"
#include "config/CommonTemplate.h"
#include "config/MessageTemplate.h"
#include "config/SoundTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/skeleton/Animation.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZyLayerJsonPreload.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxModalDialog.h"
#include "framework/widgets/NxToolbar.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MLove.h"
#include "game/MUtils.h"
#include "shell/Loading.h"
#include "shell/PLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr int kAskGoHome = 3105;
constexpr int kInterstitialOnReturn = 2;
constexpr float kPanDelay = 1.f;
constexpr float kPanSeconds = 3.072f;
// The distances below are measured inwards from the edges of the visible rectangle, not of the
// window, so the corner buttons stay on screen whatever its shape.
constexpr float kHomeInset = 60.f;
constexpr float kDiaryAboveBottom = 60.f;
constexpr float kDiaryLeftOfRight = 65.f;
constexpr float kPhoneBelowTop = 90.f;
constexpr float kPhoneLeftOfRight = 60.f;
constexpr int kPlaceParticleZOrder = 900;
constexpr int kGiftCopyZOrder = 1000;
constexpr int kBoxRaise = 100;
constexpr int kPhotoZOrder = 100;
// In the diary's own coordinates, because the flying copy of the gift is added to the diary.
const eng::Vec2 kGiftCopyStart{384.f, 660.f};
// Where an album row is put once its photo is deleted. The y also works as a limit: rows at or
// below it count as parked and are not shifted when another row goes.
const eng::Vec2 kParkedRow{2.5f, -3585.f};

// Constructed during static initialisation, so the builder and the preload function are handed
// over under GameNumberMap before any phase is made.
const PLoader s_loader(GameNumberMap, &P008::createSceneNode, &P008::asyncLoadSceneResource);

struct Place {
    const char* node;
    GameNumber goesTo;
};
// The index of an entry becomes the tag of its node and is used to look the entry up again on a
// click. "park001" has index 6, so a tap on it reads kPlaces[6] and goes to GameNumberOuting. The
// table must fill kPlaceCount entries, or the rest would have null node names.
constexpr Place kPlaces[P008::kPlaceCount] = {
    {"dressup001", GameNumberDressUp}, {"story", GameNumberStory},         {"spa001", GameNumberSpa},
    {"makeup001", GameNumberMakeUp},   {"movie001", GameNumberMovieHouse}, {"coffee001", GameNumberCoffee},
    {"park001", GameNumberOuting},
};
constexpr const char* kBuildingNodes[] = {"ani_spa",   "ani_makeup", "ani_dressup",
                                          "ani_movie", "ani_coffee", "ani_park"};

// Pads with zeros to at least three characters: 7 gives "007", and 1234 stays "1234". Layout node
// names, picture numbers and settings keys are all built with it.
std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// A key without a row is returned as the text itself, so the question still shows something.
std::string message(const char* key) {
    const MessageTemplate* row = MessageTemplate::Tem(key);
    return row ? row->Text : std::string(key);
}

// Looks the name up behind the store prefix of this build; a missing row gives an empty string.
std::string configured(const char* name) {
    const CommonTemplate* row = CommonTemplate::Tem(std::string(build::kStorePrefix) + name);
    return row ? row->Value : std::string();
}

eng::SettingsStore& store() {
    return eng::SettingsStore::getInstance();
}

// A missing, zero or negative grade counts as 1, so the gift checks work from at least the first
// grade.
int storedGrade() {
    return std::max(1, store().getIntegerForKey(MLove::kGradeKey, 1));
}

// Returns one action, so it can be run on its own or be a step inside a longer sequence, as
// onBoxClick does.
eng::FiniteAction* after(float seconds, std::function<void()> step) {
    return eng::Sequence::create(eng::Delay::create(seconds), eng::Call::create(std::move(step)));
}

// Stretches wide, then tall, then settles, 0.6 seconds in all. It ends at scale 1 exactly, not at
// the scale the node had before.
eng::FiniteAction* jiggle() {
    return eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.2f, 1.f), eng::ScaleTo::create(0.2f, 1.f, 1.2f),
                                 eng::ScaleTo::create(0.2f, 1.f, 1.f));
}

// A whole turn in either direction, so the node ends at the angle it started from.
float randomTurn() {
    return ZyUtils::randomInt(2) == 0 ? 360.f : -360.f;
}

/// "{x,y}" with whole numbers; false for anything else.
bool parsePosition(const std::string& text, eng::Vec2& out) {
    // The character after the second number is read as well, because sscanf would not report a
    // missing closing brace. "{120,45}" gives three conversions and '}', while "{120,45" gives two
    // and "{1.5,2}" stops after one. On failure `out` keeps its value.
    int x = 0, y = 0;
    char close = 0;
    if (std::sscanf(text.c_str(), "{%d,%d%c", &x, &y, &close) != 3 || close != '}') return false;
    out = eng::Vec2(float(x), float(y));
    return true;
}

// Null when the parent is null, the child is missing or it is not a ZySprite, so callers need one
// check.
ZySprite* childSprite(eng::Node* parent, const char* name) {
    return parent ? dynamic_cast<ZySprite*>(parent->getChildByName(name)) : nullptr;
}

} // namespace

// Written when the phase starts to leave and read by buildMapDrag on the next visit, so the town
// reopens where the player left it.
float P008::s_lastMapPosX = P008::kMinMapX;
bool P008::s_firstVisit = true;
// Counts the accepted returns to the welcome phase and paces the interstitial.
int P008::s_homeReturns = 0;

// Puts back the initial values of the three statics, so the next map built pans across the town
// again.
void P008::resetRunState() {
    s_lastMapPosX = kMinMapX;
    s_firstVisit = true;
    s_homeReturns = 0;
}

// The user data is attached after create() has finished, so init() and the builders run before it
// is set.
eng::Node* P008::createSceneNode(void* userData) {
    P008* phase = create();
    if (phase) phase->setSceneUserData(userData);
    return phase;
}

void P008::asyncLoadSceneResource() {
    ZyLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, {});
}

// The phase joins the autorelease pool only after a successful init(); until then this function
// owns it and must dispose of it on failure.
P008* P008::create() {
    auto* phase = new P008();
    if (phase->init()) {
        phase->autorelease();
        return phase;
    }
    discardFailedBuild(phase);
    return nullptr;
}

bool P008::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayoutFile);
    // initSceneJson returns nothing, so a null m_map is the sign that the layout could not be
    // read. The phase is then not built at all.
    if (!m_map) return false;
    // The back key asks the same question as the home button. Without a toolbar the phase still
    // works, just without that key.
    if (NxToolbar* toolbar = NxToolbar::createBackKey([this]() { askGoHome(); })) addChild(toolbar);
    initLoveUI();
    return true;
}

// The order matters. buildGirl must come before buildBubbles, which searches her layer, and before
// buildMapDrag, which shifts the map and would change the world position she is moved to.
// buildMapDrag in turn decides whether the map starts disabled, and the timers come last because
// their steps use the nodes found here.
void P008::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
    m_map = getSceneJson();
    if (!m_map) return;
    buildHome();
    buildGirl();
    buildBubbles();
    buildMapDrag();
    buildPlaces();
    buildDiaryButton();
    buildPhoneButton();
    for (const char* name : kBuildingNodes) {
        if (ZySkeletonAnimation* building = m_map->getSubSkeleton(name)) {
            building->playAnimation("aniIdle01", true, 0);
            m_buildings.push_back(building);
        } else {
            ENG_LOG_WARN(kTag, "%s: %s \"%s\"", "P008", "the map has no building", name);
        }
    }
    startTimers();
}

// Gives the node a new parent without a jump on screen. The world position is read while the old
// parent is still there, and the local reference keeps the node alive between the two parents.
// Removing without cleanup leaves its actions running. Only the position is converted, so the
// scale of the old parent is not made up for. The node must have a parent.
void P008::moveOutOfMap(eng::Node* node, eng::Node* parent, int zOrder) {
    eng::Retained<eng::Node> held(node);
    const eng::Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    node->removeFromParentAndCleanup(false);
    node->setPosition(parent->convertToNodeSpace(world));
    parent->addChild(node, zOrder);
}

// The layout's sprite only lends its picture to a real button on the upper UI layer, at the top
// left of the visible area.
void P008::buildHome() {
    ZySprite* home = m_map->getSubSprite("home");
    if (!home) return;
    m_homeButton = ZyButton::create(home->getSpriteFileName());
    if (m_homeButton) {
        m_homeButton->noClickMoveEffect();
        m_homeButton->setPosition(getVisibleRect().getMinX() + kHomeInset, getVisibleRect().getMaxY() - kHomeInset);
        getUpperUILayer()->addChild(m_homeButton, kButtonZOrder);
        m_homeButton->setOnClick([this](eng::Node*, ZyTouchEvent*) { askGoHome(); });
    }
    // Done last because the file name is read from this sprite. It goes even if the button could
    // not be created.
    m_map->removeSubNode("home", true);
}

void P008::askGoHome() {
    if (m_leavingTo) return;
    Common::sound.play("Common:button");
    // The answer comes on a later frame and needs nothing of this phase.
    ZyUtils::showMessageYesNo(message("msg:gohome"), kAskGoHome, [](int, const std::string& answer) {
        // An empty answer is tested first, since its first character says nothing; whatever does
        // not start with 'Y' leaves the player on the map.
        if (answer.empty() || answer[0] != 'Y') return;
        MUtils::clearAllData();
        Loading::gotoScene(GameNumberWelcome, nullptr);
        // Counts before testing, so with N as the constant the interstitial is asked for on the
        // Nth, 2Nth and later accepted returns, not on the first one unless N is 1.
        if (++s_homeReturns % kInterstitialEveryHomeReturns == 0) Common::showChartBoost(kInterstitialOnReturn, true);
    });
}

void P008::buildGirl() {
    m_girlLayer = m_map->getSubNode("girlLayer");
    if (!m_girlLayer) {
        ENG_LOG_WARN(kTag, "%s: %s", "P008", "the map has no \"girlLayer\"");
        return;
    }
    // She stays in front while the town scrolls behind her.
    moveOutOfMap(m_girlLayer, this, 1);
    m_girl = m_map->getSubSkeleton("girl");
    if (!m_girl) return;
    // Each companion is tied to the girl's bone of the same name and hidden before setDressInfo is
    // applied to her.
    for (const char* name : {"dog", "qiqiu"}) {
        if (ZySkeletonAnimation* companion = m_map->getSubSkeleton(name)) {
            companion->setVisible(false);
            m_girl->bindNodeToBone(companion, name);
        }
    }
    MUtils::setDressInfo(m_girl);
    m_girl->playAnimation("aniIdle", true, 0);
}

// The girl's bubble sits in the layer that was taken out of the map, so it keeps its place on
// screen, while the boy's scrolls with the town. Both stay hidden until showBubbleTip picks one.
void P008::buildBubbles() {
    m_girlBubble = childSprite(m_girlLayer, "bubble");
    m_boyBubble = childSprite(m_map->getSubNode("boyLayer"), "bubble");
    for (ZySprite* bubble : {m_girlBubble, m_boyBubble}) {
        if (!bubble) {
            ENG_LOG_WARN(kTag, "%s: %s", "P008", "a thought bubble is missing");
            continue;
        }
        bubble->setVisible(false);
        bubble->noClickMoveEffect();
        bubble->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onBubbleClick(node); });
    }
}

void P008::buildMapDrag() {
    m_map->noClickMoveEffect();
    m_map->setVerticalMove(false);
    m_map->setHorizontalMove(true);
    // The handler edits the proposed position in place before the map takes it: x is held within
    // the limits and y is fixed to the current one, so a slanted drag cannot shift the town
    // vertically.
    m_map->setOnWillMoveTo([this](eng::Node*, ZyTouchEvent* event) {
        event->point.x = std::clamp(event->point.x, kMinMapX, kMaxMapX);
        event->point.y = m_map->getPositionY();
        // The point is already clamped here, so pulling past the limit counts as being at it. The
        // voice needs a leftward movement close to kMinMapX and does not start again while it
        // still plays.
        if (event->point.x < kMinMapX + kLeftLimitVoiceRange && event->movedSinceLast.x < 0.f &&
            !Common::sound.isPlaying("Map:006")) {
            Common::sound.play("Map:006");
        }
        return true;
    });
    if (s_firstVisit) {
        // A pan across the town, from its right end to its left.
        s_firstVisit = false;
        m_map->setPositionX(kMinMapX);
        // Dragging is off during the pan, and the places refuse touches too, since they test
        // isEnabled(). The last step of the sequence turns the map on again, so code that stops
        // the pan early must enable the map itself.
        m_map->setEnabled(false, false);
        auto* pan = eng::Sequence::create(eng::Delay::create(kPanDelay),
                                          eng::MoveBy::create(kPanSeconds, {kMaxMapX - kMinMapX, 0.f}),
                                          eng::Call::create([this]() { m_map->setEnabled(true, false); }));
        pan->setTag(kTagPan);
        m_map->runAction(pan);
    } else {
        // The clamp keeps the remembered position within the present limits.
        m_map->setPositionX(std::clamp(s_lastMapPosX, kMinMapX, kMaxMapX));
    }
}

void P008::buildPlaces() {
    for (int i = 0; i < kPlaceCount; ++i) {
        ZySprite* place = m_map->getSubSprite(kPlaces[i].node);
        // A missing place is stored as null instead of being left out, so the indices keep
        // matching kPlaces and getPlace() can return null.
        m_places[size_t(i)] = place;
        if (!place) {
            ENG_LOG_WARN(kTag, "%s: %s \"%s\"", "P008", "the map has no place", kPlaces[i].node);
            continue;
        }
        place->setTag(i);
        // The touch is passed on, so a drag that begins on a building can still move the town.
        place->setTouchSwallowsTouches(false);
        place->noClickMoveEffect();
        // Refuses the touch while the phase is leaving, during the opening pan, or when the finger
        // misses the picture by the pixel test.
        place->setOnTouchAble([this](eng::Node* node, ZyTouchEvent* event) {
            return !m_leavingTo && m_map->isEnabled() && event && event->touch &&
                   MUtils::isTouchInPixel(static_cast<eng::Sprite*>(node), event->touch);
        });
        place->setOnClick([this](eng::Node* node, ZyTouchEvent*) {
            // Tested again because the state can change between the start of the touch and the
            // click, for instance when another place was chosen.
            if (m_leavingTo || !m_map->isEnabled()) return;
            Common::sound.play("Common:button03");
            // Keeps the town still while the particles play and the departure waits. Nothing here
            // enables it again, because the phase is on its way out.
            m_map->setEnabled(false, false);
            const eng::Vec2 at = node->getPosition();
            // The node's own position is used as a map coordinate, so a place has to lie directly
            // under the map.
            MUtils::runActionParticle(m_map, "particles/map_003.plist", at, kPlaceParticleZOrder);
            leaveFor(kPlaces[node->getTag()].goesTo, kPlaceGoesAfter);
        });
    }
}

// The destination is recorded before anything else, so handlers that test m_leavingTo refuse from
// this moment, also during the delay. The number must not be 0, which reads as not leaving. A
// delayed departure is an action of this phase and needs it to keep running.
void P008::leaveFor(GameNumber number, float seconds) {
    m_leavingTo = int(number);
    if (seconds <= 0.f) {
        Loading::gotoScene(number, nullptr);
        return;
    }
    runAction(after(seconds, [number]() { Loading::gotoScene(number, nullptr); }));
}

void P008::buildDiaryButton() {
    ZySprite* diary = m_map->getSubSprite("diary");
    if (!diary) {
        ENG_LOG_WARN(kTag, "%s: %s", "P008", "the map has no \"diary\"");
        return;
    }
    moveOutOfMap(diary, getLowerUILayer(), kButtonZOrder);
    m_diaryButton = diary;
    const eng::Rect& visible = getVisibleRect();
    diary->setPosition(visible.getMaxX() - kDiaryLeftOfRight, visible.getMinY() + kDiaryAboveBottom);
    // The resting scale, saved before a jiggle can change it; the click handler returns to it.
    diary->saveCurrentScale();
    diary->setOnClick([this](eng::Node*, ZyTouchEvent*) {
        if (m_leavingTo) return;
        // The tap may come in the middle of the jiggle. Stopping it and restoring the scale before
        // hiding keeps the button from reappearing stretched.
        m_diaryButton->stopAllActions();
        m_diaryButton->restoreSavedScale(0.f);
        m_diaryButton->removeChildByName("particles/show_001.plist");
        m_diaryButton->setVisible(false);
        Common::sound.play("Map:007");
        showDiary();
    });
    refreshDiaryButtonParticle();
}

// Makes the particles agree with the list of waiting gifts. It runs when the button is built and
// again when the diary's close button is used, as opening the box may have emptied the list.
void P008::refreshDiaryButtonParticle() {
    if (!m_diaryButton) return;
    if (MUtils::getGradeGifts().empty()) {
        m_diaryButton->removeChildByName("particles/show_001.plist");
        return;
    }
    const eng::Size size = m_diaryButton->getContentSize();
    MUtils::runActionParticle(m_diaryButton, "particles/show_001.plist", {size.width * 0.5f, size.height * 0.5f},
                              1);
}

void P008::buildPhoneButton() {
    ZySprite* phone = m_map->getSubSprite("phone");
    if (!phone) {
        ENG_LOG_WARN(kTag, "%s: %s", "P008", "the map has no \"phone\"");
        return;
    }
    moveOutOfMap(phone, getUpperUILayer(), kButtonZOrder);
    m_phoneButton = phone;
    const eng::Rect& visible = getVisibleRect();
    phone->setPosition(visible.getMaxX() - kPhoneLeftOfRight, visible.getMaxY() - kPhoneBelowTop);
    // Saved before the breathing starts, so the value restored on a tap is the resting scale and
    // not one caught in mid-breath.
    phone->saveCurrentScale();
    if (MUtils::newPicturePending) MUtils::runActionBreathing(phone, 0.5f, 1.1f);
    phone->setOnClick([this](eng::Node*, ZyTouchEvent*) {
        if (m_leavingTo) return;
        Common::sound.play("Map:005");
        // Cleared once the album is opened, so the phone does not breathe again on the next visit
        // unless a new picture sets the flag.
        MUtils::newPicturePending = false;
        MUtils::stopActionBreathing(m_phoneButton);
        m_phoneButton->restoreSavedScale(0.f);
        m_phoneButton->setVisible(false);
        showPhone();
    });
}

void P008::startTimers() {
    m_map->playAnimation("story", false, true, nullptr, nullptr);
    // The repeating action is started from inside the first call, which gives the first tip its
    // own delay: tips come at kBubbleFirstAfter, then every kBubbleEvery seconds after it.
    runAction(after(kBubbleFirstAfter, [this]() {
        showBubbleTip();
        runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::Delay::create(kBubbleEvery), eng::Call::create([this]() { showBubbleTip(); }))));
    }));
    // Runs apart from the bubbles; its first turn comes after one full interval.
    runAction(eng::RepeatForever::create(eng::Sequence::create(eng::Delay::create(kBuildingIdleEvery),
                                                               eng::Call::create([this]() { playBuildingIdle(); }))));
}

// The map's position decides who thinks. Far enough to the left, with x at or below
// kBoyThoughtsBelowX, it is the boy, otherwise the girl; each draws from three consecutive phase
// numbers of their own.
void P008::showBubbleTip() {
    const bool boy = m_map->getPositionX() <= kBoyThoughtsBelowX;
    ZySprite* bubble = boy ? m_boyBubble : m_girlBubble;
    if (!bubble) return;
    int& last = m_lastBubble[boy ? 1 : 0];
    const int first = boy ? int(GameNumberMovieHouse) : int(GameNumberSpa);
    // Passes the offset of the previous tip as an exception, so one person does not suggest the
    // same place twice running. If first is 5 and last is 6, offset 1 is ruled out and 5 or 7
    // remains.
    const int number = first + MUtils::randomIntExcept(3, last - first, -1);
    last = number;
    // The pictures are numbered one below the phases, so number 5 loads the picture "004".
    bubble->loadSpriteTexture(MUtils::newImageFilePath(bubble->getSpriteFileName(), threeDigits(number - 1)), false,
                              true);
    // onBubbleClick reads the destination from this tag. The bubble is also enabled again, since a
    // click disables it.
    bubble->setTag(number);
    bubble->setEnabled(true, false);
    // Drops the hide still pending from an earlier tip, which would otherwise cut this one short.
    bubble->stopAllActions();
    bubble->setVisible(true);
    bubble->runAction(eng::Sequence::create(eng::Delay::create(kBubbleShownFor), eng::Hide::create()));
}

void P008::onBubbleClick(eng::Node* node) {
    auto* bubble = dynamic_cast<ZySprite*>(node);
    if (!bubble || m_leavingTo || !bubble->isVisible()) return;
    const int number = bubble->getTag();
    // Rejects a tag outside the known phases before it is cast to GameNumber.
    if (number < kFirstGameNumber || number > kLastGameNumber) return;
    bubble->setEnabled(false, false);
    Common::sound.play("Common:button02");
    leaveFor(static_cast<GameNumber>(number), 0.f);
}

// Lets one randomly chosen building on screen play its second idle animation, and returns it, or
// null when none is in view.
ZySkeletonAnimation* P008::playBuildingIdle() {
    std::vector<ZySkeletonAnimation*> shown;
    const float middle = getWinSize().width * 0.5f;
    for (ZySkeletonAnimation* building : m_buildings) {
        const float x = building->getParent()->convertToWorldSpace(building->getPosition()).x;
        // Holds for x from 0 to the window width. With a width of 768 the middle is 384: x = 800
        // is 416 away and left out, x = 700 is 316 away and kept. The building's position counts,
        // not its outline.
        if (std::fabs(x - middle) <= middle) shown.push_back(building);
    }
    if (shown.empty()) return nullptr;
    ZySkeletonAnimation* chosen = shown[size_t(ZyUtils::randomInt(int(shown.size())))];
    chosen->playAnimation("aniIdle02", false, 0);
    // Queued behind the single run, so the building falls back to its looping idle by itself.
    chosen->addAnimation("aniIdle01", true, 0);
    return chosen;
}

// Null for an index out of range as well as for a place the layout does not have.
ZySprite* P008::getPlace(int index) const {
    return index >= 0 && index < kPlaceCount ? m_places[size_t(index)] : nullptr;
}

void P008::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (SoundTemplate::has("BGM:map")) Common::sound.playBackgroundMusic("BGM:map");
    // Waits for the end of the transition so that the flight is seen. The flag is cleared first,
    // so one new gift gives one flight.
    if (MUtils::newGiftPending) {
        MUtils::newGiftPending = false;
        flyRewardBox();
    }
}

// Two nodes share the motion: the box scales inside a holder that travels and carries the
// particles. The box grows for 0.5 s, waits 0.5 s and shrinks for 1 s; the holder waits 1 s and
// then moves for 1 s, so the box vanishes at 2 s, just as it arrives.
void P008::flyRewardBox() {
    const std::string file = kRewardSkeleton;
    ZySkeletonAnimation* box = ZySkeletonAnimation::createWithFile(file + ".json", file + ".atlas", 1.f, false);
    if (!box) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "P008", "cannot read the reward box", kRewardSkeleton);
        return;
    }
    const eng::Size& win = getWinSize();
    eng::Node* holder = eng::Node::create();
    holder->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(holder, kDialogZOrder);
    holder->addChild(box);
    box->playAnimation("aniIdle", true, 0);
    box->setScale(0.f);
    box->runAction(eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.f), eng::Delay::create(0.5f),
                                         eng::ScaleTo::create(1.f, 0.f)));
    // Without a diary button the box stays in the middle. Otherwise the button's place is taken in
    // world coordinates, as it hangs under another layer, and converted below to this phase's
    // space, where the holder lives.
    eng::Vec2 target = holder->getPosition();
    if (m_diaryButton) target = m_diaryButton->getParent()->convertToWorldSpace(m_diaryButton->getPosition());
    holder->runAction(eng::Sequence::create(
        eng::Delay::create(1.f), eng::Call::create([holder]() {
            ZyUtils::playParticle("particles/map_001.plist", holder, 1, true, false);
        }),
        eng::MoveTo::create(1.f, convertToNodeSpace(target)), eng::Call::create([this]() {
            Common::sound.play("Map:003");
            if (!m_diaryButton) return;
            // A jiggle still running is replaced, so two of them never pull at the scale together.
            m_diaryButton->stopActionByTag(kTagJiggle);
            eng::FiniteAction* shake = jiggle();
            shake->setTag(kTagJiggle);
            m_diaryButton->runAction(shake);
        }),
        eng::Remove::create()));
}

void P008::onExitTransitionDidStart() {
    PBase::onExitTransitionDidStart();
    // Saved as the leaving transition starts, whatever the way out. Leaving in the middle of the
    // opening pan stores the point reached so far.
    if (m_map) s_lastMapPosX = m_map->getPositionX();
}

void P008::onExit() {
    PBase::onExit();
    // The voice of the map's limit could otherwise go on playing in the next phase.
    Common::sound.stop("Map:006");
}

// The diary ---------------------------------------------------------------------------------

std::string P008::giftZOrderKey(int gift) {
    // Gift 7 gives "gift007ZOrder". These names are keys of saved data, so changing the pattern
    // would lose the arrangements already stored.
    return "gift" + threeDigits(gift) + "ZOrder";
}

std::string P008::giftPositionKey(int gift) {
    return "gift" + threeDigits(gift) + "Pos";
}

// A gift is on the page when it has a grade, the player has reached that grade, and it no longer
// waits in the box. A gift whose grade is 0 or less does not count as obtained.
bool P008::isGetTheGift(int gift, int grade) {
    const int level = MUtils::getGiftGrade(gift);
    return level > 0 && grade >= level && !MUtils::isNewGift(level);
}

// m_diary can outlive the dialog, so the content counts as open only while the dialog has a
// parent. This also covers a dialog that has left the scene while m_diaryDialog is still set.
ZyLayerJson* P008::getDiary() const {
    return m_diaryDialog && m_diaryDialog->getParent() ? m_diary.get() : nullptr;
}

ZyLayerJson* P008::getAlbum() const {
    return m_albumDialog && m_albumDialog->getParent() ? m_album.get() : nullptr;
}

void P008::showDiary() {
    if (getDiary()) return;
    ZyLayerJson* diary = ZyLayerJson::create(kDiaryLayoutFile);
    if (!diary) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "P008::showDiary", "cannot read the diary", kDiaryLayoutFile);
        // The click handler has already hidden the button, so it must come back or the diary could
        // not be tried again.
        if (m_diaryButton) m_diaryButton->setVisible(true);
        return;
    }
    const eng::Size& win = getWinSize();
    diary->setIgnoreAnchorPointForPosition(false);
    diary->setAnchorPoint({0.5f, 0.5f});
    diary->setPosition(win.width * 0.5f, win.height * 0.5f);
    // Set before refreshBox(), which reads the diary from this member.
    m_diary = diary;

    const int grade = storedGrade();
    m_giftTopZOrder = 0;
    for (int n = 1; n <= kDiaryGiftCount; ++n) {
        ZySprite* gift = diary->getSubSprite("gift" + threeDigits(n));
        if (!gift) {
            ENG_LOG_WARN(kTag, "%s: %s %d", "P008::showDiary", "the diary has no picture of gift", n);
            continue;
        }
        gift->setVisible(isGetTheGift(n, grade));
        // Without a stored value the gifts are stacked in their numeric order: gift 1 gets 0, gift
        // 2 gets 1.
        const int z = store().getIntegerForKey(giftZOrderKey(n), n - 1);
        gift->setLocalZOrder(z);
        eng::Vec2 at = gift->getPosition();
        const std::string stored = store().getStringForKey(giftPositionKey(n));
        // A damaged entry falls back to the layout's position instead of hiding the gift.
        if (!stored.empty() && !parsePosition(stored, at)) {
            ENG_LOG_WARN(kTag, "%s: %s %s \"%s\"", "P008::showDiary", "ignoring the damaged place of",
                         giftPositionKey(n).c_str(), stored.c_str());
            at = gift->getPosition();
        }
        gift->setPosition(at);
        // Taken after the stored place is applied: onBoxClick flies a new gift to this saved
        // position, and onGiftTouchEnded returns to the saved rotation.
        gift->saveCurrentProperties();
        gift->noClickMoveEffect();
        gift->setOnTouchAble([this](eng::Node* node, ZyTouchEvent* event) { return onGiftTouchAble(node, event); });
        gift->setOnMoving([this](eng::Node* node, ZyTouchEvent* event) { onGiftMoving(node, event); });
        gift->setOnTouchEnded([this](eng::Node* node, ZyTouchEvent* event) { onGiftTouchEnded(node, event); });
        // Only visible gifts raise the top, so it is the highest order among the pictures the
        // player can touch.
        if (gift->isVisible()) m_giftTopZOrder = std::max(m_giftTopZOrder, z);
    }
    if (ZySkeletonAnimation* box = diary->getSubSkeleton("ani_box")) {
        box->saveCurrentProperties();
        box->noClickMoveEffect();
        box->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onBoxClick(node); });
    }
    refreshBox();

    NxModalDialog* dialog = NxModalDialog::create(diary, true);
    if (!dialog) return;
    m_diaryDialog = dialog;
    addChild(dialog, kDialogZOrder);
    dialog->setClickOutsideClose(true);
    if (ZySprite* close = diary->getSubSprite("close")) {
        close->setOnClick([this](eng::Node*, ZyTouchEvent*) {
            // The member is cleared on closing, so a second tap during the closing does nothing.
            if (!m_diaryDialog) return;
            Common::sound.play("Common:close");
            m_diaryDialog->close();
            m_diaryDialog = nullptr;
            if (m_diaryButton) m_diaryButton->setVisible(true);
            refreshDiaryButtonParticle();
        });
    }
    Common::sound.play("Common:popup");
    dialog->show(1);
}

// Puts the box into one of three states. With a gift waiting it can be clicked and carries that
// gift's number as its tag. With none waiting it idles beside the grade of the next gift. With
// every gift on the page obtained, box, heart and text are hidden.
void P008::refreshBox() {
    ZyLayerJson* diary = m_diary.get();
    if (!diary) return;
    ZySkeletonAnimation* box = diary->getSubSkeleton("ani_box");
    eng::Node* heart = diary->getSubNode("heart");
    eng::Node* label = diary->getSubNode("text");
    const std::vector<int> waiting = MUtils::getGradeGifts();
    if (!waiting.empty()) {
        if (box) {
            box->setVisible(true);
            box->setEnabled(true, false);
            box->setTag(MUtils::getGiftId(waiting.front()));
            box->playAnimation("aniStandby", true, 0);
        }
        if (heart) heart->setVisible(false);
        if (label) label->setVisible(false);
        return;
    }
    if (box) box->setEnabled(false, false);
    const int grade = storedGrade();
    int next = 0;
    // Stops at the first gift not yet obtained. With gifts 1 and 2 on the page, next becomes 3 and
    // the label shows the grade of gift 3.
    for (int n = 1; n <= kDiaryGiftCount && !next; ++n) {
        if (!isGetTheGift(n, grade)) next = n;
    }
    if (!next) {
        for (eng::Node* node : {static_cast<eng::Node*>(box), heart, label}) {
            if (node) node->setVisible(false);
        }
        return;
    }
    if (box) {
        box->setVisible(true);
        box->playAnimation("aniIdle", true, 0);
    }
    if (heart) heart->setVisible(true);
    if (auto* text = dynamic_cast<eng::Label*>(label)) {
        text->setVisible(true);
        text->setString(std::to_string(MUtils::getGiftGrade(next)));
    }
}

void P008::onBoxClick(eng::Node* node) {
    auto* box = dynamic_cast<ZySkeletonAnimation*>(node);
    ZyLayerJson* diary = m_diary.get();
    if (!box || !diary || !box->isEnabled()) return;
    // Read before refreshBox() runs again, which may give the box the tag of the next gift.
    const int gift = box->getTag();
    Common::sound.play("Map:001");
    box->setLocalZOrder(box->getSavedZOrder() + kBoxRaise);
    for (const char* name : {"heart", "text"}) {
        if (eng::Node* n = diary->getSubNode(name)) n->setVisible(false);
    }
    // Disabled at once, so a second tap cannot open the same gift again while the animation runs.
    // refreshBox() enables the box later if another gift waits.
    box->setEnabled(false, false);
    // The gift leaves the waiting list before the animation, so the result does not depend on the
    // animation reaching its end.
    MUtils::removeGradeGift(MUtils::getGiftGrade(gift));

    diary->playAnimation("box", false, false, nullptr, nullptr);
    const float boxSeconds = diary->getAnimationDuration("box");
    eng::skel::Animation* jumpAnimation = box->getAnimation("aniJump");
    const float jumpSeconds = jumpAnimation ? jumpAnimation->getDuration() : 0.f;
    // The steps follow each other: the layout's "box" animation, the jump, then the reset.
    // refreshBox() therefore runs boxSeconds + jumpSeconds after the tap, when the box is back in
    // its saved place, scale and order.
    box->runAction(eng::Sequence::create(
        after(boxSeconds,
              [box, diary]() {
                  box->playAnimation("aniJump", false, 0);
                  Common::sound.play("Map:002");
                  MUtils::runActionParticle(diary, "particles/map_004.plist", box->getPosition(), kGiftCopyZOrder + 1);
              }),
        after(jumpSeconds, [this, box]() {
            box->restoreSavedPosition(0.f);
            box->restoreSavedScale(0.f);
            box->restoreSavedZOrder();
            refreshBox();
        })));

    ZySprite* picture = gift <= kDiaryGiftCount ? diary->getSubSprite("gift" + threeDigits(gift)) : nullptr;
    if (!picture) return; // the last gift has no place on the page: the box opens with nothing to place
    picture->setVisible(false);
    eng::Sprite* copy = eng::Sprite::create(picture->getSpriteFileName());
    if (!copy) return;
    copy->setPosition(kGiftCopyStart);
    copy->setScale(0.f);
    copy->setVisible(false);
    diary->addChild(copy, kGiftCopyZOrder);
    // The picture's saved position belongs to its own parent, so it goes through world coordinates
    // into the diary's space, where the copy moves.
    const eng::Vec2 place = diary->convertToNodeSpace(picture->getParent()->convertToWorldSpace(picture->getSavedPosition()));
    eng::Retained<ZySprite> shown(picture);
    // The copy appears 0.5 s after the box animation, grows while rising from y = 660 to 760 in
    // 0.2 s, waits 0.5 s and flies to its place in 0.2 s. It lands at boxSeconds + 1.4, where the
    // real picture takes over and the copy is removed.
    copy->runAction(eng::Sequence::create(
        eng::Delay::create(boxSeconds + 0.5f), eng::Show::create(),
        eng::Together::create(eng::ScaleTo::create(0.2f, 1.f), eng::MoveBy::create(0.2f, {0.f, 100.f})),
        eng::Delay::create(0.5f),
        eng::Together::create(eng::RotateBy::create(0.2f, randomTurn()), eng::MoveTo::create(0.2f, place)),
        eng::Call::create([shown]() {
            shown->setVisible(true);
            Common::sound.play("Map:008");
        }),
        eng::Remove::create()));
}

bool P008::onGiftTouchAble(eng::Node* node, ZyTouchEvent*) {
    if (!node->isVisible()) return false;
    // While held, the gift shares the highest order; on release it gets one more. With a top of 5
    // it is dragged at 5 and dropped at 6, and 6 becomes the new top.
    node->setLocalZOrder(m_giftTopZOrder);
    Common::sound.play("Show:010");
    return true;
}

// Corrects the position after each move so that the whole picture stays on the page, using its
// scaled size. A width of 200 at scale 0.5 gives a half of 50, so on a page 600 wide x stays
// between 50 and 550.
void P008::onGiftMoving(eng::Node* node, ZyTouchEvent*) {
    eng::Node* parent = node->getParent();
    if (!parent) return;
    const eng::Size half{node->getContentSize().width * std::fabs(node->getScaleX()) * 0.5f,
                         node->getContentSize().height * std::fabs(node->getScaleY()) * 0.5f};
    const eng::Size room = parent->getContentSize();
    eng::Vec2 at = node->getPosition();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A half of 400 on a page of 600 makes both bounds 400.
    at.x = std::clamp(at.x, half.width, std::max(half.width, room.width - half.width));
    at.y = std::clamp(at.y, half.height, std::max(half.height, room.height - half.height));
    node->setPosition(at);
}

void P008::onGiftTouchEnded(eng::Node* node, ZyTouchEvent*) {
    auto* gift = dynamic_cast<ZySprite*>(node);
    ZyLayerJson* diary = m_diary.get();
    if (!gift || !diary) return;
    const int z = gift->getLocalZOrder() + 1;
    gift->setLocalZOrder(z);
    m_giftTopZOrder = z;
    // The orders of all visible gifts are stored, not just the moved one, so the stack can be
    // rebuilt as it was.
    for (int n = 1; n <= kDiaryGiftCount; ++n) {
        ZySprite* picture = diary->getSubSprite("gift" + threeDigits(n));
        if (picture && picture->isVisible()) store().setIntegerForKey(giftZOrderKey(n), picture->getLocalZOrder());
    }
    // "gift" and the number.
    const int number = MUtils::getItemNumber(gift->getName().substr(std::min<size_t>(4, gift->getName().size())));
    char position[48];
    // Has to match what parsePosition accepts, hence the rounding to whole numbers: 120.6 is
    // stored as 121.
    std::snprintf(position, sizeof position, "{%d,%d}", int(std::lround(gift->getPositionX())),
                  int(std::lround(gift->getPositionY())));
    store().setStringForKey(giftPositionKey(number), position);
    store().flush();

    // Touches are refused during the 0.3 s turn and allowed again by its last step, so a new drag
    // cannot start while the gift spins.
    gift->setEnabled(false, false);
    gift->stopAllActions();
    gift->runAction(eng::Sequence::create(eng::RotateBy::create(0.3f, randomTurn()), eng::Call::create([gift]() {
                                              Common::sound.play("Map:008");
                                              if (eng::Node* layer = gift->getParent())
                                                  MUtils::runActionParticle(layer, "particles/map_005.plist",
                                                                            gift->getPosition(), 900);
                                              gift->setEnabled(true, false);
                                              // Returns to the exact saved angle, so small errors
                                              // of repeated turns do not add up.
                                              gift->restoreSavedRotation(0.f);
                                          })));
}

// The album ---------------------------------------------------------------------------------

eng::Node* P008::getAlbumRow(int k) const {
    // Goes through getAlbum(), so there are no rows to hand out once the dialog is closed.
    ZyLayerJson* album = getAlbum();
    return album ? album->getSubNode("photo" + threeDigits(k)) : nullptr;
}

void P008::showPhone() {
    if (getAlbum()) return;
    ZyUtils::hideAds();
    refreshAdBanner(0.2f);
    ZyLayerJson* album = ZyLayerJson::create(kAlbumLayoutFile);
    if (!album) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "P008::showPhone", "cannot read the album", kAlbumLayoutFile);
        if (m_phoneButton) m_phoneButton->setVisible(true);
        return;
    }
    const eng::Size& win = getWinSize();
    album->setIgnoreAnchorPointForPosition(false);
    album->setAnchorPoint({0.5f, 0.5f});
    album->setPosition(win.width * 0.5f, win.height * 0.5f);
    // buildAlbumRow finds its row through this member, so it is set before the loop.
    m_album = album;
    // The layout decides how many rows there are: counting stops at the first missing number, so
    // the row names must run on without a gap.
    for (int k = 1; album->getSubNode("photo" + threeDigits(k)); ++k)
        buildAlbumRow(k);

    NxModalDialog* dialog = NxModalDialog::create(album, true);
    if (!dialog) return;
    m_albumDialog = dialog;
    addChild(dialog, kDialogZOrder);
    dialog->setClickOutsideClose(true);
    if (ZySprite* close = album->getSubSprite("close")) {
        close->setOnClick([this](eng::Node*, ZyTouchEvent*) {
            if (!m_albumDialog) return;
            Common::sound.play("Common:close");
            if (m_phoneButton) m_phoneButton->setVisible(true);
            showGameAds();
            m_albumDialog->close();
            m_albumDialog = nullptr;
        });
    }
    Common::sound.play("Common:popup");
    dialog->show(1);
}

void P008::buildAlbumRow(int k) {
    eng::Node* row = m_album->getSubNode("photo" + threeDigits(k));
    eng::Node* frame = row ? row->getChildByName("layer") : nullptr;
    ZySprite* placeholder = childSprite(frame, "picture");
    ZySprite* trash = childSprite(row, "trashCan");
    ZySprite* share = childSprite(row, "share");
    if (!frame) {
        ENG_LOG_WARN(kTag, "%s: %s %d", "P008::showPhone", "an album row has no \"layer\"", k);
        return;
    }
    // The frame's tag is the index of its photo in the album list, and -1 means an empty row. The
    // trash and share handlers rely on it.
    frame->setTag(-1);
    const int count = MUtils::getLocalPhotosSize();
    if (k <= count) {
        // Shows the newest photo first. With 5 photos, row 1 gets index 4 and row 5 gets index 0,
        // while row 6 stays empty.
        const int index = count - k;
        const std::string path = MUtils::getLocalPhotoPath(MUtils::getLocalPhotoFile(index));
        eng::Sprite* photo = eng::Files::getInstance().isFileExist(path) ? eng::Sprite::create(path) : nullptr;
        if (photo && photo->getContentSize().width > 0.f) {
            const eng::Size room = frame->getContentSize();
            // Fitted by width, the height following in proportion: a photo 640 wide in a frame of
            // 320 is scaled by 0.5.
            photo->setScale(room.width / photo->getContentSize().width);
            photo->setPosition(room.width * 0.5f, room.height * 0.5f);
            // The handlers find the photo by this name, which keeps it apart from the placeholder
            // "picture".
            frame->addChild(photo, kPhotoZOrder, "picture2");
            frame->setTag(index);
            if (placeholder) placeholder->setVisible(false);
        } else {
            ENG_LOG_WARN(kTag, "%s: %s %s", "P008::showPhone", "the album cannot show", path.c_str());
        }
    }
    const bool hasPhoto = frame->getTag() >= 0;
    auto inView = [this](eng::Node* node, ZyTouchEvent* event) { return onPhotoScrollTouchAble(node, event); };
    if (trash) {
        trash->setVisible(hasPhoto);
        trash->setOnTouchAble(inView);
        trash->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onPhotoTrashClick(node); });
    }
    // Stays available on an empty row too, where the placeholder picture is shared.
    if (share) {
        share->setOnTouchAble(inView);
        share->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onPhotoShareClick(node); });
    }
    // A random number from 10 to 99, drawn anew each time the album is built.
    if (auto* label = dynamic_cast<eng::Label*>(row->getChildByName("text")))
        label->setString(std::to_string(10 + ZyUtils::randomInt(90)));
}

// Lets a row's button react only where the finger is inside the visible window of the scroll view,
// since rows scrolled out of it still exist as nodes. The scroll rectangle is taken to world
// coordinates, to be compared with the touch.
bool P008::onPhotoScrollTouchAble(eng::Node*, ZyTouchEvent* event) {
    ZyLayerJson* album = m_album.get();
    ZyScrollLayer* scroll = album ? album->getSubScrollLayer("scrollView") : nullptr;
    if (!scroll || !scroll->isEnabled() || !event || !event->touch) return false;
    const eng::Rect view = scroll->getParent()->getNodeToWorldTransform().apply(scroll->getScrollRect());
    return view.containsPoint(event->touch->getLocation());
}

void P008::onPhotoTrashClick(eng::Node* node) {
    eng::Node* row = node->getParent();
    eng::Node* frame = row ? row->getChildByName("layer") : nullptr;
    node->setVisible(false);
    if (!frame) return;
    const int index = frame->getTag();
    if (index >= 0 && frame->getChildByName("picture2")) {
        // Takes the photo off the list first and gets its file name back for the deletion. If the
        // file cannot be removed this is logged, and the row is emptied all the same.
        const std::string name = MUtils::removeLocalPhoto(index);
        if (!name.empty() && !eng::Files::getInstance().removeFile(MUtils::getLocalPhotoPath(name)))
            ENG_LOG_WARN(kTag, "%s: %s %s", "P008::onPhotoTrashClick", "cannot delete", name.c_str());
        frame->removeChildByName("picture2");
        frame->setTag(-1);
        const float y = row->getPositionY();
        for (eng::Node* other : row->getParent()->getChildren()) {
            if (other == row) continue;
            // Newer photos sit higher in the album list and now have one index less.
            if (eng::Node* otherFrame = other->getChildByName("layer")) {
                // Keeps the tags in step with the shortened list. After index 2 of 5 is removed, 4
                // becomes 3 and 3 becomes 2; 1, 0 and the -1 of empty rows stay.
                if (otherFrame->getTag() > index) otherFrame->setTag(otherFrame->getTag() - 1);
            }
            // Moves just the rows below the deleted one into the gap. Those already parked are
            // left where they are.
            if (other->getPositionY() < y && other->getPositionY() > kParkedRow.y)
                other->runAction(eng::MoveBy::create(0.2f, {0.f, kAlbumRowStep}));
        }
        // The row is squeezed flat while it moves, then placed out of the way. The last step takes
        // no time and gives it back its full height, unseen at the parked place.
        row->runAction(eng::Sequence::create(
            eng::Together::create(eng::ScaleTo::create(0.2f, 1.f, 0.f), eng::MoveBy::create(0.2f, {0.f, kAlbumRowStep})),
            eng::PlaceAt::create(kParkedRow), eng::ScaleTo::create(0.f, 1.f)));
    }
    // Runs for a row without a photo as well, so the frame ends up showing its placeholder in
    // either case.
    if (eng::Node* placeholder = frame->getChildByName("picture")) placeholder->setVisible(true);
    Common::sound.play("Common:delete");
}

void P008::onPhotoShareClick(eng::Node* node) {
    eng::Node* row = node->getParent();
    eng::Node* frame = row ? row->getChildByName("layer") : nullptr;
    if (!frame) return;
    std::string file;
    const int index = frame->getTag();
    if (index >= 0 && frame->getChildByName("picture2")) {
        file = MUtils::getLocalPhotoPath(MUtils::getLocalPhotoFile(index));
    } else if (eng::Node* placeholder = frame->getChildByName("picture")) {
        // An empty row has no file, so the placeholder's area is cut out of the running scene. Its
        // bounding box is in the parent's space and is taken to world coordinates first.
        const eng::Rect box =
            placeholder->getParent()->getNodeToWorldTransform().apply(placeholder->getBoundingBox());
        if (ZyUtils::captureScreen(eng::Stage::getInstance().getRunningScene(), box, false))
            file = ZyUtils::saveLastScreenShot(false, false);
    }
    Common::sound.play("Common:share");
    // Reached with an empty path when there is neither photo nor placeholder, or when the capture
    // or its saving gave nothing.
    if (file.empty()) {
        ENG_LOG_WARN(kTag, "%s: %s", "P008::onPhotoShareClick", "nothing to share");
        return;
    }
    ZyUtils::sharePhoto(file, "", configured("THIS_APP_ID"));
}
