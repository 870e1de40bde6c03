/*
 * Runs a cinema scene in which a couple is served snacks from a counter dialog and then fed by tap
 * or drag. The counter leads from the popcorn machine's two buttons through the box, dessert and
 * drink bars, storing the picks in m_box, m_dessert and m_drink. serve() copies those picks onto
 * both seats, raises m_servings and closes the dialog. A snack is eaten by a flying copy held as
 * its user object, and the serving number tells a landing copy whether its tray is still the
 * current one. m_counterLayout is set only while the dialog is open, so the counter's handlers
 * check it first.
 */
#include "game/P005.h"

#include "config/BuildSettings.h"
#include "config/CommonTemplate.h"
#include "config/SoundTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/events/Touch.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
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

namespace {

constexpr const char* kTag = "ZyUtils";
// Suffixes of the layout's node names: 001 is the girl's seat, 002 the boy's. Joining a prefix
// with a suffix gives names such as popcorn_001 or emptydrink002.
constexpr const char* kSeats[] = {"001", "002"};
// Each word plus "ScrollView" names a bar in the counter layout, and also tags the cards of that
// bar. The order in which the bars appear is fixed in onNextClick, not here.
constexpr const char* kBarWords[] = {"cup", "drink", "dessert"};
/// What the map is told when the couple leaves the cinema.
constexpr const char* kMapArgument = "1";
// Mark kept in an eaten snack's user string, compared as text and never displayed. serve()
// replaces it with an empty string to make the snack usable again.
constexpr const char* kEatenText = "null";
// Shared by the hand hints at both machine buttons and by the popcorn box hint in the hall, so
// changing it alters the pace of all three.
constexpr float kHintEvery = 5.f;
constexpr float kEatSeconds = 3.f;
constexpr float kFlySeconds = 0.2f;
constexpr int kPhoneInterstitial = 3;

// Constructed during static initialisation; it ties the phase number to the builder and to the
// preload function.
const PLoader s_loader(GameNumberMovieHouse, &P005::createSceneNode, &P005::asyncLoadSceneResource);

// The template row wins when there is one; otherwise the id built into the program is used.
std::string appId() {
    const CommonTemplate* row = CommonTemplate::Tem(std::string(build::kStorePrefix) + "THIS_APP_ID");
    return row ? row->Value : std::string(build::kAppId);
}

// The result is in the node's own coordinates: a 200 by 100 node gives (100, 50). Callers working
// in another space have to convert it, as feed() does for the mouth.
eng::Vec2 centreOf(eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

/// The node's rectangle on screen (its content box, unrotated).
eng::Rect worldRect(eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 a = node->convertToWorldSpace({0.f, 0.f});
    const eng::Vec2 b = node->convertToWorldSpace({size.width, size.height});
    // Taking minima and absolute differences keeps the size positive when a parent mirrors the
    // node. Corners at (300, 50) and (100, 150) give x 100, y 50, width 200 and height 100.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

/// "cup001" gives "001": the seat a scene snack belongs to.
std::string seatOf(const std::string& name) {
    // A name under three characters gives an empty string, which seatSkeleton and mouthOf treat
    // like any seat other than 001, that is, as the boy's.
    return name.size() >= 3 ? name.substr(name.size() - 3) : std::string();
}

bool isPopcorn(const std::string& name) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "cup001" passes, "emptycup001" and "drink001" do not.
    return name.rfind("cup", 0) == 0;
}

// A null sprite is ignored, so callers can pass a lookup result straight in. An empty number keeps
// the present picture and changes visibility alone.
void showWithNumber(ZySprite* sprite, const std::string& number, bool visible) {
    if (!sprite) return;
    if (!number.empty())
        sprite->loadSpriteTexture(MUtils::newImageFilePath(sprite->getSpriteFileName(), number), false, true);
    sprite->setVisible(visible);
}

} // namespace

// Static, so it outlives the phase: leaving the cinema and coming back does not grant another
// answer without an interstitial.
bool P005::s_firstPhoneAnswer = true;

void P005::resetRunState() {
    s_firstPhoneAnswer = true;
}

// Grants as much of the amount as still fits under the cap and returns what was granted. With a
// cap of 10 and 8 already added, a request for 3 returns 2, and the next returns 0. A negative
// amount also gives 0. The max keeps room from going below zero, since std::clamp needs its upper
// bound to be no less than its lower one.
int P005::LoveCounter::add(int amount) {
    const int room = std::max(0, cap - added);
    const int given = std::clamp(amount, 0, room);
    added += given;
    return given;
}

eng::Node* P005::createSceneNode(void* userData) {
    P005* phase = create();
    // The user data arrives after init() has finished, so nothing in init() may depend on it.
    if (phase) phase->setSceneUserData(userData);
    return phase;
}

void P005::asyncLoadSceneResource() {
    ZyLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, {});
    // The counter layout is preloaded along with the hall because showPopcornDialog builds it as
    // soon as the entering transition ends.
    ZyLayerJsonPreload::getInstance()->asyncPreload(kCounterFile, nullptr, {});
}

P005* P005::create() {
    auto* phase = new P005();
    // The phase joins the autorelease pool only after a successful init(), so a caller that wants
    // to keep it must retain it or add it to a parent. A failed one goes to discardFailedBuild
    // instead and must not be used again.
    if (phase->init()) {
        phase->autorelease();
        return phase;
    }
    discardFailedBuild(phase);
    return nullptr;
}

bool P005::init() {
    if (!PBase::init()) return false;
    // The three love counters are separate, so serving, popcorn and drinks each have their own
    // limit, starting afresh with each phase.
    m_serveLove = {};
    m_popcornLove = {};
    m_drinkLove = {};
    initSceneJson(kLayoutFile);
    // initSceneJson returns nothing, so a missing scene is the sign that loading failed. It ends
    // the build here, while a missing toolbar is tolerated.
    if (!getSceneJson()) return false;
    if (NxToolbar* toolbar = NxToolbar::createBackKey([this]() { goToMap(); })) addChild(toolbar);
    initLoveUI();
    return true;
}

void P005::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
    ZyLayerJson* scene = getSceneJson();
    if (!scene) return;

    for (const char* name : {"hand_boy", "hand_girl"})
        if (eng::Node* hand = scene->getSubNode(name)) hand->setVisible(false);

    if (eng::Node* love = scene->getSubNode("love")) {
        // One round lasts ten seconds: the sparkle comes at 2 s, then at 12 s and 22 s. The loop
        // runs on the love node itself, so the captured pointer is used only while that node is
        // running it.
        love->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::Delay::create(2.f), eng::Call::create([love]() {
                MUtils::runActionParticle(love, "particles/show_014.plist", centreOf(love), 1);
            }),
            eng::Delay::create(8.f))));
    }

    for (const char* seat : kSeats) {
        if (ZySprite* box = scene->getSubSprite(std::string("popcorn_") + seat)) {
            // The scale saved here is what startBoxHint and onPopcornClick restore after the
            // breathing effect. Saving later, in the middle of a breath, would make a swollen size
            // the normal one.
            box->saveCurrentProperties();
            box->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onPopcornClick(node); });
        }
        for (const char* kind : {"emptycup", "emptydrink"}) {
            if (ZySprite* empty = scene->getSubSprite(std::string(kind) + seat)) {
                empty->setVisible(false);
                empty->setOnClick([this](eng::Node*, ZyTouchEvent*) {
                    // Uses the same "popcorn" key as onPopcornClick, so the 500 ms limit is shared
                    // between the full boxes and the empty containers.
                    if (ZyUtils::canClick("popcorn", 500)) showPopcornDialog();
                });
            }
        }
        for (const char* kind : {"cup", "drink"})
            if (ZySprite* snack = scene->getSubSprite(std::string(kind) + seat)) addEvent(snack);
    }

    if (ZySkeletonAnimation* girl = scene->getSubSkeleton("ani_girl"))
        MUtils::setDressInfo(girl);
    else
        ENG_LOG_ERROR(kTag, "%s: %s", "P005", "the hall has no heroine");

    if (ZyLayer* screen = scene->getSubLayer("adsLayer")) {
        screen->setOnClick([](eng::Node*, ZyTouchEvent*) { ZyUtils::showMoreGameDialog(appId(), ""); });
    }
    replaceButtons();
}

void P005::replaceButtons() {
    ZyLayerJson* scene = getSceneJson();
    const float bottom = getVisibleRect().getMinY();
    // Swaps a layout sprite for a real button with the same picture on the upper UI layer. A
    // missing sprite or a failed button gives null, so the camera and map members may be null.
    auto make = [this, scene, bottom](const char* name, ZyTouchCallback click) -> ZyButton* {
        ZySprite* sprite = scene->getSubSprite(name);
        if (!sprite) return nullptr;
        ZyButton* button = ZyButton::create(sprite->getSpriteFileName());
        if (!button) return nullptr;
        button->setClickAniType(2);
        const eng::Vec2 world = MUtils::getWorldPosition(sprite);
        // The lower edge of the visible area is added to the height: with a visible area starting
        // at y 40, a sprite at world y 60 gets its button at 100. The sum is then converted into
        // the UI layer's coordinates.
        button->setPosition(getUpperUILayer()->convertToNodeSpace({world.x, world.y + bottom}));
        getUpperUILayer()->addChild(button, kButtonZOrder);
        button->setOnClick(std::move(click));
        // Removal comes last because the file name and the world position are read from the
        // sprite; the pointer must not be used after this.
        scene->removeSubNode(name, true);
        return button;
    };
    m_cameraButton = make("camera", [this](eng::Node*, ZyTouchEvent*) { takePhoto(); });
    m_mapButton = make("map", [this](eng::Node*, ZyTouchEvent*) { goToMap(); });
}

void P005::goToMap() {
    Common::sound.play("Common:button");
    // The argument points to a string literal, so it stays valid after this phase has been
    // destroyed. The receiver must not write through it, despite the cast.
    Loading::gotoScene(GameNumberMap, const_cast<char*>(kMapArgument));
}

void P005::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // The music starts only if the sound table has a row for it; without one, whatever was playing
    // is left as it is.
    if (SoundTemplate::Tem("BGM:show001")) Common::sound.playBackgroundMusic("BGM:show001");
    Common::sound.play("Show:001");
    showPopcornDialog();
}

ZySkeletonAnimation* P005::seatSkeleton(const std::string& seat) const {
    if (!getSceneJson()) return nullptr;
    return getSceneJson()->getSubSkeleton(seat == "001" ? "ani_girl" : "ani_boy");
}

// The counter ------------------------------------------------------------------------------------

void P005::showPopcornDialog() {
    // One counter at a time. The pointer is cleared in onCounterClosed, which makes the next
    // opening possible.
    if (m_counterDialog) return;
    ZyLayerJson* counter = ZyLayerJson::create(kCounterFile);
    if (!counter) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "P005::showPopcornDialog", "cannot read", kCounterFile);
        return;
    }
    counter->setIgnoreAnchorPointForPosition(false);
    counter->setAnchorPoint({0.5f, 0.5f});
    counter->setPosition(getWinSize().width * 0.5f, getWinSize().height * 0.5f);
    // Runs before m_counterLayout is set, so it takes the layout as a parameter. The click
    // handlers it installs read the member later, when the dialog is up.
    setUpCounter(counter);

    m_counterDialog = NxModalDialog::create(counter, true);
    if (!m_counterDialog) return;
    // Stored only once the dialog exists, so the two members are set together here and cleared
    // together in onCounterClosed.
    m_counterLayout = counter;
    m_counterDialog->setClickOutsideClose(true);
    m_counterDialog->setOnDialogClose([this](NxModalDialog*) { onCounterClosed(); });
    addChild(m_counterDialog, kCounterZOrder);
    Common::sound.play("Common:popup");
    m_counterDialog->show(1);
}

void P005::setUpCounter(ZyLayerJson* counter) {
    // Choices from an earlier visit are forgotten. In serve(), an empty box or drink falls back to
    // 001, while an empty dessert means that none is served.
    m_box.clear();
    m_dessert.clear();
    m_drink.clear();
    if (ZySkeletonAnimation* machine = counter->getSubSkeleton("ani_machine")) {
        machine->setVisible(true);
        // Slots 03 and 04 are switched as a pair, one at 0 while the other is at 255. This is the
        // resting state; both machine handlers reverse it while the machine works and then bring
        // it back.
        machine->setSlotOpacity("03", 0);
        machine->setSlotOpacity("04", 255);
    }
    for (const char* name : {"frame002", "popcorn", "drink", "on", "off"})
        if (eng::Node* node = counter->getSubNode(name)) node->setVisible(false);
    if (ZyBase* lever = counter->getSubBase("touch01"))
        lever->setOnClick([this](eng::Node*, ZyTouchEvent*) { onMachineClick(); });
    if (ZyBase* button = counter->getSubBase("touch02")) {
        // Locked until the cups have come in; onMachineClick enables it at the end of its
        // sequence.
        button->setEnabled(false, false);
        button->setOnClick([this](eng::Node*, ZyTouchEvent*) { onMachine005Click(); });
    }
    ZySprite* cup1 = counter->getSubSprite("cup001");
    if (ZySprite* cup2 = counter->getSubSprite("cup002"); cup1 && cup2) {
        // The second cup keeps its layout distance from the first: positions (100, 50) and (130,
        // 50) give an offset of (30, 0). It stays hidden until onMachineClick starts the cup
        // animation.
        cup2->followNode(cup1, cup2->getPosition() - cup1->getPosition());
        cup2->setVisible(false);
    }
    for (const char* word : kBarWords) {
        ZyScrollLayer* bar = counter->getSubScrollLayer(std::string(word) + "ScrollView");
        if (!bar) continue;
        for (const auto& item : bar->getItems()) {
            ZyBase* card = item->getContentBase();
            if (!card) continue;
            // Gives a tag such as "show:cup". onScrollItemClick takes the last part back out to
            // learn which bar a card belongs to; the card's number comes from the item's name.
            card->setUserString(std::string("show:") + word);
            card->saveCurrentProperties();
            card->noClickMoveEffect();
            card->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onScrollItemClick(node); });
        }
    }
    if (ZySprite* next = counter->getSubSprite("close")) {
        next->setEnabled(false, false);
        next->setOnClick([this](eng::Node*, ZyTouchEvent*) { onNextClick(); });
    }
    if (eng::Node* hand = counter->getSubNode("hand")) {
        auto* hint = eng::RepeatForever::create(eng::Sequence::create(
            eng::Delay::create(kHintEvery),
            eng::Call::create([counter]() { counter->playAnimationOnly("aniTip001", false, false, nullptr, {}); })));
        // The hint runs on the hand, so the machine handlers end it by stopping the hand's
        // actions. The tip first plays after five seconds of waiting.
        hint->setTag(kTagCounterHint);
        hand->runAction(hint);
    }
}

void P005::onCounterClosed() {
    // Both pointers go first, so a late call such as showBar finds no counter and returns.
    m_counterDialog = nullptr;
    m_counterLayout = nullptr;
    // The player can close the dialog while the machine is working, before the callback that stops
    // Show:003 has run. Without these stops the noise could go on in the hall.
    Common::sound.stop("Show:003");
    Common::sound.stop("Show:005");
    Common::sound.play("Common:close");
    startBoxHint();
}

void P005::startBoxHint() {
    ZyLayerJson* scene = getSceneJson();
    if (!scene) return;
    const std::string name = std::string("popcorn_") + kSeats[ZyUtils::randomInt(2)];
    ZySprite* box = scene->getSubSprite(name);
    // After a serving both boxes are hidden, so closing the counter from serve() starts no hint.
    // Closing it without serving for the first time does.
    if (!box || !box->isVisible()) return;
    // Stops an earlier loop on this box, so that two cannot run on it and disturb each other's
    // scaling.
    box->stopActionByTag(kTagBoxHint);
    // A round takes seven seconds: five of rest, then two of breathing and sparkle. The effect
    // therefore starts at 5 s, 12 s and 19 s, and the scale goes back to the saved one at the end
    // of each round.
    auto* hint = eng::RepeatForever::create(eng::Sequence::create(
        eng::Delay::create(kHintEvery), eng::Call::create([box]() {
            MUtils::runActionBreathing(box, 1.05f, 1.1f);
            MUtils::runActionParticle(box, "particles/show_001.plist", centreOf(box), 1);
        }),
        eng::Delay::create(2.f), eng::Call::create([box]() {
            MUtils::stopActionBreathing(box);
            box->restoreSavedScale(0.f);
            box->removeChildByName("particles/show_001.plist");
        })));
    hint->setTag(kTagBoxHint);
    box->runAction(hint);
}

void P005::onPopcornClick(eng::Node*) {
    if (!ZyUtils::canClick("popcorn", 500)) return;
    // The hint picks its box at random, so both are cleaned up whichever one was tapped. A tap in
    // mid-breath would otherwise leave the box at a wrong size.
    for (const char* seat : kSeats) {
        ZySprite* box = getSceneJson()->getSubSprite(std::string("popcorn_") + seat);
        if (!box) continue;
        box->stopActionByTag(kTagBoxHint);
        MUtils::stopActionBreathing(box);
        box->removeChildByName("particles/show_001.plist");
        box->restoreSavedScale(0.f);
    }
    showPopcornDialog();
}

void P005::onMachineClick() {
    ZyLayerJson* counter = m_counterLayout;
    if (!counter) return;
    // The lever is disabled before anything else so that a second tap cannot start the sequence
    // twice.
    if (ZyBase* lever = counter->getSubBase("touch01")) lever->setEnabled(false, false);
    Common::sound.play("Show:002");
    counter->stopAllAnimation();
    if (eng::Node* hand = counter->getSubNode("hand")) {
        hand->stopAllActions();
        hand->setVisible(false);
    }
    ZySkeletonAnimation* machine = counter->getSubSkeleton("ani_machine");
    // Stays zero when the machine or its animation is missing; the sequence then goes on to the
    // cups at once instead of getting stuck.
    float pull = 0.f;
    if (machine) {
        machine->playAnimation("aniPopcorn01_2", false, 0);
        machine->setSlotOpacity("03", 255);
        machine->setSlotOpacity("04", 0);
        if (const auto* animation = machine->getAnimation("aniPopcorn01_2")) pull = animation->getDuration();
    }
    Common::sound.play("Show:003");
    const float cupIn = counter->getAnimationDuration("aniCupIn");
    // The waits add up: with a pull of 2 s and a cup animation of 1 s, the cups start at 2 s and
    // the second button opens at 3 s. The sequence runs on the counter, so it ends with the layout
    // it captures.
    counter->runAction(eng::Sequence::create(
        eng::Delay::create(pull), eng::Call::create([counter, machine]() {
            Common::sound.stop("Show:003");
            if (machine) {
                machine->setSlotOpacity("03", 0);
                machine->setSlotOpacity("04", 255);
                machine->playAnimation("aniIdle", true, 0);
            }
            counter->playAnimationOnly("aniCupIn", false, false, nullptr, {});
            if (eng::Node* cup2 = counter->getSubNode("cup002")) cup2->setVisible(true);
        }),
        eng::Delay::create(cupIn), eng::Call::create([counter]() {
            if (ZyBase* button = counter->getSubBase("touch02")) button->setEnabled(true, false);
            if (eng::Node* hand = counter->getSubNode("hand")) {
                auto* hint = eng::RepeatForever::create(eng::Sequence::create(
                    eng::Delay::create(kHintEvery), eng::Call::create([counter]() {
                        counter->playAnimationOnly("aniTip002", false, false, nullptr, {});
                    })));
                hint->setTag(kTagCounterHint);
                hand->runAction(hint);
            }
        })));
}

void P005::onMachine005Click() {
    ZyLayerJson* counter = m_counterLayout;
    if (!counter) return;
    if (ZyBase* button = counter->getSubBase("touch02")) button->setEnabled(false, false);
    counter->stopAllAnimation();
    if (eng::Node* hand = counter->getSubNode("hand")) {
        hand->stopAllActions();
        hand->setVisible(false);
    }
    ZySkeletonAnimation* machine = counter->getSubSkeleton("ani_machine");
    if (machine) {
        // Popping: the glass fills while the kettle rocks.
        machine->playAnimation("aniPopcorn02_2", true, 1);
        machine->setSlotOpacity("03", 255);
        machine->setSlotOpacity("04", 0);
    }
    if (eng::Node* on = counter->getSubNode("on")) on->setVisible(true);
    Common::sound.play("Show:005");
    // The burst is added to the counter, so the middle of the screen has to be expressed in the
    // counter's coordinates.
    const eng::Vec2 middle = counter->convertToNodeSpace({getWinSize().width * 0.5f, getWinSize().height * 0.5f});
    // The corn starts coming in at 1.5 s. At 3 s the machine rests, the corn moves on and the
    // first bar opens.
    counter->runAction(eng::Sequence::create(
        eng::Delay::create(1.5f),
        eng::Call::create([counter]() { counter->playAnimationOnly("aniCornIn", false, false, nullptr, {}); }),
        eng::Delay::create(1.5f), eng::Call::create([this, counter, machine, middle]() {
            if (machine) {
                // Ends track 1, the one the popping animation was started on.
                machine->stopAnimation(1);
                machine->setSlotOpacity("03", 0);
                machine->setSlotOpacity("04", 255);
            }
            if (eng::Node* on = counter->getSubNode("on")) on->setVisible(false);
            MUtils::runActionParticle(counter, "particles/show_004.plist", middle, kParticleZOrder);
            Common::sound.play("Common:choose_002_1");
            counter->playAnimationOnly("aniCornMoveIn", false, false, nullptr, {});
            if (eng::Node* frame = counter->getSubNode("frame002")) frame->setVisible(true);
            showBar("cup");
        })));
}

void P005::showBar(const std::string& word) {
    ZyLayerJson* counter = m_counterLayout;
    if (!counter) return;
    // Shows the bar whose word matches and hides the others; a word outside the list would hide
    // all of them.
    for (const char* other : kBarWords)
        if (ZyScrollLayer* bar = counter->getSubScrollLayer(std::string(other) + "ScrollView"))
            bar->setVisible(word == other);
    ZyScrollLayer* bar = counter->getSubScrollLayer(word + "ScrollView");
    if (!bar) return;
    // The first showing in a run scrolls from the end of the bar to its start, so the player sees
    // there is more; the dress-up shop clears the flag, this counter leaves it for next time too.
    const std::string key = getGameName() + bar->getName();
    // A bar whose first and last positions coincide has nothing to reveal and skips the tour.
    // Otherwise it is locked for 1.5 s, half a second of rest and one second of scrolling, so that
    // a touch cannot fight the movement.
    if (MUtils::isScrollThumbFirstRun(key) && bar->getFirstPagePosition() != bar->getLastPagePosition()) {
        bar->setPosition(bar->getLastPagePosition());
        bar->runAction(eng::Sequence::create(eng::Call::create([bar]() { bar->setEnabled(false, false); }),
                                             eng::Delay::create(0.5f),
                                             eng::MoveTo::create(1.f, bar->getFirstPagePosition()),
                                             eng::Call::create([bar]() { bar->setEnabled(true, false); })));
    }
}

void P005::onScrollItemClick(eng::Node* item) {
    ZyLayerJson* counter = m_counterLayout;
    ZyBase* card = ZyBase::convertToZyBase(item);
    if (!counter || !card) return;
    const std::string word = MUtils::getLastKey(card->getUserString());
    const std::string number = item->getName();
    Common::sound.play("Map:008");
    if (word == "cup") {
        ZySprite* preview = counter->getSubSprite("popcorn");
        // The pick changes the picture but keeps the preview's present visibility. Setting it to
        // true here would show a popcorn preview that setUpCounter had hidden before its time.
        showWithNumber(preview, number, preview && preview->isVisible());
        if (preview) MUtils::runActionParticle(preview, "particles/show_005.plist", centreOf(preview), 10);
        Common::sound.play("Show:008_2");
        m_box = number;
    } else if (word == "dessert") {
        ZySprite* preview = counter->getSubSprite("dessert");
        if (number == kNoDessert) {
            // The "no dessert" card: nothing goes on the tray.
            if (preview) preview->setVisible(false);
            // An empty dessert tells serve() to hide the desserts at both seats. The card still
            // counts as a pick, so the next button opens as usual.
            m_dessert.clear();
        } else {
            showWithNumber(preview, number, true);
            if (preview) MUtils::runActionParticle(preview, "particles/show_006.plist", centreOf(preview), 10);
            m_dessert = number;
        }
        Common::sound.play("Show:008_2");
    } else if (word == "drink") {
        ZySprite* preview = counter->getSubSprite("drink");
        showWithNumber(preview, number, preview && preview->isVisible());
        if (preview) MUtils::runActionParticle(preview, "particles/show_005.plist", centreOf(preview), 10);
        Common::sound.play("Show:008_2");
        m_drink = number;
    } else {
        return;
    }
    ZySprite* next = counter->getSubSprite("close");
    // The first pick of a stage unlocks the next button and records the stage in its user string.
    // Later picks on the same bar change the choice alone and do not replay the animation.
    if (next && !next->isEnabled()) {
        next->setEnabled(true, false);
        next->setUserString(word);
        counter->playAnimationOnly("aniShowNext", false, false, nullptr, {});
    }
}

void P005::onNextClick() {
    ZyLayerJson* counter = m_counterLayout;
    ZySprite* next = counter ? counter->getSubSprite("close") : nullptr;
    if (!next || !next->isEnabled()) return;
    // Locked again until a card on the following bar is picked, so no stage can be passed without
    // a choice.
    next->setEnabled(false, false);
    next->setVisible(false);
    Common::sound.play("Common:button02");
    // The recorded word names the stage just finished: cup leads to the dessert bar, dessert to
    // the drink bar, and drink to serve().
    const std::string stage = next->getUserString();
    if (stage == "cup") {
        showBar("dessert");
    } else if (stage == "dessert") {
        showBar("drink");
        counter->playAnimationOnly("aniDrinkMoveIn", false, false, nullptr, {});
        Common::sound.play("Show:008_1");
    } else if (stage == "drink") {
        serve();
    }
}

void P005::serve() {
    ZyLayerJson* scene = getSceneJson();
    if (!scene) return;
    if (m_counterLayout)
        for (const char* word : kBarWords)
            if (ZyScrollLayer* bar = m_counterLayout->getSubScrollLayer(std::string(word) + "ScrollView"))
                bar->setVisible(false);
    m_served = true;
    // A copy still flying from an earlier serving carries the old number, which lets finishEating
    // recognise it and leave the new tray alone.
    ++m_servings;
    const std::string box = m_box.empty() ? std::string("001") : m_box;
    const std::string drink = m_drink.empty() ? std::string("001") : m_drink;
    for (const std::string seat : kSeats) {
        if (eng::Node* plain = scene->getSubNode("popcorn_" + seat)) {
            plain->stopActionByTag(kTagBoxHint);
            plain->setVisible(false);
        }
        if (ZySprite* cup = scene->getSubSprite("cup" + seat)) {
            // The old copy goes first, which also settles the in-flight count if it was being
            // eaten. Then the snack's own movement is stopped and it returns to its saved place,
            // so that a half-finished drag cannot shift the new serving.
            removeCopy(cup);
            cup->stopAllActions();
            cup->setPosition(cup->getSavedPosition());
            showWithNumber(cup, box, true);
            // Wipes the eaten mark; with it in place onFoodsWillMoveTo would refuse to move the
            // refilled snack.
            cup->setUserString("");
            MUtils::runActionParticle(scene, "particles/show_002.plist", cup->getPosition(), kParticleZOrder);
        }
        // The empty container already gets the matching picture but stays hidden until
        // finishEating reveals it.
        showWithNumber(scene->getSubSprite("emptycup" + seat), box, false);
        showWithNumber(scene->getSubSprite("dessert" + seat), m_dessert, !m_dessert.empty());
        if (ZySprite* cup = scene->getSubSprite("drink" + seat)) {
            removeCopy(cup);
            cup->stopAllActions();
            cup->setPosition(cup->getSavedPosition());
            showWithNumber(cup, drink, true);
            cup->setUserString("");
        }
        showWithNumber(scene->getSubSprite("emptydrink" + seat), drink, false);
    }
    // Without this a second serving would leave two hand loops running. One round is eight
    // seconds: the hands show from 0 to 3 s, then again from 8 to 11 s, until a snack is touched.
    scene->stopActionByTag(kTagHandHint);
    auto* hint = eng::RepeatForever::create(eng::Sequence::create(
        eng::Call::create([scene]() {
            for (const char* name : {"hand_boy", "hand_girl"})
                if (eng::Node* hand = scene->getSubNode(name)) hand->setVisible(true);
            scene->playAnimation("hand_boy", false, true, nullptr, {});
        }),
        eng::Delay::create(3.f), eng::Call::create([scene]() {
            for (const char* name : {"hand_boy", "hand_girl"})
                if (eng::Node* hand = scene->getSubNode(name)) hand->setVisible(false);
            scene->stopAllAnimation();
        }),
        eng::Delay::create(5.f)));
    hint->setTag(kTagHandHint);
    scene->runAction(hint);
    if (const int love = m_serveLove.add(kLoveServe); love > 0)
        if (MLove* meter = getLoveUI()) meter->closeTo(love, {getVisibleRect().getMidX(), getVisibleRect().getMidY()});
    // Closing comes last because onCounterClosed clears m_counterLayout and looks at the popcorn
    // boxes, which have to be hidden by then.
    if (m_counterDialog) m_counterDialog->close();
}

// Eating -----------------------------------------------------------------------------------------

void P005::addEvent(ZySprite* snack) {
    // The position saved here is the snack's home: putBack, feed and serve all return it there.
    snack->saveCurrentProperties();
    snack->noClickMoveEffect();
    snack->setMoveAble(true);
    snack->setOnTouchAble([this](eng::Node* node, ZyTouchEvent* event) { return onFoodsTouchAble(node, event); });
    snack->setOnWillMoveTo([this](eng::Node* node, ZyTouchEvent* event) { return onFoodsWillMoveTo(node, event); });
    snack->setOnTouchEnded([this](eng::Node* node, ZyTouchEvent* event) { onFoodsTouchEnded(node, event); });
    // A touch taken away mid-drag (a dialog coming up) puts the snack back on the ledge.
    snack->setOnTouchCancelled([this](eng::Node* node, ZyTouchEvent*) {
        auto* held = dynamic_cast<ZySprite*>(node);
        // A snack that is still visible, or that has no copy, was never picked up and needs no
        // return.
        if (!held || held->isVisible() || !held->getUserObject()) return;
        // A copy that is already flying belongs to feed(), so a cancelled touch must not take it
        // away.
        if (auto* copy = dynamic_cast<eng::Node*>(held->getUserObject()); copy->getActionByTag(kTagFly)) return;
        putBack(held);
    });
}

void P005::putBack(ZySprite* snack) {
    removeCopy(snack);
    snack->stopActionByTag(kTagFingerMove);
    snack->setVisible(true);
    snack->restoreSavedPosition(kFlySeconds);
    snack->restoreSavedRotation(kFlySeconds);
    m_target = nullptr;
}

eng::Node* P005::mouthOf(const std::string& seat) const {
    if (!getSceneJson()) return nullptr;
    return getSceneJson()->getSubNode(seat == "001" ? "eatArea" : "eatArea002");
}

// Accepts every touch. Besides dropping the old target, it ends the hand hint, including an
// animation in progress.
bool P005::onFoodsTouchAble(eng::Node*, ZyTouchEvent*) {
    m_target = nullptr;
    if (ZyLayerJson* scene = getSceneJson()) {
        scene->stopActionByTag(kTagHandHint);
        scene->stopAllAnimation();
        for (const char* name : {"hand_boy", "hand_girl"})
            if (eng::Node* hand = scene->getSubNode(name)) hand->setVisible(false);
    }
    return true;
}

// A drag has two phases, told apart by visibility. While the snack is visible, this waits for a
// real drag and then swaps in a copy; once it is hidden with a copy attached, the moves are let
// through. Returning false keeps the snack from being moved by the touch.
bool P005::onFoodsWillMoveTo(eng::Node* node, ZyTouchEvent* event) {
    auto* snack = dynamic_cast<ZySprite*>(node);
    if (!snack || !event || !event->touch || snack->getUserString() == kEatenText) return false;
    eng::Node* parent = snack->getParent();
    const eng::Vec2 finger = parent->convertToNodeSpace(event->touch->getLocation());
    if (snack->isVisible()) {
        if (!event->isDragOut(30.f, 50.f, 10.f)) return false;
        // Picked up: a copy follows the snack under the finger while the snack itself hides.
        auto* toFinger = eng::MoveTo::create(0.1f, finger);
        // The short glide to the finger is tagged so that the next move can stop it; left running,
        // it would pull against the dragged position.
        toFinger->setTag(kTagFingerMove);
        snack->runAction(toFinger);
        Common::sound.play("Show:004");
        removeCopy(snack);
        if (ZyBase* copy = snack->cloneToNode(parent, ZyBase::kKeepZOrder, false, false)) {
            copy->setAutoRegisterTouchEventListener(false, true);
            copy->nodeInstance()->setVisible(true);
            // The hidden snack remains the node being dragged; the copy follows it and is what the
            // player sees.
            copy->followNode(snack);
            snack->setUserObject(copy->nodeInstance());
        }
        snack->setVisible(false);
        // The touch can no longer end as a tap, which onFoodsTouchEnded would feed straight away.
        event->setIsClick(false);
        return false;
    }
    if (!snack->getUserObject()) return false; // hidden for another reason (eaten, flying)
    snack->stopActionByTag(kTagFingerMove);
    event->point = finger;
    const std::string seat = seatOf(snack->getName());
    eng::Node* mouth = mouthOf(seat);
    // The finger decides, not the snack's outline, and the test is made in world coordinates. It
    // is repeated on each move, so leaving the mouth clears the target again.
    m_target = mouth && worldRect(mouth).containsPoint(parent->convertToWorldSpace(finger)) ? mouth : nullptr;
    return true;
}

void P005::onFoodsTouchEnded(eng::Node* node, ZyTouchEvent* event) {
    auto* snack = dynamic_cast<ZySprite*>(node);
    if (!snack || !event) return;
    if (snack->getUserString() == kEatenText) {
        // Tapping a finished snack opens the counter for another serving.
        if (event->isClick()) showPopcornDialog();
        return;
    }
    // A dragged snack is hidden, so requiring visibility keeps a drag from being taken for a tap.
    const bool tapped = event->isClick() && snack->isVisible();
    if (!tapped && !snack->getUserObject()) return; // not picked up: nothing to put back
    if (!tapped && !m_target) {
        putBack(snack); // dropped beside the mouth
        return;
    }
    feed(snack, tapped);
}

void P005::removeCopy(eng::Node* snack) {
    auto* copy = dynamic_cast<eng::Node*>(snack->getUserObject());
    // Casting a null user object gives null, so this can be called whether or not there is a copy.
    if (!copy) return;
    const eng::Retained<eng::Node> keep(copy); // held while it leaves: the snack's reference goes first
    snack->setUserObject(nullptr);
    if (copy->getActionByTag(kTagFly)) {
        // Taken away on its way to a mouth: the eating it started ends here.
        --m_inFlight;
        if (ZySkeletonAnimation* eater = seatSkeleton(seatOf(snack->getName())))
            eater->playAnimation("aniSit", true, 0);
    }
    if (ZyBase* base = ZyBase::convertToZyBase(copy)) base->followNode(nullptr);
    copy->stopAllActions();
    copy->removeFromParent();
}

// Both ways of feeding meet here. A drag arrives with a copy made at pick-up, while a tap makes
// its copy now; from there the copy flies, and the snack waits hidden at home.
void P005::feed(ZySprite* snack, bool tapped) {
    ZyLayerJson* scene = getSceneJson();
    const std::string seat = seatOf(snack->getName());
    eng::Node* mouth = mouthOf(seat);
    if (!scene || !mouth) return;
    if (tapped) {
        Common::sound.play("Show:004");
        removeCopy(snack);
        if (ZyBase* copy = snack->cloneToNode(snack->getParent(), ZyBase::kKeepZOrder, false, false)) {
            copy->setAutoRegisterTouchEventListener(false, true);
            copy->nodeInstance()->setVisible(true);
            snack->setUserObject(copy->nodeInstance());
        }
    }
    auto* copy = dynamic_cast<eng::Node*>(snack->getUserObject());
    if (!copy) return;
    // The copy must let go before the snack is sent home two steps later, or it would jump back to
    // the tray instead of flying from where it was dropped.
    if (ZyBase* base = ZyBase::convertToZyBase(copy)) base->followNode(nullptr);
    snack->stopActionByTag(kTagFingerMove);
    snack->setVisible(false);
    snack->setPosition(snack->getSavedPosition());
    m_target = nullptr;

    const bool popcorn = isPopcorn(snack->getName());
    // The voice depends on snack and seat: popcorn at seat 001 plays Show:006_1, a drink at seat
    // 002 plays Show:007_2.
    const std::string voice = std::string(popcorn ? "Show:006_" : "Show:007_") + (seat == "001" ? "1" : "2");
    // The mouth and the copy have different parents, so the centre goes from the mouth's space to
    // the world and then into the space of the copy's parent.
    const eng::Vec2 mouthCentre =
        copy->getParent()->convertToNodeSpace(mouth->convertToWorldSpace(centreOf(mouth)));
    ZySkeletonAnimation* eater = seatSkeleton(seat);
    // Captured by value, so the flight remembers its own serving even if serve() raises the member
    // meanwhile.
    const int serving = m_servings;
    ++m_inFlight;
    // The whole trip takes 3.4 s: 0.2 to the mouth, 3 of eating or drinking, and 0.2 back to the
    // tray. The tag set below marks the copy as flying for removeCopy and the cancel handler.
    auto* flight = eng::Sequence::create(
        eng::MoveTo::create(kFlySeconds, mouthCentre), eng::Call::create([voice, eater, popcorn]() {
            Common::sound.play(voice);
            if (eater) {
                eater->playAnimation(popcorn ? "aniEat" : "aniDrink", true, 0);
            }
        }),
        eng::Delay::create(kEatSeconds), eng::MoveTo::create(kFlySeconds, snack->getSavedPosition()),
        eng::Call::create([this, snack, copy, serving, eater]() {
            if (eater) eater->playAnimation("aniSit", true, 0);
            finishEating(snack, copy, serving);
        }));
    flight->setTag(kTagFly);
    copy->runAction(flight);
}

void P005::finishEating(ZySprite* snack, eng::Node* copy, int serving) {
    --m_inFlight;
    ZyLayerJson* scene = getSceneJson();
    // Two conditions must hold: no new serving has come since, and the snack still refers to this
    // very copy. If either fails, the copy is removed but the snack, the love and the empty
    // container are left untouched.
    const bool current = serving == m_servings && snack->getUserObject() == copy;
    if (current) snack->setUserObject(nullptr);
    // Removed on the next frame: this very call runs inside the copy's own action.
    copy->runAction(eng::Remove::create());
    if (!current || !scene) return; // a new serving has filled the tray meanwhile

    // From here on the snack can no longer be dragged, until serve() clears the mark.
    snack->setUserString(kEatenText);
    MUtils::runActionParticle(scene, "particles/show_007.plist", snack->getPosition(), kParticleZOrder);
    Common::sound.play("Common:choose_002_1");
    const bool popcorn = isPopcorn(snack->getName());
    // Popcorn and drinks draw on separate limits, so using one up leaves the other open. Both
    // seats share the same pair of counters.
    LoveCounter& counter = popcorn ? m_popcornLove : m_drinkLove;
    if (const int love = counter.add(kLoveEat); love > 0)
        if (MLove* meter = getLoveUI()) meter->closeTo(love, MUtils::getWorldPosition(snack));
    snack->setVisible(false);
    const std::string seat = seatOf(snack->getName());
    if (eng::Node* empty = scene->getSubNode((popcorn ? "emptycup" : "emptydrink") + seat)) empty->setVisible(true);
}

// The photo ----------------------------------------------------------------------------------------

void P005::takePhoto() {
    // While the phone is open, no second photo can be taken over it.
    if (getPhoneDialog() || !getSceneJson()) return;
    Common::sound.play("Common:camera");
    // Both layers are hidden just for the capture and come back before the phone opens. Any early
    // return added in between would leave the player without buttons.
    getUpperUILayer()->setVisible(false);
    getLowerUILayer()->setVisible(false);
    eng::Texture* photo = ZyUtils::captureScreen(getSceneJson(), false);
    getUpperUILayer()->setVisible(true);
    getLowerUILayer()->setVisible(true);
    showPhone(photo);
}

void P005::showPhone(eng::Texture* texture) {
    // The two callbacks receive the player's answer: the first drops the photo, the second keeps
    // it.
    showPhoneFrame(texture, kPhoneZOrder, [this] { pressPhoneNo(); },
                   [this](ZySprite* yes, ZySprite* heart) { pressPhoneYes(yes, heart); });
}

void P005::requestInterstitialAfterAnswer() {
    // The first answer of a run, whether yes or no, only clears the flag. From the second answer
    // on, an interstitial is requested.
    if (s_firstPhoneAnswer) {
        s_firstPhoneAnswer = false;
        return;
    }
    Common::showChartBoost(kPhoneInterstitial);
}

void P005::pressPhoneNo() {
    Common::sound.play("Map:010");
    Common::sound.play("Common:close");
    if (NxModalDialog* dialog = getPhoneDialog()) dialog->close();
    requestInterstitialAfterAnswer();
}

void P005::pressPhoneYes(ZySprite* yes, ZySprite* heart) {
    showPhoneFrameHeart(yes, heart);
    keepLastScreenShotInAlbum("P005");
    requestInterstitialAfterAnswer();
    // The dialog stays for one more second so that the heart can be seen. The delay runs on the
    // dialog itself, so the captured pointer is used only while the dialog is running it.
    if (NxModalDialog* dialog = getPhoneDialog())
        dialog->runAction(eng::Sequence::create(eng::Delay::create(1.f),
                                                eng::Call::create([dialog]() { dialog->close(); })));
}
