#pragma once

#include "engine/base/Retained.h"
#include "engine/scene/Node.h"

namespace eng {

/// Shows its children only where its stencil node draws.
///
/// The stencil is any node (usually a sprite); it is drawn into the stencil buffer only, never
/// seen, with the clipping node's transform. With an alpha threshold below 1 only the stencil
/// picture's pixels whose alpha is above the threshold let the content through; at 1 (the
/// default) the stencil's whole geometry does. Inverted shows the children outside the stencil.
/// Clipping nodes nest (up to 8 levels). The stencil is retained and runs (enter/exit) with the
/// clipping node. Without a stencil nothing shows, or everything when inverted.
class ClipNode : public Node {
public:
    static ClipNode* create();
    static ClipNode* create(Node* stencil);
    bool init() override;
    virtual bool init(Node* stencil);
    ~ClipNode() override;

    void setStencil(Node* stencil);
    [[nodiscard]] Node* getStencil() const { return m_stencil; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    [[nodiscard]] float getAlphaThreshold() const { return m_alphaThreshold; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    [[nodiscard]] bool isInverted() const { return m_inverted; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

protected:
    ClipNode() = default;
    void visitContent(Renderer& renderer, uint32_t flags);

    Retained<Node> m_stencil;
    float m_alphaThreshold = 1.f;
    bool m_inverted = false;
};

} // namespace eng
