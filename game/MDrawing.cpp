/*
 * Paints layers of a layout with the finger. The touch methods draw a stroke into a hidden canvas
 * and grow boxes of what changed; update runs paintPass at a limited rate, which uses the canvas
 * as a mask to erase layers and to cut the current picture into the effect texture. The end of the
 * stroke bakes that texture into the current layer and empties both. Passes run only while
 * m_drawing is set, which setCanvasPen does and the end of a stroke undoes. Canvas, effect and
 * layers all cover m_area, and the boxes count from its lower-left corner.
 */
#include "game/MDrawing.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "framework/layout/ZyLayerJson.h"
#include "framework/nodes/ZySprite.h"
#include "framework/paint/ZyCanvas.h"
#include "framework/paint/ZyPen.h"
#include "framework/utils/ZyUtils.h"
#include "game/MUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr const char* kPenFile = "pen/solid_32.png";
constexpr const char* kWashBrushFile = "pen/solid_brush.png";
constexpr const char* kWashKey = "washBrush";
constexpr const char* kEffectiveKey = "effectiveDrawing";
constexpr int kCanvasZ = 1000;
constexpr float kWashBrushScale = 3.f;
constexpr float kWashStampScale = 8.f;
constexpr uint8_t kWashBrushOpacity = 50;
constexpr float kWashInterval = 0.2f;
// The lowest sort order, so that the scissor and the clear come ahead of the nodes drawn into the
// same texture.
constexpr float kFirst = std::numeric_limits<float>::lowest();

constexpr std::array<RenderType, 9> kMakeupTypes = {
    RenderType::MakeupFacial, RenderType::EyeBrow,  RenderType::EyeLiner,
    RenderType::EyeShadow,    RenderType::Mascara,  RenderType::BlusherMatte,
    RenderType::BlusherBlink, RenderType::LipMatte, RenderType::LipBlink,
};

/// Flipped on every pass, by all painting layers: two layers to erase take turns.
bool s_clearToggle = false;

// An empty box means nothing touched yet, and must not take part in the union: a first stamp at
// (300, 200) would otherwise stretch the box from the origin.
eng::Rect growRect(const eng::Rect& rect, const eng::Rect& more) {
    return rect.isEmpty() ? more : rect.unionWithRect(more);
}

} // namespace

MDrawing* MDrawing::create(ZyLayerJson* layout, SceneType sceneType) {
    auto* drawing = new MDrawing();
    // A failed init can leave the object half built; the destructor therefore tests each member
    // before taking it out of the layout.
    if (!drawing->init(layout, sceneType)) {
        delete drawing;
        return nullptr;
    }
    drawing->autorelease();
    return drawing;
}

MDrawing::MDrawing() = default;

MDrawing::~MDrawing() {
    releaseLayers();
    // These nodes were added to the layout and not to this node, so they would stay behind if they
    // were not removed here.
    if (m_canvas) m_canvas->removeFromParent();
    if (m_effect) m_effect->removeFromParent();
    if (m_washBrush) m_washBrush->removeFromParent();
}

void MDrawing::releaseLayers() {
    for (auto& [type, layer] : m_layers) {
        // The makeup layers stay with their store; only the scene's own ones leave with it.
        if (m_sceneType != SceneType::Makeup && layer->getParent()) layer->removeFromParent();
    }
    m_layers.clear();
}

bool MDrawing::init(ZyLayerJson* layout, SceneType sceneType) {
    if (!ZyLayer::init()) return false;
    if (!layout) {
        ENG_LOG_WARN(kTag, "%s: %s", "MDrawing", "no layout to paint on");
        return false;
    }
    m_layout = layout;
    m_sceneType = sceneType;
    m_drawing = false;
    m_washMode = false;
    m_offset = {};
    m_curSprite = nullptr;
    m_clearTypes[0] = m_clearTypes[1] = RenderType::None;
    m_curType = RenderType::None;
    releaseLayers();

    const char* areaName = sceneType == SceneType::Hair       ? "conditionerWater"
                           : sceneType == SceneType::Sandwich ? "salad"
                                                              : "faceRect";
    eng::Node* areaNode = layout->getSubNode(areaName);
    if (!areaNode) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "MDrawing", "the layout has no paint area", areaName);
        return false;
    }
    eng::Rect box = areaNode->getBoundingBox();
    // The bounding box is in the space of the node's parent, while m_area is kept in the layout's.
    if (eng::Node* parent = areaNode->getParent(); parent && parent != layout)
        box.origin = MUtils::getPositionFromTo(box.origin, layout, parent);
    // The textures take whole sizes and the casts below cut off fractions: 299.6 becomes 300 here
    // and not 299. A side under half a unit rounds to zero and is refused as empty.
    box.size = {std::round(box.size.width), std::round(box.size.height)};
    if (box.isEmpty()) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "MDrawing", "empty paint area", areaName);
        return false;
    }
    // Set before the scene's own init runs, because makeLayer takes the size and position of each
    // layer from it.
    m_area = box;

    bool built = false;
    switch (sceneType) {
    case SceneType::Spa:
        built = initSpa();
        break;
    case SceneType::Hair:
        built = initHair();
        break;
    case SceneType::Makeup:
        built = initMakeup();
        break;
    case SceneType::Sandwich:
        built = initSandwich();
        break;
    }
    if (!built) return false;

    const int w = int(m_area.size.width);
    const int h = int(m_area.size.height);
    ZyCanvas* canvas = ZyCanvas::create(w, h);
    if (!canvas) return false;
    m_canvas = canvas;
    // Touches arrive through the doCanvasTouch methods, so the canvas does not listen for them
    // itself.
    m_canvas->setTouchDrawEnabled(false);
    m_canvas->setTouchDrawOutside(false);
    m_canvasPosition = m_area.origin; // a layer stands on its lower-left corner
    m_canvas->setPosition(m_canvasPosition);
    // The canvas is only a mask for the passes; its strokes are never shown as they are.
    m_canvas->setVisible(false);
    if (ZyPen* pen = ZyPen::create(kPenFile)) {
        pen->setPenSize(0.5f);
        m_canvas->setPen(pen);
    }
    layout->addChild(m_canvas, kCanvasZ);

    eng::RenderTexture* effect = eng::RenderTexture::create(w, h);
    if (!effect) return false;
    m_effect = effect;
    // The effect is placed by its middle and the canvas by its corner. For an area at (100, 50) of
    // 300 × 400 the canvas stands at (100, 50) and the effect at (250, 250).
    m_effectPosition = m_area.getCenter();
    m_effect->setPosition(m_effectPosition);
    layout->addChild(m_effect);

    scheduleUpdate();
    return true;
}

// Building ---------------------------------------------------------------------------------------

eng::RenderTexture* MDrawing::makeLayer(const std::string& name, bool fill, eng::Sprite* fillWith) {
    // The new layer takes the place of a layout sprite: same parent, same z-order, and the sprite
    // is hidden. It covers the whole paint area, not just the sprite, so one set of stroke
    // coordinates fits every layer.
    eng::Sprite* sprite = m_layout->getSubSprite(name);
    if (!sprite) {
        ENG_LOG_WARN(kTag, "%s: %s %s", "MDrawing", "the layout has no sprite", name.c_str());
        return nullptr;
    }
    eng::RenderTexture* layer = eng::RenderTexture::create(int(m_area.size.width), int(m_area.size.height));
    if (!layer) return nullptr;
    eng::Node* parent = sprite->getParent() ? sprite->getParent() : m_layout;
    // The centre is known in the layout's space, but the layer is placed in its parent's.
    layer->setPosition(MUtils::getPositionFromTo(m_area.getCenter(), parent, m_layout));
    if (fill) drawSpriteInto(layer, fillWith ? fillWith : sprite);
    sprite->setVisible(false);
    parent->addChild(layer, sprite->getLocalZOrder());
    return layer;
}

void MDrawing::drawSpriteInto(eng::RenderTexture* layer, eng::Sprite* sprite) {
    // The sprite is borrowed: it is moved into the area's coordinates, drawn and put back. At
    // (250, 300) in the layout, with the area's corner at (100, 50), it is drawn at (150, 250).
    const eng::Vec2 saved = sprite->getPosition();
    const bool visible = sprite->isVisible();
    eng::Node* parent = sprite->getParent() ? sprite->getParent() : m_layout;
    sprite->setPosition(layoutToArea(MUtils::getPositionFromTo(saved, m_layout, parent)));
    // Sprites replaced by a layer are hidden, and resetMakeup still draws from them.
    sprite->setVisible(true);
    layer->begin();
    layer->visitNode(sprite);
    layer->end();
    // The queued drawing is carried out now, before the sprite gets its old place and visibility
    // back.
    eng::Renderer::getInstance().render();
    sprite->setPosition(saved);
    sprite->setVisible(visible);
}

bool MDrawing::initSpa() {
    const std::array<std::pair<const char*, RenderType>, 4> layers = {{
        {"Soot", RenderType::Soot},
        {"faceMask", RenderType::FaceMask},
        {"facial", RenderType::Facial},
        {"eyePouch", RenderType::EyePouch},
    }};
    for (const auto& [name, type] : layers) {
        // Soot and eye pouches start with their picture in the layer; the face mask and the facial
        // start empty and fill up with strokes.
        const bool fill = type == RenderType::Soot || type == RenderType::EyePouch;
        eng::RenderTexture* layer = makeLayer(name, fill);
        if (!layer) continue; // logged; the other layers still paint
        m_layers[type] = layer;
    }
    return !m_layers.empty();
}

bool MDrawing::initHair() {
    eng::RenderTexture* layer = makeLayer("conditionerWater", false);
    if (!layer) return false;
    m_layers[RenderType::ConditionerWater] = layer;
    return true;
}

bool MDrawing::initSandwich() {
    eng::RenderTexture* layer = makeLayer("salad", false);
    if (!layer) return false;
    m_layers[RenderType::Salad] = layer;
    return true;
}

bool MDrawing::initMakeup() {
    eng::Sprite* brows = m_layout->getSubSprite("eyebrow");
    // Hidden for both branches below: the one that reuses stored layers never calls makeLayer,
    // which would otherwise hide them.
    for (RenderType type : kMakeupTypes)
        if (eng::Sprite* sprite = m_layout->getSubSprite(spriteName(type))) sprite->setVisible(false);
    if (brows) brows->setVisible(false);

    if (g_model001MakeupData.empty()) {
        for (RenderType type : kMakeupTypes) {
            // The brow layer starts with the picture of the "eyebrow" sprite, not that of the
            // sprite it replaces. The other layers start empty.
            eng::RenderTexture* layer =
                makeLayer(spriteName(type), type == RenderType::EyeBrow && brows, brows);
            if (!layer) continue;
            // The store holds bare layers, so the tag carries the type; a later scene reads it
            // back to file each layer under its key.
            layer->setTag(int(type));
            m_layers[type] = layer;
            // By hand: the store is a plain list that outlives the scenes and is emptied by
            // MUtils::clearAllData, never at exit, when the GL context is gone.
            layer->retain();
            g_model001MakeupData.push_back(layer);
        }
        return !m_layers.empty();
    }
    // A later makeup scene: the heroine's makeup from the first one.
    for (eng::RenderTexture* layer : g_model001MakeupData) {
        if (!layer) continue;
        const auto type = RenderType(layer->getTag());
        eng::Sprite* sprite = m_layout->getSubSprite(spriteName(type));
        eng::Node* parent = sprite && sprite->getParent() ? sprite->getParent() : m_layout;
        m_layers[type] = layer;
        // A node can have one parent only, so the layer leaves the earlier scene first. The
        // store's own reference keeps it alive in between, and its painted pixels come along.
        if (layer->getParent()) layer->removeFromParentAndCleanup(false);
        layer->setPosition(MUtils::getPositionFromTo(m_area.getCenter(), parent, m_layout));
        // If this layout lacks the sprite, the layer goes straight onto the layout and keeps the
        // z-order it had.
        parent->addChild(layer, sprite ? sprite->getLocalZOrder() : layer->getLocalZOrder());
    }
    return !m_layers.empty();
}

// Queries ----------------------------------------------------------------------------------------

const char* MDrawing::spriteName(RenderType type) {
    switch (type) {
    case RenderType::ConditionerWater:
        return "conditionerWater";
    case RenderType::Soot:
        return "Soot";
    case RenderType::FaceMask:
        return "faceMask";
    case RenderType::Facial:
        return "facial";
    case RenderType::EyePouch:
        return "eyePouch";
    case RenderType::MakeupFacial:
        return "facial";
    case RenderType::EyeBrow:
        return "eyeBrow_01";
    case RenderType::EyeLiner:
        return "eyeLiner_01";
    case RenderType::EyeShadow:
        return "eyeShadow";
    case RenderType::Mascara:
        return "mascara";
    case RenderType::BlusherMatte:
        return "blusherMatte";
    case RenderType::BlusherBlink:
        return "blusherBlink";
    case RenderType::LipMatte:
        return "lipMatte";
    case RenderType::LipBlink:
        return "lipBlik";
    case RenderType::Salad:
        return "salad";
    case RenderType::None:
        break;
    }
    return "";
}

// Tells whether strokes build up on what the layer already holds. For the other types paintPass
// first erases the paint under the brush, so a new colour replaces the old one and does not mix
// with it.
bool MDrawing::isAdditive(RenderType type) {
    switch (type) {
    case RenderType::EyeLiner:
    case RenderType::EyeShadow:
    case RenderType::Mascara:
    case RenderType::BlusherMatte:
    case RenderType::LipMatte:
    case RenderType::Salad:
        return true;
    default:
        return false;
    }
}

eng::RenderTexture* MDrawing::getRender(RenderType type) const {
    auto it = m_layers.find(type);
    return it == m_layers.end() ? nullptr : it->second;
}

ZySprite* MDrawing::getSpriteCloneByRenderType(RenderType type) const {
    if (type == RenderType::None || type == RenderType::Soot || type == RenderType::EyePouch) return nullptr;
    const char* name = spriteName(type);
    // The result is the layout's own sprite, not a copy: moving or hiding it changes the layout.
    return *name ? m_layout->getSubSprite(name) : nullptr;
}

// Stroke settings --------------------------------------------------------------------------------

void MDrawing::setCurSpriteImage(eng::Sprite* sprite) {
    m_curSprite = sprite;
}

void MDrawing::setCanvasPen(const std::string& penFile, const eng::Vec2& offset, float size) {
    // If the pen cannot be made, the canvas keeps the one it has and drawing is still switched on.
    if (ZyPen* pen = ZyPen::create(penFile)) {
        pen->setPenSize(size);
        m_canvas->setPen(pen);
    }
    setDrawingOffset(offset);
    m_drawing = true;
}

void MDrawing::setDrawingOffset(const eng::Vec2& offset) {
    const float scale = m_layout->getScale() != 0.f ? m_layout->getScale() : 1.f;
    // The offset is given at the layout's outer size and used inside it: at a scale of 2, (0, 80)
    // becomes (0, 40). A scale of 0 counts as 1, to avoid dividing by zero.
    m_offset = offset / scale;
    m_canvas->setTouchDrawOffset(m_offset, true);
}

void MDrawing::clearRenderData() {
    // Only the choices for the next stroke are reset; what the layers hold stays.
    m_curType = RenderType::None;
    m_clearTypes[0] = m_clearTypes[1] = RenderType::None;
    setDrawingOffset({});
    setCurSpriteImage(nullptr);
}

void MDrawing::setWashModeEnable(bool on) {
    // The brush is made on first use and kept. Between uses it is hidden and parked far outside
    // the area.
    if (on && !m_washBrush) {
        eng::Sprite* brush = eng::Sprite::create(kWashBrushFile);
        if (!brush) {
            ENG_LOG_WARN(kTag, "%s: %s", "setWashModeEnable", "no wash brush picture");
            return;
        }
        m_washBrush = brush;
        m_washBrush->setOpacity(kWashBrushOpacity);
        m_washBrush->setScale(kWashBrushScale);
        m_washBrush->setVisible(false);
        m_washBrush->setPosition({-1000.f, -1000.f});
        m_layout->addChild(m_washBrush);
    }
    // Repeated calls with the same value stop here, so the stamping timer is not started afresh.
    if (on == m_washMode) return;
    m_washMode = on;
    if (on) {
        schedule([this](float) { stampWashBrush(); }, kWashInterval, kWashKey);
    } else {
        unschedule(kWashKey);
        if (m_washBrush) {
            m_washBrush->setVisible(false);
            m_washBrush->setPosition({-1000.f, -1000.f});
        }
    }
}

void MDrawing::setEffectiveDrawing(bool flag, float delay) {
    if (delay > 0.f) {
        scheduleOnce([this, flag](float) { m_effectiveDrawing = flag; }, delay, kEffectiveKey);
        return;
    }
    // An immediate call cancels a delayed one still waiting, which would otherwise overwrite the
    // flag later.
    unschedule(kEffectiveKey);
    m_effectiveDrawing = flag;
}

// Strokes ----------------------------------------------------------------------------------------

eng::Vec2 MDrawing::layoutToArea(const eng::Vec2& layoutPoint) const {
    return layoutPoint - m_area.origin;
}

float MDrawing::penRadius() const {
    // 0.71 is just above half the diagonal of a unit square, so the circle holds the stamp at any
    // angle. A stamp of 32 gives 32 × 0.71 + 2 = 24.72.
    const ZyPen* pen = m_canvas ? m_canvas->getPen() : nullptr;
    // Half the stamp turned to its worst angle, and a pixel of filtering either side.
    return pen ? pen->getPenTextureSize() * 0.71f + 2.f : 2.f;
}

void MDrawing::markDirty(const eng::Vec2& point, float radius) {
    const eng::Rect stamp(point.x - radius, point.y - radius, radius * 2.f, radius * 2.f);
    // Four boxes grow alike but are emptied at different times: the dirty box by each pass, each
    // erase box when its layer has had its turn, and the stroke box when the stroke starts or
    // ends.
    m_dirty = growRect(m_dirty, stamp);
    m_dirtyErase[0] = growRect(m_dirtyErase[0], stamp);
    m_dirtyErase[1] = growRect(m_dirtyErase[1], stamp);
    m_strokeBox = growRect(m_strokeBox, stamp);
}

void MDrawing::doCanvasTouchBegan(eng::Touch* touch) {
    if (!touch || !m_canvas) return;
    m_canvas->doTouchBegan(touch);
    m_lastPoint = m_canvas->touchToCanvas(touch);
    m_hasLastPoint = true;
    m_strokeBox = {};
    markDirty(m_lastPoint, penRadius());
    placeWashBrush(touch);
}

void MDrawing::doCanvasTouchMoved(eng::Touch* touch) {
    if (!touch || !m_canvas) return;
    m_canvas->doTouchMoved(touch);
    const eng::Vec2 point = m_canvas->touchToCanvas(touch);
    const float radius = penRadius();
    // Marking both ends covers the whole segment, since the box around two stamps holds everything
    // between them. From (10, 10) to (50, 30) with radius 5 it reaches from (5, 5) to (55, 35).
    if (m_hasLastPoint) markDirty(m_lastPoint, radius);
    markDirty(point, radius);
    m_lastPoint = point;
    m_hasLastPoint = true;
    placeWashBrush(touch);
}

void MDrawing::placeWashBrush(eng::Touch* touch) {
    if (!m_washMode || !m_washBrush) return;
    eng::Node* parent = m_washBrush->getParent() ? m_washBrush->getParent() : m_layout;
    m_washBrush->setPosition(parent->convertToNodeSpace(touch->getLocation()) + m_offset);
}

// Runs on the wash timer, so a finger held still goes on adding paint to the canvas. The brush is
// enlarged and visible only for the stamp, then gets its usual scale and place back.
void MDrawing::stampWashBrush() {
    if (!m_washMode || !m_washBrush || !m_canvas || !m_drawing) return;
    const eng::Vec2 saved = m_washBrush->getPosition();
    eng::Node* parent = m_washBrush->getParent() ? m_washBrush->getParent() : m_layout;
    // The brush lives in its parent's space and the canvas may not, so the point goes through
    // world space.
    const eng::Vec2 inCanvas = m_canvas->convertToNodeSpace(parent->convertToWorldSpace(saved));
    m_washBrush->setScale(kWashStampScale);
    m_washBrush->setVisible(true);
    m_canvas->drawSprite(m_washBrush, inCanvas);
    m_washBrush->setVisible(false);
    m_washBrush->setScale(kWashBrushScale);
    m_washBrush->setPosition(saved);
    const eng::Size size = m_washBrush->getContentSize();
    // The content size leaves out the scale, which is multiplied in here: a brush of 32 gives 32 ×
    // 8 × 0.5 + 2 = 130.
    markDirty(inCanvas, std::max(size.width, size.height) * kWashStampScale * 0.5f + 2.f);
}

void MDrawing::doCanvasTouchEnded(eng::Touch* touch) {
    if (!m_canvas) return;
    if (touch) m_canvas->doTouchEnded(touch);
    // The last moves still become paint before the stroke is baked.
    if (m_drawing && isEnabled()) paintPass();
    // Cleared only after the last pass, which needs it set.
    m_drawing = false;
    setWashModeEnable(false);
    m_hasLastPoint = false;

    eng::RenderTexture* layer = getRender(m_curType);
    // Baking is for strokes that carry a picture. A stroke that only erases has already changed
    // its layers during the passes.
    if (m_curSprite && layer && !m_strokeBox.isEmpty()) {
        const eng::Rect box = m_strokeBox.intersection({0.f, 0.f, m_area.size.width, m_area.size.height});
        if (!box.isEmpty()) {
            eng::Renderer& renderer = eng::Renderer::getInstance();
            const eng::BlendFactors savedBlend = m_effect->getSprite()->getBlendFunc();
            // Inside the layer, coordinates start at the area's corner, so the effect moves to the
            // middle of the area for the bake: (150, 200) for 300 × 400. Its usual place is
            // restored afterwards.
            m_effect->setPosition({m_area.size.width * 0.5f, m_area.size.height * 0.5f});
            // Normal blending lays the effect over the layer's old paint.
            m_effect->getSprite()->setBlendFunc(eng::BlendFactors::premultiplied());
            layer->begin();
            renderer.addScissorInPoints(kFirst, true, box);
            layer->visitNode(m_effect);
            layer->end();
            // The bake has to be carried out before the effect is cleared below, or there would be
            // nothing left to copy.
            renderer.render();
            m_effect->getSprite()->setBlendFunc(savedBlend);
            m_effect->setPosition(m_effectPosition);
        }
    }
    m_effect->setPosition(m_effectPosition);
    // Both textures start the next stroke empty; old strokes left in the canvas would mask its
    // picture too.
    m_effect->clear(0.f, 0.f, 0.f, 0.f);
    m_canvas->clear(0.f, 0.f, 0.f, 0.f);
    m_dirty = {};
    m_dirtyErase[0] = m_dirtyErase[1] = {};
    m_strokeBox = {};
    eng::Renderer::getInstance().render();
}

void MDrawing::clearRender(RenderType type) {
    if (eng::RenderTexture* layer = getRender(type)) {
        layer->clear(0.f, 0.f, 0.f, 0.f);
        eng::Renderer::getInstance().render();
    }
}

void MDrawing::resetMakeup() {
    if (m_sceneType != SceneType::Makeup) return;
    eng::Sprite* brows = m_layout->getSubSprite("eyebrow");
    for (auto& [type, layer] : m_layers) {
        layer->clear(0.f, 0.f, 0.f, 0.f);
        // The brows go back to their starting picture, as in initMakeup, while the other makeup
        // layers stay empty.
        if (type == RenderType::EyeBrow && brows) drawSpriteInto(layer, brows);
    }
    eng::Renderer::getInstance().render();
}

// Painting ---------------------------------------------------------------------------------------

void MDrawing::update(float dt) {
    if (!isEnabled() || !m_drawing) return;
    int64_t interval = 100;
    // Slow frames space the passes out. At 16 ms or less the gap is 100 ms; at 20 ms slow is 0.25
    // and the gap 200 ms; at 32 ms it is 1 and the gap about 500 ms.
    const float slow = dt * 1000.f / 16.f - 1.f;
    if (slow > 0.f) interval += int64_t(slow * 400.f);
    // A pass that is put off loses nothing: the boxes go on growing until the next one runs.
    if (!ZyUtils::canClick("drawing", interval)) return;
    paintPass();
}

void MDrawing::paintPass() {
    if (!m_canvas) return;
    if (m_dirty.isEmpty() && m_dirtyErase[0].isEmpty() && m_dirtyErase[1].isEmpty()) return;
    const eng::Rect whole(0.f, 0.f, m_area.size.width, m_area.size.height);
    ++m_passes;

    // Two layers to erase take turns; each keeps what the strokes touched since its own last turn.
    s_clearToggle = !s_clearToggle;
    eng::RenderTexture* erase[2] = {getRender(m_clearTypes[0]), getRender(m_clearTypes[1])};
    // With two layers, the first is erased when the toggle is true and the second when it is
    // false. A layer on its own is erased on every pass.
    const bool turn[2] = {erase[0] && (s_clearToggle || !erase[1]),
                          erase[1] && (!s_clearToggle || !erase[0])};
    for (int i = 0; i < 2; ++i) {
        // A layer waiting for its turn keeps its box. A slot without a layer goes on and has its
        // box emptied, so that it does not grow for nothing.
        if (!turn[i] && erase[i]) continue;
        const eng::Rect eraseBox = m_dirtyErase[i].intersection(whole);
        m_dirtyErase[i] = {};
        if (erase[i] && !eraseBox.isEmpty()) drawCanvasEffectToRender(erase[i], false, nullptr, eraseBox);
    }

    const eng::Rect box = m_dirty.intersection(whole);
    // Emptied even when the box lies wholly outside the area, since such strokes have nothing to
    // paint.
    m_dirty = {};
    if (box.isEmpty()) return;

    eng::RenderTexture* layer = getRender(m_curType);
    if (layer) {
        if (!isAdditive(m_curType)) drawCanvasEffectToRender(layer, false, nullptr, box);
        // Just above the layer it paints, in the same parent.
        if (m_effect->getParent() != layer->getParent() && layer->getParent()) {
            m_effect->removeFromParentAndCleanup(false); // the member holds it meanwhile
            // The new parent may have another space. The stored position has to change as well,
            // because the end of the stroke puts the effect back there.
            m_effectPosition = MUtils::getPositionFromTo(m_area.getCenter(), layer->getParent(), m_layout);
            m_effect->setPosition(m_effectPosition);
            layer->getParent()->addChild(m_effect, layer->getLocalZOrder());
        } else {
            m_effect->setLocalZOrder(layer->getLocalZOrder());
        }
    }
    // The part of the picture inside the box is cut out again with the grown mask; the rest of the
    // effect keeps what earlier passes made.
    if (m_curSprite) drawCanvasEffectToRender(m_effect, true, m_curSprite, box);
}

// Uses the canvas picture as a mask on a layer, within the box. With keepOnly false, the stroke
// takes away what the layer holds. With keepOnly true, the box is cleared, the sprite drawn, and
// the canvas then drawn over it so that the sprite remains only under the stroke.
void MDrawing::drawCanvasEffectToRender(eng::RenderTexture* layer, bool keepOnly, eng::Sprite* sprite,
                                        const eng::Rect& box) {
    eng::Renderer& renderer = eng::Renderer::getInstance();
    eng::RenderTexture* picture = m_canvas->getRender();
    eng::Sprite* canvasSprite = picture->getSprite();
    const eng::BlendFactors savedBlend = canvasSprite->getBlendFunc();
    canvasSprite->setBlendFunc(keepOnly ? eng::BlendFactors::keepOnly() : eng::BlendFactors::erase());

    layer->begin();
    // Pixels outside the box keep their content, which both limits the work and protects earlier
    // parts of the stroke from the clear.
    renderer.addScissorInPoints(kFirst, true, box);
    eng::Vec2 spriteSaved;
    bool spriteVisible = false;
    if (keepOnly) {
        // Queued as a command, so it happens inside the layer's own drawing. Without it, soft
        // edges would grow denser with each pass over the same place.
        renderer.addCustom(kFirst, [] { eng::Renderer::getInstance().clear({0.f, 0.f, 0.f, 0.f}); });
        if (sprite) {
            spriteSaved = sprite->getPosition();
            spriteVisible = sprite->isVisible();
            eng::Node* parent = sprite->getParent() ? sprite->getParent() : m_layout;
            sprite->setPosition(layoutToArea(MUtils::getPositionFromTo(spriteSaved, m_layout, parent)));
            sprite->setVisible(true);
            layer->visitNode(sprite);
        }
    }
    // The canvas's picture stands at the centre of its own space, which is the layer's.
    layer->visitNode(picture);
    layer->end();
    // Drawn now, while the mask blend and the sprite's borrowed position still hold; both are put
    // back below because the sprite and the canvas picture are used elsewhere.
    renderer.render();

    if (keepOnly && sprite) {
        sprite->setPosition(spriteSaved);
        sprite->setVisible(spriteVisible);
    }
    canvasSprite->setBlendFunc(savedBlend);
}
