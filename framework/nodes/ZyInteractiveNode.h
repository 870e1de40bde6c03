#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "framework/nodes/ZyBase.h"
#include "framework/nodes/ZyProtectedNode.h"

#include <cstddef>
#include <cstdint>

namespace eng {
class Node;
class Renderer;
} // namespace eng

/// An engine node class (`eng::Sprite`, `eng::Layer`) with the touch model mixed in and an
/// optional protected node: the one place that forwards the node's lifecycle to the touch model
/// (enter registers the listeners, exit drops them) and the node's lifecycle, colour and opacity
/// changes to the protected node. The interactive sprite and layer derive from it and add their
/// pictures, geometry and drawing. Main thread only.
template <typename NodeBase> class ZyInteractiveNode : public NodeBase, public ZyBase {
public:
    eng::Node* nodeInstance() override { return this; }

    [[nodiscard]] bool hasProtectedNode() const { return m_protected.peek() != nullptr; }
    /// Made on first use.
    [[nodiscard]] eng::Node* getProtectedNode() { return m_protected.get(*this); }

    void onEnter() override {
        doOnEnter();
        NodeBase::onEnter();
        m_protected.onEnter();
    }
    void onExit() override {
        doOnExit();
        NodeBase::onExit();
        m_protected.onExit();
    }
    void onEnterTransitionDidFinish() override {
        NodeBase::onEnterTransitionDidFinish();
        m_protected.onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        NodeBase::onExitTransitionDidStart();
        m_protected.onExitTransitionDidStart();
    }
    void cleanup() override {
        NodeBase::cleanup();
        m_protected.cleanup();
    }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        NodeBase::updateDisplayedOpacity(parentOpacity);
        m_protected.ownerOpacityChanged(*this);
    }
    void updateDisplayedColor(const eng::RgbColor& parentColor) override {
        NodeBase::updateDisplayedColor(parentColor);
        m_protected.ownerColorChanged(*this);
    }
    void setCascadeOpacityEnabled(bool enabled) override {
        NodeBase::setCascadeOpacityEnabled(enabled);
        m_protected.ownerCascadeOpacityChanged(*this);
    }
    void setCascadeColorEnabled(bool enabled) override {
        NodeBase::setCascadeColorEnabled(enabled);
        m_protected.ownerCascadeColorChanged(*this);
    }

protected:
    /// Children below z 0, the node itself, its protected node, then the other children.
    void visitWithProtectedNode(eng::Renderer& renderer, uint32_t flags) {
        this->sortAllChildren();
        auto& children = this->m_children;
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            children[i]->visit(renderer, this->m_worldTransform, flags);
        this->draw(renderer, this->m_worldTransform, flags);
        m_protected.visit(renderer, this->m_worldTransform, flags);
        for (; i < children.size(); ++i)
            children[i]->visit(renderer, this->m_worldTransform, flags);
    }

    /// Copies what the protected node holds (when there is one) into `copy`'s protected node.
    void cloneProtectedNodeInto(ZyInteractiveNode& copy, bool withCallbacks, bool cloneOtherChildren) {
        if (m_protected.peek())
            cloneSubNodes(m_protected.peek(), copy.getProtectedNode(), withCallbacks, cloneOtherChildren);
    }

    [[nodiscard]] eng::Node* peekProtectedNode() const { return m_protected.peek(); }

private:
    ZyProtectedNode m_protected;
};
