/*
 * Keeps an extra node in step with an owner that does not list it as a child, by passing on the
 * events a parent would hand down. get() creates the node and brings it up to the owner's present
 * state; after that the forwarding methods carry each change. The colour and opacity methods read
 * the owner's displayed values, so the owner must update itself before calling them.
 */
#include "framework/nodes/ZyProtectedNode.h"

#include "engine/scene/Node.h"

ZyProtectedNode::~ZyProtectedNode() = default;

eng::Node* ZyProtectedNode::get(const eng::Node& owner) {
    if (m_node) return m_node;
    m_node = eng::Node::create();
    m_node->setCascadeColorEnabled(true);
    m_node->setCascadeOpacityEnabled(true);
    if (owner.isCascadeOpacityEnabled()) m_node->updateDisplayedOpacity(owner.getDisplayedOpacity());
    if (owner.isCascadeColorEnabled()) m_node->updateDisplayedColor(owner.getDisplayedColor());
    // A node made while the owner is running has missed the enter events, so they are replayed in
    // order. If the transition is still going on, the second one arrives later through the owner's
    // forwarding.
    if (owner.isRunning()) {
        m_node->onEnter();
        if (owner.isTransitionFinished()) m_node->onEnterTransitionDidFinish();
    }
    return m_node;
}

void ZyProtectedNode::onEnter() {
    if (m_node) m_node->onEnter();
}

void ZyProtectedNode::onEnterTransitionDidFinish() {
    if (m_node) m_node->onEnterTransitionDidFinish();
}

void ZyProtectedNode::onExitTransitionDidStart() {
    if (m_node) m_node->onExitTransitionDidStart();
}

void ZyProtectedNode::onExit() {
    if (m_node) m_node->onExit();
}

void ZyProtectedNode::cleanup() {
    if (m_node) m_node->cleanup();
}

void ZyProtectedNode::ownerOpacityChanged(const eng::Node& owner) {
    if (m_node && owner.isCascadeOpacityEnabled())
        m_node->updateDisplayedOpacity(owner.getDisplayedOpacity());
}

void ZyProtectedNode::ownerColorChanged(const eng::Node& owner) {
    if (m_node && owner.isCascadeColorEnabled()) m_node->updateDisplayedColor(owner.getDisplayedColor());
}

void ZyProtectedNode::ownerCascadeOpacityChanged(const eng::Node& owner) {
    // Acts with cascading off too, unlike ownerOpacityChanged: with an owner displayed at 128 the
    // node gets 128 while cascading is on and 255 once it is off, so no old fade sticks.
    if (m_node)
        m_node->updateDisplayedOpacity(owner.isCascadeOpacityEnabled() ? owner.getDisplayedOpacity() : 255);
}

void ZyProtectedNode::ownerCascadeColorChanged(const eng::Node& owner) {
    if (m_node)
        m_node->updateDisplayedColor(owner.isCascadeColorEnabled() ? owner.getDisplayedColor()
                                                                   : eng::RgbColor::white());
}

void ZyProtectedNode::visit(eng::Renderer& renderer, const eng::AffineTransform& ownerWorld, uint32_t flags) {
    if (m_node) m_node->visit(renderer, ownerWorld, flags);
}
