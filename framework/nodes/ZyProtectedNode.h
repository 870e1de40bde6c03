#pragma once

#include "engine/base/Retained.h"
#include "engine/math/AffineTransform.h"

#include <cstdint>

namespace eng {
class Node;
class Renderer;
} // namespace eng

/// The protected node of an interactive sprite or layer: a plain node with colour and opacity
/// cascading on, made on first use, drawn right after its owner and run with it, but not one of the
/// owner's children (child lookups and layouts never see it). The owner forwards its lifecycle and
/// colour changes here; every call is a no-op until the node exists.
class ZyProtectedNode final {
public:
    ZyProtectedNode() = default;
    ~ZyProtectedNode();
    ZyProtectedNode(const ZyProtectedNode&) = delete;
    ZyProtectedNode& operator=(const ZyProtectedNode&) = delete;

    /// The node, made on first use in step with the owner (on stage, colours) — retained.
    eng::Node* get(const eng::Node& owner);
    [[nodiscard]] eng::Node* peek() const { return m_node; }

    void onEnter();
    void onEnterTransitionDidFinish();
    void onExitTransitionDidStart();
    void onExit();
    void cleanup();

    /// After the owner's displayed opacity or colour changed.
    void ownerOpacityChanged(const eng::Node& owner);
    void ownerColorChanged(const eng::Node& owner);
    /// After the owner switched cascading: off resets the protected node to 255 / white.
    void ownerCascadeOpacityChanged(const eng::Node& owner);
    void ownerCascadeColorChanged(const eng::Node& owner);

    void visit(eng::Renderer& renderer, const eng::AffineTransform& ownerWorld, uint32_t flags);

private:
    eng::Retained<eng::Node> m_node;
};
