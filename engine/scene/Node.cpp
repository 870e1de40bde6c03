/*
 * Keeps a tree of retained children and, on each frame's visit, turns their local placement into
 * world transforms and draws them in order. Setters store a value and mark the transform dirty;
 * processParentFlags later recomputes the world transform and hands the dirty bit down through
 * visit. Adding and removing children drives the enter and exit callbacks, which resume or pause
 * the timers, actions and listeners held by the Stage's services under this node as target. Colour
 * and opacity are pushed down at once instead of waiting for a visit. Two static counters are
 * shared by the whole graph: one stamps the order of arrival, the other tells caches that drawing
 * order may have changed.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

uint64_t Node::s_nextOrderOfArrival = 1;
uint64_t Node::s_graphVersion = 1;

Node::Node() = default;

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

Node::~Node() {
    // A node dies only when nothing holds it: its parent is gone, its actions were stopped
    // (the action manager retains targets). Timers and listeners may still name it.
    Stage& director = Stage::getInstance();
    // The update callback captures a bare this, so a timer that outlived the node would call into
    // freed memory.
    director.getScheduler().unscheduleAllForTarget(this);
    director.getEventDispatcher().removeEventListenersForTarget(this);
    // A child that someone else also retains outlives this node, so its plain parent pointer has
    // to be cleared before the list lets go.
    for (Node* child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
    m_userObject = nullptr;
}

// Hierarchy ---------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Reuses the z the child already carries, so a setLocalZOrder made before adding takes effect
    // here. Null passes through to the checks in the overload below.
    addChild(child, child ? child->m_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    assert(child && "addChild of null");
    assert(child != this);
    // Asserts vanish in release builds, so the same conditions are tested again and the call
    // becomes a no-op. A child that has a parent is refused below, not moved: it must be removed
    // from the old parent first.
    if (!child || child == this) return;
    if (child->m_parent) {
        assert(false && "child already has a parent");
        return;
    }
    insertChild(child, localZOrder);
    // The child is already linked at this point, so its onEnter can reach its parent and siblings.
    // Under a parent that is not running nothing is called; the child enters later with the
    // parent's onEnter.
    if (m_running) {
        child->onEnter();
        // A child added after the transition finished would otherwise never hear of it.
        if (m_transitionFinished) child->onEnterTransitionDidFinish();
    }
    // The child worked out its displayed values without this parent, so they are recomputed now
    // rather than at the next colour or opacity change.
    if (m_cascadeColorEnabled) child->updateDisplayedColor(m_displayedColor);
    if (m_cascadeOpacityEnabled) child->updateDisplayedOpacity(m_displayedOpacity);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the child is added, so that an onEnter triggered by the add can already find it
    // by tag.
    if (child) child->m_tag = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->m_name = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = s_nextOrderOfArrival++;
    // The child's own transform may be unchanged, but its world transform depends on the new
    // parent, so the next visit has to recompute it.
    child->m_transformUpdated = true;
    m_children.push_back(child);
    m_childrenNeedSort = true;
    bumpGraphVersion();
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children in their current list order, so with duplicate tags the result can
    // change once the list is sorted.
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* child : m_children)
        if (child->m_name == name) return child;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* node = this;
    while (node->m_parent)
        node = node->m_parent;
    // A root that is not a Scene, as in a detached subtree, makes the cast give null. A Scene
    // asked about itself returns itself.
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so a caller without its own must not touch this node
    // after the call returns.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChild(child, static_cast<size_t>(it - m_children.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    if (m_running) {
        // The callbacks run while the child is still linked, so they can use getParent. With
        // cleanup false, timers and actions stay registered but paused by onExit, and adding the
        // child to a running parent again resumes them.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may have changed the children (a callback removing siblings): find it again.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // A nested removal from one of the callbacks has already taken the child out, so nothing
    // remains to erase.
    if (it == m_children.end()) return;
    (void)index;
    Retained<Node> leaving = std::move(*it); // the last reference may go with it: drop it last
    m_children.erase(it);
    child->m_parent = nullptr;
    bumpGraphVersion();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Retained<Node>> children;
    // Emptying the list first keeps the loop valid when callbacks add or remove children. A child
    // added from a callback lands in the new list and stays. The local vector holds the old
    // children until every one has been told and unlinked.
    children.swap(m_children);
    bumpGraphVersion();
    for (Node* child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->m_parent != this) return;
    // A fresh stamp puts the child behind siblings of equal z, even when z itself is unchanged.
    // With a, b and c all at z 0, reorderChild(a, 0) gives the order b, c, a.
    child->m_orderOfArrival = s_nextOrderOfArrival++;
    child->m_localZOrder = localZOrder;
    m_childrenNeedSort = true;
    bumpGraphVersion();
}

void Node::sortAllChildren() {
    if (!m_childrenNeedSort) return;
    // Stamps come from one growing counter, so siblings with equal z still have a definite order:
    // the later stamp is drawn later.
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenNeedSort = false;
}

void Node::setLocalZOrder(int z) {
    // An unchanged z returns before reorderChild, so the node keeps its place among equals instead
    // of moving behind them.
    if (m_localZOrder == z) return;
    if (m_parent) {
        // The parent has to do this, since the change also needs a new stamp and a re-sort of its
        // list. Without a parent the value is just stored for a later addChild.
        m_parent->reorderChild(this, z);
    } else {
        m_localZOrder = z;
    }
}

void Node::setGlobalZOrder(float z) {
    if (m_globalZOrder == z) return;
    m_globalZOrder = z;
    bumpGraphVersion();
}

void Node::setUserObject(RefCounted* object) {
    m_userObject = object;
}

// Geometry ----------------------------------------------------------------------------------

void Node::markTransformDirty() {
    // Two flags with different lifetimes: m_transformDirty is cleared as soon as someone asks for
    // the local matrix, while m_transformUpdated lasts until the next visit. With the first alone,
    // a query between frames would hide the move from the world transform.
    m_transformDirty = true;
    m_transformUpdated = true;
}

void Node::setPosition(const Vec2& position) {
    if (m_position == position) return;
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (m_anchorPoint == anchor) return;
    m_anchorPoint = anchor;
    // The anchor is kept in points too, and both this setter and setContentSize must refresh it. A
    // 100 x 50 size with anchor (0.5, 0.5) gives (50, 25).
    m_anchorPointInPoints = {m_contentSize.width * anchor.x, m_contentSize.height * anchor.y};
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (m_ignoreAnchorPointForPosition == ignore) return;
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (m_contentSize == size) return;
    m_contentSize = size;
    m_anchorPointInPoints = {size.width * m_anchorPoint.x, size.height * m_anchorPoint.y};
    markTransformDirty();
    // Called last, so an override sees the new size and anchor already in place. Setting an equal
    // size does not reach it.
    onContentSizeChanged();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    // The other scale setters here all end up in this overload, so overriding it catches them as
    // well.
    if (m_scaleX == scaleX && m_scaleY == scaleY) return;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, m_scaleY);
}

void Node::setScaleY(float scaleY) {
    setScale(m_scaleX, scaleY);
}

void Node::setRotation(float degrees) {
    // Both angles must match to skip the work; after a rotation skew they can differ while
    // getRotation, which reads x, already equals the argument.
    if (m_rotationSkewX == degrees && m_rotationSkewY == degrees) return;
    m_rotationSkewX = m_rotationSkewY = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    if (m_rotationSkewX == degrees) return;
    m_rotationSkewX = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    if (m_rotationSkewY == degrees) return;
    m_rotationSkewY = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    if (m_skewX == degrees) return;
    m_skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    if (m_skewY == degrees) return;
    m_skewY = degrees;
    markTransformDirty();
}

void Node::setVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    // While hidden, visit returned before reading the parent's flags, so a move of an ancestor may
    // have been missed. Forcing an update on showing makes up for it.
    if (visible) m_transformUpdated = true;
}

// Colour ------------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    m_realOpacity = opacity;
    uint8_t parentOpacity = 255;
    if (m_parent && m_parent->isCascadeOpacityEnabled()) parentOpacity = m_parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is formed in int, so it cannot overflow, and the division truncates: 128 under a
    // parent at 128 gives 16384 / 255 = 64. A parent value of 255 leaves the own opacity
    // unchanged.
    m_displayedOpacity = static_cast<uint8_t>(m_realOpacity * parentOpacity / 255);
    if (m_cascadeOpacityEnabled) {
        for (Node* child : m_children)
            child->updateDisplayedOpacity(m_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (m_cascadeOpacityEnabled == enabled) return;
    m_cascadeOpacityEnabled = enabled;
    // Children show their own opacity again when cascading is switched off.
    uint8_t value = enabled ? m_displayedOpacity : 255;
    for (Node* child : m_children)
        child->updateDisplayedOpacity(value);
}

void Node::setColor(const RgbColor& color) {
    m_realColor = color;
    RgbColor parentColor = RgbColor::white();
    if (m_parent && m_parent->isCascadeColorEnabled()) parentColor = m_parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const RgbColor& parentColor) {
    m_displayedColor = {static_cast<uint8_t>(m_realColor.r * parentColor.r / 255),
                        static_cast<uint8_t>(m_realColor.g * parentColor.g / 255),
                        static_cast<uint8_t>(m_realColor.b * parentColor.b / 255)};
    if (m_cascadeColorEnabled) {
        for (Node* child : m_children)
            child->updateDisplayedColor(m_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (m_cascadeColorEnabled == enabled) return;
    m_cascadeColorEnabled = enabled;
    RgbColor value = enabled ? m_displayedColor : RgbColor::white();
    for (Node* child : m_children)
        child->updateDisplayedColor(value);
}

// Transforms --------------------------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;

    // content point -> minus anchor -> skew -> scale + rotation -> plus position
    Vec2 translate = m_position;
    // Cancels the anchor shift for placement but still turns about the anchor. Size 100 x 50,
    // anchor (0.5, 0.5) and position (10, 10) put the anchor at (60, 35), and the unrotated corner
    // at (10, 10).
    if (m_ignoreAnchorPointForPosition) translate += m_anchorPointInPoints;

    // Rotation is clockwise in degrees; each axis may have its own angle (rotation skew).
    float radX = -degreesToRadians(m_rotationSkewX);
    float radY = -degreesToRadians(m_rotationSkewY);
    float cx = std::cos(radX), sx = std::sin(radX);
    float cy = std::cos(radY), sy = std::sin(radY);
    // The y angle turns the x axis and the x angle turns the y axis. At 90 degrees and unit scale
    // the matrix is about {0, -1, 1, 0}: the x axis points down, which is clockwise with y up.
    AffineTransform rotationScale{cy * m_scaleX, sy * m_scaleX, -sx * m_scaleY, cx * m_scaleY, 0.f, 0.f};

    AffineTransform t = AffineTransform::translation(-m_anchorPointInPoints.x, -m_anchorPointInPoints.y);
    if (m_skewX != 0.f || m_skewY != 0.f) {
        AffineTransform skew{
            1.f, std::tan(degreesToRadians(m_skewY)), std::tan(degreesToRadians(m_skewX)), 1.f, 0.f, 0.f};
        t = concat(t, skew);
    }
    t = concat(t, rotationScale);
    t.tx += translate.x;
    t.ty += translate.y;

    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverted();
}

AffineTransform Node::getNodeToWorldTransform() const {
    // Built from the local matrices up the parent chain, not from m_worldTransform, so it is
    // current even when nodes moved since the last visit. The cost grows with depth.
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = concat(t, p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0.f, 0.f, m_contentSize.width, m_contentSize.height});
}

// Lifecycle ---------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk, so a child added during it gets its onEnter from addChild; the
    // m_running test below then stops a second call for a child that has already entered.
    m_running = true;
    // Children may add or remove siblings from their onEnter: walk a held copy.
    const std::vector<Retained<Node>> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this && !child->m_running) child->onEnter();
    }
    // Runs after the children have entered, and also clears m_paused, so a pause made before
    // entering does not last.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk: a child added by one of these callbacks is absent from the copy and is
    // notified by addChild, which reads this flag.
    m_transitionFinished = true;
    const std::vector<Retained<Node>> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    m_transitionFinished = false;
    const std::vector<Retained<Node>> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // The node pauses itself before its children exit, and m_paused stays set until resume,
    // normally at the next onEnter.
    pause();
    m_running = false;
    m_transitionFinished = false;
    const std::vector<Retained<Node>> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this && child->m_running) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    const std::vector<Retained<Node>> children = m_children;
    for (Node* child : children)
        child->cleanup();
}

// Timers ------------------------------------------------------------------------------------

void Node::update(float dt) {}

void Node::scheduleUpdateWithPriority(int priority) {
    // Registered as paused while the node is outside a running scene, so updates begin when
    // onEnter calls resume.
    getScheduler().scheduleUpdate(this, priority, !m_running || m_paused, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler().unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    getScheduler().schedule(std::move(callback), this, interval, repeat, delay, !m_running || m_paused, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.f, Scheduler::kRepeatForever, 0.f, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // Zero repeats after the first run means a single call, made once the delay has passed.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler().unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    getScheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler().isScheduled(key, this);
}

void Node::pause() {
    m_paused = true;
    getScheduler().pauseTarget(this);
    getActionManager().pauseTarget(this);
    getEventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
    m_paused = false;
    getScheduler().resumeTarget(this);
    getActionManager().resumeTarget(this);
    getEventDispatcher().resumeEventListenersForTarget(this);
}

// Actions -----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that has not entered yet waits, paused, and starts from onEnter's
    // resume. Null is refused above and returned as null.
    getActionManager().addAction(action, this, !m_running || m_paused);
    return action;
}

void Node::stopAction(Action* action) {
    getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    getActionManager().removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
    getActionManager().removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return getActionManager().getNumberOfRunningActionsInTarget(this);
}

// Drawing -----------------------------------------------------------------------------------

uint32_t Node::processParentFlags(const AffineTransform& parentTransform, uint32_t parentFlags) {
    uint32_t flags = parentFlags;
    // The local change is added to the parent's bits, and the result goes on to the children, so a
    // moved ancestor refreshes its visible subtree. A node with neither reuses the matrix from its
    // last visit.
    if (m_transformUpdated || m_transformDirty) flags |= kVisitTransformDirty;
    if (flags & kVisitTransformDirty) m_worldTransform = concat(getNodeToParentTransform(), parentTransform);
    m_transformUpdated = false;
    return flags;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    if (!m_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    sortAllChildren();
    size_t i = 0;
    // Relies on the sort just above: negative z values come first, so one index splits the list.
    // With z values -1, 0 and 2, the first child is visited before draw and the other two after
    // it, on top.
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i)
        m_children[i]->visit(renderer, m_worldTransform, flags);
    draw(renderer, m_worldTransform, flags);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(renderer, m_worldTransform, flags);
}

void Node::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {}

// Services ----------------------------------------------------------------------------------

Scheduler& Node::getScheduler() {
    return Stage::getInstance().getScheduler();
}

ActionManager& Node::getActionManager() {
    return Stage::getInstance().getActionManager();
}

EventDispatcher& Node::getEventDispatcher() {
    return Stage::getInstance().getEventDispatcher();
}

} // namespace eng
