// The coffee shop's two dialogs: the juice bar (fruits, juicer, glasses) and the coffee machine
// (beans, grinding, a mug, brewing).

#include "game/P006.h"

#include "game/P006_shared.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/layout/ZySkeletonAnimation.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/ZyScrollLayer.h"
#include "game/MUtils.h"

#include <algorithm>

using namespace p006;

// The juice bar -----------------------------------------------------------------------------------

void P006::showJuiceDialog() {
    // A failed load leaves the mode and the last recipe untouched and only restarts the sign's
    // hint, so the player can tap the sign again.
    ZyLayerJson* layout = ZyLayerJson::create(kJuiceLayoutFile);
    if (!layout) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "P006::showJuiceDialog", "cannot read", kJuiceLayoutFile);
        startSignHint(kSignHintDelay);
        return;
    }
    // Progress of the last juice is wiped here and not on closing, so a dialog closed halfway
    // leaves nothing behind for the next one. Only m_recipe survives, for the draw below.
    m_mode = Mode::Juice;
    m_fruitCount = 0;
    m_cup.clear();
    m_juicePoured = false;
    m_lidDragged = m_juicerDragged = false;
    // Recipes count from 1 and the draw from 0, hence the -1 and +1. After recipe 3 the value to
    // leave out is 2; on the first visit m_recipe is 0, which gives -1 and lies outside 0 to 3, so
    // it rules out no recipe.
    m_recipe = MUtils::randomIntExcept(kRecipeCount, m_recipe - 1, -1) + 1;
    ENG_LOG_DEBUG(kTag, "%s: %s %d (%s)", "P006::showJuiceDialog", "recipe", m_recipe, kRecipes[m_recipe - 1]);

    // The glasses stay hidden with their scrolling paused until the juicer has run;
    // onLidTouchEnded shows them.
    if (ZyScrollLayer* cups = layout->getSubScrollLayer("cupScrollView")) {
        cups->setVisible(false);
        cups->pauseScroll();
        int n = 0;
        for (ZyScrollItem* item : cups->getItems()) {
            ZyBase* cup = item->getContentBase();
            if (!cup) continue;
            // The number becomes the glass's name, and getGlass builds the skeleton names from it.
            // Items without content are skipped before counting, so the numbers have no gaps.
            cup->nodeInstance()->setName(digits(++n, 3));
            // onCupClick goes back to this saved scale after a glass has been breathing.
            cup->saveCurrentProperties();
            cup->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onCupClick(node); });
        }
    }
    if (ZySprite* frame = layout->getSubSprite("frame002")) {
        frame->setVisible(false);
        MUtils::runActionVisible(frame, true, 1.f);
    }
    const auto fruits = recipeFruits(m_recipe);
    for (int i = 0; i < kFruitsPerRecipe; ++i) {
        ZySprite* tip = layout->getSubSprite("tips" + digits(i + 1, 3));
        // Each tip keeps the folder of its own picture and only swaps the file name for that of a
        // recipe fruit.
        if (tip) tip->loadSpriteTexture(folderOf(tip->getSpriteFileName()) + fruits[i] + ".png", false, true);
    }
    for (const char* name : kFruits) {
        ZySprite* fruit = layout->getSubSprite(name);
        if (!fruit) continue;
        const bool right = std::find(fruits.begin(), fruits.end(), name) != fruits.end();
        // onFruitTouchEnded reads this mark to accept or refuse the fruit. The order of the recipe
        // plays no part.
        fruit->setUserString(right ? "right" : "wrong");
        fruit->noClickMoveEffect();
        // The saved position and rotation are the fruit's place on the shelf, which returnFruit
        // and putFruitInJuicer send it back to, so they must be saved before any drag.
        fruit->saveCurrentProperties();
        fruit->setMoveAble(true);
        fruit->setOnTouchAble([this](eng::Node* n, ZyTouchEvent* e) { return onFruitTouchAble(n, e); });
        fruit->setOnWillMoveTo([this](eng::Node* n, ZyTouchEvent* e) { return onFruitWillMoveTo(n, e); });
        fruit->setOnTouchEnded([this](eng::Node* n, ZyTouchEvent* e) { onFruitTouchEnded(n, e); });
    }
    if (ZyLayer* lid = layout->getSubLayer("lidArea")) {
        lid->setMoveAble(true);
        lid->setOnTouchAble([this](eng::Node* n, ZyTouchEvent* e) { return onLidTouchAble(n, e); });
        lid->setOnWillMoveTo([this](eng::Node* n, ZyTouchEvent* e) { return onLidWillMoveTo(n, e); });
        lid->setOnTouchEnded([this](eng::Node* n, ZyTouchEvent* e) { onLidTouchEnded(n, e); });
        // Locked until the last recipe fruit is in; putFruitInJuicer unlocks it.
        lid->setEnabled(false, false);
    }
    if (ZyLayer* juicer = layout->getSubLayer("juicerArea")) {
        juicer->setMoveAble(true);
        juicer->setOnTouchAble([this](eng::Node* n, ZyTouchEvent* e) { return onJuicerTouchAble(n, e); });
        juicer->setOnWillMoveTo([this](eng::Node* n, ZyTouchEvent* e) { return onJuicerWillMoveTo(n, e); });
        juicer->setOnTouchEnded([this](eng::Node* n, ZyTouchEvent* e) { onJuicerTouchEnded(n, e); });
        // Locked until a glass is picked; onCupClick unlocks it.
        juicer->setEnabled(false, false);
    }
    if (ZySprite* close = layout->getSubSprite("close")) {
        // Shown once the pouring has played to its end, so an unfinished juice can't be served
        // with it.
        close->setVisible(false);
        close->setOnClick([this](eng::Node*, ZyTouchEvent*) { onCloseClick(); });
    }
    if (ZySkeletonAnimation* juicer = layout->getSubSkeleton("juicerAni")) juicer->playAnimation("aniIdle", false, 0);
    // Runs however the dialog goes, even in the middle of a drag. The copy is untied from its
    // fruit before it is released, and m_heldFruit is cleared because it points into the layout of
    // the closing dialog.
    openDialog(layout, true, [this]() {
        if (m_fruitCopy) m_fruitCopy->followNode(nullptr);
        m_fruitCopy = nullptr;
        m_heldFruit = nullptr;
        Common::sound.stop("Show:013");
        Common::sound.play("Common:close");
        m_mode = Mode::None;
        if (m_sign && m_sign->isVisible()) startSignHint(kSignHintDelay);
    });
}

bool P006::onFruitTouchAble(eng::Node*, ZyTouchEvent*) {
    // One fruit at a time: m_heldFruit also stays set during the 0.2 seconds a refused fruit flies
    // back, so no other can be picked up until it has landed.
    return m_mode == Mode::Juice && m_fruitCount < kFruitsPerRecipe && !m_heldFruit;
}

bool P006::onFruitWillMoveTo(eng::Node* node, ZyTouchEvent* event) {
    auto* fruit = dynamic_cast<ZySprite*>(node);
    if (!fruit || !event || !m_dialogLayout) return false;
    // True only at the start of a drag. The fruit is then hidden and held, so later moves skip
    // this block and just return true below.
    if (fruit->isVisible() && !m_heldFruit) {
        if (!event->isDragOut(30.f, 50.f, 10.f)) return false;
        // What the player sees moving is a copy on the dialog's layout, at a high z order. The
        // hidden original still takes the touch and moves with it, and the copy follows the
        // original.
        auto* copy = dynamic_cast<ZySprite*>(fruit->cloneToNode(m_dialogLayout, kCopyZOrder, false, false));
        if (!copy) return false;
        fruit->setVisible(false);
        // The copy must take no touches of its own, or it would compete with the fruit underneath
        // that is being dragged.
        copy->setAutoRegisterTouchEventListener(false, true);
        copy->removeTouchEventListener();
        copy->setVisible(true);
        copy->followNode(fruit);
        m_heldFruit = fruit;
        m_fruitCopy = copy;
        Common::sound.play("Show:010");
    }
    return m_heldFruit == fruit;
}

void P006::onFruitTouchEnded(eng::Node* node, ZyTouchEvent*) {
    auto* fruit = dynamic_cast<ZySprite*>(node);
    if (!fruit || !m_dialogLayout) return;
    ZySprite* copy = m_fruitCopy.get();
    if (m_heldFruit != fruit || !copy) return; // a tap: the fruit never left the shelf
    ZyLayer* juicer = m_dialogLayout->getSubLayer("juicerArea");
    // The fruit's position has to lie in the juicer's box; a picture that merely overlaps the edge
    // doesn't count.
    const bool overJuicer = juicer && worldBox(juicer).containsPoint(MUtils::getWorldPosition(fruit));
    if (overJuicer && fruit->getUserString() == "right" && m_fruitCount < kFruitsPerRecipe) {
        putFruitInJuicer(fruit, copy);
        return;
    }
    // A wrong fruit over the juicer gets a sound before it goes back; one dropped elsewhere goes
    // back without it.
    if (overJuicer) Common::sound.play("Show:012");
    returnFruit(fruit);
}

void P006::putFruitInJuicer(ZySprite* fruit, ZySprite* copy) {
    // The tie is cut before the fruit is put back on its shelf below, otherwise the copy would
    // jump there with it instead of falling into the juicer. The caller has already made sure that
    // juicerArea exists.
    copy->followNode(nullptr);
    // The dialog keeps the copy for its last moves.
    m_heldFruit = nullptr;
    // With both members cleared, the next fruit can be dragged while this one is still falling.
    m_fruitCopy = nullptr;
    fruit->setPosition(fruit->getSavedPosition());
    // Counted at once and not when the copy lands, so a quick next drop already sees the right
    // number.
    ++m_fruitCount;
    ZyLayer* juicer = m_dialogLayout->getSubLayer("juicerArea");
    const eng::Rect box = worldBox(juicer);
    eng::Node* parent = copy->getParent();
    // The copy first goes to a point 50 above the box, then drops to its lower edge while fading.
    // With a box from y 200 to 500 it moves to 550 and then down to 200, converted from world to
    // parent coordinates.
    const eng::Vec2 top = parent->convertToNodeSpace({box.getMidX(), box.getMaxY() + 50.f});
    const eng::Vec2 bottom = parent->convertToNodeSpace({box.getMidX(), box.getMinY()});
    copy->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.2f, top), eng::Call::create([]() { Common::sound.play("Show:011"); }),
        eng::Together::create(eng::MoveTo::create(0.2f, bottom), eng::FadeOut::create(0.2f)),
        eng::Call::create([fruit]() {
            // The used fruit comes back grey and disabled, so it can't go in twice. Until then it
            // is invisible, and onFruitWillMoveTo starts no drag with an invisible fruit.
            fruit->setVisible(true);
            fruit->setGrayEnabled(true, false);
            fruit->setEnabled(false, false);
        }),
        eng::Remove::create()));
    // The last fruit unlocks the lid and starts the hand that shows how to close it.
    if (m_fruitCount == kFruitsPerRecipe) {
        if (ZyLayer* lid = m_dialogLayout->getSubLayer("lidArea")) lid->setEnabled(true, false);
        if (ZySprite* hand = m_dialogLayout->getSubSprite("hand")) hand->setVisible(true);
        m_dialogLayout->playAnimation("aniHand", true, true, nullptr, {});
    }
}

void P006::returnFruit(ZySprite* fruit) {
    fruit->stopAllActions();
    // The hidden fruit travels home and the copy goes along, since it still follows it.
    fruit->runAction(eng::Sequence::create(
        eng::Together::create(eng::MoveTo::create(0.2f, fruit->getSavedPosition()),
                              eng::RotateTo::create(0.2f, fruit->getSavedRotation())),
        eng::Call::create([this, fruit]() {
            // On arrival the copy is swapped for the real fruit. Clearing m_heldFruit only now is
            // what keeps other fruits locked during the flight.
            if (m_fruitCopy) {
                m_fruitCopy->followNode(nullptr);
                m_fruitCopy->removeFromParent();
            }
            m_fruitCopy = nullptr;
            m_heldFruit = nullptr;
            fruit->setVisible(true);
        })));
}

bool P006::onLidTouchAble(eng::Node*, ZyTouchEvent*) {
    if (!m_dialogLayout) return false;
    m_dialogLayout->stopAllAnimation();
    if (ZySprite* hand = m_dialogLayout->getSubSprite("hand")) hand->setVisible(false);
    // Reset on each touch, so a plain tap after an unfinished drag doesn't close the lid.
    m_lidDragged = false;
    return true;
}

bool P006::onLidWillMoveTo(eng::Node*, ZyTouchEvent* event) {
    if (event && event->isDragOut(30.f, 50.f, 10.f)) m_lidDragged = true;
    return false; // the lid's area stays where it is; the juicer's own lid moves
}

void P006::onLidTouchEnded(eng::Node* node, ZyTouchEvent*) {
    auto* lid = dynamic_cast<ZyLayer*>(node);
    if (!lid || !m_lidDragged || !m_dialogLayout || m_fruitCount < kFruitsPerRecipe) return;
    m_lidDragged = false;
    // Locked again at once, so the juicer runs only once for these fruits.
    lid->setEnabled(false, false);
    Common::sound.play("Show:013");
    ZyLayerJson* layout = m_dialogLayout;
    ZySkeletonAnimation* juicer = layout->getSubSkeleton("juicerAni");
    // The sounds are timed on the layout, so closing the dialog early drops those still to come.
    after(layout, 0.5f, []() { Common::sound.play("Show:014"); });
    after(layout, 0.8f, []() { Common::sound.play("Show:018"); });
    // The layout also carries the step that follows the animation, which is why plain pointers to
    // it and to the juicer may be captured.
    playThen(juicer, "aniJuicer02", layout, [layout, juicer]() {
        MUtils::runActionParticle(layout, "particles/show_004.plist", layout->convertToNodeSpace(worldCentre(juicer)),
                                  1000);
        Common::sound.play("Common:choose_002_1");
        if (eng::Node* tips = layout->getSubNode("tips")) tips->setVisible(false);
        ZyScrollLayer* cups = layout->getSubScrollLayer("cupScrollView");
        if (!cups) return;
        cups->setVisible(true);
        const auto& items = cups->getItems();
        if (items.empty()) return;
        // One glass at random breathes and sparkles as a hint; the player is free to take another.
        ZyBase* cup = items[ZyUtils::randomInt(int(items.size()))]->getContentBase();
        if (!cup) return;
        eng::Node* picked = cup->nodeInstance();
        MUtils::runActionBreathing(picked, 0.5f, 1.1f);
        const eng::Size size = picked->getContentSize();
        // onCupClick removes this effect by looking for a child named after the same file path, so
        // the two strings must stay alike.
        MUtils::runActionParticle(picked, "particles/show_013.plist", {size.width * 0.5f, size.height * 0.5f}, 10);
    });
}

ZySkeletonAnimation* P006::getGlass(const std::string& cup, bool back) const {
    // An empty cup name means no glass has been picked yet and gives null, which callers rely on.
    // Otherwise cup "002" gives "juice002Ani" for the front and "juice002BackAni" for the back.
    if (!m_dialogLayout || cup.empty()) return nullptr;
    const std::string name = "juice" + cup + (back ? "BackAni" : "Ani");
    if (ZySkeletonAnimation* glass = m_dialogLayout->getSubSkeleton(name)) return glass;
    return dynamic_cast<ZySkeletonAnimation*>(findNamed(m_dialogLayout, name));
}

void P006::onCupClick(eng::Node* node) {
    auto* cup = dynamic_cast<ZySprite*>(node);
    if (!cup || !m_dialogLayout) return;
    if (m_mode == Mode::Coffee) {
        ZySkeletonAnimation* cupAni = m_dialogLayout->getSubSkeleton("cupAni");
        // Checked before m_cup is set, so without the mug skeleton the click changes nothing.
        if (!cupAni) return;
        m_cup = cup->getName();
        cupAni->setSlotOpacity("d03", 0);
        ZyBase* copy = cup->cloneToNode(m_dialogLayout, kCopyZOrder, false, false);
        ZyLayerJson* layout = m_dialogLayout;
        // The mug's number picks the skin: "003" gives "skin03".
        const std::string skin = "skin" + digits(MUtils::getItemNumber(m_cup), 2);
        auto arrive = [this, layout, cupAni, skin]() {
            cupAni->setSkin(skin);
            // Going back to the setup pose undoes slot changes, so "d03" has to be hidden again
            // after it. It stays hidden until brewing starts in onSwitchClick.
            cupAni->setSlotsToSetupPose();
            cupAni->setSlotOpacity("d03", 0);
            cupAni->setVisible(true);
            Common::sound.play("Show:019");
            // Brewing is unlocked only when a mug stands under the machine.
            if (ZyLayer* brew = layout->getSubLayer("switch002")) {
                brew->setEnabled(true, false);
                breathingTips(brew);
            }
        };
        // If no copy can be made, the flight is skipped but its result still happens, so the
        // player isn't stuck.
        if (!copy) {
            arrive();
            return;
        }
        copy->removeTouchEventListener();
        eng::Node* flying = copy->nodeInstance();
        flying->setVisible(true);
        flying->setScale(0.f);
        // The copy grows from nothing while it flies for half a second, then the real mug appears
        // and the copy is removed.
        flying->runAction(eng::Sequence::create(
            eng::Together::create(eng::MoveTo::create(0.5f, layout->convertToNodeSpace(worldCentre(cupAni))),
                                  eng::ScaleTo::create(0.5f, 1.f)),
            eng::Call::create(arrive), eng::Remove::create()));
        return;
    }
    // The glass may be changed as often as the player likes until the pouring starts.
    if (m_mode != Mode::Juice || m_juicePoured) return;
    Common::sound.play("Show:017");
    if (ZyScrollLayer* cups = m_dialogLayout->getSubScrollLayer("cupScrollView")) {
        // Any glass may be the one carrying the hint, so all are calmed and set back to their
        // saved scale.
        for (ZyScrollItem* item : cups->getItems()) {
            ZyBase* other = item->getContentBase();
            if (!other) continue;
            MUtils::stopActionBreathing(other->nodeInstance());
            other->restoreSavedScale(0.f);
            other->nodeInstance()->removeChildByName("particles/show_013.plist");
        }
    }
    hideHand(m_dialogLayout->getSubSprite("hand"));
    if (ZyLayer* juicer = m_dialogLayout->getSubLayer("juicerArea")) juicer->setEnabled(true, false);
    // The glass picked before is reset to its empty look, front and back. On the first pick the
    // name is empty and getGlass returns null for both.
    const std::string previous = m_cup;
    for (bool back : {false, true}) {
        if (ZySkeletonAnimation* glass = getGlass(previous, back)) {
            glass->stopAllAnimation();
            glass->setSkin("default");
            glass->setSlotsToSetupPose();
        }
    }
    m_cup = cup->getName();
    ZySkeletonAnimation* front = getGlass(m_cup, false);
    ZySkeletonAnimation* back = getGlass(m_cup, true);
    if (!front) return;
    ZyLayerJson* layout = m_dialogLayout;
    // m_cup is read on arrival, not at the click, so quick changes end well. Clicking 001, 002,
    // 001 within half a second, the second flight leaves 001 alone because it is chosen again, and
    // the third hides 002.
    auto arrive = [layout, previous, front, back, this]() {
        if (previous != m_cup) {
            for (bool isBack : {false, true})
                if (ZySkeletonAnimation* glass = getGlass(previous, isBack)) glass->setVisible(false);
        }
        front->setVisible(true);
        if (back) back->setVisible(true);
        Common::sound.play("Show:019");
        layout->playAnimation("anihand002", true, true, nullptr, {});
    };
    ZyBase* copy = cup->cloneToNode(layout, kCopyZOrder, false, false);
    if (!copy) {
        arrive();
        return;
    }
    copy->removeTouchEventListener();
    eng::Node* flying = copy->nodeInstance();
    flying->setVisible(true);
    flying->setScale(0.f);
    flying->runAction(eng::Sequence::create(
        eng::Together::create(eng::MoveTo::create(0.5f, layout->convertToNodeSpace(worldCentre(front))),
                              eng::ScaleTo::create(0.5f, 1.f)),
        eng::Call::create(arrive), eng::Remove::create()));
}

bool P006::onJuicerTouchAble(eng::Node*, ZyTouchEvent*) {
    if (!m_dialogLayout) return false;
    m_dialogLayout->stopAllAnimation();
    if (ZySprite* hand = m_dialogLayout->getSubSprite("hand")) hand->setVisible(false);
    m_juicerDragged = false;
    return true;
}

bool P006::onJuicerWillMoveTo(eng::Node*, ZyTouchEvent* event) {
    // Like the lid, the area itself never moves; only the fact that it was dragged is kept for
    // onJuicerTouchEnded.
    if (event && event->isDragOut(30.f, 50.f, 10.f)) m_juicerDragged = true;
    return false;
}

void P006::onJuicerTouchEnded(eng::Node* node, ZyTouchEvent*) {
    auto* area = dynamic_cast<ZyLayer*>(node);
    // Pouring needs a chosen glass and happens once per dialog.
    if (!area || !m_juicerDragged || !m_dialogLayout || m_cup.empty() || m_juicePoured) return;
    m_juicerDragged = false;
    ZySkeletonAnimation* front = getGlass(m_cup, false);
    ZySkeletonAnimation* juicer = m_dialogLayout->getSubSkeleton("juicerAni");
    if (!front || !juicer) return;
    // Set only after both skeletons were found, so a failed try doesn't block the next one.
    m_juicePoured = true;
    area->setEnabled(false, false);
    Common::sound.play("Show:013");
    ZyLayerJson* layout = m_dialogLayout;
    if (ZySprite* frame = layout->getSubSprite("frame002")) frame->setVisible(false);
    // The recipe gives the colour on both sides: recipe 2 uses skin "juice02" on the juicer and
    // "02" on the glass.
    const std::string skin = digits(m_recipe, 2);
    juicer->setSkin("juice" + skin);
    const int cup = MUtils::getItemNumber(m_cup);
    // Glasses 1 and 3 have their own pouring animation; 2 and 4 share the other.
    playThen(juicer, cup == 1 || cup == 3 ? "aniFruitJuice2" : "aniFruitJuice", layout, [layout]() {
        if (ZySprite* close = layout->getSubSprite("close")) close->setVisible(true);
    });
    // The glass starts to fill a moment after the juicer starts to pour, and it takes the recipe's
    // skin just before.
    after(layout, 0.1f, [front, skin]() {
        front->setSkin(skin);
        front->playAnimation("aniJuice02", false, 0);
        Common::sound.play("Show:015");
    });
}

// The coffee machine ------------------------------------------------------------------------------

void P006::showCoffeDialog() {
    ZyLayerJson* layout = ZyLayerJson::create(kCoffeeLayoutFile);
    if (!layout) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "P006::showCoffeDialog", "cannot read", kCoffeeLayoutFile);
        startSignHint(kSignHintDelay);
        return;
    }
    // The steps unlock one another: the bottle frees switch001, grinding brings up frame002, a mug
    // frees switch002, and brewing ends by serving.
    m_mode = Mode::Coffee;
    m_cup.clear();
    m_bottleDragged = false;
    if (ZySprite* frame = layout->getSubSprite("frame002")) frame->setVisible(false);
    for (int n = 1; n <= kCupCount; ++n) {
        ZySprite* cup = layout->getSubSprite("cup" + digits(n, 3));
        if (!cup) continue;
        // Looked up as "cup001" but renamed to "001", the same form the glasses use, because
        // onCupClick takes the name as m_cup.
        cup->setName(digits(n, 3));
        cup->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onCupClick(node); });
    }
    if (ZySkeletonAnimation* machine = layout->getSubSkeleton("coffeMachine001Ani")) {
        // This slot stays hidden until the bottle has been emptied; onBottleTouchEnded brings it
        // back.
        machine->setSlotOpacity("kafeiji03", 0);
        machine->playAnimation("aniIdle", false, 0);
    }
    for (const char* name : {"coffeMachine002Ani", "cupAni"})
        if (ZySkeletonAnimation* skeleton = layout->getSubSkeleton(name)) skeleton->setVisible(false);
    if (ZySprite* on = layout->getSubSprite("on")) on->setVisible(false);
    if (ZySprite* off = layout->getSubSprite("off")) off->setVisible(true);
    for (const char* name : {"switch001", "switch002"}) {
        ZyLayer* button = layout->getSubLayer(name);
        if (!button) continue;
        button->saveCurrentProperties();
        button->setOnClick([this](eng::Node* node, ZyTouchEvent*) { onSwitchClick(node); });
        // Both switches start locked and are freed one by one, each when its step is due.
        button->setEnabled(false, false);
    }
    if (ZySprite* close = layout->getSubSprite("close")) {
        close->setVisible(false);
        close->setOnClick([this](eng::Node*, ZyTouchEvent*) { onCloseClick(); });
    }
    if (ZyLayer* bottle = layout->getSubLayer("bottleTouch")) {
        bottle->setMoveAble(true);
        bottle->setOnTouchAble([this](eng::Node* n, ZyTouchEvent* e) { return onBottleTouchAble(n, e); });
        bottle->setOnWillMoveTo([this](eng::Node* n, ZyTouchEvent* e) { return onBottleWillMoveTo(n, e); });
        bottle->setOnTouchEnded([this](eng::Node* n, ZyTouchEvent* e) { onBottleTouchEnded(n, e); });
    }
    // The hand waits a second before it shows the bottle drag; the wait runs on the layout and
    // ends with it.
    after(layout, 1.f, [layout]() {
        if (ZySprite* hand = layout->getSubSprite("hand")) hand->setVisible(true);
        layout->playAnimation("aniHand", true, true, nullptr, {});
    });
    openDialog(layout, true, [this]() {
        // The grinding sound could otherwise go on after the dialog has been closed halfway.
        Common::sound.stop("Show:021");
        Common::sound.play("Common:close");
        m_mode = Mode::None;
        if (m_sign && m_sign->isVisible()) startSignHint(kSignHintDelay);
    });
}

bool P006::onBottleTouchAble(eng::Node*, ZyTouchEvent*) {
    m_bottleDragged = false;
    return m_mode == Mode::Coffee;
}

bool P006::onBottleWillMoveTo(eng::Node*, ZyTouchEvent* event) {
    if (event && event->isDragOut(30.f, 50.f, 10.f)) m_bottleDragged = true;
    return false;
}

void P006::onBottleTouchEnded(eng::Node* node, ZyTouchEvent*) {
    auto* area = dynamic_cast<ZyLayer*>(node);
    if (!area || !m_bottleDragged || !m_dialogLayout) return;
    m_bottleDragged = false;
    // The beans go in once, so the bottle takes no more touches.
    area->setEnabled(false, false);
    Common::sound.play("Show:013");
    ZyLayerJson* layout = m_dialogLayout;
    layout->stopAllAnimation();
    if (ZySprite* hand = layout->getSubSprite("hand")) hand->setVisible(false);
    layout->playAnimation("aniBottle", true, false, nullptr, {});
    ZySkeletonAnimation* bottle = layout->getSubSkeleton("bottleAni");
    ZySkeletonAnimation* machine = layout->getSubSkeleton("coffeMachine001Ani");
    // Half a second into the layout's own bottle animation the bottle skeleton starts to play.
    // Only when that has finished does the grinding switch unlock, and without a bottle skeleton
    // it stays locked.
    after(layout, 0.5f, [this, layout, bottle, machine]() {
        if (!bottle) return;
        Common::sound.play("Show:020");
        playThen(bottle, "aniIdle02", layout, [this, layout, bottle, machine]() {
            bottle->runAction(eng::Sequence::create(eng::FadeOut::create(0.2f), eng::Hide::create()));
            if (machine) machine->setSlotOpacity("kafeiji03", 255);
            if (ZyLayer* grind = layout->getSubLayer("switch001")) {
                grind->setEnabled(true, false);
                breathingTips(grind);
            }
        });
    });
}

void P006::onSwitchClick(eng::Node* node) {
    auto* button = dynamic_cast<ZyLayer*>(node);
    if (!button || !m_dialogLayout || m_mode != Mode::Coffee) return;
    ZyLayerJson* layout = m_dialogLayout;
    ZySkeletonAnimation* machine = layout->getSubSkeleton("coffeMachine001Ani");
    ZySkeletonAnimation* steam = layout->getSubSkeleton("coffeMachine002Ani");
    ZySprite* on = layout->getSubSprite("on");
    ZySprite* off = layout->getSubSprite("off");
    ZySprite* hand = layout->getSubSprite("hand");
    auto lamp = [on, off](bool lit) {
        if (on) on->setVisible(lit);
        if (off) off->setVisible(!lit);
    };
    hideHand(hand);
    // Locked at once, so a second tap can't start the same step again while it plays.
    button->setEnabled(false, false);
    lamp(true);
    // Both switches share this handler and are told apart by node name: switch001 grinds, the
    // other one brews.
    if (button->getName() == "switch001") {
        Common::sound.play("Show:022");
        if (machine) {
            machine->setSlotOpacity("kafeiji03", 255);
            machine->playAnimation("aniIdle02", false, 0);
        }
        if (steam) steam->setVisible(true);
        Common::sound.play("Show:021");
        // The lamp stays lit until the grinding has played to its end.
        playThen(steam, "aniIdle02", layout, [layout, steam, lamp]() {
            MUtils::runActionParticle(layout, "particles/show_004.plist", layout->convertToNodeSpace(worldCentre(steam)),
                                      1000);
            Common::sound.play("Common:choose_002_1");
            if (ZySprite* frame = layout->getSubSprite("frame002")) frame->setVisible(true);
            lamp(false);
        });
        return;
    }
    if (ZySprite* frame = layout->getSubSprite("frame002")) frame->setVisible(false);
    if (machine) machine->playAnimation("aniIdle03", false, 0);
    ZySkeletonAnimation* cupAni = layout->getSubSkeleton("cupAni");
    // The mug starts to fill slightly after the machine, and its "d03" slot, hidden since the mug
    // was picked, becomes visible.
    after(layout, 0.1f, [cupAni]() {
        if (!cupAni) return;
        cupAni->playAnimation("aniIdle02", false, 0);
        cupAni->setSlotOpacity("d03", 255);
    });
    Common::sound.play("Show:24");
    playThen(steam, "aniIdle03", layout, [this, layout, cupAni, lamp]() {
        lamp(false);
        if (cupAni)
            MUtils::runActionParticle(layout, "particles/show_004.plist", layout->convertToNodeSpace(worldCentre(cupAni)),
                                      1000);
        // Coffee is served without a tap on the close button. This comes last because it closes
        // the dialog that the captured layout belongs to.
        onCloseClick();
    });
}

ZySprite* P006::handFor(eng::Node* target) const {
    // Climbs from the target to the root; meeting the dialog's layout on the way means its hand is
    // used. With no dialog up nothing matches, and the scene's hand is returned.
    for (eng::Node* node = target; node; node = node->getParent())
        if (node == m_dialogLayout) return m_dialogLayout->getSubSprite("hand");
    return getSceneJson() ? getSceneJson()->getSubSprite("hand") : nullptr;
}

void P006::hideHand(ZySprite* hand) {
    if (!hand) return;
    // The repeating hint goes first, as it would otherwise set the hand breathing again.
    hand->stopActionByTag(kTagHandHint);
    MUtils::stopActionBreathing(hand);
    hand->setVisible(false);
}

void P006::breathingTips(eng::Node* target) {
    if (!target) return;
    ZySprite* hand = handFor(target);
    if (!hand) return;
    // A hint still running on this hand is ended first, so repeated calls don't stack.
    hand->stopActionByTag(kTagHandHint);
    MUtils::stopActionBreathing(hand);
    eng::Node* parent = hand->getParent();
    // The target may sit under another parent, so its centre goes through world coordinates into
    // those of the hand's parent before the offset is added.
    hand->setPosition(parent->convertToNodeSpace(worldCentre(target)) + kHandOffset);
    hand->setVisible(true);
    hand->setOpacity(255);
    hand->saveCurrentScale();
    // A cycle lasts seven seconds: five at rest, two breathing. The saved scale is restored after
    // each, since the breathing can stop in mid-swing and leave the hand at another size.
    auto* hint = eng::RepeatForever::create(eng::Sequence::create(
        eng::Delay::create(5.f), eng::Call::create([hand]() { MUtils::runActionBreathing(hand, 0.5f, 1.05f); }),
        eng::Delay::create(2.f), eng::Call::create([hand]() {
            MUtils::stopActionBreathing(hand);
            hand->restoreSavedScale(0.f);
        })));
    // The tag lets hideHand and the next call stop just this action.
    hint->setTag(kTagHandHint);
    hand->runAction(hint);
}
