/*
 * Slides two fans of buttons out from a main button and back again. Buttons are looked up by tag,
 * so the tag lists carry the order of each fan while the toolbar holds the nodes. The add methods
 * only record a tag and create the button; openFan and closeFan do the placing, both measuring
 * from the main button's current position. An immediate closeMenu doubles as the layout pass, run
 * on entering the scene and when a setter swaps the main tag or a fan list. m_opened changes
 * before the animations start, so it tells where the menu is heading rather than what is on
 * screen.
 */
#include "framework/widgets/NxPopupMenu.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Stage.h"
#include "framework/nodes/ZyButton.h"
#include "framework/utils/ZyUtils.h"

#include <algorithm>

NxPopupMenu* NxPopupMenu::create(ZyTouchCallback clickCallback) {
    return eng::createAutoreleased<NxPopupMenu>(std::move(clickCallback));
}

bool NxPopupMenu::init(ZyTouchCallback clickCallback) {
    if (!NxToolbar::init(std::move(clickCallback))) return false;
    setInvisibleBackKey(true);
    // The whole screen hears touches for auto close, but never takes them.
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(false);
    const eng::Size win = eng::Stage::getInstance().getWinSize();
    setCustomizeTouchRect(eng::Rect(0.f, 0.f, win.width, win.height), false);
    return true;
}

ZyButton* NxPopupMenu::setMainButton(const std::string& file, float x, float y, int tag, float scale,
                                     const std::string& selectedFrom, const std::string& selectedTo,
                                     int zOrder, int priority) {
    ZyButton* button = addButton(file, x, y, tag, scale, selectedFrom, selectedTo, zOrder, priority);
    // The tag has to be stored first, because takeMainButtonSize finds the button through
    // m_mainTag.
    m_mainTag = tag;
    takeMainButtonSize();
    return button;
}

// Caches the scaled size that the fan steps are built from: content 100 x 80 at scale 0.5 gives 50
// x 40. Without a main button the earlier size stays. Rescaling the button later has no effect on
// the steps until this runs again.
void NxPopupMenu::takeMainButtonSize() {
    if (ZyButton* main = getButtonByTag(m_mainTag)) {
        const eng::Size content = main->getContentSize();
        m_mainSize = eng::Size(content.width * main->getScaleX(), content.height * main->getScaleY());
    }
}

ZyButton* NxPopupMenu::addFanButton(std::vector<int>& fan, std::vector<int>* fixed, const std::string& file,
                                    int tag, float scale, const std::string& selectedFrom,
                                    const std::string& selectedTo, int priority) {
    fan.push_back(tag);
    // A fixed button sits in both lists: its place in the fan list gives its opened spot, its
    // place in the fixed list its closed spot.
    if (fixed) fixed->push_back(tag);
    return addButton(file, 0.f, 0.f, tag, scale, selectedFrom, selectedTo, 0, priority);
}

ZyButton* NxPopupMenu::addHorizontalButton(const std::string& file, int tag, float scale,
                                           const std::string& selectedFrom, const std::string& selectedTo,
                                           int priority) {
    return addFanButton(m_horizontalTags, nullptr, file, tag, scale, selectedFrom, selectedTo, priority);
}

ZyButton* NxPopupMenu::addVerticalButton(const std::string& file, int tag, float scale,
                                         const std::string& selectedFrom, const std::string& selectedTo,
                                         int priority) {
    return addFanButton(m_verticalTags, nullptr, file, tag, scale, selectedFrom, selectedTo, priority);
}

ZyButton* NxPopupMenu::addFixedHorizontalButton(const std::string& file, int tag, float scale,
                                                const std::string& selectedFrom,
                                                const std::string& selectedTo, int priority) {
    return addFanButton(m_horizontalTags, &m_fixedHorizontalTags, file, tag, scale, selectedFrom, selectedTo,
                        priority);
}

ZyButton* NxPopupMenu::addFixedVerticalButton(const std::string& file, int tag, float scale,
                                              const std::string& selectedFrom, const std::string& selectedTo,
                                              int priority) {
    return addFanButton(m_verticalTags, &m_fixedVerticalTags, file, tag, scale, selectedFrom, selectedTo,
                        priority);
}

ZyButton* NxPopupMenu::setVerticalMoreGameButton(const std::string& file, int tag, float scale,
                                                 const std::string& selectedFrom,
                                                 const std::string& selectedTo, bool /*ignored*/,
                                                 int priority) {
    return addFixedVerticalButton(file, tag, scale, selectedFrom, selectedTo, priority);
}

// The sign turns the fan towards the far half of the screen. With a space of 10 and a main button
// 90 wide the step is 100; at world x 900 on a 1000 wide screen it becomes -100. A button exactly
// in the middle, or a missing one, gives the positive step.
eng::Vec2 NxPopupMenu::getHorizontalStep() const {
    ZyButton* main = getButtonByTag(m_mainTag);
    const float step = float(m_buttonSpace) + m_mainSize.width;
    if (!main) return {step, 0.f};
    const eng::Vec2 world = convertToWorldSpace(main->getPosition());
    const eng::Size win = eng::Stage::getInstance().getWinSize();
    return {world.x > win.width * 0.5f ? -step : step, 0.f};
}

eng::Vec2 NxPopupMenu::getVerticalStep() const {
    ZyButton* main = getButtonByTag(m_mainTag);
    const float step = float(m_buttonSpace) + m_mainSize.height;
    if (!main) return {0.f, step};
    const eng::Vec2 world = convertToWorldSpace(main->getPosition());
    const eng::Size win = eng::Stage::getInstance().getWinSize();
    return {0.f, world.y > win.height * 0.5f ? -step : step};
}

void NxPopupMenu::openFan(const std::vector<int>& tags, eng::Vec2 step, eng::Vec2 origin) {
    int n = 0;
    for (int tag : tags) {
        ZyButton* button = getButtonByTag(tag);
        if (!button) continue; // a missing button leaves no gap
        ++n;
        // Stops a closing move still under way; its trailing Hide would otherwise make the button
        // vanish after the menu has opened.
        button->stopActionByTag(kTagMenuMove);
        button->setVisible(true);
        eng::Action* move =
            eng::EaseBackOut::create(eng::MoveTo::create(kMoveSeconds, origin + step * float(n)));
        // The tag goes on the outermost action, the one handed to runAction, so that the next open
        // or close can stop it.
        move->setTag(kTagMenuMove);
        button->runAction(move);
    }
}

void NxPopupMenu::openMenu(bool notify) {
    if (m_opened) return;
    m_opened = true;
    ZyButton* main = getButtonByTag(m_mainTag);
    const eng::Vec2 origin = main ? main->getPosition() : eng::Vec2{};
    openFan(m_horizontalTags, getHorizontalStep(), origin);
    openFan(m_verticalTags, getVerticalStep(), origin);
    if (main) main->loadSpriteTextureAddSuffix("_", "opened", false);
    // Calls the base version explicitly: this class's own onMenuButtonClick would toggle the menu
    // again.
    if (notify && main) NxToolbar::onMenuButtonClick(main, nullptr);
}

void NxPopupMenu::closeFan(const std::vector<int>& tags, const std::vector<int>& fixed, eng::Vec2 step,
                           eng::Vec2 origin, int mainZOrder, bool immediately) {
    for (size_t k = 0; k < tags.size(); ++k) {
        ZyButton* button = getButtonByTag(tags[k]);
        if (!button) continue; // still counts in the stacking order
        button->stopActionByTag(kTagMenuMove);
        auto place = std::find(fixed.begin(), fixed.end(), tags[k]);
        const bool isFixed = place != fixed.end();
        // Closed slots count from 1 within the fixed list, not the fan. With fixed tags {7, 9},
        // tag 9 rests two steps out even if it is fifth in the fan. Other buttons end on the main
        // button itself.
        const eng::Vec2 target = isFixed ? origin + step * float(place - fixed.begin() + 1) : origin;
        if (immediately) {
            button->setPosition(target);
            if (!isFixed) button->setVisible(false);
            // Buttons stack below the main button, outer ones deeper: with a main order of 0 they
            // get -1, -2, -3 and so on. Only the immediate path sets this, so the animated one
            // relies on an earlier layout pass.
            reorderChild(button, mainZOrder - 1 - int(k));
            continue;
        }
        // Hiding comes after the move in the sequence, so a button stays visible until it has slid
        // under the main one.
        eng::Action* move =
            isFixed ? static_cast<eng::Action*>(eng::MoveTo::create(kMoveSeconds, target))
                    : eng::Sequence::create(eng::MoveTo::create(kMoveSeconds, target), eng::Hide::create());
        move->setTag(kTagMenuMove);
        button->runAction(move);
    }
}

void NxPopupMenu::closeMenu(bool notify, bool immediately) {
    // An immediate call goes through even on a closed menu, which lets the setters and onEnter use
    // it to lay the buttons out again.
    if (!m_opened && !immediately) return;
    m_opened = false;
    ZyButton* main = getButtonByTag(m_mainTag);
    if (main) main->loadSpriteTextureRemoveSuffix("_", false);
    const eng::Vec2 origin = main ? main->getPosition() : eng::Vec2{};
    const int mainZ = main ? main->getLocalZOrder() : 0;
    closeFan(m_horizontalTags, m_fixedHorizontalTags, getHorizontalStep(), origin, mainZ, immediately);
    closeFan(m_verticalTags, m_fixedVerticalTags, getVerticalStep(), origin, mainZ, immediately);
    if (notify && main) NxToolbar::onMenuButtonClick(main, nullptr);
}

void NxPopupMenu::toggleMenu(bool notify) {
    if (m_opened)
        closeMenu(false, false);
    else
        openMenu(false);
    // Open and close were told not to notify, so the callback hears of a toggle once, after the
    // state has changed.
    if (notify) {
        if (ZyButton* main = getButtonByTag(m_mainTag)) NxToolbar::onMenuButtonClick(main, nullptr);
    }
}

void NxPopupMenu::onMenuButtonClick(eng::Node* node, ZyTouchEvent* event) {
    // Toggling comes before the click is passed on, so a handler that asks isOpened sees the new
    // state.
    if (node && node->getTag() == m_mainTag) toggleMenu(false);
    NxToolbar::onMenuButtonClick(node, event);
}

void NxPopupMenu::setMainButtonTag(int tag) {
    m_mainTag = tag;
    takeMainButtonSize();
    closeMenu(false, true);
}

void NxPopupMenu::setHorizontalButtonTags(const std::vector<int>& tags) {
    // Replaces the fan but not the fixed list. A fixed tag left out of the new fan is no longer
    // moved by either fan pass.
    m_horizontalTags = tags;
    closeMenu(false, true);
}

void NxPopupMenu::setVerticalButtonTags(const std::vector<int>& tags) {
    m_verticalTags = tags;
    closeMenu(false, true);
}

void NxPopupMenu::removeItem(int tag) {
    if (ZyButton* button = getButtonByTag(tag)) {
        if (m_opened) {
            // The tag must still be in the lists here, or closeFan would not slide this button
            // back with the others.
            closeMenu(true, false);
            // The 0.5 second delay outlasts the 0.2 second closing move, so the button is gone
            // only after it has arrived.
            button->runAction(
                eng::Sequence::create(eng::Delay::create(kRemoveDelaySeconds), eng::Remove::create()));
        } else {
            button->removeFromParent();
        }
    }
    // Runs even when no button has the tag, and drops repeated entries too, so no list keeps a
    // stale tag.
    for (std::vector<int>* list :
         {&m_horizontalTags, &m_verticalTags, &m_fixedHorizontalTags, &m_fixedVerticalTags})
        list->erase(std::remove(list->begin(), list->end(), tag), list->end());
}

bool NxPopupMenu::touchBegan(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    if (m_autoClose && m_opened && isEnabled() && ZyUtils::isVisibleInParent(this)) closeMenu(true, false);
    return false;
}

void NxPopupMenu::onEnter() {
    NxToolbar::onEnter();
    // Resets the state as well as the layout, so a menu that left the scene open comes back
    // closed.
    closeMenu(false, true);
}
