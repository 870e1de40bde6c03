/*
 * Makes a group of interactive children act as one node: picture loads fan out to them, their
 * world rectangles join into one touch area, and their drawing can be cut to a rectangle. Calls go
 * to the direct children that convertToZyBase accepts; others are passed over. Clipping works
 * through the renderer's command list: visit() adds beginClip before the children's commands and
 * endClip after them, all in one group. The two hand the earlier scissor state over in members, so
 * they have to run as a pair.
 */
#include "framework/nodes/ZyLayer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"
#include "framework/utils/ZyUtils.h"

#include <algorithm>

namespace {
// Edges that no real rectangle reaches: "no interactive child seen yet".
constexpr float kNoEdgeMin = 99999.f;
// Minimum edges start high and maximum edges start low, so the first child replaces both: a child
// from 10 to 50 gives min(99999, 10) = 10 and max(-99999, 50) = 50.
constexpr float kNoEdgeMax = -99999.f;
} // namespace

ZyLayer* ZyLayer::create() {
    return eng::createAutoreleased<ZyLayer>();
}

ZyLayer::ZyLayer() {
    m_cascadeColorEnabled = true;
    m_cascadeOpacityEnabled = true;
}

ZyLayer::~ZyLayer() {}

bool ZyLayer::init() {
    return eng::Layer::init();
}

// Pictures ----------------------------------------------------------------------------------------

void ZyLayer::loadSpriteTexture(bool async) {
    setVisible(true);
    // A copy that retains each child, so the loop stays valid even if loading a picture adds or
    // removes children of this layer.
    const std::vector<eng::Retained<eng::Node>> children = m_children;
    for (eng::Node* child : children) {
        if (ZyBase* base = convertToZyBase(child)) base->loadSpriteTexture(async);
    }
}

void ZyLayer::unloadSpriteTexture() {
    setVisible(false);
    const std::vector<eng::Retained<eng::Node>> children = m_children;
    for (eng::Node* child : children) {
        if (ZyBase* base = convertToZyBase(child)) base->unloadSpriteTexture();
    }
}

void ZyLayer::loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool async) {
    const std::vector<eng::Retained<eng::Node>> children = m_children;
    for (eng::Node* child : children) {
        if (ZyBase* base = convertToZyBase(child)) base->loadSpriteTextureAddSuffix(suffix, extra, async);
    }
}

void ZyLayer::loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) {
    const std::vector<eng::Retained<eng::Node>> children = m_children;
    for (eng::Node* child : children) {
        if (ZyBase* base = convertToZyBase(child)) base->loadSpriteTextureRemoveSuffix(suffix, async);
    }
}

// Geometry ----------------------------------------------------------------------------------------

void ZyLayer::initContentRectInWorldEdge(float& /*minX*/, float& /*minY*/, float& /*maxX*/, float& /*maxY*/) {
}

eng::Rect ZyLayer::getContentRectInWorld() {
    // A layer without children skips the hook as well, so edges pre-set by a subclass count only
    // once there is at least one child.
    if (!m_children.empty()) {
        float minX = kNoEdgeMin, minY = kNoEdgeMin, maxX = kNoEdgeMax, maxY = kNoEdgeMax;
        initContentRectInWorldEdge(minX, minY, maxX, maxY);
        for (eng::Node* child : m_children) {
            ZyBase* base = convertToZyBase(child);
            if (!base) continue;
            const eng::Rect r = base->getContentRectInWorld();
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
        // An untouched minX means that neither the hook nor a child gave an edge. Otherwise the
        // edges become origin and size: children spanning 10 to 50 and 30 to 90 give x = 10 and
        // width = 90 - 10 = 80.
        if (minX != kNoEdgeMin) return {minX, minY, maxX - minX, maxY - minY};
    }
    return getSelfRectInWorld();
}

eng::Rect ZyLayer::getContentRectInNode() {
    return getWorldToNodeTransform().apply(getContentRectInWorld());
}

// Measured in world space, so scaling by the layer's ancestors is included, whereas the sprite's
// version multiplies by its own scale only.
eng::Size ZyLayer::getContentScaleSize() {
    return getContentRectInWorld().size;
}

eng::Rect ZyLayer::getSelfRectInNode() const {
    return {0.f, 0.f, m_contentSize.width, m_contentSize.height};
}

eng::Rect ZyLayer::getSelfRectInWorld() const {
    return getNodeToWorldTransform().apply(getSelfRectInNode());
}

// Clipping ----------------------------------------------------------------------------------------

void ZyLayer::setClipArea(const eng::Rect& rect, bool inParentSpace) {
    m_clipRect = rect;
    m_clipInParentSpace = inParentSpace;
    m_clipEnabled = true;
}

void ZyLayer::beginClip(eng::Renderer& renderer, const eng::Rect& worldRect) {
    // Read when the command runs, not during the visit, so a nested layer finds the scissor box
    // its outer layer has just set and can narrow it.
    m_scissorWasEnabled = renderer.isScissorEnabled();
    m_previousScissorBox = renderer.getScissorBox();
    eng::Rect box;
    if (ZyUtils::s_captureInProgress) {
        // The tree is being drawn into a picture away from its place on screen: reuse where the
        // clip was on screen, moved by the capture's offset.
        box = m_lastClipRect;
        // Unless the capture has the frame's size, the pixel box is divided by the stage scale: x
        // = 300 at a scale of 1.5 becomes 200. The offset is added after this, so it is not
        // scaled.
        if (!ZyUtils::s_captureAtFrameSize) {
            const eng::Stage& director = eng::Stage::getInstance();
            box = {box.origin.x / director.getScaleX(), box.origin.y / director.getScaleY(),
                   box.size.width / director.getScaleX(), box.size.height / director.getScaleY()};
        }
        box.origin += ZyUtils::s_captureOffset;
    } else {
        box = renderer.pointsToPixels(worldRect);
        // Without the intersection an inner layer could draw outside its outer one: an outer box
        // from 0 to 100 and an inner one from 50 to 150 leave 50 to 100.
        if (m_scissorWasEnabled) box = box.intersection(m_previousScissorBox); // empty when apart
        // Stored only for normal draws, so any number of captures can start from the same
        // on-screen box.
        m_lastClipRect = box;
    }
    renderer.setScissorEnabled(true);
    renderer.setScissorBox(box);
}

void ZyLayer::endClip(eng::Renderer& renderer) {
    // The old box matters only if the scissor test was on before; otherwise turning the test off
    // is enough.
    if (m_scissorWasEnabled) {
        renderer.setScissorBox(m_previousScissorBox);
    } else {
        renderer.setScissorEnabled(false);
    }
}

// Drawing -----------------------------------------------------------------------------------------

void ZyLayer::visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform,
                    uint32_t parentFlags) {
    if (!m_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!m_clipEnabled) {
        visitWithProtectedNode(renderer, flags);
        return;
    }
    // Worked out now and captured by value for the later command. A rectangle in parent space
    // stays put when the layer moves; one in the layer's own space moves with it.
    const eng::Rect worldRect = (m_clipInParentSpace ? parentTransform : m_worldTransform).apply(m_clipRect);
    // One group so children with another global z stay inside the clip.
    renderer.pushGroup(m_globalZOrder);
    // The commands hold a bare `this`, so the layer has to stay alive until the renderer has run
    // them.
    renderer.addCustom(m_globalZOrder, [this, worldRect, &renderer]() { beginClip(renderer, worldRect); });
    visitWithProtectedNode(renderer, flags);
    renderer.addCustom(m_globalZOrder, [this, &renderer]() { endClip(renderer); });
    renderer.popGroup();
}

// Cloning -----------------------------------------------------------------------------------------

ZyLayer* ZyLayer::clone(bool withCallbacks, bool cloneOtherChildren) {
    ZyLayer* copy = create();
    if (!copy) return nullptr;
    copy->setContentSize(m_contentSize);
    copy->setIgnoreAnchorPointForPosition(m_ignoreAnchorPointForPosition);
    copyProperties(this, copy, withCallbacks);
    cloneProtectedNodeInto(*copy, withCallbacks, cloneOtherChildren);
    cloneSubNodes(this, copy, withCallbacks, cloneOtherChildren);
    return copy;
}
