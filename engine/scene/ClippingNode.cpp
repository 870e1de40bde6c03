/*
 * Queues renderer commands that draw a stencil node first and then limit the node's content to it.
 * The stencil is kept outside the child list, so its enter and exit events and its visit are
 * forwarded by hand. visit brackets the stencil and the content with state changes inside one
 * render group, and visitContent draws the children around the node itself.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

#include <limits>

namespace eng {

ClippingNode* ClippingNode::create() {
    auto* node = new ClippingNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (!node->init(stencil)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() {
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    releaseAndClear(m_stencil);
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) return;
    // The old stencil must exit before the swap, which may drop its last reference. The new one
    // enters at once only if this node is running; otherwise onEnter starts it later.
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    assignRetained(m_stencil, stencil);
    if (m_stencil && m_running) m_stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The check keeps a stencil that is already running from entering twice.
    if (m_stencil && !m_stencil->isRunning()) m_stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (m_stencil) m_stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (m_stencil) m_stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    Node::onExit();
}

// Children with a negative local z are drawn before the node itself and the rest after it; the
// index carries over between the loops, so the list must be sorted first.
void ClippingNode::visitContent(Renderer& renderer, uint32_t flags) {
    sortAllChildren();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->getLocalZOrder() < 0; ++i)
        m_children[i]->visit(renderer, m_worldTransform, flags);
    draw(renderer, m_worldTransform, flags);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, m_worldTransform, flags);
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    if (!m_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // A hidden stencil counts as none: no stencil state is touched.
    if (!m_stencil || !m_stencil->isVisible()) {
        if (m_inverted) visitContent(renderer, flags);
        return;
    }
    // One group so the steps keep their order whatever global z the nodes inside use: the
    // stencil and the content are groups of their own between the state changes.
    constexpr float kFirst = std::numeric_limits<float>::lowest();
    constexpr float kLast = std::numeric_limits<float>::max();
    const float threshold = m_alphaThreshold;
    const bool inverted = m_inverted;
    Renderer* r = &renderer;
    renderer.pushGroup(m_globalZOrder);
    // Threshold and inversion are captured by value, so the command keeps the settings from this
    // visit.
    renderer.addCustom(kFirst, [r, threshold, inverted] { (void)r->beginStencilWrite(threshold, inverted); });
    renderer.pushGroup(0.f);
    // The dirty flag makes the stencil recompute its transform from this node's on each visit.
    m_stencil->visit(renderer, m_worldTransform, flags | kVisitTransformDirty);
    renderer.popGroup();
    // This command and the groups around it share z 0, so the order of these calls must be kept.
    renderer.addCustom(0.f, [r] { r->beginStencilContent(); });
    renderer.pushGroup(0.f);
    visitContent(renderer, flags);
    renderer.popGroup();
    renderer.addCustom(kLast, [r] { r->endStencil(); });
    renderer.popGroup();
}

} // namespace eng
