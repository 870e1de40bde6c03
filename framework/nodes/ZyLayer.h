#pragma once

#include "engine/scene/Layer.h"
#include "framework/nodes/ZyBase.h"
#include "framework/nodes/ZyInteractiveNode.h"

/// The interactive group: an engine layer with the touch model mixed in.
///
/// Its touch area is the box around its interactive children (their world content rectangles),
/// not its content size; without interactive children it is the layer's own rectangle. It can clip
/// what it and its children draw to a rectangle (nested clipped layers draw only where all their
/// rectangles overlap) and, like the sprite, draws an optional protected node right after itself.
/// Colour and opacity cascade to children. Main thread only.
class ZyLayer : public ZyInteractiveNode<eng::Layer> {
public:
    [[nodiscard]] static ZyLayer* create();

    ZyLayer();
    ~ZyLayer() override;
    bool init() override;

    /// Shows the layer and loads every interactive child's picture.
    void loadSpriteTexture(bool async) override;
    /// Hides the layer and unloads every interactive child's picture.
    void unloadSpriteTexture() override;
    /// Passed on to every direct interactive child (a layer has no picture of its own).
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool async) override;
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override;

    // Geometry of the touch model ------------------------------------------------------------
    [[nodiscard]] eng::Rect getContentRectInWorld() override;
    [[nodiscard]] eng::Rect getContentRectInNode() override;
    [[nodiscard]] eng::Size getContentScaleSize() override;
    /// (0, 0, content size) in the layer's own space.
    [[nodiscard]] eng::Rect getSelfRectInNode() const;
    [[nodiscard]] eng::Rect getSelfRectInWorld() const;
    /// Lets a subclass pre-set the edges of the touch area before the children widen them.
    virtual void initContentRectInWorldEdge(float& minX, float& minY, float& maxX, float& maxY);

    // Clipping ---------------------------------------------------------------------------------
    /// Turns clipping on. `rect` is in the layer's own space, or its parent's when `inParentSpace`.
    void setClipArea(const eng::Rect& rect, bool inParentSpace);
    void setClipEnabled(bool enabled) { m_clipEnabled = enabled; }
    [[nodiscard]] bool isClipAreaEnabled() const { return m_clipEnabled; }
    [[nodiscard]] const eng::Rect& getClipArea() const { return m_clipRect; }
    /// The scissor box (framebuffer pixels) of the last clipped draw.
    [[nodiscard]] const eng::Rect& getLastClipRect() const { return m_lastClipRect; }

    [[nodiscard]] ZyLayer* clone(bool withCallbacks, bool cloneOtherChildren) override;

    // Node overrides ---------------------------------------------------------------------------
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform,
               uint32_t parentFlags) override;

protected:
    [[nodiscard]] int zyInstanceKind() const override { return kInstanceLayer; }

private:
    void beginClip(eng::Renderer& renderer, const eng::Rect& worldRect);
    void endClip(eng::Renderer& renderer);

    bool m_clipEnabled = false;
    eng::Rect m_clipRect;
    bool m_clipInParentSpace = false;
    bool m_scissorWasEnabled = false;
    eng::Rect m_previousScissorBox;
    eng::Rect m_lastClipRect;
};
