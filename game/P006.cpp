/*
 * Runs a date over two drinks: a tap on the sign opens a choice of juice or coffee, and the
 * prepared drink is then taken out of its dialog and doubled so that both seats have one. Serving
 * moves each drink onto a draggable place, and dropping that place on its mouth starts the
 * drinking. When both are drunk the places are reset and the sign comes back for another order.
 * Places, mouths, drinks and their state sit in parallel arrays where index 0 is the girl and 1
 * the boy. The dialog pointers mark which popup is open, and serving has to happen before that
 * popup closes.
 */
#include "game/P006.h"

#include "game/P006_shared.h"

#include "config/SoundTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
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
#include <cstdio>

namespace {

/// What the map is told on the way back: the coffee shop.
char s_mapArgument[] = "2";
/// How far below the mouth a drink's place goes when drinking: juice glasses 1, 2, 3, others,
/// then the coffee mug.
constexpr float kJuiceMouthDrop[] = {70.f, 40.f, 55.f, 60.f};
constexpr float kCoffeeMouthDrop = 45.f;
// The mug hangs this far under its place; serveCoffee passes it to holdDrink as a negative y
// offset.
constexpr float kCoffeeBelowPlace = 20.f;

const PLoader s_loader(GameNumberCoffee, &P006::createSceneNode, &P006::asyncLoadSceneResource);

} // namespace

using namespace p006;

// Pads with zeros on the left: digits(1, 3) gives "001". The width is a minimum, so digits(1234,
// 3) stays "1234". The buffer holds 15 characters and the terminator, so a width above 15 is cut
// short.
std::string p006::digits(int n, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, n);
    return text;
}

// Keeps the trailing slash, so a file name can be appended directly: "a/b/c.json" gives "a/b/". A
// path without a slash gives an empty string, and appending still works.
std::string p006::folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A ZyBase node answers with the middle of its content rectangle, whatever its anchor point. Other
// nodes fall back to their world position, which need not be their centre.
eng::Vec2 p006::worldCentre(eng::Node* node) {
    if (ZyBase* base = ZyBase::convertToZyBase(node)) {
        const eng::Rect box = base->getContentRectInWorld();
        return {box.getMidX(), box.getMidY()};
    }
    return MUtils::getWorldPosition(node);
}

eng::Rect p006::worldBox(eng::Node* node) {
    if (ZyBase* base = ZyBase::convertToZyBase(node)) return base->getContentRectInWorld();
    return {};
}

// Searches depth first: a child's whole subtree is looked through before its next sibling, so a
// deep match under the first child wins over a direct child further on. The parent's own name is
// not tested.
eng::Node* p006::findNamed(eng::Node* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (eng::Node* child : parent->getChildren()) {
        if (child->getName() == name) return child;
        if (eng::Node* found = findNamed(child, name)) return found;
    }
    return nullptr;
}

// A negative amount counts as 0, and the inner max keeps the upper bound of the clamp from
// dropping below 0 once the cap is reached. With a cap of 30 and 25 already added, add(10) returns
// 5 and the next call returns 0.
int P006::LoveCounter::add(int amount) {
    const int gained = std::clamp(amount, 0, std::max(0, cap - added));
    added += gained;
    return gained;
}

eng::Node* P006::createSceneNode(void*) {
    return create();
}

void P006::asyncLoadSceneResource() {
    ZyLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, {});
}

// The new scene goes to the autorelease pool only after init has succeeded, so the caller gets a
// node it must attach or retain, or null.
P006* P006::create() {
    auto* phase = new P006();
    if (phase->init()) {
        phase->autorelease();
        return phase;
    }
    discardFailedBuild(phase);
    return nullptr;
}

// Recipes are numbered from 1, so recipe 1 reads kRecipes[0]. An unknown number gives an array of
// empty strings; a recipe with too few parts leaves the remaining entries empty, and surplus parts
// are ignored.
std::array<std::string, P006::kFruitsPerRecipe> P006::recipeFruits(int recipe) {
    std::array<std::string, kFruitsPerRecipe> fruits;
    if (recipe < 1 || recipe > kRecipeCount) return fruits;
    std::vector<std::string> parts;
    ZyUtils::split(kRecipes[recipe - 1], ":", parts);
    for (size_t i = 0; i < fruits.size() && i < parts.size(); ++i) fruits[i] = parts[i];
    return fruits;
}

bool P006::init() {
    if (!PBase::init()) return false;
    m_juiceServed = m_coffeeServed = m_juiceDrunk = m_coffeeDrunk = LoveCounter{};
    m_recipe = 0;
    initSceneJson(kLayoutFile);
    // initSceneJson returns nothing, so a layout that failed to load shows up here as a missing
    // scene, and create then returns null.
    if (!getSceneJson()) return false;
    // The back key leaves by the same route as the map button.
    if (NxToolbar* toolbar = NxToolbar::createBackKey([this]() {
            Common::sound.play("Common:button");
            leaveToMap();
        })) {
        addChild(toolbar);
    }
    initLoveUI();
    return true;
}

void P006::initSceneJson(const std::string& path) {
    PBase::initSceneJson(path);
    ZyLayerJson* scene = getSceneJson();
    if (!scene) return;
    m_girl = scene->getSubSkeleton("ani_girl");
    m_boy = scene->getSubSkeleton("ani_boy");
    if (m_girl) {
        MUtils::setDressInfo(m_girl);
        sitDown(m_girl);
    } else {
        ENG_LOG_ERROR(kTag, "%s: %s", "P006", "the scene has no heroine");
    }
    sitDown(m_boy);

    m_sign = scene->getSubSprite("sign");
    if (m_sign) {
        m_sign->noClickMoveEffect();
        // Records the sign's resting scale before any hint makes it breathe; stopSignHint goes
        // back to this value.
        m_sign->saveCurrentProperties();
        m_sign->setOnClick([this](eng::Node*, ZyTouchEvent*) { onSignClick(); });
    }
    // The array index is one less than the number in the layout: index 0 takes "pos001" and
    // "mouth001". A missing place is skipped here, and the code using the arrays checks for null.
    for (int i = 0; i < 2; ++i) {
        m_places[i] = scene->getSubLayer("pos" + digits(i + 1, 3));
        m_mouths[i] = scene->getSubLayer("mouth" + digits(i + 1, 3));
        ZyLayer* place = m_places[i];
        if (!place) continue;
        place->saveCurrentProperties();
        // A place cannot be touched while it is empty; holdDrink enables it once a drink has
        // landed on it.
        place->setEnabled(false, false);
        place->setMoveAble(true);
        place->setOnTouchAble([this](eng::Node* n, ZyTouchEvent* e) { return onCupLayerTouchAble(n, e); });
        place->setOnWillMoveTo([this](eng::Node* n, ZyTouchEvent* e) { return onCupLayerWillMoveTo(n, e); });
        place->setOnTouchEnded([this](eng::Node* n, ZyTouchEvent* e) { onCupLayerTouchEnded(n, e); });
    }
    // The hand has to stay above the drinks, which are added to the same scene at kDrinkZOrder.
    if (ZySprite* hand = scene->getSubSprite("hand")) hand->setLocalZOrder(kDrinkZOrder + 10);
    replaceButtons();
}

// Loops the sitting pose, or the idle one for a skeleton that has no "aniSit". A null skeleton is
// accepted, because either character may be absent from the layout.
void P006::sitDown(ZySkeletonAnimation* skeleton) {
    if (!skeleton) return;
    skeleton->playAnimation(skeleton->getAnimation("aniSit") ? "aniSit" : "aniIdle", true, 0);
}

void P006::replaceButtons() {
    ZyLayerJson* scene = getSceneJson();
    const float bottom = getVisibleRect().getMinY();
    // Swaps a layout sprite for a button with the same picture on the upper UI layer. File name,
    // properties and position are all read from the sprite, so it is removed from the scene last.
    // Returns null when the sprite or the button is missing.
    auto replace = [this, scene, bottom](const char* name, ZyTouchCallback click) -> ZyButton* {
        ZySprite* sprite = scene->getSubSprite(name);
        if (!sprite) return nullptr;
        ZyButton* button = ZyButton::create(sprite->getSpriteFileName());
        if (!button) return nullptr;
        ZyBase::copyProperties(sprite, button, false);
        button->setClickAniType(2);
        const eng::Vec2 world = sprite->getParent()->convertToWorldSpace(sprite->getPosition());
        // The sprite and the button have different parents, so the position goes through world
        // space; the bottom edge of the visible area is then added to the height.
        button->setPosition(getUpperUILayer()->convertToNodeSpace(world) + eng::Vec2(0.f, bottom));
        getUpperUILayer()->addChild(button, kButtonZOrder);
        button->setOnClick(std::move(click));
        scene->removeSubNode(name, true);
        return button;
    };
    m_cameraButton = replace("camera", [this](eng::Node*, ZyTouchEvent*) {
        Common::sound.play("Common:camera");
        // The UI layer is hidden just for the capture, which keeps the buttons out of the photo,
        // and is shown again before the phone appears.
        getUpperUILayer()->setVisible(false);
        eng::Texture* photo = ZyUtils::captureScreen(getSceneJson(), false);
        getUpperUILayer()->setVisible(true);
        showPhone(photo);
    });
    m_mapButton = replace("map", [this](eng::Node*, ZyTouchEvent*) {
        Common::sound.play("Common:button");
        leaveToMap();
    });
}

void P006::leaveToMap() {
    Loading::gotoScene(GameNumberMap, s_mapArgument);
}

void P006::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (SoundTemplate::Tem("BGM:show002")) Common::sound.playBackgroundMusic("BGM:show002");
    Common::sound.play("Show:008");
    startSignHint(kSignHintDelay);
}

// The sign and the choice ------------------------------------------------------------------------

void P006::startSignHint(float delay) {
    if (!m_sign) return;
    // Restarting replaces a hint that is still waiting, so two delays never run side by side.
    stopActionByTag(kTagSignHint);
    ZySprite* sign = m_sign;
    // The delay runs on this scene and not on the sign, which is where stopActionByTag looks for
    // it. Serving can hide the sign, hence the visibility test when the delay ends.
    auto* hint = eng::Sequence::create(eng::Delay::create(delay), eng::Call::create([sign]() {
                                           if (!sign->isVisible()) return;
                                           MUtils::runActionBreathing(sign, 1.05f, 1.1f);
                                           const eng::Size size = sign->getContentSize();
                                           MUtils::runActionParticle(sign, "particles/show_001.plist",
                                                                     {size.width * 0.5f, size.height * 0.5f}, 10);
                                       }));
    hint->setTag(kTagSignHint);
    runAction(hint);
}

// Covers both stages of the hint: one still waiting is cancelled, and one already running loses
// its breathing and its particles. The saved scale is restored because breathing can stop at any
// size.
void P006::stopSignHint() {
    stopActionByTag(kTagSignHint);
    if (!m_sign) return;
    MUtils::stopActionBreathing(m_sign);
    // The particle node is looked up by its plist path, so this string has to match the one passed
    // in startSignHint.
    m_sign->removeChildByName("particles/show_001.plist");
    m_sign->restoreSavedScale(0.f);
}

void P006::onSignClick() {
    // While a dialog is up, further taps on the sign do nothing, so a second choice cannot stack
    // on the first.
    if (m_dialog) return;
    stopSignHint();
    Common::sound.play("Show:009");
    showChooseDialog();
}

void P006::openDialog(ZyLayerJson* layout, bool clickOutsideCloses, std::function<void()> onClosed) {
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint({0.5f, 0.5f});
    layout->setPosition(getWinSize().width * 0.5f, getWinSize().height * 0.5f);
    NxModalDialog* dialog = NxModalDialog::create(layout, true);
    // On failure the dialog pointers keep their old values and onClosed is not called.
    if (!dialog) return;
    m_dialog = dialog;
    m_dialogLayout = layout;
    dialog->setClickOutsideClose(clickOutsideCloses);
    dialog->setOnDialogClose([this, dialog, onClosed = std::move(onClosed)](NxModalDialog*) {
        // The pointers are cleared only if they still belong to this dialog, so a late close
        // cannot wipe out a newer one. They are cleared before onClosed runs, which may therefore
        // open another dialog.
        if (m_dialog == dialog) {
            m_dialog = nullptr;
            m_dialogLayout = nullptr;
        }
        if (onClosed) onClosed();
    });
    addChild(dialog, kDialogZOrder);
    Common::sound.play("Common:popup");
    dialog->show(1);
}

void P006::showChooseDialog() {
    ZyLayerJson* layout = ZyLayerJson::create(kChoiceLayoutFile);
    if (!layout) {
        ENG_LOG_ERROR(kTag, "%s: %s %s", "P006::showChooseDialog", "cannot read", kChoiceLayoutFile);
        // onSignClick has already stopped the hint, so it is started again here to keep the sign
        // inviting after a failed open.
        startSignHint(kSignHintDelay);
        return;
    }
    // No drink is being prepared yet, and with this mode onCloseClick serves nothing.
    m_mode = Mode::None;
    // Each button closes the choice before opening the next dialog, which takes its place.
    auto choose = [this](bool juice) {
        Common::sound.play("Common:choose_001");
        NxModalDialog* choice = m_dialog;
        if (choice) {
            // The close handler would restart the sign's hint although a drink was chosen. It is
            // detached first, and the two pointers it would have cleared are cleared by hand.
            choice->setOnDialogClose(nullptr);
            m_dialog = nullptr;
            m_dialogLayout = nullptr;
            choice->close();
        }
        if (juice)
            showJuiceDialog();
        else
            showCoffeDialog();
    };
    if (ZySprite* coffee = layout->getSubSprite("coffe"))
        coffee->setOnClick([choose](eng::Node*, ZyTouchEvent*) { choose(false); });
    if (ZySprite* juice = layout->getSubSprite("juice"))
        juice->setOnClick([choose](eng::Node*, ZyTouchEvent*) { choose(true); });
    if (ZySprite* close = layout->getSubSprite("close")) {
        close->setTag(3103);
        close->setOnClick([this](eng::Node*, ZyTouchEvent*) {
            Common::sound.play("Common:close");
            if (m_dialog) m_dialog->close();
        });
    }
    // Reached when the choice is closed without picking a drink, by the close button or a tap
    // outside.
    openDialog(layout, true, [this]() {
        if (m_sign && m_sign->isVisible()) startSignHint(kSignHintDelay);
    });
}

// Serving and drinking ------------------------------------------------------------------------------

void P006::onCloseClick() {
    if (!m_dialog || !m_dialogLayout) return;
    // Serving comes before closing because the drink is still a node inside the dialog's layout
    // and has to be moved to the scene first.
    if (m_mode == Mode::Juice)
        serveJuice();
    else if (m_mode == Mode::Coffee)
        serveCoffee();
    if (m_dialog) m_dialog->close();
}

void P006::holdDrink(int index, ZySkeletonAnimation* drink, float scale, const eng::Vec2& offset) {
    ZyLayer* place = m_places[index];
    if (!place || !drink) return;
    // A drink still held from an earlier order goes first.
    if (ZySkeletonAnimation* old = m_drinks[index].get(); old && old != drink) {
        old->followNode(nullptr);
        old->removeFromParent();
    }
    m_drinks[index] = drink;
    // Any breathing or glide still running is stopped and the place is put back at its saved
    // position, because the flight target below is measured from it.
    place->stopAllActions();
    place->restoreSavedPosition(0.f);
    place->setScale(scale);
    // The saved scale is updated as well, since onCupLayerTouchAble restores it when the place is
    // grabbed; otherwise the place would jump back to its layout size.
    place->setSavedScaleX(scale);
    place->setSavedScaleY(scale);
    place->setVisible(true);
    ZyLayerJson* scene = getSceneJson();
    const eng::Vec2 target = scene->convertToNodeSpace(MUtils::getWorldPosition(place)) + offset;
    // The drink flies for half a second and then starts following the place with the same offset,
    // so dragging the place carries the drink. The place is enabled only after that, so it cannot
    // be dragged away from a drink still in flight.
    drink->runAction(eng::Sequence::create(
        eng::Together::create(eng::MoveTo::create(0.5f, target), eng::ScaleTo::create(0.5f, scale)),
        eng::Call::create([drink, place, offset, scene]() {
            if (ZyBase* base = ZyBase::convertToZyBase(drink)) base->followNode(place, offset, true);
            MUtils::runActionParticle(scene, "particles/show_004.plist",
                                      scene->convertToNodeSpace(MUtils::getWorldPosition(place)), 1000);
            Common::sound.play("Common:choose_002_1");
            Common::sound.play("Show:019");
            place->setEnabled(true, false);
        })));
}

void P006::serveJuice() {
    ZySkeletonAnimation* front = getGlass(m_cup, false);
    ZySkeletonAnimation* back = getGlass(m_cup, true);
    ZyLayerJson* scene = getSceneJson();
    // Without a glass or before the juice is poured nothing has been changed yet, so closing the
    // dialog simply leaves the sign in place.
    if (!front || !m_juicePoured || !scene) return;
    if (m_sign) m_sign->setVisible(false);
    stopSignHint();
    m_drunk = {};
    const int cup = MUtils::getItemNumber(m_cup);
    // The back wall goes inside the front so the two move as one glass.
    eng::Retained<ZySkeletonAnimation> keepFront(front);
    if (back) {
        // Removing a node from its parent may drop the last reference to it; this holder keeps the
        // glass wall alive until the front has taken it as a child.
        eng::Retained<ZySkeletonAnimation> keepBack(back);
        back->removeFromParentAndCleanup(false);
        back->setPosition(0.f, 0.f);
        back->setScale(1.f);
        back->setVisible(true);
        front->addChild(back, -1);
    }
    // Position and scale on screen are read while the glass still hangs in the dialog, then
    // applied in the scene, so the glass does not jump when it changes parent. Only the x scale is
    // used, for both axes.
    const eng::Vec2 world = MUtils::getWorldPosition(front);
    const eng::Vec2 worldScale = front->getScaleInNode(nullptr);
    front->removeFromParentAndCleanup(false);
    front->setName("juice");
    front->setPosition(scene->convertToNodeSpace(world));
    front->setScale(worldScale.x);
    scene->addChild(front, kDrinkZOrder);
    auto* copy = dynamic_cast<ZySkeletonAnimation*>(front->clone(false, true));
    // If cloning fails the copy is null, and holdDrink then leaves the second place as it was.
    if (copy) {
        copy->setName("juice");
        copy->setSkin(digits(m_recipe, 2));
        copy->playAnimation("aniJuice02", false, 0);
        // Straight to the end of the pour: the copy is a full glass from the start.
        if (eng::skel::TrackAnimation* entry = copy->getCurrent(0))
            copy->seekAnimation(entry, 10.f);
        scene->addChild(copy, kDrinkZOrder);
    }
    // The kind also carries the glass number, for example "juice002" for glass 2;
    // onCupLayerTouchEnded reads it back from the sixth character on.
    for (int i = 0; i < 2; ++i) m_drinkKinds[i] = "juice" + digits(cup, 3);
    holdDrink(0, front, kJuiceScale, {});
    holdDrink(1, copy, kJuiceScale, {});
    // One of the two places, picked at random, breathes as a hint to drag it.
    breathingTips(m_places[ZyUtils::randomInt(2)]);
    const eng::Rect& visible = getVisibleRect();
    addLove(m_juiceServed, kLoveServed, {visible.getMidX(), visible.getMidY()});
}

void P006::serveCoffee() {
    ZyLayerJson* scene = getSceneJson();
    // Reads the layout pointer without a test, so this must run while the coffee dialog is still
    // open; onCloseClick checks that before calling.
    ZySkeletonAnimation* cupAni = m_dialogLayout->getSubSkeleton("cupAni");
    if (!cupAni || m_cup.empty() || !scene) return;
    if (m_sign) m_sign->setVisible(false);
    stopSignHint();
    m_drunk = {};
    eng::Retained<ZySkeletonAnimation> keep(cupAni);
    const eng::Vec2 world = MUtils::getWorldPosition(cupAni);
    cupAni->removeFromParentAndCleanup(false);
    cupAni->setName("coffe");
    cupAni->setPosition(scene->convertToNodeSpace(world));
    scene->addChild(cupAni, kDrinkZOrder);
    auto* copy = dynamic_cast<ZySkeletonAnimation*>(cupAni->clone(false, true));
    if (copy) {
        copy->setName("coffe");
        copy->setSkin("skin" + digits(MUtils::getItemNumber(m_cup), 2));
        // Putting the slots into the setup pose makes them show the attachments of the new skin.
        // The opacity of "d03" is set afterwards, because the pose would reset it.
        copy->setSlotsToSetupPose();
        copy->setSlotOpacity("d03", 255);
        scene->addChild(copy, kDrinkZOrder);
    }
    // Later code tests only for the prefix "juice", so any other text is treated as coffee.
    for (int i = 0; i < 2; ++i) m_drinkKinds[i] = "coffe";
    holdDrink(0, cupAni, 1.f, {0.f, -kCoffeeBelowPlace});
    holdDrink(1, copy, 1.f, {0.f, -kCoffeeBelowPlace});
    breathingTips(m_places[ZyUtils::randomInt(2)]);
    const eng::Rect& visible = getVisibleRect();
    addLove(m_coffeeServed, kLoveServed, {visible.getMidX(), visible.getMidY()});
}

int P006::placeIndex(eng::Node* place) const {
    for (int i = 0; i < 2; ++i)
        if (m_places[i] == place) return i;
    return -1;
}

bool P006::onCupLayerTouchAble(eng::Node* node, ZyTouchEvent*) {
    const int index = placeIndex(node);
    // A place without a drink cannot be grabbed, nor can one whose drink is finished while the
    // other is still waiting. getDrink counts from 1, hence index + 1.
    if (index < 0 || !getDrink(index + 1) || m_drunk[index]) return false;
    ZyLayer* place = m_places[index];
    place->stopAllActions();
    place->restoreSavedScale(0.f);
    hideHand(getSceneJson()->getSubSprite("hand"));
    m_placeDragged[index] = false;
    return true;
}

// Returning false leaves the place where it is; returning true moves it to event->point. The first
// move past the drag threshold starts a glide of 0.1 seconds to the finger, and direct following
// begins when that has ended.
bool P006::onCupLayerWillMoveTo(eng::Node* node, ZyTouchEvent* event) {
    const int index = placeIndex(node);
    if (index < 0 || !event || !event->touch) return false;
    ZyLayer* place = m_places[index];
    const eng::Vec2 finger = place->getParent()->convertToNodeSpace(event->touch->getLocation());
    if (!m_placeDragged[index]) {
        if (!event->isDragOut(30.f, 50.f, 10.f)) return false;
        m_placeDragged[index] = true;
        place->setVisible(false);
        auto* move = eng::MoveTo::create(0.1f, finger);
        move->setTag(kTagPlaceMove);
        place->runAction(move);
        Common::sound.play("Show:010");
        return false;
    }
    if (place->getActionByTag(kTagPlaceMove)) return false; // still gliding to the finger
    event->point = finger;
    return true;
}

void P006::onCupLayerTouchEnded(eng::Node* node, ZyTouchEvent*) {
    const int index = placeIndex(node);
    // A tap that never became a drag ends here and leaves the place untouched.
    if (index < 0 || !m_placeDragged[index]) return;
    m_placeDragged[index] = false;
    ZyLayer* place = m_places[index];
    ZyLayer* mouth = m_mouths[index];
    ZySkeletonAnimation* drink = getDrink(index + 1);
    place->stopActionByTag(kTagPlaceMove);
    // Bounding boxes are in the parent's coordinates, so this test relies on the place and the
    // mouth having the same parent. Any overlap counts as reaching the mouth.
    const bool atMouth = mouth && drink && place->getBoundingBox().intersectsRect(mouth->getBoundingBox());
    if (!atMouth) {
        place->runAction(eng::Sequence::create(
            eng::Together::create(eng::MoveTo::create(0.2f, place->getSavedPosition()),
                                  eng::RotateTo::create(0.2f, place->getSavedRotation())),
            eng::Call::create([place]() {
                Common::sound.play("Show:019");
                place->setVisible(true);
            })));
        return;
    }
    // From here until the next serving the place cannot be grabbed again, so one drink is not
    // drunk twice.
    place->setEnabled(false, false);
    const bool juice = m_drinkKinds[index].rfind("juice", 0) == 0;
    const std::string animation = juice ? "aniJuice03" : "aniIdle03";
    drink->playAnimation(animation, false, 0);
    if (juice) {
        for (eng::Node* child : drink->getChildren())
            if (auto* back = dynamic_cast<ZySkeletonAnimation*>(child)) back->setVisible(true);
    }
    Common::sound.play(index == 0 ? "Show:023_1" : "Show:023_2");
    if (ZySkeletonAnimation* drinker = index == 0 ? m_girl : m_boy; drinker && drinker->getAnimation("aniDrink")) {
        drinker->playAnimation("aniDrink", false, 0);
        // Queued behind the drinking animation, so the character returns to a looping pose without
        // a timer.
        drinker->addAnimation(drinker->getAnimation("aniSit") ? "aniSit" : "aniIdle", true, 0);
    }
    float drop = kCoffeeMouthDrop;
    if (juice) {
        // "juice002" gives glass 2 and a drop of 40, while glass 7 falls outside 1 to 3 and takes
        // the last entry, 60. Coffee keeps 45.
        const int cup = MUtils::getItemNumber(m_drinkKinds[index].substr(5));
        drop = cup >= 1 && cup <= 3 ? kJuiceMouthDrop[cup - 1] : kJuiceMouthDrop[3];
    }
    eng::skel::Animation* played = drink->getAnimation(animation);
    // A missing animation counts as 0 seconds, so finishDrinking still runs right after the short
    // move to the mouth.
    const float seconds = played ? played->getDuration() : 0.f;
    // The sequence runs on the place itself; stopping the place's actions before it ends would
    // also drop the call to finishDrinking.
    place->runAction(eng::Sequence::create(eng::MoveTo::create(0.1f, mouth->getPosition() - eng::Vec2(0.f, drop)),
                                           eng::Delay::create(seconds),
                                           eng::Call::create([this, index, place]() { finishDrinking(index, place); })));
}

void P006::finishDrinking(int index, ZyLayer* place) {
    ZyLayerJson* scene = getSceneJson();
    MUtils::runActionParticle(scene, "particles/show_007.plist",
                              scene->convertToNodeSpace(MUtils::getWorldPosition(place)), 1000);
    Common::sound.play("Common:choose_002_1");
    m_drunk[index] = true;
    const bool juice = m_drinkKinds[index].rfind("juice", 0) == 0;
    addLove(juice ? m_juiceDrunk : m_coffeeDrunk, kLoveDrunk, MUtils::getWorldPosition(place));
    // The first finished drink stays at the mouth until the second is done, then both places are
    // cleared together.
    if (!m_drunk[0] || !m_drunk[1]) return;
    for (int i = 0; i < 2; ++i) {
        ZyLayer* p = m_places[i];
        if (!p) continue;
        if (ZySkeletonAnimation* drink = m_drinks[i].get()) {
            // The drink stops following before it is removed, and the place then returns to its
            // saved position and rotation, ready for the next order.
            drink->followNode(nullptr);
            drink->removeFromParent();
        }
        m_drinks[i] = nullptr;
        p->stopAllActions();
        p->restoreSavedPosition(0.f);
        p->restoreSavedRotation(0.f);
        p->setVisible(true);
        p->setEnabled(false, false);
        m_drinkKinds[i].clear();
    }
    if (!m_sign) return;
    ZySprite* sign = m_sign;
    // The sign reappears after the usual delay, and its hint starts at once because the wait is
    // already over.
    runAction(eng::Sequence::create(eng::Delay::create(kSignHintDelay), eng::Call::create([this, sign]() {
                                        sign->setVisible(true);
                                        startSignHint(0.f);
                                    })));
}

// Like getMouth and getDrink, this counts places from 1, while the arrays start at 0. Any other
// number gives null.
ZyLayer* P006::getPlace(int place) const {
    return place >= 1 && place <= 2 ? m_places[place - 1] : nullptr;
}

ZyLayer* P006::getMouth(int place) const {
    return place >= 1 && place <= 2 ? m_mouths[place - 1] : nullptr;
}

ZySkeletonAnimation* P006::getDrink(int place) const {
    return place >= 1 && place <= 2 ? m_drinks[place - 1].get() : nullptr;
}

void P006::addLove(LoveCounter& counter, int amount, const eng::Vec2& from) {
    // Only what the counter accepted is shown, so nothing is sent to the love meter once the cap
    // is reached. The counter rises even when there is no meter. The start point is expected in
    // world coordinates.
    const int added = counter.add(amount);
    if (added <= 0) return;
    if (MLove* love = getLoveUI()) love->closeTo(added, convertToNodeSpace(from));
}

// Helpers -------------------------------------------------------------------------------------------

void P006::after(eng::Node* node, float seconds, std::function<void()> step) {
    if (!node) return;
    // The step belongs to the node's actions: if they are stopped before the delay ends, it is
    // never called.
    node->runAction(eng::Sequence::create(eng::Delay::create(seconds), eng::Call::create(std::move(step))));
}

void P006::playThen(ZySkeletonAnimation* skeleton, const std::string& name, eng::Node* holder,
                    std::function<void()> done) {
    // Without a skeleton or a holder nothing is played and done is not called, so a chain of steps
    // ends here.
    if (!skeleton || !holder) return;
    skeleton->playAnimation(name, false, 0);
    eng::skel::Animation* animation = skeleton->getAnimation(name);
    if (!animation) ENG_LOG_WARN(kTag, "%s: %s %s", "P006", "no skeleton animation", name.c_str());
    // An animation that is not found gives a delay of 0, so done still runs and the sequence does
    // not hang. The timer is on the holder, so stopping the skeleton's own actions does not cancel
    // it.
    after(holder, animation ? animation->getDuration() : 0.f, std::move(done));
}

// The photo -------------------------------------------------------------------------------------------

void P006::showPhone(eng::Texture* texture) {
    showPhoneFrame(
        texture, kPhoneZOrder,
        [this] {
            Common::sound.play("Map:010");
            Common::sound.play("Common:close");
            if (NxModalDialog* dialog = getPhoneDialog()) dialog->close();
            onSnapshotClosed();
        },
        [this](ZySprite* yes, ZySprite* heart) {
            showPhoneFrameHeart(yes, heart);
            keepLastScreenShotInAlbum("P006");
            // The phone stays for one more second so that the heart can be seen. The delay runs on
            // the dialog, so it ends with it, while onSnapshotClosed below is called straight
            // away.
            if (NxModalDialog* dialog = getPhoneDialog())
                dialog->runAction(eng::Sequence::create(eng::Delay::create(1.f),
                                                        eng::Call::create([dialog]() { dialog->close(); })));
            onSnapshotClosed();
        });
}
