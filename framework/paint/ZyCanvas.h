#pragma once

#include "engine/base/Retained.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/paint/ZyPaintQueue.h"

#include <functional>
#include <vector>

namespace eng {
class Image;
class RenderTexture;
class Sprite;
class Touch;
} // namespace eng
class ZyPen;
class ZyCanvas;

/// What happened to a canvas's undo stack.
enum class CanvasUndoType {
    Cleared = 0,
    Pushed = 1,
    Undone = 2,
    PushedAfterDroppingOldest = 3,
};

using ZyCanvasTouchCallback = std::function<void(ZyCanvas*, eng::Touch*)>;
using ZyCanvasUndoCallback = std::function<void(ZyCanvas*, CanvasUndoType)>;

/// A drawing surface: an interactive layer owning a render texture of a fixed pixel size that a
/// `ZyPen` paints into.
///
/// The canvas's own space is the picture's pixels (origin bottom-left, one point per pixel). It can
/// take touches itself (touch drawing) or be driven by its owner through `doTouchBegan/Moved/
/// Ended`. A stroke can be drawn aside into a temporary render and merged (or dropped) when it
/// ends, smoothed into curves at its end, and drawn with a double pen into two renders combined
/// in the temporary one. An optional undo stack keeps snapshots taken before each stroke.
/// Drawing goes through the engine's queued renderer; reading the picture back runs the queue.
/// Main thread only.
class ZyCanvas : public ZyLayer {
public:
    [[nodiscard]] static ZyCanvas* create(int width, int height);
    ZyCanvas();
    ~ZyCanvas() override;
    bool init() override;
    bool init(int width, int height);

    // Size and renders ---------------------------------------------------------------------------
    /// Rebuilds the renders at the new size, keeping the picture centred.
    void setCanvasSize(int width, int height);
    [[nodiscard]] eng::Size getCanvasSize() const { return {float(m_width), float(m_height)}; }
    [[nodiscard]] eng::RenderTexture* getRender() const { return m_render; }
    [[nodiscard]] eng::Sprite* getCanvasSprite() const;
    /// The render a stroke is drawn aside into (brought up to date with a double pen's renders).
    [[nodiscard]] eng::RenderTexture* getTempRender() {
        composePenRenders();
        return m_tempRender;
    }

    /// The pen becomes a child of the canvas; the old pen is detached.
    void setPen(ZyPen* pen);
    [[nodiscard]] ZyPen* getPen() const { return m_pen; }

    // Clearing -----------------------------------------------------------------------------------
    void clear(float r, float g, float b, float a);
    void clearWithRandomColor();
    void setRandomCanvasColorArray(const std::vector<eng::RgbColor>& colors) { m_randomColors = colors; }

    // Drawing ------------------------------------------------------------------------------------
    /// Opens the render the pen draws into (the main one, the temporary one while a stroke is drawn
    /// aside or smoothed, or the double pen's own two).
    void beginDraw();
    void endDraw();
    void beginDrawWithClear(float r, float g, float b, float a);
    /// Points in the canvas's space. Outside a `beginDraw` bracket each call brackets itself.
    void drawPoint(const eng::Vec2& point);
    void drawLine(const eng::Vec2& from, const eng::Vec2& to);
    void drawBezier(const eng::Vec2& p0, const eng::Vec2& c1, const eng::Vec2& c2, const eng::Vec2& p3);
    void drawSmoothLine(const std::vector<eng::Vec2>& points, float tension);

    void beginContinuousLine(bool fromTouch);
    void endContinuousLine(bool fromTouch);

    // Touch drawing ------------------------------------------------------------------------------
    /// `aside`: the stroke goes to the temporary render and is dropped when it ends; `smooth`: it is
    /// redrawn as curves when it ends; `noMoveDrawing`: moves draw nothing.
    void setTouchDrawEnabled(bool enabled, bool aside = false, bool smooth = false,
                             bool noMoveDrawing = false);
    [[nodiscard]] bool isTouchDrawEnabled() const { return m_touchDrawEnabled; }
    [[nodiscard]] bool isTouchDrawing() const { return m_drawing; }
    void setTouchDrawOutside(bool outside) { m_drawOutside = outside; }
    [[nodiscard]] bool isTouchDrawOutside() const { return m_drawOutside; }
    /// Where touch strokes may begin, in the canvas's space.
    void setCustomizeTouchRect(const eng::Rect& rect) { m_touchRect = rect; }
    [[nodiscard]] const eng::Rect& getCustomizeTouchRect() const { return m_touchRect; }
    /// Added to the touch before it is converted into the canvas, or after it with
    /// `offsetAfterConversion`.
    void setTouchDrawOffset(const eng::Vec2& offset, bool offsetAfterConversion = false);
    [[nodiscard]] const eng::Vec2& getTouchDrawOffset() const { return m_offset; }
    void setTouchDrawFlipY(bool flip) { m_flipY = flip; }
    [[nodiscard]] bool isTouchDrawFlipY() const { return m_flipY; }
    [[nodiscard]] const std::vector<eng::Vec2>& getTouchDrawPoints() const { return m_points; }
    [[nodiscard]] const std::vector<eng::Vec2>& getTouchDrawSmoothPoints() const { return m_smoothPoints; }
    /// The canvas point a touch paints at (offset and flip applied).
    [[nodiscard]] eng::Vec2 touchToCanvas(eng::Touch* touch) const;

    /// One stroke, for owners that feed touches themselves.
    void doTouchBegan(eng::Touch* touch);
    void doTouchMoved(eng::Touch* touch);
    void doTouchEnded(eng::Touch* touch);

    void setOnTouchDrawBegan(ZyCanvasTouchCallback callback) { m_onBegan = std::move(callback); }
    void setOnTouchDrawBeganAfter(ZyCanvasTouchCallback callback) { m_onBeganAfter = std::move(callback); }
    void setOnTouchDrawing(ZyCanvasTouchCallback callback) { m_onDrawing = std::move(callback); }
    void setOnTouchDrawEnd(ZyCanvasTouchCallback callback) { m_onEnd = std::move(callback); }

    // Undo ---------------------------------------------------------------------------------------
    /// `images` (may be null) become the stack: each is retained by the canvas.
    void setEnableUndo(bool enabled, int limit = 10, const std::vector<eng::Image*>* images = nullptr);
    [[nodiscard]] bool isEnableUndo() const { return m_undoEnabled; }
    [[nodiscard]] bool isUndoAble() const { return m_undoEnabled && !m_undoImages.empty(); }
    [[nodiscard]] int getUndoSize() const { return int(m_undoImages.size()); }
    void pushUndo();
    void undo();
    void clearUndo(bool notify);
    void releaseUndoTextures();
    void setOnUndoChanged(ZyCanvasUndoCallback callback) { m_onUndoChanged = std::move(callback); }

    // Pictures -----------------------------------------------------------------------------------
    /// The picture upright (rows top-down), autoreleased; null when it cannot be read.
    [[nodiscard]] eng::Image* getCanvasImageNew();
    /// Replaces the picture by `image` (rows top-down, premultiplied), centred.
    void readCanvasImage(eng::Image* image);
    /// Places `sprite` at `position` (canvas space) and draws it into the picture.
    void drawSprite(eng::Sprite* sprite, const eng::Vec2& position);
    /// Opens the main render so the caller can visit other nodes into it.
    void beginRenderVisit();
    /// Closes it; `flush` draws what was visited at once.
    void endRenderVisit(bool flush);

    // Copies -------------------------------------------------------------------------------------
    [[nodiscard]] ZyCanvas* clone(bool withCallbacks, bool cloneOtherChildren) override;
    /// Draws this picture into `canvas` (cleared first, centred) and gives it a copy of the pen.
    void cloneTo(ZyCanvas* canvas);

    /// Key points of a finished stroke: the points where it turns, plus its ends.
    static void computeBezierCurveKeyPoint(const std::vector<eng::Vec2>& points,
                                           std::vector<eng::Vec2>& keys);

    /// Whether stamps are queued and flushed at the end of each drawing bracket (the default) or
    /// drawn one by one at their place in the order. Shared by every canvas and pen.
    static void setUseRenderQueueMode(bool on) { ZyPaintQueue::setOn(on); }
    [[nodiscard]] static bool isUseRenderQueueMode() { return ZyPaintQueue::isOn(); }

    // Touch model --------------------------------------------------------------------------------
    [[nodiscard]] bool containsTouchLocation(eng::Touch* touch) override;
    bool touchBegan(eng::Touch* touch, eng::Event* event) override;
    void touchMoved(eng::Touch* touch, eng::Event* event) override;
    void touchEnded(eng::Touch* touch, eng::Event* event) override;
    void touchCancelled(eng::Touch* touch, eng::Event* event) override;
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform,
               uint32_t parentFlags) override;

private:
    [[nodiscard]] eng::RenderTexture* makeRender(int z, bool visible);
    /// Makes the double pen's render and its two halves once; false when it cannot.
    bool makePenRender();
    void releasePenRender();
    void replacePicture(const eng::Image& image);
    void notifyUndo(CanvasUndoType type);
    void releaseSnapshots();
    [[nodiscard]] bool penDrawsOwnRenders() const;
    /// Draws the double pen's two renders into the temporary one when they changed.
    void composePenRenders();
    /// What the double pen's stroke covers so far, in the canvas's pixels (empty: nothing).
    [[nodiscard]] eng::Rect doublePenBox() const;

    int m_width = 0;
    int m_height = 0;
    eng::Retained<eng::RenderTexture> m_render;     // and a child
    eng::Retained<eng::RenderTexture> m_tempRender; // and a child
    // A double pen's two looks side by side in one render (main pen left, second pen right), so
    // a stroke step never switches framebuffers; made for the first double-pen stroke.
    eng::Retained<eng::RenderTexture> m_penRender;               // and a child, hidden
    eng::Retained<eng::Sprite> m_penLooks[2];                    // the two halves, for combining
    bool m_penRendersDirty = false;                              // the temporary render lags behind them
    eng::Retained<ZyPen> m_pen;                                  // and a child
    std::vector<eng::Retained<eng::RenderTexture>> m_openRenders; // per open beginDraw; null when none was opened

    bool m_touchDrawEnabled = false;
    bool m_aside = false;
    bool m_smooth = false;
    bool m_noMoveDrawing = false;
    bool m_drawOutside = false;
    eng::Rect m_touchRect;
    eng::Vec2 m_offset;
    bool m_offsetAfterConversion = false;
    bool m_flipY = false;

    bool m_drawing = false;
    eng::Vec2 m_lastPoint;
    std::vector<eng::Vec2> m_points;
    std::vector<eng::Vec2> m_smoothPoints;

    bool m_undoEnabled = false;
    int m_undoLimit = 0;
    std::vector<eng::Retained<eng::Image>> m_undoImages;

    ZyCanvasTouchCallback m_onBegan;
    ZyCanvasTouchCallback m_onBeganAfter;
    ZyCanvasTouchCallback m_onDrawing;
    ZyCanvasTouchCallback m_onEnd;
    ZyCanvasUndoCallback m_onUndoChanged;

    std::vector<eng::RgbColor> m_randomColors;
};
