/*
 * Builds tagged picture buttons and brings taps and device keys together in one handler: a
 * button's click lambda and onKeyBack both end in onMenuButtonClick, which applies the music
 * switch before the owner's callback runs. The key listener lives from onEnter to onExit, so keys
 * arrive between these two calls. The back-key switch and the two debounce times are static, so a
 * press accepted by one toolbar also holds back the others. The mute state itself is kept in
 * ZyUtils; the toolbar reads it back to choose the picture.
 */
#include "framework/widgets/NxToolbar.h"

#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Stage.h"
#include "framework/nodes/ZyButton.h"
#include "framework/utils/ZyUtils.h"

bool NxToolbar::s_backKeyEnabled = true;
int64_t NxToolbar::s_lastBackKeyTime = 0;
int64_t NxToolbar::s_lastMenuKeyTime = 0;

NxToolbar* NxToolbar::create(ZyTouchCallback clickCallback) {
    return eng::createAutoreleased<NxToolbar>(std::move(clickCallback));
}

// The empty click callback is allowed because onMenuButtonClick tests it before calling.
NxToolbar* NxToolbar::createBackKey(std::function<void()> backKeyCallback) {
    NxToolbar* toolbar = create({});
    if (toolbar) toolbar->setOnBackKey(std::move(backKeyCallback));
    return toolbar;
}

NxToolbar::NxToolbar() = default;

NxToolbar::~NxToolbar() {
    // onExit normally removes the listener and clears the pointer. This covers a listener that is
    // still registered, whose lambda holds a plain pointer to this toolbar.
    if (m_keyListener) eng::Stage::getInstance().getEventDispatcher().removeEventListener(m_keyListener);
}

bool NxToolbar::init(ZyTouchCallback clickCallback) {
    if (!ZyLayer::init()) return false;
    m_clickCallback = std::move(clickCallback);
    return true;
}

void NxToolbar::resetKeyState() {
    s_backKeyEnabled = true;
    s_lastBackKeyTime = 0;
    s_lastMenuKeyTime = 0;
}

ZyButton* NxToolbar::addButton(const std::string& file, float x, float y, int tag, float scale,
                               const std::string& selectedFrom, const std::string& selectedTo, int zOrder,
                               int priority) {
    ZyButton* button = ZyButton::create(file);
    const bool backButton = tag == kTagBack || tag == kTagBackAlt || tag == kTagBackLast;
    if (!button && backButton) {
        // The back key clicks the back button: without its picture an empty button stands in,
        // so the key still works (there is just nothing to tap).
        ENG_LOG_WARN(
            "ZyUtils", "%s: %s", "NxToolbar::addButton",
            ("cannot load the back button picture " + file + "; the back key works without it").c_str());
        button = ZyButton::create();
    }
    if (!button) {
        ENG_LOG_WARN("ZyUtils", "%s: %s", "NxToolbar::addButton",
                     ("cannot load the button picture " + file).c_str());
        return nullptr;
    }
    button->setPosition(x, y);
    button->setScale(scale);
    button->setTag(tag);
    button->setSelectedSpriteSuffix(selectedFrom, selectedTo, false);
    button->setTouchSwallowsTouches(true);
    button->setTouchPriority(priority);
    button->setOnClick([this](eng::Node* node, ZyTouchEvent* event) { onMenuButtonClick(node, event); });
    addChild(button, zOrder);
    return button;
}

ZyButton* NxToolbar::getButtonByTag(int tag) const {
    // The cast gives null both when no child has the tag and when the child is not a button.
    return dynamic_cast<ZyButton*>(getChildByTag(tag));
}

ZyButton* NxToolbar::getBackButton() const {
    for (int tag : {kTagBack, kTagBackAlt, kTagBackLast}) {
        if (ZyButton* button = getButtonByTag(tag)) return button;
    }
    return nullptr;
}

void NxToolbar::onMenuButtonClick(eng::Node* node, ZyTouchEvent* event) {
    if (!node) return;
    // A click may end this toolbar's scene; stay alive until the callback has returned.
    const eng::Retained<NxToolbar> self = this;
    if (node->getTag() == kTagMusic) {
        // Both switches are set from the music flag alone, so effects follow the music even if the
        // two differed: with music on and effects already muted, one click mutes both.
        const bool mute = !ZyUtils::getIsBGMusicMute();
        ZyUtils::setIsBGMusicMute(mute);
        ZyUtils::setIsEffectMute(mute);
        musicButtonStatus();
    }
    if (m_clickCallback) m_clickCallback(node, event);
}

void NxToolbar::setMusicButtonFile(const std::string& onFile, const std::string& offFile) {
    m_musicOnFile = onFile;
    m_musicOffFile = offFile;
    musicButtonStatus();
}

void NxToolbar::musicButtonStatus() {
    ZyButton* button = getButtonByTag(kTagMusic);
    if (!button) return;
    const bool muted = ZyUtils::getIsBGMusicMute();
    const std::string& chosen = muted ? m_musicOffFile : m_musicOnFile;
    const std::string file = !chosen.empty() ? chosen : (muted ? kDefaultMusicOffFile : kDefaultMusicOnFile);
    // Comparing the names first avoids loading the same picture again when the state has not
    // changed, as on a plain re-entry.
    if (button->getSpriteFileName() != file) button->loadSpriteTexture(file, false, true);
}

void NxToolbar::onEnter() {
    ZyLayer::onEnter();
    // The mute state may have been changed elsewhere while this toolbar was off the stage.
    musicButtonStatus();
    if (!m_keyListener) {
        m_keyListener = eng::KeyListener::create();
        m_keyListener->onKeyReleased = [this](eng::KeyCode key, eng::Event*) {
            // Visibility is tested at each key release, since it can change while the listener
            // stays registered.
            if (!ZyUtils::isVisibleInParent(this)) return;
            if (key == eng::KeyCode::Back)
                onKeyBack();
            else if (key == eng::KeyCode::Menu)
                onKeyMenu();
        };
        eng::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(m_keyListener,
                                                                                              this);
    }
}

void NxToolbar::onExit() {
    if (m_keyListener) {
        eng::Stage::getInstance().getEventDispatcher().removeEventListener(m_keyListener);
        // The dispatcher owns the listener, so the pointer must not outlive the removal. Null also
        // makes the next onEnter register a new one.
        m_keyListener = nullptr;
    }
    ZyLayer::onExit();
}

void NxToolbar::onKeyBack() {
    if (!s_backKeyEnabled) return;
    ZyButton* back = getBackButton();
    // A press this toolbar cannot use returns before the time is stored, so it does not start the
    // debounce for another toolbar.
    if (!back && !m_onBackKey) return;
    const int64_t now = ZyUtils::millisecond();
    // After a press accepted at 10000, one at 10800 is ignored and one at 10801 is accepted.
    if (now - s_lastBackKeyTime <= kKeyDebounceMs) return;
    s_lastBackKeyTime = now;
    const eng::Retained<NxToolbar> self = this; // the back key may end this toolbar's scene
    // A disabled or hidden back button is skipped, but the back-key callback below still runs.
    if (back && back->isEnabled() && (back->isVisible() || m_invisibleBackKey))
        onMenuButtonClick(back, nullptr);
    if (m_onBackKey) m_onBackKey();
}

void NxToolbar::onKeyMenu() {
    // The menu key has its own debounce time and does not look at s_backKeyEnabled.
    const int64_t now = ZyUtils::millisecond();
    if (now - s_lastMenuKeyTime <= kKeyDebounceMs) return;
    s_lastMenuKeyTime = now;
    ZyUtils::callaction_void(kActionMenuKey, "");
}
