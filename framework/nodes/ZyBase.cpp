/*
 * Gives a scene node touch behaviour: clicks, double clicks, dragging, two-finger zoom and
 * rotation, and a pressed look. Listeners are registered when the node enters the scene or gains a
 * capability while running, and they pass touches to the `touch...` and `touches...` handlers.
 * `touchBegan` claims one finger and starts `m_tracker`, `touchMoved` drags the node, and
 * `handleTouchEnded` picks the closing callbacks and frees the finger. The two-finger handlers
 * start work only while that first finger is held. `globalMovingTouchId` is shared by all
 * instances, so a path that ends a touch must release it.
 */
#include "framework/nodes/ZyBase.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Scheduler.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"
#include "framework/utils/ZyUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr const char* kTag = "ZyUtils";

/// Keeps a node alive while one of its touch callbacks runs: game code may remove the node from
/// the scene inside a callback, and the handler still has bookkeeping to finish afterwards.
using NodeGuard = eng::Retained<eng::Node>;

float ratio(float numerator, float denominator) {
    // A zero denominator gives an infinite ratio, which passes every test.
    return std::fabs(numerator) / std::fabs(denominator);
}

template <typename Fn> void forEachDescendant(eng::Node* node, const Fn& fn) {
    for (eng::Node* child : node->getChildren()) {
        fn(child);
        forEachDescendant(child, fn);
    }
}
} // namespace

// Id of the finger being handled by some node, or -1 for none. Nodes with `m_touchOneNodeOnce` set
// refuse a different finger while it is taken.
int ZyBase::globalMovingTouchId = -1;

// ZyTouchEvent ----------------------------------------------------------------------------------

bool ZyTouchEvent::isClick() const {
    return base && base->isClick();
}

void ZyTouchEvent::setIsClick(bool click) {
    if (base) base->setIsClick(click);
}

// `c` is the distance to exceed, `b` the limit for movement across the drag, and `a / b` the slope
// to exceed. With a = 20, b = 10 and c = 30, a move of (-40, 5) with `maxMoved.y` at 5 passes: 40
// is over 30, 5 is under 10, and the ratio 8 is over 2.
bool ZyTouchEvent::isDragOutLeft(float a, float b, float c) const {
    return movedFromStart.x < -c && maxMoved.y < b && ratio(movedFromStart.x, movedFromStart.y) > a / b;
}

bool ZyTouchEvent::isDragOutRight(float a, float b, float c) const {
    return movedFromStart.x > c && maxMoved.y < b && ratio(movedFromStart.x, movedFromStart.y) > a / b;
}

bool ZyTouchEvent::isDragOutLeftRight(float a, float b, float c) const {
    return std::fabs(movedFromStart.x) > c && maxMoved.y < b &&
           ratio(movedFromStart.x, movedFromStart.y) > a / b;
}

bool ZyTouchEvent::isDragOutUp(float a, float b, float c) const {
    return movedFromStart.y > c && maxMoved.x < b && ratio(movedFromStart.y, movedFromStart.x) > a / b;
}

bool ZyTouchEvent::isDragOutDown(float a, float b, float c) const {
    return movedFromStart.y < -c && maxMoved.x < b && ratio(movedFromStart.y, movedFromStart.x) > a / b;
}

bool ZyTouchEvent::isDragOutUpDown(float a, float b, float c) const {
    return std::fabs(movedFromStart.y) > c && maxMoved.x < b &&
           ratio(movedFromStart.y, movedFromStart.x) > a / b;
}

bool ZyTouchEvent::isDragOut(float a, float b, float c) const {
    return isDragOutLeftRight(a, b, c) || isDragOutUpDown(a, b, c);
}

// Kinds -----------------------------------------------------------------------------------------

int ZyBase::nodeZyInstanceType(eng::Node* node) {
    ZyBase* base = convertToZyBase(node);
    return base ? base->zyInstanceKind() : kInstanceNone;
}

ZyBase* ZyBase::convertToZyBase(eng::Node* node) {
    return node ? dynamic_cast<ZyBase*>(node) : nullptr;
}

ZyBase::ZyBase() = default;

ZyBase::~ZyBase() {
    // The node part is still alive here (this base is destroyed first), but do not call into it:
    // only drop what this object owns.
    if (m_currentTouchId != -1 && globalMovingTouchId == m_currentTouchId) globalMovingTouchId = -1;
    if (m_followingNode) eng::Node::getScheduler().unscheduleAllForTarget(this);
    m_followingNode = nullptr;
    m_userRef = nullptr;
    // The listener callbacks capture `this`, so they must be off the dispatcher before the object
    // goes.
    eng::EventDispatcher& dispatcher = eng::Stage::getInstance().getEventDispatcher();
    if (m_singleListener) {
        dispatcher.removeEventListener(m_singleListener);
        m_singleListener = nullptr;
    }
    if (m_multiListener) {
        dispatcher.removeEventListener(m_multiListener);
        m_multiListener = nullptr;
    }
}

int ZyBase::getZyInstanceType() {
    return nodeZyInstanceType(nodeInstance());
}

// Events ----------------------------------------------------------------------------------------

bool ZyBase::doEventTouchAble(eng::Node* node, ZyTouchEvent* event) {
    return m_onTouchAble ? m_onTouchAble(node, event) : true;
}

void ZyBase::doEventClick(eng::Node* node, ZyTouchEvent* event) {
    if (m_onClick) m_onClick(node, event);
}

void ZyBase::doEventDblClick(eng::Node* node, ZyTouchEvent* event) {
    if (m_onDoubleClick) m_onDoubleClick(node, event);
}

bool ZyBase::doEventWillMoveTo(eng::Node* node, ZyTouchEvent* event) {
    return m_onWillMoveTo ? m_onWillMoveTo(node, event) : true;
}

void ZyBase::doEventMoving(eng::Node* node, ZyTouchEvent* event) {
    if (m_onMoving) m_onMoving(node, event);
}

void ZyBase::doEventMoveEnded(eng::Node* node, ZyTouchEvent* event) {
    if (m_onMoveEnded) m_onMoveEnded(node, event);
}

void ZyBase::doEventSelected(eng::Node* node, bool selected) {
    if (m_onSelected) m_onSelected(node, selected);
}

void ZyBase::doEventTouchEnded(eng::Node* node, ZyTouchEvent* event) {
    if (m_onTouchEnded) m_onTouchEnded(node, event);
}

void ZyBase::doEventTouchCancelled(eng::Node* node, ZyTouchEvent* event) {
    if (m_onTouchCancelled) m_onTouchCancelled(node, event);
}

void ZyBase::doOnEnter() {
    autoAddTouchEventListener();
}

void ZyBase::doOnExit() {
    // With automatic registration off, neither the listeners nor the touch state change on exit;
    // whoever added the listeners has to call `removeTouchEventListener`.
    if (!m_autoRegister) return;
    // Frees the shared finger id if the node leaves while held, since no touch end will arrive to
    // do it once the listener is gone.
    resetVariable();
    removeTouchEventListener();
}

// Callbacks and capabilities --------------------------------------------------------------------

void ZyBase::setOnTouchAble(ZyTouchAbleCallback callback) {
    m_onTouchAble = std::move(callback);
}

// The three move setters derive `m_moveAble` from all three callbacks, so clearing the last one
// turns dragging off and overrides an earlier `setMoveAble(true)`.
void ZyBase::setOnWillMoveTo(ZyTouchAbleCallback callback) {
    m_onWillMoveTo = std::move(callback);
    setMoveAble(m_onMoving || m_onWillMoveTo || m_onMoveEnded);
}

void ZyBase::setOnMoving(ZyTouchCallback callback) {
    m_onMoving = std::move(callback);
    setMoveAble(m_onMoving || m_onWillMoveTo || m_onMoveEnded);
}

void ZyBase::setOnMoveEnded(ZyTouchCallback callback) {
    m_onMoveEnded = std::move(callback);
    setMoveAble(m_onMoving || m_onWillMoveTo || m_onMoveEnded);
}

// Clicking stays on while either click callback remains. Clearing both also undoes the
// `m_clickAble` that zooming or rotating had switched on.
void ZyBase::setOnClick(ZyTouchCallback callback) {
    m_onClick = std::move(callback);
    setClickAble(m_onClick || m_onDoubleClick);
}

void ZyBase::setOnDoubleClick(ZyTouchCallback callback) {
    m_onDoubleClick = std::move(callback);
    setClickAble(m_onClick || m_onDoubleClick);
}

void ZyBase::setOnTouchEnded(ZyTouchCallback callback) {
    m_onTouchEnded = std::move(callback);
}
void ZyBase::setOnTouchCancelled(ZyTouchCallback callback) {
    m_onTouchCancelled = std::move(callback);
}
void ZyBase::setOnSelected(ZySelectedCallback callback) {
    m_onSelected = std::move(callback);
}

// Only turning it on leads to registration, and only on a running node; otherwise `doOnEnter`
// registers the listener later. Turning it off leaves the listener in place, and `touchBegan` then
// checks the flags and refuses.
void ZyBase::setClickAble(bool on) {
    m_clickAble = on;
    if (on && nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void ZyBase::setMoveAble(bool on) {
    m_moveAble = on;
    if (on && nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void ZyBase::setZoomAble(bool on, bool pivot) {
    m_zoomAble = on;
    m_pivotBetweenFingers = pivot;
    // Two-finger handling depends on `m_touching`, which `touchBegan` sets, so the single-touch
    // listener has to exist as well.
    if (on) m_clickAble = true;
    if (on && nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void ZyBase::setRotateAble(bool on, bool pivot) {
    m_rotateAble = on;
    m_pivotBetweenFingers = pivot;
    if (on) m_clickAble = true;
    if (on && nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void ZyBase::setIsSelected(bool selected) {
    m_selected = selected;
    setEffect(selected);
    doEventSelected(nodeInstance(), selected);
}

void ZyBase::setTouchPriority(int priority) {
    const bool hasListener = m_singleListener || m_multiListener;
    // A registered listener with priority 0 is ordered by the scene graph and cannot be given a
    // fixed priority here: the call then changes nothing, not even the stored value. Set the
    // priority before the listeners are registered.
    if (m_touchPriority == 0 && hasListener) return;
    if (priority == m_touchPriority) return;
    m_touchPriority = priority;
    if (!hasListener) return;
    // Moved in place, not registered anew: a finger the node holds stays with it.
    eng::EventDispatcher& dispatcher = eng::Stage::getInstance().getEventDispatcher();
    if (m_singleListener) dispatcher.setListenerPriority(m_singleListener, priority, nodeInstance());
    if (m_multiListener) dispatcher.setListenerPriority(m_multiListener, priority, nodeInstance());
}

void ZyBase::setTouchSwallowsTouches(bool swallow) {
    m_touchSwallowsTouches = swallow;
    if (m_singleListener) m_singleListener->setSwallowTouches(swallow);
}

void ZyBase::setAutoRegisterTouchEventListener(bool on, bool recursive) {
    m_autoRegister = on;
    if (!recursive) return;
    forEachDescendant(nodeInstance(), [on](eng::Node* node) {
        if (ZyBase* base = convertToZyBase(node)) base->m_autoRegister = on;
    });
}

// `inNodeSpace` decides how the rectangle is compared: true makes it follow the node, false fixes
// it in world coordinates. It replaces the content rectangle in `containsTouchLocation` until
// cancelled.
void ZyBase::setCustomizeTouchRect(const eng::Rect& rect, bool inNodeSpace) {
    m_customTouchRect = rect;
    m_customTouchRectInNode = inNodeSpace;
    m_customTouchRectOn = true;
}

void ZyBase::cancelCustomizeTouchRect() {
    m_customTouchRectOn = false;
}

void ZyBase::setEnabled(bool enabled, bool recursive) {
    m_enabled = enabled;
    if (!recursive) return;
    // Copy: a child's handler may change the tree.
    const std::vector<eng::Retained<eng::Node>> children = nodeInstance()->getChildren().held();
    for (eng::Node* child : children) {
        // The recursion continues through children that have touch behaviour, so nodes below a
        // plain child are not reached.
        if (ZyBase* base = convertToZyBase(child)) base->setEnabled(enabled, true);
    }
}

// Pressed look ----------------------------------------------------------------------------------

void ZyBase::noClickMoveEffect() {
    m_clickEffect = false;
    m_moveEffect = false;
    m_effectColor = eng::RgbColor::white();
    m_effectOpacity = 255;
    m_effectColorEnabled = false;
    m_effectOpacityEnabled = false;
}

void ZyBase::defaultClickMoveEffect() {
    m_clickEffect = true;
    m_moveEffect = true;
    m_effectColor = eng::RgbColor(166, 166, 166);
    m_effectOpacity = 180;
    m_effectColorEnabled = true;
    m_effectOpacityEnabled = true;
}

// Off means white and opacity 255, not the values the node had before the press.
void ZyBase::setEffect(bool on) {
    if (m_selectedSuffix) {
        if (on) {
            loadSpriteTextureAddSuffix(*m_selectedSuffix, m_selectedFile, m_selectedFlag);
        } else {
            loadSpriteTextureRemoveSuffix(*m_selectedSuffix, m_selectedFlag);
        }
    }
    if (m_effectColorEnabled) setColorAndChildren(on ? m_effectColor : eng::RgbColor::white());
    if (m_effectOpacityEnabled) setOpacityAndChildren(on ? m_effectOpacity : 255);
}

void ZyBase::setOpacityAndChildren(uint8_t opacity) {
    eng::Node* node = nodeInstance();
    node->setOpacity(opacity);
    // With cascading on, the engine already carries the opacity down; setting the children as well
    // would apply it twice, and 180 of 255 twice leaves about 127.
    if (node->isCascadeOpacityEnabled()) return;
    for (eng::Node* child : node->getChildren()) {
        if (ZyBase* base = convertToZyBase(child)) {
            base->setOpacityAndChildren(opacity);
        } else {
            child->setOpacity(opacity);
        }
    }
}

void ZyBase::setColorAndChildren(const eng::RgbColor& color) {
    eng::Node* node = nodeInstance();
    node->setColor(color);
    if (node->isCascadeColorEnabled()) return;
    for (eng::Node* child : node->getChildren()) {
        if (ZyBase* base = convertToZyBase(child)) {
            base->setColorAndChildren(color);
        } else {
            child->setColor(color);
        }
    }
}

bool ZyBase::pressedLookApplies() const {
    // A picture suffix counts as an effect of its own, so it gives a pressed look even with both
    // effect flags off, provided the node is clickable or movable.
    const bool suffix = m_selectedSuffix.has_value();
    return (m_clickAble && (m_clickEffect || suffix)) || (m_moveAble && (m_moveEffect || suffix));
}

// Picture variants ------------------------------------------------------------------------------

void ZyBase::setSelectedSpriteSuffix(const std::string& suffix, const std::string& file, bool flag) {
    m_selectedSuffix = suffix;
    m_selectedFile = file;
    m_selectedFlag = flag;
}

void ZyBase::setSelectedFileName(const std::string& file) {
    setSelectedSpriteSuffix("|", file, false);
}

void ZyBase::setDisabledSpriteSuffix(const std::string& suffix, const std::string& file) {
    m_disabledSuffix = suffix;
    m_disabledFile = file;
}

void ZyBase::setDisabledFileName(const std::string& file) {
    setDisabledSpriteSuffix("|", file);
}

// Listeners -------------------------------------------------------------------------------------

void ZyBase::autoAddTouchEventListener() {
    if (!m_autoRegister) return;
    addTouchEventListener(m_clickAble || m_moveAble, m_zoomAble || m_rotateAble);
}

// Adds a listener only where none exists yet, so repeated calls from the capability setters
// register nothing twice. Passing false removes nothing.
void ZyBase::addTouchEventListener(bool single, bool multi) {
    eng::Node* node = nodeInstance();
    eng::EventDispatcher& dispatcher = eng::Stage::getInstance().getEventDispatcher();
    auto registerListener = [&](eng::EventListener* listener) {
        // Priority 0 means scene graph order, tied to the node; another value gives a fixed
        // priority.
        if (m_touchPriority != 0) {
            dispatcher.addEventListenerWithFixedPriority(listener, m_touchPriority);
        } else {
            dispatcher.addEventListenerWithSceneGraphPriority(listener, node);
        }
    };
    if (single && !m_singleListener) {
        eng::TouchListener* listener = eng::TouchListener::create();
        listener->setSwallowTouches(m_touchSwallowsTouches);
        listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
            NodeGuard guard(nodeInstance());
            return touchBegan(touch, event);
        };
        listener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) {
            NodeGuard guard(nodeInstance());
            touchMoved(touch, event);
        };
        listener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) {
            NodeGuard guard(nodeInstance());
            touchEnded(touch, event);
        };
        listener->onTouchCancelled = [this](eng::Touch* touch, eng::Event* event) {
            NodeGuard guard(nodeInstance());
            touchCancelled(touch, event);
        };
        m_singleListener = listener;
        registerListener(listener);
    }
    if (multi && !m_multiListener) {
        eng::MultiTouchListener* listener = eng::MultiTouchListener::create();
        listener->onTouchesBegan = [this](const std::vector<eng::Touch*>& touches, eng::Event* event) {
            NodeGuard guard(nodeInstance());
            touchesBegan(touches, event);
        };
        listener->onTouchesMoved = [this](const std::vector<eng::Touch*>& touches, eng::Event* event) {
            NodeGuard guard(nodeInstance());
            touchesMoved(touches, event);
        };
        listener->onTouchesEnded = [this](const std::vector<eng::Touch*>& touches, eng::Event* event) {
            NodeGuard guard(nodeInstance());
            touchesEnded(touches, event);
        };
        listener->onTouchesCancelled = [this](const std::vector<eng::Touch*>& touches, eng::Event* event) {
            NodeGuard guard(nodeInstance());
            touchesCancelled(touches, event);
        };
        m_multiListener = listener;
        registerListener(listener);
    }
}

void ZyBase::removeTouchEventListener() {
    eng::EventDispatcher& dispatcher = eng::Stage::getInstance().getEventDispatcher();
    if (m_singleListener) {
        dispatcher.removeEventListener(m_singleListener);
        m_singleListener = nullptr;
    }
    if (m_multiListener) {
        dispatcher.removeEventListener(m_multiListener);
        m_multiListener = nullptr;
    }
}

// Touch handling --------------------------------------------------------------------------------

eng::Vec2 ZyBase::toParentSpace(eng::Vec2 world) const {
    eng::Node* node = const_cast<ZyBase*>(this)->nodeInstance();
    eng::Node* parent = node->getParent();
    // Without a parent the last known point is returned, so a drag in progress leaves the node
    // where it is instead of mixing two coordinate systems.
    return parent ? parent->convertToNodeSpace(world) : m_tracker.getPreviousParent();
}

bool ZyBase::nodeAndAncestorsVisible() {
    return ZyUtils::isVisibleInParent(nodeInstance());
}

bool ZyBase::containsTouchLocation(eng::Touch* touch) {
    eng::Node* node = nodeInstance();
    const eng::Vec2 world = touch->getLocation();
    if (m_customTouchRectOn) {
        const eng::Vec2 point = m_customTouchRectInNode ? node->convertToNodeSpace(world) : world;
        return m_customTouchRect.containsPoint(point);
    }
    return getContentRectInNode().containsPoint(node->convertToNodeSpace(world));
}

void ZyBase::fillEvent(ZyTouchEvent& event, eng::Touch* touch, eng::Vec2 world, eng::Vec2 parentPoint) {
    m_tracker.fill(event, world, parentPoint, ZyUtils::millisecond());
    event.touch = touch;
    event.base = this;
}

// Decides whether the node takes the finger. The refusals come first: no capability or disabled,
// invisible, another finger busy, already touching, outside the area. The state is then set up
// before `doEventTouchAble` runs, because the callback may end or cancel the touch.
bool ZyBase::touchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touch) return false;
    eng::Node* node = nodeInstance();
    if (!(m_moveAble || m_clickAble) || !m_enabled) return false;
    if (!m_invisibleTouchAble && !nodeAndAncestorsVisible()) return false;
    if (!(globalMovingTouchId == -1 || globalMovingTouchId == touch->getId() || !m_touchOneNodeOnce))
        return false;
    if (m_touching || m_multiTouchUsed) return false;
    if (!containsTouchLocation(touch)) return false;

    const eng::Vec2 world = touch->getLocation();
    eng::Node* parent = node->getParent();
    // `toParentSpace` is not used here, as its fallback reads the tracker, which has no point for
    // this touch yet.
    const eng::Vec2 parentPoint = parent ? parent->convertToNodeSpace(world) : world;

    m_currentTouchId = touch->getId();
    m_firstTouchId = touch->getId();
    globalMovingTouchId = touch->getId();
    m_secondTouchId = -1;
    // Cleared before the callback, so finding it true afterwards means the touch was ended or
    // cancelled by code in the meantime.
    m_touchEndedByCode = false;
    m_touching = true;
    m_positionAtStart = node->getPosition();
    m_tracker.begin(world, parentPoint, ZyUtils::millisecond());

    ZyTouchEvent zyEvent;
    fillEvent(zyEvent, touch, world, parentPoint);
    const bool accepted = doEventTouchAble(node, &zyEvent);
    if (accepted && !m_touchEndedByCode) {
        if (pressedLookApplies()) setEffect(true);
        return true;
    }
    m_currentTouchId = -1;
    globalMovingTouchId = -1;
    m_touching = false;
    m_multiTouchUsed = false;
    // A touch ended by code inside the callback is still swallowed, but nothing more comes of it.
    return accepted;
}

void ZyBase::touchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touch) return;
    eng::Node* node = nodeInstance();
    const eng::Vec2 world = touch->getLocation();
    const eng::Vec2 parentPoint = toParentSpace(world);

    if (!m_multiTouchActive && !m_touchEndedByCode) {
        m_tracker.updateClick(world, m_multiTouchUsed);
        bool refused = false;
        if (m_moveAble) {
            ZyTouchEvent zyEvent;
            fillEvent(zyEvent, touch, world, parentPoint);
            m_tracker.updateDirection(world);

            if (m_horizontalMove || m_verticalMove) {
                // Relative mode adds the last step to the current position, absolute mode adds the
                // whole way from the start to the starting position. If the node began at x = 100
                // and the finger went 10, 30, 40 in the parent, absolute mode gives 100 + 30 =
                // 130, and relative mode adds 10 to wherever the node is now.
                eng::Vec2 position = m_relativeMove ? node->getPosition() : m_positionAtStart;
                const eng::Vec2 step = parentPoint - (m_relativeMove ? m_tracker.getPreviousParent()
                                                                     : m_tracker.getStartParent());
                if (m_horizontalMove) position.x += step.x;
                if (m_verticalMove) position.y += step.y;
                // An area with zero width and height means no limit. With x limited to 0 through
                // 120, the 130 above becomes 120.
                if (m_moveAbleRect.size.width != 0.f || m_moveAbleRect.size.height != 0.f) {
                    position.x =
                        std::max(m_moveAbleRect.getMinX(), std::min(position.x, m_moveAbleRect.getMaxX()));
                    position.y =
                        std::max(m_moveAbleRect.getMinY(), std::min(position.y, m_moveAbleRect.getMaxY()));
                }
                zyEvent.point = position;
                // The callback may rewrite `zyEvent.point`, and that value is used as it stands,
                // without another clamp. It may also turn dragging off or end the touch, so both
                // are checked again before the node moves.
                const bool accepted = doEventWillMoveTo(node, &zyEvent);
                if (!accepted || !m_moveAble || m_touchEndedByCode) {
                    refused = true;
                } else {
                    node->setPosition(zyEvent.point);
                    doEventMoving(node, &zyEvent);
                }
            } else {
                zyEvent.point = parentPoint;
                doEventMoving(node, &zyEvent);
            }
        }
        if (!refused && m_clickAble && !m_tracker.isClick() && !m_moveAble &&
            (m_clickEffect || m_selectedSuffix.has_value())) {
            // A pressed button loses its pressed look once the finger leaves the click slop.
            setEffect(m_selected);
        }
    }
    // Must come last: the event and the relative step above need the previous point. It also runs
    // when the move was refused or two fingers are down, which keeps the next relative step small
    // and gives `touchesBegan` the first finger's latest position.
    m_tracker.stepTo(world, parentPoint);
}

void ZyBase::handleTouchEnded(eng::Touch* touch) {
    // After `endThisTouch` or `cancelThisTouch`, the real finger lift must not report a second
    // ending.
    if (m_touchEndedByCode || !m_touching) return;
    eng::Node* node = nodeInstance();
    if (pressedLookApplies()) setEffect(m_selected);

    const eng::Vec2 world = touch->getLocation();
    ZyTouchEvent zyEvent;
    fillEvent(zyEvent, touch, world, toParentSpace(world));

    const int64_t now = ZyUtils::millisecond();
    // A click needs a touch the tracker still counts as one, no second finger at any time, and a
    // node still enabled now. Disabling the node during the touch suppresses the click but not the
    // move-ended and touch-ended callbacks.
    if (m_clickAble && m_tracker.isClick() && !m_multiTouchUsed && m_enabled) {
        // The first of two quick clicks has already fired `doEventClick`; the second fires the
        // double click instead. With a speed of 300, clicks at 1000, 1200 and 1400 ms give a click
        // and two double clicks, as each one restarts the interval.
        if (m_onDoubleClick && now - m_lastClickTime <= m_doubleClickSpeed) {
            doEventDblClick(node, &zyEvent);
        } else {
            doEventClick(node, &zyEvent);
        }
        m_lastClickTime = now;
    }
    // A clickable node whose touch still counts as a click reports no move end; a node that is
    // only movable reports one even without any movement.
    if (m_moveAble && (!m_tracker.isClick() || !m_clickAble)) doEventMoveEnded(node, &zyEvent);

    // Released before the last callback, so code in it finds the node ready for another touch.
    if (m_currentTouchId == globalMovingTouchId) globalMovingTouchId = -1;
    m_currentTouchId = -1;
    m_touching = false;
    m_multiTouchUsed = false;
    doEventTouchEnded(node, &zyEvent);
}

void ZyBase::touchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touch) return;
    handleTouchEnded(touch);
}

void ZyBase::touchCancelled(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touch) return;
    ENG_LOG_DEBUG(kTag, "%s: %s", "touchCancelled", "touch cancelled");
    const eng::Vec2 world = touch->getLocation();
    ZyTouchEvent zyEvent;
    fillEvent(zyEvent, touch, world, toParentSpace(world));
    // The cancel callback comes first, then the ordinary ending, which clears the state and also
    // runs the touch-ended callback if the touch is still active and was not ended by code.
    doEventTouchCancelled(nodeInstance(), &zyEvent);
    handleTouchEnded(touch);
}

void ZyBase::touchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* /*event*/) {
    // Needs a finger already accepted by `touchBegan`, which is also where `m_secondTouchId` goes
    // back to -1: one touch takes a single second finger, and later ones are ignored until a new
    // touch begins.
    if (!m_touching || !(m_zoomAble || m_rotateAble) || m_secondTouchId != -1) return;
    auto second = std::find_if(touches.begin(), touches.end(),
                               [this](const eng::Touch* t) { return t && t->getId() != m_firstTouchId; });
    if (second == touches.end()) return;
    eng::Touch* touch = *second;
    m_multiTouchActive = true;
    // Unlike `m_multiTouchActive`, this outlives the pinch, so lifting the second finger does not
    // turn the touch back into a click.
    m_multiTouchUsed = true;
    m_secondTouchId = touch->getId();
    m_tracker.setIsClick(false);

    eng::Node* node = nodeInstance();
    if (m_pivotBetweenFingers && !node->isIgnoreAnchorPointForPosition()) {
        const eng::Size& size = node->getContentSize();
        if (size.width == 0.f || size.height == 0.f) return; // no anchor can describe the midpoint
        // Moves the anchor to the midpoint of the fingers and puts the position at the same spot,
        // so the picture does not jump and zooming centres on that point. The conversions use the
        // old transform and must precede both setters. For a 200 by 100 node, a midpoint of (50,
        // 50) gives the anchor (0.25, 0.5).
        const eng::Vec2 first = node->convertToNodeSpace(m_tracker.getPreviousWorld());
        const eng::Vec2 other = node->convertToNodeSpace(touch->getLocation());
        const eng::Vec2 mid = (first + other) * 0.5f;
        node->setPosition(toParentSpace(node->convertToWorldSpace(mid)));
        node->setAnchorPoint({mid.x / size.width, mid.y / size.height});
    }
}

void ZyBase::touchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* /*event*/) {
    if (!m_touching || !m_multiTouchActive || m_touchEndedByCode) return;
    auto second = std::find_if(touches.begin(), touches.end(),
                               [this](const eng::Touch* t) { return t && t->getId() == m_secondTouchId; });
    if (second == touches.end()) return;
    eng::Node* node = nodeInstance();
    const ZyTouchTracker::PinchStep step =
        m_tracker.pinch((*second)->getLocation(), eng::Stage::getInstance().getWinSize().width, m_rotateAble);
    if (!step.active) return;
    if (m_zoomAble) {
        auto zoomed = [&](float scale) {
            float next = static_cast<float>(scale * step.scaleFactor);
            // Limits apply to the size of the scale and keep its sign, so a mirrored node stays
            // mirrored: with a maximum of 2, -1.5 times 1.5 is -2.25 and becomes -2.
            if (std::fabs(next) < m_zoomMinScale)
                next = std::copysign(m_zoomMinScale, next);
            else if (std::fabs(next) > m_zoomMaxScale)
                next = std::copysign(m_zoomMaxScale, next);
            return next;
        };
        const float sx = node->getScaleX();
        const float sy = node->getScaleY();
        if (sx == sy) {
            node->setScale(zoomed(sx));
        } else {
            node->setScale(zoomed(sx), zoomed(sy));
        }
    }
    if (step.rotateBy) {
        // One turn is added or taken away at most, which is enough for a step below 360 degrees
        // from a rotation within 0 to 360: 350 + 20 gives 370 and becomes 10.
        double rotation = node->getRotation() - *step.rotateBy;
        if (rotation > 360.0)
            rotation -= 360.0;
        else if (rotation < 0.0)
            rotation += 360.0;
        node->setRotation(static_cast<float>(rotation));
    }
}

void ZyBase::touchesEnded(const std::vector<eng::Touch*>& /*touches*/, eng::Event* /*event*/) {
    // Any lifted finger stops the pinch, while the single-touch side goes on until its own end.
    m_multiTouchActive = false;
    m_tracker.resetPinch();
}

void ZyBase::touchesCancelled(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    ENG_LOG_DEBUG(kTag, "%s: %s", "touchesCancelled", "touches cancelled");
    touchesEnded(touches, event);
}

// Ending a touch from code ----------------------------------------------------------------------

void ZyBase::endThisTouch(eng::Touch* touch) {
    if (!touch) return;
    // Set at once, so that moves and a real finger lift before the timer runs do nothing.
    m_touchEndedByCode = true;
    // Held by the timer, whether it fires or is dropped with the node.
    eng::Retained<eng::Touch> held = eng::Touch::create(touch->getId(), touch->getLocation());
    // The counter makes each key new, so a second call does not share a timer key with one still
    // waiting.
    const std::string key = "EndTouchId" + std::to_string(++m_endTouchCounter);
    eng::Node* node = nodeInstance();
    node->scheduleOnce(
        [this, held](float) {
            NodeGuard guard(nodeInstance());
            // `handleTouchEnded` returns at once while the flag is set, so it is lowered for the
            // call and raised again; the flag then keeps the real finger ignored until
            // `touchBegan` clears it.
            m_touchEndedByCode = false;
            handleTouchEnded(held.get());
            m_touchEndedByCode = true;
        },
        0.f, key);
}

// Drops the touch without an ending: no click, move-ended or touch-ended callback follows. The
// flag makes `touchMoved` and `handleTouchEnded` ignore the finger from then on.
void ZyBase::cancelThisTouch(eng::Touch* /*touch*/) {
    if (pressedLookApplies()) setEffect(m_selected);
    m_touchEndedByCode = true;
    resetVariable();
}

// Forgets the current touch without running callbacks. The shared id is released only if this
// node's finger holds it, as another node may be using a different one. `m_touchEndedByCode` is
// left alone, because `cancelThisTouch` sets it just before.
void ZyBase::resetVariable() {
    if (m_currentTouchId != -1 && globalMovingTouchId == m_currentTouchId) globalMovingTouchId = -1;
    m_currentTouchId = -1;
    m_touching = false;
    m_multiTouchActive = false;
    m_multiTouchUsed = false;
    m_tracker.resetPinch();
}
