/*
 * Runs the dress-up scene: a tap on the bottom bar picks a category, the side bar slides in with
 * that category's item bar, and a tapped item goes onto the model skeleton and into the MModelInfo
 * that MUtils hands out. The category number ties the steps together, since it selects the row in
 * category(), the name of the item bar and the tag on its thumbnails. create() builds the phase
 * through init(), which loads the JSON scene, looks up its nodes and swaps some of them for
 * buttons. The Next button hides the controls, captures the scene and shows the picture in a phone
 * frame, whose answers lead back to dressing up or on to the map. The voice counters and the
 * first-visit flag are static, so they outlive a single phase until resetRunState() clears them.
 */
#include "game/P004.h"

#include "config/MessageTemplate.h"
#include "config/SoundTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZyLayerJsonPreload.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyButton.h"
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

#include <cstdio>

namespace {

constexpr const char* kTag = "ZyUtils";
const eng::Vec2 kModelPosition{388.f, 220.f};
const eng::Vec2 kCloseUpPosition{365.f, -200.f};
// In seconds. It paces the special animation of both skeletons and also delays the first
// appearance of the Next button, so a change here affects both.
constexpr float kSpecialEvery = 10.f;
constexpr int kScrollItemGapMs = 200;

// Constructed during static initialization; it ties the scene number to the function that builds
// the node and the one that preloads its layout.
const PLoader s_loader(GameNumberDressUp, &P004::createSceneNode, &P004::asyncLoadSceneResource);

// Pads with zeros to match the numbers at the end of the item bar names, so 5 gives "005" and 10
// gives "010".
std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// The size test must come first: with a tail longer than the text, the unsigned subtraction would
// wrap and compare() would throw.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A path without a slash is returned whole, which lets onUpDownClick() end up with an empty folder
// in that case.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Falls back to the key itself when there is no row, so the dialog still has some text to show.
std::string message(const char* key) {
    const MessageTemplate* row = MessageTemplate::Tem(key);
    return row ? row->Text : std::string(key);
}

// Accepts null so that callers can pass a lookup result straight in. The action runs on the same
// skeleton that the lambda captures, and it repeats until that action is stopped.
void playSpecialNowAndThen(ZySkeletonAnimation* skeleton) {
    if (!skeleton) return;
    skeleton->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::Delay::create(kSpecialEvery), eng::Call::create([skeleton]() {
                                  skeleton->playAnimation("aniSpecial", false, 0);
                                  // Queued behind the one-shot animation on the same track, so the
                                  // skeleton returns to its idle loop instead of stopping on the
                                  // last special frame.
                                  skeleton->addAnimation("aniIdle", true, 0);
                              }))));
}

} // namespace

int P004::s_voiceCounterA = 0;
int P004::s_voiceCounterB = 0;
// initSceneJson() reads this to park the category bar on its last page, and startGame() clears it
// when it pans the bar back, so the scene has to be set up before startGame() runs.
bool P004::s_firstVisit = true;

void P004::resetRunState() {
    s_voiceCounterA = 0;
    s_voiceCounterB = 0;
    s_firstVisit = true;
}

// Numbers start at 1 and follow the row order, so 1 is hair, 5 is shoe and 10 is prop; anything
// outside 1 to 10 gives nullptr. Each word is also the prefix of a scroll layer name in the layout
// and the value onScrollItemClick() compares, so its spelling, "earings" included, must match in
// all three places.
const P004::Category* P004::category(int number) {
    static const Category categories[] = {
        {"hair", "particles/dressup_003.plist", "Common:choose_002_2"},
        {"dress", "particles/dressup_001.plist", "Common:choose_002_3"},
        {"waist", "particles/dressup_001.plist", "Common:choose_002_3"},
        {"pants", "particles/dressup_001.plist", "Common:choose_002_3"},
        {"shoe", "particles/dressup_003.plist", "Common:choose_002_2"},
        {"bracelet", "particles/dressup_002.plist", "Common:choose_002_2"},
        {"necklace", "particles/dressup_002.plist", "Common:choose_002_2"},
        {"tiara", "particles/dressup_003.plist", "Common:choose_002_2"},
        {"earings", "particles/dressup_002.plist", "Common:choose_002_2"},
        {"prop", "particles/dressup_002.plist", "Common:choose_002_2"},
    };
    if (number < 1 || number > 10) return nullptr;
    return &categories[number - 1];
}

eng::Node* P004::createSceneNode(void*) {
    return create();
}

void P004::asyncLoadSceneResource() {
    ZyLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, {});
}

// A phase that fails init() is never autoreleased; it goes to discardFailedBuild() and the caller
// receives nullptr.
P004* P004::create() {
    auto* phase = new P004();
    if (phase->init()) {
        phase->autorelease();
        return phase;
    }
    discardFailedBuild(phase);
    return nullptr;
}

bool P004::init() {
    if (!PBase::init()) return false;
    m_loveAdded = 0;
    initSceneJson(kLayoutFile);
    // Without a scene the build fails here, which is why replaceButtons() can use the scene
    // pointer unchecked.
    if (!getSceneJson()) return false;
    if (NxToolbar* toolbar = NxToolbar::createBackKey([]() {
            Common::sound.play("Common:button");
            Loading::gotoScene(GameNumberMap, nullptr);
        })) {
        addChild(toolbar);
    }
    initLoveUI();
    return true;
}

// Looks up the nodes the handlers work on and records the resting positions of both bars. A
// missing node leaves its pointer null and its feature idle; only a missing scene ends the setup
// early.
void P004::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
    ZyLayerJson* scene = getSceneJson();
    if (!scene) return;
    const eng::Rect& visible = getVisibleRect();

    m_bottomBar = scene->getSubSprite("bottomBar");
    if (m_bottomBar) {
        // Shifts the bar to the bottom edge of the visible area. This comes before
        // m_bottomBarShown is stored, because the up and down slides are computed from that
        // adjusted position.
        m_bottomBar->setPositionY(m_bottomBar->getPositionY() + visible.getMinY() - 1.f);
        m_bottomBarShown = m_bottomBar->getPosition();
        m_bottomBar->saveCurrentPosition();
    }
    m_sideBar = scene->getSubSprite("sideBar");
    if (m_sideBar) {
        m_sideBarShown = m_sideBar->getPosition();
        m_sideBar->saveCurrentPosition();
        // The shown position is stored first, then the bar is moved aside and disabled, so the
        // scene opens with no category and m_currentCategory at 0.
        m_sideBar->setPosition(m_sideBarShown + eng::Vec2(kSideBarHideOffset, 0.f));
        m_sideBar->setEnabled(false, false);
    }

    m_friend = scene->getSubSkeleton("ani_girl");
    m_model = scene->getSubSkeleton("ani_model");
    playSpecialNowAndThen(m_friend);
    playSpecialNowAndThen(m_model);
    if (m_model) {
        for (const char* name : {"dog", "qiqiu"}) {
            if (ZySkeletonAnimation* companion = scene->getSubSkeleton(name)) {
                companion->setVisible(false);
                // The companion hangs on the model's bone of the same name, so it follows the
                // model's movement, and it starts hidden.
                m_model->bindNodeToBone(companion, name, {}, false, 0.f, false, 1.f);
            }
        }
        m_model->setPosition(kModelPosition);
        m_model->setScale(kModelScale);
        MUtils::setDressInfo(m_model);
    } else {
        ENG_LOG_ERROR(kTag, "%s: %s", "P004", "the scene has no heroine");
    }

    m_upDown = scene->getSubSprite("down");
    if (m_upDown) {
        m_upDown->noClickMoveEffect();
        m_upDown->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onUpDownClick(node); });
    }
    m_categoryBar = scene->getSubScrollLayer("bottomBarScrollView");
    if (m_categoryBar) {
        m_categoryBar->setScrollFirstLastSpace(0.f, 20.f);
        // On a first visit the bar starts on its last page, ready for startGame() to pan it to the
        // first one and show that it scrolls.
        if (s_firstVisit) m_categoryBar->setPosition(m_categoryBar->getLastPagePosition());
        for (ZyScrollItem* item : m_categoryBar->getItems()) {
            ZyBase* button = item->getContentBase();
            if (!button) continue;
            button->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onBottomItemClick(node); });
        }
    }
    m_currentCategory = 0;
    replaceButtons();
}

// Swaps plain sprites from the layout for ZyButtons. Where no button can be made, "camera" and
// "reset" keep their original nodes, while "next" is removed either way.
void P004::replaceButtons() {
    ZyLayerJson* scene = getSceneJson();
    if (ZySprite* next = scene->getSubSprite("next")) {
        m_nextButton = ZyButton::create(next->getSpriteFileName());
        if (m_nextButton) {
            ZyBase::copyProperties(next, m_nextButton, false);
            m_nextButton->setClickAniType(2);
            m_nextButton->setNormalAniType(2);
            m_nextButton->noClickMoveEffect();
            // The button moves to the upper UI layer, outside the parent of the old sprite, so its
            // x goes through world space. Its y ignores the layout and sits 60 below the visible
            // top. All of this must be read before the sprite is removed below.
            const eng::Vec2 world = next->getParent()->convertToWorldSpace(next->getPosition());
            m_nextButton->setPosition({world.x, getVisibleRect().getMaxY() - 60.f});
            getUpperUILayer()->addChild(m_nextButton, kButtonZOrder);
            m_nextButton->setVisible(false);
            m_nextButton->runAction(
                eng::Sequence::create(eng::Delay::create(kSpecialEvery), eng::Show::create()));
            m_nextButton->setOnClick([this](eng::Node*, ZyTouchEvent*) { onNextClick(); });
        }
        scene->removeSubNode("next", true);
    }
    // An empty picture name means the source sprite was not found, and then nothing is replaced.
    auto replace = [scene](const char* name, const std::string& picture, ZyTouchCallback click) {
        ZyButton* button = picture.empty() ? nullptr : ZyButton::create(picture);
        if (!button) return;
        scene->replaceSubNode(name, button, true);
        button->setOnClick(std::move(click));
    };
    replace("camera", "button/map.png", [](eng::Node*, ZyTouchEvent*) {
        Common::sound.play("Common:button");
        Loading::gotoScene(GameNumberMap, nullptr);
    });
    ZySprite* reset = scene->getSubSprite("reset");
    replace("reset", reset ? reset->getSpriteFileName() : std::string(), [this](eng::Node*, ZyTouchEvent*) {
        Common::sound.play("Common:button");
        // The answer comes on a later frame; the phase may be gone by then.
        std::weak_ptr<bool> alive = aliveToken();
        ZyUtils::showMessageYesNo(message("msg:reset"), kRequestReset,
                                  [this, alive](int, const std::string& answer) {
                                      // The expired token is tested first because resetGame()
                                      // needs a living phase; the empty test then protects the
                                      // look at the first character. Any answer not starting with
                                      // 'Y' counts as no.
                                      if (alive.expired() || answer.empty() || answer[0] != 'Y') return;
                                      Common::sound.play("Common:revert");
                                      resetGame();
                                  });
    });
}

void P004::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (SoundTemplate::Tem("BGM:dressUp")) Common::sound.playBackgroundMusic("BGM:dressUp");
    Common::sound.play("DressUp:001");
}

// Plays the opening pan once per run: the bar waits half a second, then takes one second to reach
// its first page. It is disabled meanwhile so that touches cannot compete with the movement.
void P004::startGame() {
    if (!s_firstVisit || !m_categoryBar) return;
    s_firstVisit = false;
    ZyScrollLayer* bar = m_categoryBar;
    bar->runAction(eng::Sequence::create(eng::Call::create([bar]() { bar->setEnabled(false, false); }),
                                         eng::Delay::create(0.5f),
                                         eng::MoveTo::create(1.f, bar->getFirstPagePosition()),
                                         eng::Call::create([bar]() { bar->setEnabled(true, false); })));
}

// The category bar -------------------------------------------------------------------------------

void P004::onBottomItemClick(eng::Node* item) {
    if (!item || !m_categoryBar || !m_bottomBar) return;
    // Either bar is disabled while it slides or pans, so taps during those moments are dropped.
    if (!m_bottomBar->isEnabled() || !m_categoryBar->isEnabled()) return;
    const int n = MUtils::getItemNumber(item->getName());
    m_categoryBar->setSelectedItem(m_categoryBar->getItemIndex(item));
    moveInThumbMenu(n);
    Common::sound.play("Common:choose_001");
    if (!m_model) return;
    // Stops by tag rather than stopping everything, because the repeating special animation runs
    // as an action on the same skeleton and has to survive.
    m_model->stopActionByTag(kActionTagModelMove);
    // Categories 6 to 9 are bracelet, necklace, tiara and earings, small pieces that get the
    // enlarged view; the others return the model to its normal place and scale.
    const bool closeUp = n >= 6 && n <= 9;
    auto* move =
        eng::Together::create(eng::MoveTo::create(kMoveSeconds, closeUp ? kCloseUpPosition : kModelPosition),
                              eng::ScaleTo::create(kMoveSeconds, closeUp ? kCloseUpScale : kModelScale));
    move->setTag(kActionTagModelMove);
    m_model->runAction(move);
    // The shoes show best with the bottom bar out of the way.
    if (n == 5 && m_upDown && m_upDown->isEnabled() &&
        baseName(m_upDown->getSpriteFileName()).rfind("down", 0) == 0)
        onUpDownClick(m_upDown);
}

// Opens category n in the side bar. When another category is open, the bar first slides out,
// changes its content out of view and slides back in; choosing the open category again does
// nothing.
void P004::moveInThumbMenu(int n) {
    if (n == m_currentCategory || !m_sideBar) return;
    m_sideBar->stopAllActions();
    m_sideBar->setEnabled(false, false);
    float delay = 0.f;
    ZySprite* side = m_sideBar;
    auto* moveIn = eng::MoveTo::create(kMoveSeconds, m_sideBarShown);
    auto* enable = eng::Call::create([side]() { side->setEnabled(true, false); });
    auto* sound = eng::Call::create([]() { Common::sound.play("Common:choose_003"); });
    if (m_currentCategory != 0) {
        // This has to run before the new sequence starts and before m_currentCategory is set,
        // since it stops all actions on the side bar and resets the category to 0.
        hideThumbMenu();
        delay = kMoveSeconds;
        m_sideBar->runAction(eng::Sequence::create(eng::Delay::create(kMoveSeconds), sound, moveIn, enable));
    } else {
        m_sideBar->runAction(eng::Sequence::create(sound, moveIn, enable));
    }
    m_currentCategory = n;

    const std::string suffix = threeDigits(n);
    // Shows the one item bar whose name ends in the number and hides the other children, so
    // category 5 leaves "shoeScrollView005" visible.
    auto showBar = [side, suffix]() {
        for (eng::Node* child : side->getChildren())
            child->setVisible(endsWith(child->getName(), suffix));
    };
    // Going from category 1 to 5, the hair bar must stay visible for kMoveSeconds while it slides
    // out, so the switch waits that long. From a closed menu the delay is 0 and the switch is
    // immediate.
    if (delay > 0.f)
        m_sideBar->runAction(eng::Sequence::create(eng::Delay::create(delay), eng::Call::create(showBar)));
    else
        showBar();

    ZyScrollLayer* bar = getItemBar(n);
    if (!bar) return;
    const std::string key = getGameName() + bar->getName();
    // The scrolling hint runs once for each item bar, and only where there is more than one page
    // position to move between; the stored flag then keeps it from repeating.
    if (MUtils::isScrollThumbFirstRun(key) && bar->getFirstPagePosition() != bar->getLastPagePosition()) {
        bar->setPosition(bar->getLastPagePosition());
        bar->runAction(eng::Sequence::create(eng::Call::create([bar]() { bar->setEnabled(false, false); }),
                                             eng::Delay::create(0.5f),
                                             eng::MoveTo::create(1.f, bar->getFirstPagePosition()),
                                             eng::Call::create([bar]() { bar->setEnabled(true, false); })));
        MUtils::setScrollThumbFirstRun(key, false);
    }
    // The user string serves as a done marker: setUpItemBar() sets it, so the handlers are
    // attached the first time a category opens and not again.
    if (bar->getUserString().empty()) setUpItemBar(bar, n);
}

void P004::setUpItemBar(ZyScrollLayer* bar, int n) {
    const std::string& name = bar->getName();
    // Strips "ScrollView" and three digits, 13 characters in all: "hairScrollView001" has 17,
    // which leaves "hair".
    const std::string word = name.size() > 13 ? name.substr(0, name.size() - 13) : name;
    for (ZyScrollItem* item : bar->getItems()) {
        ZyBase* thumbnail = item->getContentBase();
        if (!thumbnail) continue;
        thumbnail->setUserString("dressup:" + word);
        thumbnail->saveCurrentProperties();
        thumbnail->noClickMoveEffect();
        // The tag carries the category number to the touch test, which uses it to find the bar,
        // and to the click handler, which uses it for the particle and sound.
        if (eng::Node* node = thumbnail->nodeInstance()) node->setTag(n);
        thumbnail->setOnTouchAble(
            [this](eng::Node* node, ZyTouchEvent* event) { return onScrollItemTouchAble(node, event); });
        thumbnail->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onScrollItemClick(node); });
    }
    bar->setUserString("inited");
}

void P004::hideThumbMenu() {
    if (!m_sideBar) return;
    const eng::Vec2 target = m_sideBarShown + eng::Vec2(kSideBarHideOffset, 0.f);
    // The closing sound is skipped when the bar is already at its hidden position, for example on
    // a reset with no category open.
    if (m_sideBar->getPosition() != target) Common::sound.play("Common:choose_005");
    m_sideBar->stopAllActions();
    m_sideBar->setEnabled(false, false);
    m_sideBar->runAction(eng::MoveTo::create(kMoveSeconds, target));
    m_currentCategory = 0;
}

// Builds the layout name from the table, so 2 gives "dressScrollView002". An unknown number or a
// missing scene gives nullptr, which callers must check.
ZyScrollLayer* P004::getItemBar(int n) const {
    const Category* c = category(n);
    if (!c || !getSceneJson()) return nullptr;
    return getSceneJson()->getSubScrollLayer(std::string(c->word) + "ScrollView" + threeDigits(n));
}

// The item bars ----------------------------------------------------------------------------------

bool P004::onScrollItemTouchAble(eng::Node* thumbnail, ZyTouchEvent* event) {
    if (!thumbnail || !event || !event->touch) return false;
    auto* bar = dynamic_cast<ZyScrollLayer*>(thumbnail->getParent());
    if (!bar) bar = getItemBar(thumbnail->getTag());
    if (!bar || !bar->isEnabled() || bar->isScrollPaused()) return false;
    if (!m_sideBar || !m_sideBar->isEnabled()) return false;
    if (!bar->containsTouchLocation(event->touch)) return false;
    // Asked last, so touches refused by the tests above never reach the shared 200 ms click gap.
    return ZyUtils::canClick("ScrollItem", kScrollItemGapMs);
}

// Puts the tapped item on the model, records it, then plays the category's effect and adds
// affection. A dress and the waist and pants pair exclude each other, so each branch has to update
// both the skeleton and the record to keep them in step.
void P004::onScrollItemClick(eng::Node* thumbnail) {
    if (!thumbnail || !m_model) return;
    ZyBase* base = ZyBase::convertToZyBase(thumbnail);
    if (!base) return;
    if (eng::Node* mark = thumbnail->getChildByName("new"); mark && mark->isVisible()) {
        MUtils::setNewSprite(base->getUserString(), false);
        mark->removeFromParent();
    }
    const std::string word = MUtils::getLastKey(base->getUserString());
    const std::string number = thumbnail->getName();
    MModelInfo* look = MUtils::getModelInfo();
    eng::Vec2 point;
    if (word == "hair") {
        point = MUtils::setHair(m_model, number);
        look->hair = number;
        resetModelAnimation();
    } else if (word == "waist") {
        point = MUtils::setWaist(m_model, number);
        look->waist = number;
        // Taking off the dress would leave the legs bare, so pants "001" are put on; the pants
        // branch does the same with waist "001". Without a dress the other half is left as it is.
        if (!look->dress.empty()) {
            MUtils::setDress(m_model, "");
            look->dress.clear();
            MUtils::setPants(m_model, "001");
            look->pants = "001";
        }
    } else if (word == "pants") {
        point = MUtils::setPants(m_model, number);
        look->pants = number;
        if (!look->dress.empty()) {
            MUtils::setDress(m_model, "");
            look->dress.clear();
            MUtils::setWaist(m_model, "001");
            look->waist = "001";
        }
    } else if (word == "dress") {
        point = MUtils::setDress(m_model, number);
        look->dress = number;
        // The dress replaces both halves, and clearing their fields keeps MModelInfo from listing
        // a dress and separates together.
        if (!look->waist.empty()) {
            MUtils::setWaist(m_model, "");
            look->waist.clear();
        }
        if (!look->pants.empty()) {
            MUtils::setPants(m_model, "");
            look->pants.clear();
        }
    } else {
        point = MUtils::setDressItem(m_model, word, number);
        if (word == "shoe")
            look->shoe = number;
        else if (word == "tiara")
            look->tiara = number;
        else if (word == "necklace")
            look->necklace = number;
        else if (word == "earings")
            look->earings = number;
        else if (word == "bracelet")
            look->bracelet = number;
        else if (word == "prop")
            look->prop = number;
        else
            return;
    }
    const Category* c = category(thumbnail->getTag());
    if (c && getSceneJson()) {
        // The point from the MUtils call is treated as a world position and converted, because the
        // particle is added to the scene node.
        MUtils::runActionParticle(getSceneJson(), c->particle, getSceneJson()->convertToNodeSpace(point),
                                  kParticleZOrder);
        Common::sound.play(c->sound);
    }
    addCloseValue();
}

// Called after each successful item change. Affection grows by kLoveStep until m_loveAdded reaches
// kLoveCap, and only init() sets that total back, so resetting the outfit does not allow more; the
// voice lines go on regardless.
void P004::addCloseValue() {
    if (m_loveAdded < kLoveCap) {
        m_loveAdded += kLoveStep;
        if (MLove* love = getLoveUI()) {
            const eng::Rect& visible = getVisibleRect();
            love->closeTo(kLoveStep, {visible.getMidX(), visible.getMidY() + 120.f});
        }
    }
    const bool talking = Common::sound.isPlaying("DressUp:005") || Common::sound.isPlaying("DressUp:006");
    // The counters run independently: from zero, one is due on calls 4, 8 and 12, the other on
    // calls 3, 6, 9 and 12. A line that falls due while another is playing is dropped, not
    // postponed.
    if (++s_voiceCounterA >= 4) {
        s_voiceCounterA = 0;
        if (!talking) Common::sound.play("DressUp:005");
    }
    if (++s_voiceCounterB >= 3) {
        s_voiceCounterB = 0;
        // DressUp:005 is checked again because the block above may just have started it, as on the
        // twelfth call when both are due, and talking was read before that.
        if (!talking && !Common::sound.isPlaying("DressUp:005")) Common::sound.play("DressUp:006");
    }
}

// Restarts the idle loop on track 0, which also cuts short a special animation in progress there.
void P004::resetModelAnimation() {
    if (!m_model) return;
    m_model->stopAnimation(0);
    m_model->playAnimation("aniIdle", true, 0);
}

// The toggle, reset and snapshots ----------------------------------------------------------------

void P004::onUpDownClick(eng::Node* node) {
    auto* toggle = dynamic_cast<ZySprite*>(node);
    if (!toggle || !m_bottomBar) return;
    toggle->setEnabled(false, false);
    Common::sound.play("Common:choose_004");
    const std::string file = toggle->getSpriteFileName();
    const std::string name = baseName(file);
    const std::string folder = file.substr(0, file.size() - name.size());
    const bool goingDown = name.rfind("down", 0) == 0;
    // With a file such as "ui/down.png" the folder is "ui/" and the next picture "ui/up.png"; both
    // pictures must therefore share a folder.
    const std::string nextPicture = folder + (goingDown ? "up.png" : "down.png");
    toggle->runAction(
        eng::Sequence::create(eng::Delay::create(kMoveSeconds), eng::Call::create([toggle, nextPicture]() {
                                  toggle->loadSpriteTexture(nextPicture, false, true);
                                  toggle->setEnabled(true, false);
                              })));
    ZySprite* bar = m_bottomBar;
    const eng::Vec2 down = m_bottomBarShown - eng::Vec2(0.f, kBottomBarSlide);
    bar->stopAllActions();
    // Snaps the bar to the exact start of the slide, so stopping an unfinished movement leaves no
    // offset behind.
    bar->setPosition(goingDown ? m_bottomBarShown : down);
    bar->setEnabled(false, false);
    bar->runAction(
        eng::Sequence::create(eng::MoveTo::create(kMoveSeconds, goingDown ? down : m_bottomBarShown),
                              eng::Call::create([bar]() { bar->setEnabled(true, false); })));
}

// Returns to the starting outfit and layout: dress and shoes "001", every other field empty. The
// record is filled in first because setDressInfo() is given only the skeleton and takes the outfit
// from there.
void P004::resetGame() {
    MModelInfo* look = MUtils::getModelInfo();
    for (std::string* field : {&look->hair, &look->waist, &look->pants, &look->tiara, &look->necklace,
                               &look->earings, &look->bracelet, &look->prop})
        field->clear();
    look->dress = "001";
    look->shoe = "001";
    if (m_model) {
        MUtils::setDressInfo(m_model);
        resetModelAnimation();
    }
    hideThumbMenu();
    if (m_categoryBar) {
        // The opening pan may have been stopped halfway, with its enabling step never reached, so
        // the bar is enabled by hand.
        m_categoryBar->stopAllActions();
        m_categoryBar->setEnabled(true, false);
        m_categoryBar->setSelectedItem(-1);
        m_categoryBar->runAction(eng::MoveTo::create(0.1f, m_categoryBar->getFirstPagePosition()));
    }
    if (m_model) {
        // Leaves a close-up the same way as onBottomItemClick(), replacing any tagged move still
        // running.
        m_model->stopActionByTag(kActionTagModelMove);
        auto* move = eng::Together::create(eng::MoveTo::create(kMoveSeconds, kModelPosition),
                                           eng::ScaleTo::create(kMoveSeconds, kModelScale));
        move->setTag(kActionTagModelMove);
        m_model->runAction(move);
    }
}

// Hides the bars for the picture; onSnapshotAfter() is the counterpart and shows them again, so
// the two have to be called as a pair.
void P004::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (m_bottomBar) m_bottomBar->setVisible(false);
    if (m_sideBar) m_sideBar->setVisible(false);
}

void P004::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    if (m_bottomBar) m_bottomBar->setVisible(true);
    if (m_sideBar) m_sideBar->setVisible(true);
}

// Takes the picture for the phone frame. The button is hidden and disabled first, which keeps it
// from being pressed again until pressPhoneNo() or a failed showPhone() brings it back.
void P004::onNextClick() {
    if (!m_nextButton || !getSceneJson()) return;
    m_nextButton->setVisible(false);
    m_nextButton->setEnabled(false, false);
    ZyUtils::hideAds();
    if (eng::ColorLayer* strip = getAdStrip()) strip->setVisible(false);
    Common::sound.play("Common:camera");
    for (eng::Node* node : {static_cast<eng::Node*>(m_friend), static_cast<eng::Node*>(m_bottomBar),
                            static_cast<eng::Node*>(m_sideBar)})
        if (node) node->setVisible(false);
    // Captured between the two loops, so the friend and both bars are missing from the picture yet
    // visible again before the frame opens.
    eng::Texture* photo = ZyUtils::captureScreen(getSceneJson(), false);
    for (eng::Node* node : {static_cast<eng::Node*>(m_friend), static_cast<eng::Node*>(m_bottomBar),
                            static_cast<eng::Node*>(m_sideBar)})
        if (node) node->setVisible(true);
    showPhone(photo);
}

// When the frame cannot be shown there is no dialog to answer, so the Next button is restored
// here; otherwise the player would have no way to try again.
void P004::showPhone(eng::Texture* texture) {
    if (showPhoneFrame(texture, kPhoneZOrder, [this] { pressPhoneNo(); },
                       [this](ZySprite* yes, ZySprite* heart) { pressPhoneYes(yes, heart); }))
        return;
    if (m_nextButton) {
        m_nextButton->setVisible(true);
        m_nextButton->setEnabled(true, false);
    }
}

void P004::pressPhoneNo() {
    Common::sound.play("Map:010");
    Common::sound.play("Common:close");
    if (NxModalDialog* dialog = getPhoneDialog()) dialog->close();
    if (m_nextButton) {
        m_nextButton->setEnabled(true, false);
        m_nextButton->setVisible(true);
    }
    Common::showChartBoost(3);
}

// Confirms the picture: shows the heart, keeps the screenshot in the album and goes to the map
// after one second, which leaves the heart time to be seen.
void P004::pressPhoneYes(ZySprite* yes, ZySprite* heart) {
    showPhoneFrameHeart(yes, heart);
    keepLastScreenShotInAlbum("P004");
    Common::showChartBoost(3);
    runAction(eng::Sequence::create(eng::Delay::create(1.f),
                                    eng::Call::create([]() { Loading::gotoScene(GameNumberMap, nullptr); })));
}
