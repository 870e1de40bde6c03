#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/ZyLayer.h"

#include <map>
#include <string>

namespace eng {
class RenderTexture;
class Sprite;
class Touch;
} // namespace eng
class ZyCanvas;
class ZyLayerJson;
class ZySprite;

/// Which paint layers a painting layer builds.
enum class SceneType : int {
    Spa = 0,
    Hair = 1,
    Makeup = 2,
    Sandwich = 3,
};

/// One paint layer of the heroine, and the layout sprite it stands for.
enum class RenderType : int {
    None = 0,
    ConditionerWater = 1, // "conditionerWater", hair, starts empty
    Soot = 2,             // "Soot", spa face, starts filled with the sprite
    FaceMask = 3,         // "faceMask", spa face
    Facial = 4,           // "facial", spa face (cream)
    EyePouch = 5,         // "eyePouch", spa face, starts filled with the sprite
    MakeupFacial = 7,     // "facial", makeup
    EyeBrow = 8,          // "eyeBrow_01", makeup, starts with the natural brows ("eyebrow")
    EyeLiner = 9,         // "eyeLiner_01"
    EyeShadow = 10,       // "eyeShadow"
    Mascara = 11,         // "mascara"
    BlusherMatte = 12,    // "blusherMatte"
    BlusherBlink = 13,    // "blusherBlink"
    LipMatte = 14,        // "lipMatte"
    LipBlink = 15,        // "lipBlik"
    Salad = 17,           // "salad", sandwich
};

/// The painting layer on the heroine.
///
/// It sits over a character layout and replaces some of the layout's sprites by paint layers:
/// render textures of the paint area's size shown where the sprites were. A hidden canvas takes the
/// strokes of the tool the player drags; at a fixed rhythm (at most every 100 ms, less often when
/// frames are slow) the strokes become paint: the layers the tool cleans are erased with them, and
/// the layer the tool paints shows the paint picture (the current sprite) where the strokes are,
/// through the effect layer above it. When the stroke ends the effect layer is baked into its layer.
///
/// Every pass and every bake covers only the rectangle the strokes touched since the last one (a
/// scissor box in the paint area), so the cost follows the finger, not the face. All paint layers,
/// the canvas and the effect layer share one space: the paint area's own pixels, origin at its
/// lower-left corner.
///
/// The makeup layers outlive the scene: the first makeup painting layer keeps them in
/// `g_model001MakeupData` (cleared by `MUtils::clearAllData`) and later ones re-attach them. A
/// disabled painting layer turns no strokes into paint. Main thread only.
class MDrawing : public ZyLayer {
public:
    /// Null (logged) when the layout lacks the paint area of `sceneType`.
    [[nodiscard]] static MDrawing* create(ZyLayerJson* layout, SceneType sceneType);
    MDrawing();
    ~MDrawing() override;
    using ZyLayer::init;
    bool init(ZyLayerJson* layout, SceneType sceneType);

    /// The paint layer of `type`, or null.
    [[nodiscard]] eng::RenderTexture* getRender(RenderType type) const;
    /// The layout sprite `type` stands for, or null (also for none, `Soot` and `EyePouch`).
    [[nodiscard]] ZySprite* getSpriteCloneByRenderType(RenderType type) const;
    /// The layout sprite's name of `type` ("" for none).
    [[nodiscard]] static const char* spriteName(RenderType type);
    /// Whether painting `type` lays the new paint over the old instead of replacing it.
    [[nodiscard]] static bool isAdditive(RenderType type);

    void setCurRenderType(RenderType type) { m_curType = type; }
    [[nodiscard]] RenderType getCurRenderType() const { return m_curType; }
    /// The layers the current stroke erases (`None` for none).
    void setBeClearedRender(RenderType a, RenderType b) {
        m_clearTypes[0] = a;
        m_clearTypes[1] = b;
    }
    /// The sprite whose picture is the paint; null for tools that only erase.
    void setCurSpriteImage(eng::Sprite* sprite);
    [[nodiscard]] eng::Sprite* getCurSpriteImage() const { return m_curSprite; }
    /// A new pen from `penFile` at `size` for the canvas, the drawing offset, and a stroke to come.
    void setCanvasPen(const std::string& penFile, const eng::Vec2& offset, float size);
    /// Between the finger and the painting point (the tool's tip), in scene points.
    void setDrawingOffset(const eng::Vec2& offset);
    [[nodiscard]] eng::Vec2 getDrawingOffset() const { return m_offset; }
    /// Repeated light stamps of the wash brush at the finger while on.
    void setWashModeEnable(bool on);
    [[nodiscard]] bool isWashMode() const { return m_washMode; }
    /// Current type none, nothing to erase, no offset, no paint sprite.
    void clearRenderData();

    void doCanvasTouchBegan(eng::Touch* touch);
    void doCanvasTouchMoved(eng::Touch* touch);
    void doCanvasTouchEnded(eng::Touch* touch);
    [[nodiscard]] bool isDrawing() const { return m_drawing; }

    /// Empties one paint layer (a rinse, a mask taken off).
    void clearRender(RenderType type);
    /// Makeup only: every layer empty again, the natural brows back.
    void resetMakeup();

    void setEffectiveDrawing(bool flag, float delay);
    [[nodiscard]] bool isEffectiveDrawing() const { return m_effectiveDrawing; }

    [[nodiscard]] SceneType getSceneType() const { return m_sceneType; }
    /// The paint area in the layout's points.
    [[nodiscard]] const eng::Rect& getPaintArea() const { return m_area; }
    [[nodiscard]] ZyCanvas* getCanvas() const { return m_canvas; }
    [[nodiscard]] eng::RenderTexture* getEffectLayer() const { return m_effect; }
    /// Turns the strokes since the last pass into paint now (what the rhythm does).
    void paintPass();
    /// Passes run so far (for tests and benchmarks).
    [[nodiscard]] int getPassCount() const { return m_passes; }

    void update(float dt) override;

private:
    bool initSpa();
    bool initHair();
    bool initSandwich();
    bool initMakeup();
    /// A paint layer for the sprite `name`: area-sized, at the area's centre in the sprite's
    /// parent, at the sprite's z order; `fill` draws the sprite (or `fillWith`) into it first.
    eng::RenderTexture* makeLayer(const std::string& name, bool fill, eng::Sprite* fillWith = nullptr);
    /// Draws `sprite` into `layer` where it stands on the paint area.
    void drawSpriteInto(eng::RenderTexture* layer, eng::Sprite* sprite);
    /// The canvas into `layer` inside `box` (area points): erasing, or keeping only the strokes of
    /// what `sprite` paints (the layer is cleared inside `box` and the sprite drawn first).
    void drawCanvasEffectToRender(eng::RenderTexture* layer, bool keepOnly, eng::Sprite* sprite,
                                  const eng::Rect& box);
    /// A position of the layout in the paint area's space.
    [[nodiscard]] eng::Vec2 layoutToArea(const eng::Vec2& layoutPoint) const;
    /// Grows the rectangle still to paint (and the stroke's) by a stamp of `radius` at `point`.
    void markDirty(const eng::Vec2& point, float radius);
    [[nodiscard]] float penRadius() const;
    void stampWashBrush();
    void placeWashBrush(eng::Touch* touch);
    void releaseLayers();

    ZyLayerJson* m_layout = nullptr; // not owned
    SceneType m_sceneType = SceneType::Spa;
    eng::Rect m_area;                                   // in the layout's points
    std::map<RenderType, eng::Retained<eng::RenderTexture>> m_layers; // children of the sprites' parents
    eng::Retained<ZyCanvas> m_canvas;                                 // child of the layout
    eng::Retained<eng::RenderTexture> m_effect;                       // child of the layout
    eng::Vec2 m_canvasPosition;
    eng::Vec2 m_effectPosition;

    RenderType m_curType = RenderType::None;
    RenderType m_clearTypes[2] = {RenderType::None, RenderType::None};
    eng::Vec2 m_offset;                 // divided by the layout's scale
    eng::Retained<eng::Sprite> m_curSprite;
    bool m_drawing = false;
    bool m_washMode = false;
    eng::Retained<eng::Sprite> m_washBrush; // child of the layout
    bool m_effectiveDrawing = false;

    bool m_hasLastPoint = false;
    eng::Vec2 m_lastPoint;     // the last stroke point, area space
    eng::Rect m_dirty;         // still to paint, area space; empty when nothing is
    eng::Rect m_dirtyErase[2]; // still to erase in each layer to clear
    eng::Rect m_strokeBox;     // everything the stroke touched, area space
    int m_passes = 0;
};
