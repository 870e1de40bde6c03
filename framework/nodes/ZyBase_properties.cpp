/*
 * Gives a ZyBase its saved properties, timed moves and fades, conversions between node spaces,
 * following of another node and cloning into another parent. The work is done on the engine node
 * from nodeInstance(), while the m_saved fields hold what the save methods took from it until a
 * restore method, or a fade to the saved opacity, reads them back; so a save has to come before
 * its restore. Restores that take just a duration return a running action for a positive one, and
 * otherwise set the value at once and return null. Following and cloning both build on the space
 * conversions, which go through world space.
 */
#include "framework/nodes/ZyBase.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "engine/events/Scheduler.h"
#include "engine/scene/Node.h"
#include "framework/nodes/ZyActions.h"
#include "framework/utils/ZyUtils.h"

#include <algorithm>

namespace {
constexpr const char* kTag = "ZyUtils";
// Together with the target this names the scheduler entry; followNode needs the same pair to
// remove it again.
constexpr const char* kFollowKey = "ZyBase.follow";

// Calls fn on the ZyBase nodes below node, a parent before its children, and goes through plain
// nodes to reach those further down. The starting node is not visited. A child's own list is read
// after fn has run on it, so children that fn adds there are visited too.
template <typename Fn> void forEachInteractiveDescendant(eng::Node* node, const Fn& fn) {
    // A copy: a handler may change the tree.
    const std::vector<eng::Retained<eng::Node>> children = node->getChildren().held();
    for (eng::Node* child : children) {
        if (ZyBase* base = ZyBase::convertToZyBase(child)) fn(base);
        forEachInteractiveDescendant(child, fn);
    }
}

/// A node's position in world space (its position as it is when it has no parent).
eng::Vec2 worldPositionOf(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

/// A world point in `node`'s parent space (unchanged without a parent).
eng::Vec2 toParentOf(const eng::Node* node, const eng::Vec2& world) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}

/// Per-axis ratio; a zero divisor (a node scaled to nothing) leaves the numerator, so nothing
/// becomes infinite.
eng::Vec2 divide(const eng::Vec2& a, const eng::Vec2& b) {
    return {b.x != 0.f ? a.x / b.x : a.x, b.y != 0.f ? a.y / b.y : a.y};
}

// Calling an empty std::function throws, so the test inside lets callers pass no callback and
// still get a valid step for a sequence.
eng::Call* callOrNothing(std::function<void()> fn) {
    return eng::Call::create([fn = std::move(fn)]() {
        if (fn) fn();
    });
}
} // namespace

// User data ---------------------------------------------------------------------------------------

void ZyBase::setUserRef(eng::RefCounted* object) {
    m_userRef = object;
}

// Saved properties --------------------------------------------------------------------------------

void ZyBase::saveCurrentPosition() {
    m_savedPosition = nodeInstance()->getPosition();
}

eng::Action* ZyBase::restoreSavedPosition(float duration) {
    eng::Node* node = nodeInstance();
    if (duration > 0.f) return node->runAction(eng::MoveTo::create(duration, m_savedPosition));
    node->setPosition(m_savedPosition);
    return nullptr;
}

// Runs as an action even for a zero duration, so the result is not the null of the shorter
// overload. The first enabled setting takes effect before the delay: with false, true, a delay of
// 0.5 and a duration of 0.2 the node is disabled for about 0.7 seconds. done runs last, when
// enabledAfter already holds.
eng::Action* ZyBase::restoreSavedPosition(float duration, bool enabledBefore, bool enabledAfter,
                                          bool recursive, float delay, std::function<void()> done) {
    return nodeInstance()->runAction(eng::Sequence::create(
        ZyActionSetEnabled::create(enabledBefore, recursive), eng::Delay::create(std::max(delay, 0.f)),
        eng::MoveTo::create(std::max(duration, 0.f), m_savedPosition),
        ZyActionSetEnabled::create(enabledAfter, recursive), callOrNothing(std::move(done))));
}

// Both axes are kept, so a node scaled unevenly gets its shape back.
void ZyBase::saveCurrentScale() {
    eng::Node* node = nodeInstance();
    m_savedScaleX = node->getScaleX();
    m_savedScaleY = node->getScaleY();
}

eng::Action* ZyBase::restoreSavedScale(float duration) {
    eng::Node* node = nodeInstance();
    if (duration > 0.f) return node->runAction(eng::ScaleTo::create(duration, m_savedScaleX, m_savedScaleY));
    node->setScale(m_savedScaleX, m_savedScaleY);
    return nullptr;
}

void ZyBase::saveCurrentZOrder() {
    m_savedZOrder = nodeInstance()->getLocalZOrder();
}

void ZyBase::restoreSavedZOrder() {
    nodeInstance()->setLocalZOrder(m_savedZOrder);
}

void ZyBase::saveCurrentGlobalZOrder() {
    m_savedGlobalZOrder = static_cast<int>(nodeInstance()->getGlobalZOrder());
}

void ZyBase::restoreSavedGlobalZOrder() {
    nodeInstance()->setGlobalZOrder(static_cast<float>(m_savedGlobalZOrder));
}

void ZyBase::saveCurrentRotation() {
    m_savedRotation = nodeInstance()->getRotationSkewX();
}

eng::Action* ZyBase::restoreSavedRotation(float duration) {
    eng::Node* node = nodeInstance();
    if (duration > 0.f) return node->runAction(eng::RotateTo::create(duration, m_savedRotation));
    node->setRotation(m_savedRotation);
    return nullptr;
}

void ZyBase::saveCurrentVisible() {
    m_savedVisible = nodeInstance()->isVisible();
}

void ZyBase::restoreSavedVisible() {
    nodeInstance()->setVisible(m_savedVisible);
}

// Each ZyBase stores its state in its own field, so a tree with some nodes on and others off can
// be restored exactly as it was.
void ZyBase::saveCurrentEnabled(bool recursive) {
    m_savedEnabled = isEnabled();
    if (recursive)
        forEachInteractiveDescendant(nodeInstance(),
                                     [](ZyBase* base) { base->m_savedEnabled = base->isEnabled(); });
}

void ZyBase::restoreSavedEnabled(bool recursive) {
    // Not recursive on purpose: a recursive call would push this node's value onto descendants
    // that each have a saved value of their own.
    setEnabled(m_savedEnabled, false);
    if (recursive)
        forEachInteractiveDescendant(nodeInstance(),
                                     [](ZyBase* base) { base->setEnabled(base->m_savedEnabled, false); });
}

// Changes what restoreSavedEnabled will bring back and leaves the current state alone.
void ZyBase::setSavedEnabled(bool enabled, bool recursive) {
    m_savedEnabled = enabled;
    if (recursive)
        forEachInteractiveDescendant(nodeInstance(),
                                     [enabled](ZyBase* base) { base->m_savedEnabled = enabled; });
}

void ZyBase::saveCurrentOpacity() {
    m_savedOpacity = nodeInstance()->getOpacity();
}

eng::Action* ZyBase::restoreSavedOpacity(float duration) {
    eng::Node* node = nodeInstance();
    if (duration > 0.f) return node->runAction(eng::FadeTo::create(duration, m_savedOpacity));
    node->setOpacity(m_savedOpacity);
    return nullptr;
}

void ZyBase::saveCurrentProperties() {
    saveCurrentPosition();
    saveCurrentRotation();
    saveCurrentScale();
    saveCurrentZOrder();
    saveCurrentGlobalZOrder();
    saveCurrentVisible();
    // Covers this node only. The saved states of its descendants stay as they are unless
    // saveCurrentEnabled(true) is called.
    saveCurrentEnabled(false);
    saveCurrentOpacity();
}

// Movement and timing shortcuts -------------------------------------------------------------------

eng::Action* ZyBase::runActionMoveTo(float duration, const eng::Vec2& position, float delay) {
    eng::FiniteAction* move = eng::MoveTo::create(duration, position);
    if (delay > 0.f) return nodeInstance()->runAction(eng::Sequence::create(eng::Delay::create(delay), move));
    return nodeInstance()->runAction(move);
}

// Slides the node in to where it stands now, so call it while the node is at its final place. At
// (100, 50) with an offset of (0, -200) it jumps hidden to (100, -150), appears after the delay
// and moves back to (100, 50).
eng::Action* ZyBase::runActionMoveIn(float duration, const eng::Vec2& offset, float delay) {
    eng::Node* node = nodeInstance();
    const eng::Vec2 start = node->getPosition();
    node->setPosition(start + offset);
    // Hidden during the delay, so the node is not seen waiting at the shifted place. Show in the
    // sequence brings it back.
    node->setVisible(false);
    return node->runAction(eng::Sequence::create(eng::Delay::create(std::max(delay, 0.f)),
                                                 eng::Show::create(), eng::MoveTo::create(duration, start)));
}

// The counterpart of runActionMoveIn. Once hidden, the node is put back at its starting place, so
// showing it again needs no new position.
eng::Action* ZyBase::runActionMoveOut(float duration, const eng::Vec2& offset, float delay) {
    eng::Node* node = nodeInstance();
    const eng::Vec2 start = node->getPosition();
    return node->runAction(eng::Sequence::create(eng::Delay::create(std::max(delay, 0.f)),
                                                 eng::MoveTo::create(duration, start + offset),
                                                 eng::Hide::create(), eng::PlaceAt::create(start)));
}

eng::Action* ZyBase::runActionDelayRemoveSelf(float delay) {
    return nodeInstance()->runAction(
        eng::Sequence::create(eng::Delay::create(std::max(delay, 0.f)), eng::Remove::create(true)));
}

eng::Action* ZyBase::runActionDelay(float delay, std::function<void()> callback) {
    return nodeInstance()->runAction(
        eng::Sequence::create(eng::Delay::create(std::max(delay, 0.f)), callOrNothing(std::move(callback))));
}

// The wait comes before the callback in each round: an interval of 2 with 3 times calls it after
// about 2, 4 and 6 seconds.
eng::Action* ZyBase::runActionRepeat(float interval, unsigned times, std::function<void()> callback) {
    eng::Sequence* once = eng::Sequence::create(eng::Delay::create(std::max(interval, 0.f)),
                                                callOrNothing(std::move(callback)));
    return nodeInstance()->runAction(eng::Repeat::create(once, times));
}

// Ends only when the action is stopped or the node's actions are, so the returned action is the
// handle for stopping it. As in runActionRepeat, the first call comes after one interval.
eng::Action* ZyBase::runActionRepeatForever(float interval, std::function<void()> callback) {
    eng::Sequence* once = eng::Sequence::create(eng::Delay::create(std::max(interval, 0.f)),
                                                callOrNothing(std::move(callback)));
    return nodeInstance()->runAction(eng::RepeatForever::create(once));
}

// Fades -------------------------------------------------------------------------------------------

eng::Action* ZyBase::fadeNodeTo(eng::Node* node, float duration, int opacity, uint8_t savedOpacity,
                                float delay, bool show, bool stopActions) {
    // Stops everything running on the node, moves and scales included, not only an earlier fade.
    if (stopActions) node->stopAllActions();
    uint8_t target = 0;
    // Negative values are codes for a fade that starts from 0: -1 goes to the opacity the node has
    // now, -2 to the saved one, and another negative gives its low byte, so -56 ends at 200. Zero
    // and above is a plain target reached from the current opacity, with 300 cut to 255.
    if (opacity == -1) {
        // Read before the next line sets it to 0, or the target would be lost.
        target = node->getOpacity();
        node->setOpacity(0);
    } else if (opacity == -2) {
        target = savedOpacity;
        node->setOpacity(0);
    } else if (opacity < 0) {
        target = static_cast<uint8_t>(opacity & 0xFF);
        node->setOpacity(0);
    } else {
        target = static_cast<uint8_t>(std::min(opacity, 255));
    }
    // A delay of no length takes the place of Show, so the sequence has the same three steps
    // either way. Showing comes after the wait, which keeps a hidden node hidden until its fade
    // begins.
    eng::FiniteAction* reveal =
        show ? static_cast<eng::FiniteAction*>(eng::Show::create()) : eng::Delay::create(0.f);
    return node->runAction(eng::Sequence::create(eng::Delay::create(std::max(delay, 0.f)), reveal,
                                                 eng::FadeTo::create(duration, target)));
}

eng::Action* ZyBase::fadeNodeOut(eng::Node* node, float duration, float delay, bool hideAtEnd,
                                 bool stopActions) {
    if (stopActions) node->stopAllActions();
    std::vector<eng::FiniteAction*> steps{eng::Delay::create(std::max(delay, 0.f)),
                                          eng::FadeOut::create(duration)};
    if (hideAtEnd) steps.push_back(eng::Hide::create());
    return node->runAction(eng::Sequence::create(steps));
}

// Fades the node and, where its opacity does not cascade, its children one by one. A cascading
// node stops at itself, because its children already follow it and would otherwise be faded twice.
// The returned action belongs to this node alone and is null for a non-cascading layer that needs
// no showing.
eng::Action* ZyBase::runActionFadeTo(float duration, int opacity, float delay, bool show, int depth,
                                     bool stopActions) {
    eng::Node* node = nodeInstance();
    const bool cascades = node->isCascadeOpacityEnabled();
    eng::Action* action = nullptr;
    if (getZyInstanceType() != kInstanceLayer || cascades) {
        action = fadeNodeTo(node, duration, opacity, m_savedOpacity, delay, show, stopActions);
    } else if (show && !node->isVisible()) {
        // A layer that does not cascade has nothing of its own to fade, but while hidden it would
        // hide the fading children too, so it is shown once the delay is over.
        action = node->runAction(
            eng::Sequence::create(eng::Delay::create(std::max(delay, 0.f)), eng::Show::create()));
    }
    if (cascades) return action;
    // The children carry what the node does not pass on. Showing goes down only `depth` levels.
    const bool showChildren = show && depth >= 1;
    // depth limits showing, not fading. With show set and depth 1 the direct children are shown;
    // they get depth 0, so grandchildren below a ZyBase child are faded but stay hidden if they
    // were.
    const std::vector<eng::Retained<eng::Node>> children = node->getChildren().held();
    for (eng::Node* child : children) {
        if (ZyBase* base = convertToZyBase(child)) {
            base->runActionFadeTo(duration, opacity, delay, showChildren, depth - 1, stopActions);
        } else {
            // A plain node has no saved opacity, so 255 stands for it and the code -2 fades it in
            // fully.
            fadeNodeTo(child, duration, opacity, 255, delay, showChildren, stopActions);
        }
    }
    return action;
}

// Sets the tree to 0 first because runActionFadeTo with a plain target such as 255 starts from the
// opacity it finds.
eng::Action* ZyBase::runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) {
    eng::Node* node = nodeInstance();
    // A layer that does not cascade is never faded itself, so it keeps the opacity it has.
    const bool layerKeepsOpacity = getZyInstanceType() == kInstanceLayer && !node->isCascadeOpacityEnabled();
    // Taken before the tree is set to 0 and put back right after for such a layer; no fade would
    // bring it back later.
    const uint8_t own = node->getOpacity();
    setOpacityAndChildren(0);
    if (layerKeepsOpacity) node->setOpacity(own);
    return runActionFadeTo(duration, 255, delay, show, depth, stopActions);
}

// The code -1 is passed down, so each faded node returns to the opacity it had itself: siblings at
// 100 and 200 start from 0 and end at 100 and 200.
eng::Action* ZyBase::runActionFadeInCurrentOpacity(float duration, float delay, bool show, int depth,
                                                   bool stopActions) {
    return runActionFadeTo(duration, -1, delay, show, depth, stopActions);
}

// Like the version above, but a ZyBase aims for the opacity kept by its last saveCurrentOpacity.
eng::Action* ZyBase::runActionFadeInSavedOpacity(float duration, float delay, bool show, int depth,
                                                 bool stopActions) {
    return runActionFadeTo(duration, -2, delay, show, depth, stopActions);
}

eng::Action* ZyBase::runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth,
                                      bool stopActions) {
    eng::Node* node = nodeInstance();
    const bool cascades = node->isCascadeOpacityEnabled();
    eng::Action* action = nullptr;
    if (getZyInstanceType() != kInstanceLayer || cascades) {
        action = fadeNodeOut(node, duration, delay, hideAtEnd, stopActions);
    } else if (hideAtEnd) {
        // The layer is hidden only after the delay and the fade together, since hiding it sooner
        // would cut off its children: 0.5 and 1 give 1.5 seconds.
        action = node->runAction(eng::Sequence::create(
            eng::Delay::create(std::max(delay, 0.f) + std::max(duration, 0.f)), eng::Hide::create()));
    }
    if (cascades) return action;
    const std::vector<eng::Retained<eng::Node>> children = node->getChildren().held();
    for (eng::Node* child : children) {
        if (ZyBase* base = convertToZyBase(child)) {
            base->runActionFadeOut(duration, delay, hideAtEnd && depth >= 1, depth - 1, stopActions);
        } else if (child->isVisible()) {
            fadeNodeOut(child, duration, delay, hideAtEnd, stopActions);
        }
    }
    return action;
}

// Spaces ------------------------------------------------------------------------------------------

eng::Vec2 ZyBase::getPositionWorld() {
    return worldPositionOf(nodeInstance());
}

// Does nothing without a parent, as there is no space to convert the point into.
void ZyBase::setPositionWorld(const eng::Vec2& world) {
    eng::Node* node = nodeInstance();
    if (eng::Node* parent = node->getParent()) node->setPosition(parent->convertToNodeSpace(world));
}

void ZyBase::setPositionFromNode(eng::Node* node) {
    if (node && node->getParent()) setPositionWorld(worldPositionOf(node));
}

// Where this node lies in the given node's space; null stands for world space.
eng::Vec2 ZyBase::getPositionInNode(eng::Node* node) {
    const eng::Vec2 world = getPositionWorld();
    return node ? node->convertToNodeSpace(world) : world;
}

// The opposite direction of getPositionInNode: the position this node would need under its own
// parent to lie on the given node. Null gives the position it already has.
eng::Vec2 ZyBase::getPositionFromNode(eng::Node* node) {
    eng::Node* self = nodeInstance();
    if (!node) return self->getPosition();
    return toParentOf(self, worldPositionOf(node));
}

// The scale this node would need under its parent to look as large as the given node. World scales
// of 3 for the node and 1.5 for the parent give 2.
eng::Vec2 ZyBase::getScaleFromNode(eng::Node* node) {
    eng::Node* self = nodeInstance();
    if (!node) return {self->getScaleX(), self->getScaleY()};
    return divide(ZyUtils::getNodeToWorldScale(node), ZyUtils::getNodeToWorldScale(self->getParent()));
}

// Here this node is the one measured, relative to the given node, which suits a move into that
// node.
eng::Vec2 ZyBase::getScaleInNode(eng::Node* node) {
    return divide(ZyUtils::getNodeToWorldScale(nodeInstance()), ZyUtils::getNodeToWorldScale(node));
}

// Rotations add up down the tree, so the parent's share is subtracted: 90 for the node and 30 for
// the parent leave 60. The XY version does this for each axis.
float ZyBase::getRotationFromNode(eng::Node* node) {
    return ZyUtils::getNodeToWorldRotation(node) -
           ZyUtils::getNodeToWorldRotation(nodeInstance()->getParent());
}

eng::Vec2 ZyBase::getRotationFromNodeXY(eng::Node* node) {
    return ZyUtils::getNodeToWorldRotationXY(node) -
           ZyUtils::getNodeToWorldRotationXY(nodeInstance()->getParent());
}

float ZyBase::getRotationInNode(eng::Node* node) {
    return ZyUtils::getNodeToWorldRotation(nodeInstance()) - ZyUtils::getNodeToWorldRotation(node);
}

eng::Vec2 ZyBase::getRotationInNodeXY(eng::Node* node) {
    return ZyUtils::getNodeToWorldRotationXY(nodeInstance()) - ZyUtils::getNodeToWorldRotationXY(node);
}

// Following ---------------------------------------------------------------------------------------

void ZyBase::followNode(eng::Node* node, const eng::Vec2& offset, bool followScale, bool followRotation) {
    eng::Scheduler& scheduler = eng::Node::getScheduler();
    // Both tests need the old m_followingNode and so come before the assignment. The entry is
    // scheduled only when following starts and removed only when it ends; changing from one node
    // to another keeps the one already running. The lambda holds this, so the entry must not
    // outlive the object.
    if (node && !m_followingNode) {
        scheduler.schedule([this](float) { updateFollow(); }, this, 0.f, false, kFollowKey);
    } else if (!node && m_followingNode) {
        scheduler.unschedule(kFollowKey, this);
    }
    // Held while followed: a followed node removed and freed by game code that forgot to stop
    // following would otherwise be read after its death. Off stage it is simply not followed.
    m_followingNode = node;
    // Stored on each call, so a further call with the same node just changes the offset and
    // options.
    m_followOffset = offset;
    m_followScale = followScale;
    m_followRotation = followRotation;
}

void ZyBase::updateFollow() {
    eng::Node* self = nodeInstance();
    eng::Node* followed = m_followingNode;
    // Both nodes have to be on stage. Following picks up again by itself when they are, because
    // the entry stays scheduled.
    if (!followed || !followed->isRunning() || !self->isRunning()) return;
    // The offset is added after the conversion, so it counts in the space of this node's parent: a
    // followed node found at (120, 80) with an offset of (0, 30) gives (120, 110).
    const eng::Vec2 position = getPositionFromNode(followed) + m_followOffset;
    // The exact comparison only spares the setter when nothing has changed; the same holds for
    // scale and rotation below.
    if (position != self->getPosition()) self->setPosition(position);
    if (m_followScale) {
        const eng::Vec2 scale = getScaleFromNode(followed);
        if (scale.x != self->getScaleX() || scale.y != self->getScaleY()) self->setScale(scale.x, scale.y);
    }
    if (m_followRotation) {
        const eng::Vec2 rotation = getRotationFromNodeXY(followed);
        if (rotation.x != self->getRotationSkewX()) self->setRotationSkewX(rotation.x);
        if (rotation.y != self->getRotationSkewY()) self->setRotationSkewY(rotation.y);
    }
}

// Cloning into another parent ---------------------------------------------------------------------

ZyBase* ZyBase::cloneToNode(eng::Node* parent, int zOrder, bool withCallbacks, bool cloneOtherChildren) {
    if (!parent) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "cloneToNode", "no parent");
        return nullptr;
    }
    ZyBase* copy = clone(withCallbacks, cloneOtherChildren);
    if (!copy) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "cloneToNode", "the node could not be cloned");
        return nullptr;
    }
    eng::Node* node = copy->nodeInstance();
    // Position, rotation and scale are measured on this node, which has its place in the tree, and
    // converted into the new parent's space, so the copy appears where the original is. They
    // replace what clone copied, which was relative to the old parent.
    node->setPosition(getPositionInNode(parent));
    node->setRotation(getRotationInNode(parent));
    const eng::Vec2 scale = getScaleInNode(parent);
    node->setScale(scale.x, scale.y);
    // kKeepZOrder is a marker, not a z order: it takes over the local order of this node.
    parent->addChild(node, zOrder == kKeepZOrder ? nodeInstance()->getLocalZOrder() : zOrder);
    return copy;
}
