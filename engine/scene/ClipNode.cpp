/*
 * Queues a node's children for drawing between stencil state changes, so that they show only
 * through, or only outside, another node's shape. That stencil node is held apart from the
 * children, so the enter, exit and transition calls are forwarded to it here, guarded by its
 * running state for enter and exit. The drawing commands are queued in the order write stencil,
 * use stencil, end stencil.
 */
#include "engine/scene/ClipNode.h"

#include "engine/render/Renderer.h"

#include <limits>

namespace eng {

ClipNode* ClipNode::create() {
    auto* node = new ClipNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ClipNode* ClipNode::create(Node* stencil) {
    auto* node = new ClipNode();
    if (!node->init(stencil)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ClipNode::init() {
    return init(nullptr);
}

bool ClipNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

// A stencil that is still running is exited before the reference goes, since no parent would do
// it.
ClipNode::~ClipNode() {
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    m_stencil = nullptr;
}

void ClipNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) return;
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    m_stencil = stencil;
    // On a node that is not running, the new stencil waits for onEnter.
    if (m_stencil && m_running) m_stencil->onEnter();
}

void ClipNode::onEnter() {
    Node::onEnter();
    if (m_stencil && !m_stencil->isRunning()) m_stencil->onEnter();
}

void ClipNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (m_stencil) m_stencil->onEnterTransitionDidFinish();
}

void ClipNode::onExitTransitionDidStart() {
    if (m_stencil) m_stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClipNode::onExit() {
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    Node::onExit();
}

void ClipNode::visitContent(Renderer& renderer, uint32_t flags) {
    sortAllChildren();
    size_t i = 0;
    // Relies on the sort: with local z orders -1, 0 and 2, one child is visited before draw and
    // two after it.
    for (; i < m_children.size() && m_children[i]->getLocalZOrder() < 0; ++i)
        m_children[i]->visit(renderer, m_worldTransform, flags);
    draw(renderer, m_worldTransform, flags);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(renderer, m_worldTransform, flags);
}

void ClipNode::visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    if (!m_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // A hidden stencil counts as none.
    if (!m_stencil || !m_stencil->isVisible()) {
        if (m_inverted) visitContent(renderer, flags);
        return;
    }
    // One group so the steps keep their order whatever global z the nodes inside use: the
    // stencil and the content are groups of their own between the state changes.
    constexpr float kFirst = std::numeric_limits<float>::lowest();
    constexpr float kLast = std::numeric_limits<float>::max();
    // Copied so that the queued lambdas hold plain values and never reach back into this node.
    const float threshold = m_alphaThreshold;
    const bool inverted = m_inverted;
    Renderer* r = &renderer;
    renderer.pushGroup(m_globalZOrder);
    renderer.addCustom(kFirst, [r, threshold, inverted] { (void)r->beginStencilWrite(threshold, inverted); });
    renderer.pushGroup(0.f);
    // The dirty flag is forced so that a stencil swapped in since the last frame still takes up
    // this node's transform.
    m_stencil->visit(renderer, m_worldTransform, flags | kVisitTransformDirty);
    renderer.popGroup();
    renderer.addCustom(0.f, [r] { r->beginStencilContent(); });
    renderer.pushGroup(0.f);
    visitContent(renderer, flags);
    renderer.popGroup();
    renderer.addCustom(kLast, [r] { r->endStencil(); });
    renderer.popGroup();
}

} // namespace eng
