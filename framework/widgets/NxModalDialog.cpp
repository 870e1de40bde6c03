/*
 * Runs a modal dialog around one content node, from hidden through showing to closing. Showing
 * enables the content, fades the mask in and animates the content, whose last action reports the
 * dialog as shown. Closing disables the content, fades the mask out, calls the close callback,
 * then starts the timed hide and the closing animation. The content's enabled flag tells whether a
 * close is still possible, and the scale saved at init is the base for the animations. The back
 * key and the optional outside click both go through invokeOrClose.
 */
#include "framework/widgets/NxModalDialog.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/events/Touch.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Stage.h"
#include "framework/utils/ZyUtils.h"
#include "framework/widgets/NxToolbar.h"

namespace {

eng::Rect windowRect() {
    const eng::Size win = eng::Stage::getInstance().getWinSize();
    return {0.f, 0.f, win.width, win.height};
}

} // namespace

// The returned dialog is autoreleased, so the caller has to add it to a parent or retain it.
NxModalDialog* NxModalDialog::create(ZyBase* content, bool removeOnClose) {
    auto* dialog = new NxModalDialog();
    if (dialog->init(content, removeOnClose)) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

NxModalDialog::~NxModalDialog() = default;

bool NxModalDialog::init(ZyBase* content, bool removeOnClose) {
    if (!content || !content->nodeInstance()) {
        ENG_LOG_DEBUG("ZyUtils", "%s: %s", "NxModalDialog::init", "a dialog needs a content node");
        return false;
    }
    if (!ZyLayer::init()) return false;
    m_removeOnClose = removeOnClose;
    setVisible(false);
    // Clickable and swallowing over the whole window even without a click callback; this is what
    // keeps touches from reaching nodes below.
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    setCustomizeTouchRect(windowRect(), false);

    m_mask = eng::ColorLayer::create(eng::RgbaColor(0, 0, 0, 255));
    m_mask->setOpacity(0);
    addChild(m_mask, kMaskZOrder);

    m_content = content;
    m_contentNode = content->nodeInstance();
    content->saveCurrentScale();
    content->saveCurrentPosition();
    content->saveCurrentRotation();
    content->setClickAble(true);
    content->noClickMoveEffect();
    content->setTouchSwallowsTouches(true);
    // The content is remembered as enabled but switched off until show restores it, so close does
    // nothing on a dialog not yet shown.
    content->setSavedEnabled(true, false);
    content->setEnabled(false, false);
    addChild(m_contentNode, kContentZOrder);

    setKeyEscapeClose(true);
    return true;
}

void NxModalDialog::show(int type) {
    if (isVisible()) return;
    m_showType = type;
    m_shown = false;
    // Hidden until the Show action in the animation, so the content does not flash at its old
    // scale.
    m_contentNode->setVisible(false);
    m_content->restoreSavedEnabled(false);
    setVisible(true);

    // The mask's place is in the dialog's space, wherever the dialog itself stands.
    const eng::Rect cover = getWorldToNodeTransform().apply(windowRect());
    // The window rectangle is moved into local coordinates: for an unscaled dialog whose origin
    // stands at (100, 50) in the world, the mask goes to (-100, -50).
    m_mask->setContentSize(cover.size);
    m_mask->setPosition(cover.origin);
    doShowMaskLayer();
    doShowAnimation(type);
}

void NxModalDialog::doShowMaskLayer() {
    // Ends a fade still running, so that two fades do not pull the opacity in different
    // directions.
    m_mask->stopAllActions();
    m_mask->runAction(eng::FadeTo::create(m_maskDuration, m_maskOpacity));
}

void NxModalDialog::doHideMaskLayer() {
    m_mask->stopAllActions();
    m_mask->runAction(eng::FadeTo::create(m_maskDuration, 0));
}

// Starts from half the saved scale. With a saved scale of 0.8, Pop runs 0.4, 0.96, 0.64, 0.8 in
// 0.4 s, while Grow goes from 0.4 to 0.8 in 0.5 s. Both end by calling onDialogShown.
void NxModalDialog::doShowAnimation(int type) {
    m_contentNode->stopAllActions();
    const float scale = m_content->getSavedScale();
    m_contentNode->setScale(scale * 0.5f);
    auto shown = eng::Call::create([this]() { onDialogShown(); });
    if (type == NxModalDialogAnimationPop) {
        m_content->runActionFadeInSavedOpacity(0.3f, 0.f, true, 0, false);
        m_contentNode->runAction(eng::Sequence::create(
            eng::Show::create(), eng::ScaleTo::create(0.2f, scale * 1.2f),
            eng::ScaleTo::create(0.1f, scale * 0.8f), eng::ScaleTo::create(0.1f, scale), shown));
    } else if (type == NxModalDialogAnimationGrow) {
        m_content->runActionFadeInSavedOpacity(0.3f, 0.f, true, 0, false);
        m_contentNode->runAction(eng::Sequence::create(
            eng::Show::create(), eng::EaseBackOut::create(eng::ScaleTo::create(0.5f, scale)), shown));
    }
}

void NxModalDialog::onDialogShown() {
    m_shown = true;
    if (m_onShown) {
        // Called through a copy, since the callback may replace m_onShown while it runs.
        DialogCallback callback = m_onShown;
        callback(this);
    }
}

void NxModalDialog::close(int type) {
    if (!m_content->isEnabled()) return;
    const eng::Retained<NxModalDialog> self = this; // the close callback may take the dialog off the stage
    m_shown = false;
    // Disabled before the callback runs, so a callback that calls close again returns at the check
    // above.
    m_content->setEnabled(false, false);
    // Has to come before doCloseHide, whose timed hide runs on this same node and would be
    // cancelled.
    stopAllActions();
    doHideMaskLayer();
    doEventClosed();
    doCloseHide();
    doCloseAnimation(type == -1 ? m_showType : type);
}

void NxModalDialog::doEventClosed() {
    if (m_onClose) {
        DialogCallback callback = m_onClose;
        callback(this);
    }
}

// The hide comes at 0.6 s, after the closing animations, which take 0.4 s for Pop and 0.5 s for
// Grow. Removal follows 0.1 s later, at 0.7 s.
void NxModalDialog::doCloseHide() {
    if (m_removeOnClose) {
        runAction(eng::Sequence::create(eng::Delay::create(kHideDelay), eng::Hide::create(),
                                        eng::Delay::create(kRemoveDelay - kHideDelay),
                                        eng::Remove::create()));
    } else {
        runAction(eng::Sequence::create(eng::Delay::create(kHideDelay), eng::Hide::create()));
    }
}

void NxModalDialog::doCloseAnimation(int type) {
    // Also drops an unfinished show animation together with its final onDialogShown call, so a
    // dialog closed early is not reported as shown.
    m_contentNode->stopAllActions();
    const float scale = m_content->getSavedScale();
    if (type == NxModalDialogAnimationPop) {
        m_content->runActionFadeOut(0.2f, 0.2f, false, 0, false);
        m_contentNode->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, scale * 1.3f),
                                                       eng::ScaleTo::create(0.2f, scale * 0.1f),
                                                       eng::Hide::create()));
    } else if (type == NxModalDialogAnimationGrow) {
        m_content->runActionFadeOut(0.2f, 0.3f, false, 0, false);
        m_contentNode->runAction(eng::Sequence::create(
            eng::Together::create(eng::FadeOut::create(0.5f),
                                  eng::EaseBackIn::create(eng::ScaleTo::create(0.5f, 0.5f))),
            eng::Hide::create()));
    }
}

bool NxModalDialog::touchBegan(eng::Touch* touch, eng::Event* event) {
    if (!touch || !isVisible() || !isClickAble()) return false;
    // Inside the content the content's own nodes answer.
    if (m_contentNode->isVisible() && m_content->getContentRectInWorld().containsPoint(touch->getLocation()))
        return false;
    return ZyLayer::touchBegan(touch, event);
}

// A close button that has a callback but is disabled or hidden blocks the request, and the dialog
// stays open. Without such a callback the dialog closes itself.
void NxModalDialog::invokeOrClose() {
    eng::Node* button = ZyUtils::findChildByTag(m_contentNode, kTagClose);
    if (!button) button = ZyUtils::findChildByTag(m_contentNode, kTagCloseAlt);
    ZyBase* base = button ? ZyBase::convertToZyBase(button) : nullptr;
    if (!base || !base->getOnClick()) {
        close(m_showType);
        return;
    }
    if (!base->isEnabled() || !ZyUtils::isVisibleInParent(button)) return;
    // The button's callback is copied because it may remove the button. It gets a null touch
    // event, so handlers must not rely on one.
    ZyTouchCallback callback = base->getOnClick();
    callback(button, nullptr);
}

void NxModalDialog::setClickOutsideClose(bool on) {
    if (on)
        setOnClick([this](eng::Node*, ZyTouchEvent*) { invokeOrClose(); });
    else
        setOnClick(nullptr);
    setClickAble(true); // still modal without a callback
}

void NxModalDialog::setOnClickOutside(ZyTouchCallback callback) {
    setOnClick(std::move(callback));
    setClickAble(true);
}

// Repeated calls with the same value change nothing. If no back key could be made, the pointer
// stays null and a later call tries again.
void NxModalDialog::setKeyEscapeClose(bool on) {
    if (on && !m_backKey) {
        m_backKey = NxToolbar::createBackKey([this]() { invokeOrClose(); });
        if (m_backKey) addChild(m_backKey, kBackKeyZOrder);
    } else if (!on && m_backKey) {
        m_backKey->removeFromParent();
        m_backKey = nullptr;
    }
}
