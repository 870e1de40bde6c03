/*
 * Paints pen strokes into a render texture that is shown as a child node. A stroke runs through
 * beginContinuousLine, a series of beginDraw and endDraw brackets around pen calls, and
 * endContinuousLine; touches take the same route through doTouchBegan, doTouchMoved and
 * doTouchEnded. Each bracket picks its target from the pen, the aside and smooth flags and whether
 * the temporary render is visible. Closing the line merges the temporary render into the picture
 * or just hides it. A double pen paints into a third render, whose halves are combined into the
 * temporary one when m_penRendersDirty says so. Undo keeps images of the main render.
 */
#include "framework/paint/ZyCanvas.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "framework/paint/ZyPen.h"
#include "framework/utils/ZyUtils.h"

#include <cstdlib>
#include <limits>

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr int kMainZ = 0;
constexpr int kTempZ = 10;
constexpr int kPenRenderZ = 98;
constexpr int kPenZ = 100;
constexpr float kSmoothMinMove = 5.f;
// A stroke gets a key point when it has turned by more than this angle and has also run for more
// than the minimum length below since the last restart, so short wobbles add none.
constexpr float kKeyPointTurnDegrees = 5.f;
constexpr float kKeyPointMinLength = 10.f;

float directionDegrees(const eng::Vec2& from, const eng::Vec2& to) {
    return ZyUtils::radianToDegree(ZyUtils::twoPointRadianNormal(to, from));
}

} // namespace

ZyCanvas* ZyCanvas::create(int width, int height) {
    return eng::createAutoreleased<ZyCanvas>(width, height);
}

ZyCanvas::ZyCanvas() = default;

ZyCanvas::~ZyCanvas() = default; // here, where the renders, images and pens are complete types

bool ZyCanvas::init() {
    if (!ZyLayer::init()) return false;
    ZyUtils::randomize();
    return true;
}

bool ZyCanvas::init(int width, int height) {
    if (!init()) return false;
    if (width <= 0 || height <= 0) {
        ENG_LOG_DEBUG(kTag, "%s: %s %dx%d", "ZyCanvas::create", "bad canvas size", width, height);
        return false;
    }
    setCanvasSize(width, height);
    // setCanvasSize returns nothing, so success is read from whether a main render exists
    // afterwards.
    return m_render != nullptr;
}

// Size and renders -------------------------------------------------------------------------------

eng::RenderTexture* ZyCanvas::makeRender(int z, bool visible) {
    eng::RenderTexture* render = eng::RenderTexture::create(m_width, m_height);
    if (!render) return nullptr;
    render->getTexture()->setAntiAliasTexParameters();
    // Renders are placed by their centre. setCanvasSize and cloneTo count on this when they move
    // one render to the middle of another.
    render->setPosition({m_width / 2.f, m_height / 2.f});
    render->setVisible(visible);
    addChild(render, z);
    return render;
}

bool ZyCanvas::makePenRender() {
    if (m_penRender) return true;
    eng::RenderTexture* render = eng::RenderTexture::create(2 * m_width, m_height);
    if (!render) {
        ENG_LOG_WARN(kTag, "%s: %s %dx%d", "ZyCanvas", "cannot make the double pen's render", 2 * m_width,
                     m_height);
        return false;
    }
    render->getTexture()->setAntiAliasTexParameters();
    render->setVisible(false);
    addChild(render, kPenRenderZ);
    m_penRender = render;
    for (int i = 0; i < 2; ++i) {
        // Each look shows one half of the double-width texture: on a 300 x 200 canvas the render
        // is 600 x 200, look 0 covers x from 0 to 300 and look 1 from 300 to 600.
        eng::Sprite* look = eng::Sprite::createWithTexture(
            render->getTexture(), eng::Rect(float(i * m_width), 0.f, float(m_width), float(m_height)));
        // With the anchor in the corner and no position set, both looks draw from the same origin
        // and so lie exactly over each other when combined.
        look->setAnchorPoint({0.f, 0.f});
        look->setFlippedY(true); // GL rows run bottom-up
        m_penLooks[i] = look;
    }
    return true;
}

// The looks are sprites over this render's texture, so they are dropped with it. makePenRender
// tests m_penRender alone and then builds all three again.
void ZyCanvas::releasePenRender() {
    if (!m_penRender) return;
    removeChild(m_penRender, true);
    m_penRender = nullptr;
    m_penLooks[0] = nullptr;
    m_penLooks[1] = nullptr;
}

void ZyCanvas::setCanvasSize(int width, int height) {
    // The test of m_render lets a call with an unchanged size go on when there is no render yet.
    if (width == m_width && height == m_height && m_render) return;
    if (width <= 0 || height <= 0) {
        ENG_LOG_DEBUG(kTag, "%s: %s %dx%d", "setCanvasSize", "bad canvas size", width, height);
        return;
    }
    m_width = width;
    m_height = height;
    // A resize resets the touch rectangle to the whole canvas, so a custom one has to be set again
    // afterwards.
    m_touchRect = eng::Rect(0.f, 0.f, float(width), float(height));
    setContentSize({float(width), float(height)});

    // The old render is held here, still attached as a child, until its picture has been drawn
    // into the new one.
    eng::Retained<eng::RenderTexture> old = std::move(m_render);
    m_render = makeRender(kMainZ, true);
    if (!m_render) {
        ENG_LOG_DEBUG(kTag, "%s: %s %dx%d", "setCanvasSize", "cannot make the render", width, height);
        m_render = std::move(old);
        return;
    }
    if (old) {
        // The old picture keeps its place at the centre of the new one.
        old->setPosition({width / 2.f, height / 2.f});
        m_render->begin();
        m_render->visitNode(old);
        m_render->end();
        // The visit above only queues its drawing, so the queue is run before the old render is
        // removed and let go.
        eng::Renderer::getInstance().render();
        removeChild(old, true);
        old = nullptr;
    }
    if (m_tempRender) {
        removeChild(m_tempRender, true);
        m_tempRender = nullptr;
    }
    m_tempRender = makeRender(kTempZ, false);
    releasePenRender(); // made again at the new size by the next double-pen stroke
}

eng::Sprite* ZyCanvas::getCanvasSprite() const {
    return m_render ? m_render->getSprite() : nullptr;
}

void ZyCanvas::setPen(ZyPen* pen) {
    // Setting the current pen again must stop here, or the code below would remove and clean up
    // the very pen it is about to attach.
    if (pen == m_pen) return;
    if (m_pen) {
        removeChild(m_pen, true);
        m_pen = nullptr;
    }
    if (!pen) return;
    if (pen->getParent()) pen->removeFromParentAndCleanup(false);
    m_pen = pen;
    addChild(pen, kPenZ);
}

// Clearing ---------------------------------------------------------------------------------------

void ZyCanvas::clear(float r, float g, float b, float a) {
    // Without queue mode endDraw does not run the renderer, so earlier drawing may still be
    // waiting. It is run first, so that it is done before the clear and not after it.
    if (!ZyPaintQueue::isOn()) eng::Renderer::getInstance().render();
    if (m_render) m_render->clear(r, g, b, a);
}

void ZyCanvas::clearWithRandomColor() {
    if (!m_randomColors.empty()) {
        const eng::RgbColor& c = m_randomColors[size_t(ZyUtils::randomInt(int(m_randomColors.size())))];
        clear(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f);
        return;
    }
    // drand48 yields values from 0 up to but not including 1, which already fits the channel
    // range, whereas the configured colours above are divided by 255.
    clear(float(drand48()), float(drand48()), float(drand48()), 1.f);
}

// Drawing ----------------------------------------------------------------------------------------

bool ZyCanvas::penDrawsOwnRenders() const {
    // This also depends on m_penRender: when makePenRender has failed, a double pen is treated
    // like any other pen and beginDraw chooses between the temporary and the main render.
    return m_pen && m_pen->isDoublePen() && m_pen->isDrawContinuousLine() && m_penRender;
}

void ZyCanvas::beginDraw() {
    eng::RenderTexture* opened = nullptr;
    if (penDrawsOwnRenders()) {
        // The pens open their parts of the pen render themselves.
    } else if ((m_aside || m_smooth) && m_pen && m_pen->isDrawContinuousLine() && m_tempRender &&
               m_tempRender->isVisible()) {
        opened = m_tempRender;
    } else {
        opened = m_render;
    }
    if (opened) opened->begin();
    // An entry is added even when it is null, so every beginDraw is matched by one pop in endDraw.
    // The drawing methods also read an empty list as "no bracket open".
    m_openRenders.emplace_back(opened);
}

void ZyCanvas::endDraw() {
    if (m_openRenders.empty()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "endDraw", "no drawing open");
        return;
    }
    // The render recorded by beginDraw is closed, not one chosen anew: endContinuousLine ends the
    // pen's line inside a bracket, and a fresh choice could then name a different render.
    eng::Retained<eng::RenderTexture> opened = std::move(m_openRenders.back());
    m_openRenders.pop_back();
    if (opened) {
        opened->end();
        opened = nullptr;
    } else if (penDrawsOwnRenders() && m_tempRender) {
        // Combining the two looks costs passes over the whole canvas: do it once, when the
        // temporary render is next shown or merged, not after every piece of the stroke.
        m_penRendersDirty = true;
    }
    if (ZyPaintQueue::isOn()) {
        // In queue mode the bracket's stamps are drawn here, and the batch indices are reset only
        // after that. The second pen of a double pen is reset by a call of its own.
        eng::Renderer::getInstance().render();
        if (m_pen) {
            m_pen->resetBatchIndex();
            if (m_pen->isDoublePen()) static_cast<ZyPenDouble*>(m_pen.get())->getSecondPen()->resetBatchIndex();
        }
    }
}

void ZyCanvas::beginDrawWithClear(float r, float g, float b, float a) {
    // The clear acts on the main render, even when beginDraw then opens the temporary one.
    clear(r, g, b, a);
    beginDraw();
}

void ZyCanvas::drawPoint(const eng::Vec2& point) {
    drawLine(point, point);
}

void ZyCanvas::drawLine(const eng::Vec2& from, const eng::Vec2& to) {
    if (!m_pen) return;
    // A bracket is opened only when the caller has none. In queue mode each endDraw runs the
    // renderer, so a caller with many pieces to draw does better to put one bracket around them
    // all.
    const bool bracket = m_openRenders.empty();
    if (bracket) beginDraw();
    m_pen->drawLine(from, to);
    if (bracket) endDraw();
}

void ZyCanvas::drawBezier(const eng::Vec2& p0, const eng::Vec2& c1, const eng::Vec2& c2,
                          const eng::Vec2& p3) {
    if (!m_pen) return;
    const bool bracket = m_openRenders.empty();
    if (bracket) beginDraw();
    m_pen->drawBezier(p0, c1, c2, p3);
    if (bracket) endDraw();
}

void ZyCanvas::drawSmoothLine(const std::vector<eng::Vec2>& points, float tension) {
    if (!m_pen) return;
    const bool bracket = m_openRenders.empty();
    if (bracket) beginDraw();
    m_pen->drawSmoothLine(points, tension);
    if (bracket) endDraw();
}

// The area is the union of what both pens have stamped since beginContinuousLine reset their
// boxes. A pen that has stamped nothing adds nothing, and the result is cut to the canvas: a box
// from x = -20 to 30 becomes 0 to 30.
eng::Rect ZyCanvas::doublePenBox() const {
    if (!m_pen || !m_pen->isDoublePen()) return {};
    eng::Rect box = m_pen->getStampedBox();
    const eng::Rect& second = static_cast<ZyPenDouble*>(m_pen.get())->getSecondPen()->getStampedBox();
    if (!second.isEmpty()) box = box.isEmpty() ? second : box.unionWithRect(second);
    if (box.isEmpty()) return {};
    return box.intersection(eng::Rect(0.f, 0.f, float(m_width), float(m_height)));
}

void ZyCanvas::composePenRenders() {
    if (!m_penRendersDirty) return;
    // The flag goes down before the work, so further calls cost nothing until a bracket or the end
    // of the line raises it again. With an empty box the temporary render has still been cleared
    // and stays blank.
    m_penRendersDirty = false;
    if (!m_tempRender || !m_penRender) return;
    // The two looks of the stroke are combined in the temporary render, which is what shows: the
    // second pen's look over the main pen's. Only what the stroke covers is combined, so showing
    // a short stroke costs little however large the canvas.
    m_tempRender->beginWithClear(0.f, 0.f, 0.f, 0.f);
    const eng::Rect box = doublePenBox();
    if (!box.isEmpty()) {
        eng::Renderer& renderer = eng::Renderer::getInstance();
        renderer.addScissorInPoints(std::numeric_limits<float>::lowest(), true, box);
        for (eng::Sprite* look : m_penLooks)
            m_tempRender->visitNode(look);
    }
    m_tempRender->end();
}

void ZyCanvas::visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform,
                     uint32_t parentFlags) {
    // Combining has to come before the base class visits the children, as the temporary render is
    // one of them. However many pieces were drawn since the last visit, they are combined once; a
    // hidden canvas leaves the flag raised for later.
    if (m_penRendersDirty && isVisible()) composePenRenders();
    ZyLayer::visit(renderer, parentTransform, parentFlags);
}

// Continuous lines -------------------------------------------------------------------------------

void ZyCanvas::beginContinuousLine(bool fromTouch) {
    if (!m_pen) return;
    const bool doublePen = m_pen->isDoublePen();
    if (doublePen) {
        if (makePenRender()) {
            // Nothing of the previous stroke may survive: its pixels, the stamped boxes that limit
            // what gets combined, and a pending request to combine all go.
            m_penRender->clear(0.f, 0.f, 0.f, 0.f);
            m_pen->resetStampedBox();
            static_cast<ZyPenDouble*>(m_pen.get())->getSecondPen()->resetStampedBox();
            m_penRendersDirty = false;
            const auto w = float(m_width), h = float(m_height);
            static_cast<ZyPenDouble*>(m_pen.get())->setPenRender(m_penRender, eng::Rect(0.f, 0.f, w, h),
                                                           eng::Rect(w, 0.f, w, h));
        }
    }
    // A plain touch stroke with a single pen skips this and paints straight into the picture. The
    // other strokes get a temporary render, which is cleared before it is shown so that the last
    // stroke does not reappear.
    if (doublePen || !fromTouch || m_aside || m_smooth) {
        if (!m_tempRender) m_tempRender = makeRender(kTempZ, false);
        if (m_tempRender) {
            m_tempRender->clear(0.f, 0.f, 0.f, 0.f);
            m_tempRender->setVisible(true);
        }
    }
    // The pen's line opens last, once the renders are ready, because beginDraw consults the pen's
    // continuous-line state when it picks a target.
    m_pen->beginDrawContinuousLine();
}

void ZyCanvas::endContinuousLine(bool fromTouch) {
    if (!m_pen) return;
    eng::Renderer& renderer = eng::Renderer::getInstance();
    // Records whether the line was already closed in the branch for the temporary render, so that
    // the pen's line is ended once on either path.
    bool closed = false;
    auto closePenLine = [&] {
        if (m_pen->isPenAutoRotate()) {
            // The pen may stamp once more as the line closes.
            beginDraw();
            m_pen->endDrawContinuousLine();
            endDraw();
        } else {
            m_pen->endDrawContinuousLine();
        }
        closed = true;
    };
    if (m_tempRender && m_tempRender->isVisible()) {
        // A smoothed stroke is drawn a second time: the raw line is wiped, the collected points
        // are reduced to key points, and curves through these take its place before the merge. An
        // aside stroke is not redrawn.
        if (fromTouch && m_smooth && !m_aside) {
            m_pen->restorePenColor();
            computeBezierCurveKeyPoint(m_points, m_smoothPoints);
            m_pen->beginDrawContinuousLine(); // a fresh path for the curves
            if (m_pen->isDoublePen() && m_penRender) m_penRender->clear(0.f, 0.f, 0.f, 0.f);
            m_tempRender->clear(0.f, 0.f, 0.f, 0.f);
            beginDraw();
            m_pen->drawSmoothLine(m_smoothPoints, 0.f);
            endDraw();
        }
        // A closing stamp is part of the stroke, so the line closes while the temporary render
        // still shows: closed after hiding it, an aside stroke would leave that stamp in the
        // picture. A double pen's closing stamp lands in the pen render, to be combined too.
        const bool penRenders = penDrawsOwnRenders();
        closePenLine();
        // endDraw asks penDrawsOwnRenders again, and by then the pen's line may be closed. The
        // answer taken before closing makes sure that the closing stamp is combined as well.
        if (penRenders) m_penRendersDirty = true;
        composePenRenders();
        // An aside touch stroke is not merged, only hidden. Its pixels stay in the temporary
        // render until that is next cleared, so the end callback, which runs after this method,
        // can still fetch them through getTempRender.
        if (!(fromTouch && m_aside)) {
            m_render->begin();
            if (penRenders) {
                // The temporary render holds nothing but the combined stroke.
                const eng::Rect box = doublePenBox();
                if (!box.isEmpty())
                    renderer.addScissorInPoints(std::numeric_limits<float>::lowest(), true, box);
            }
            m_render->visitNode(m_tempRender);
            m_render->end();
            // The merge is run now, before the temporary render is hidden here or cleared by a
            // later stroke.
            renderer.render();
        }
        m_tempRender->setVisible(false);
    }
    // Strokes that painted straight into the picture arrive here with their line still open.
    if (!closed) closePenLine();
    // The double pen is told to let go of the pen render between strokes, since setCanvasSize may
    // release it. beginContinuousLine hands it over again.
    if (m_pen->isDoublePen()) static_cast<ZyPenDouble*>(m_pen.get())->setPenRender(nullptr, nullptr);
}

// Touch drawing ----------------------------------------------------------------------------------

void ZyCanvas::setTouchDrawEnabled(bool enabled, bool aside, bool smooth, bool noMoveDrawing) {
    m_touchDrawEnabled = enabled;
    m_aside = aside;
    m_smooth = smooth;
    m_noMoveDrawing = noMoveDrawing;
    // Disabling touch drawing does not undo this call; the canvas stays clickable.
    if (enabled) setClickAble(true); // registers the touch listener
}

void ZyCanvas::setTouchDrawOffset(const eng::Vec2& offset, bool offsetAfterConversion) {
    m_offset = offset;
    m_offsetAfterConversion = offsetAfterConversion;
}

eng::Vec2 ZyCanvas::touchToCanvas(eng::Touch* touch) const {
    if (!touch) return {};
    // The two orders differ once the canvas is scaled: at scale 2 an offset of (10, 0) moves the
    // point by 5 canvas points when added before the conversion and by 10 when added after it.
    eng::Vec2 point = m_offsetAfterConversion ? convertToNodeSpace(touch->getLocation()) + m_offset
                                              : convertToNodeSpace(touch->getLocation() + m_offset);
    // The flip comes last, so it mirrors the offset too: at height 200, y = 30 becomes 170.
    if (m_flipY) point.y = float(m_height) - point.y;
    return point;
}

bool ZyCanvas::containsTouchLocation(eng::Touch* touch) {
    // While touch drawing, where a stroke may begin is the touch rectangle's business.
    if (m_touchDrawEnabled) return touch != nullptr;
    return ZyLayer::containsTouchLocation(touch);
}

bool ZyCanvas::touchBegan(eng::Touch* touch, eng::Event* event) {
    if (!m_touchDrawEnabled || !isEnabled()) return ZyLayer::touchBegan(touch, event);
    // One stroke runs at a time; a second finger is refused while the first is drawing.
    if (!touch || m_drawing) return false;
    // The rectangle is tested before the base class sees the touch, so a refused touch leaves no
    // trace there. The stroke itself starts only after the base class has accepted the touch.
    if (!m_drawOutside && !m_touchRect.containsPoint(touchToCanvas(touch))) return false;
    if (!ZyLayer::touchBegan(touch, event)) return false;
    doTouchBegan(touch);
    return true;
}

void ZyCanvas::touchMoved(eng::Touch* touch, eng::Event* event) {
    ZyLayer::touchMoved(touch, event);
    // m_drawing stays false when the canvas had no pen as the touch began, so such a touch goes
    // through the base class alone.
    if (m_touchDrawEnabled && m_drawing) doTouchMoved(touch);
}

void ZyCanvas::touchEnded(eng::Touch* touch, eng::Event* event) {
    ZyLayer::touchEnded(touch, event);
    if (m_touchDrawEnabled && m_drawing) doTouchEnded(touch);
}

void ZyCanvas::touchCancelled(eng::Touch* touch, eng::Event* event) {
    ZyLayer::touchCancelled(touch, event);
    // A cancelled finger still ends its stroke, or the canvas would refuse every later touch.
    if (m_touchDrawEnabled && m_drawing) doTouchEnded(touch);
}

void ZyCanvas::doTouchBegan(eng::Touch* touch) {
    if (!m_pen || !touch) return;
    m_drawing = true;
    // The point is taken before the callback runs, so an offset changed in that callback affects
    // the later points of the stroke but not this one.
    const eng::Vec2 point = touchToCanvas(touch);
    if (m_onBegan) m_onBegan(this, touch);
    if (m_undoEnabled) pushUndo(); // the picture before the stroke
    m_lastPoint = point;
    if (m_smooth) {
        m_points.clear();
        m_smoothPoints.clear();
        m_points.push_back(point);
        // endContinuousLine restores this colour before it redraws the stroke as curves.
        m_pen->backupPenColor();
    }
    beginContinuousLine(true);
    beginDraw();
    // A line of no length puts down the first stamp, so a tap without any move still leaves a
    // mark.
    m_pen->drawLine(point, point);
    endDraw();
    if (m_onBeganAfter) m_onBeganAfter(this, touch);
}

void ZyCanvas::doTouchMoved(eng::Touch* touch) {
    // With m_noMoveDrawing no points are collected either, and the drawing callback is not called.
    if (!m_pen || !touch || m_noMoveDrawing) return;
    const eng::Vec2 point = touchToCanvas(touch);
    if (m_smooth) {
        // A skipped step leaves m_lastPoint alone, so slow movement adds up: two moves of 3 points
        // in one direction are 6 away from it, and the second one is taken.
        if (point.distance(m_lastPoint) < kSmoothMinMove) return;
        m_points.push_back(point);
    }
    beginDraw();
    m_pen->drawLine(m_lastPoint, point);
    endDraw();
    m_lastPoint = point;
    if (m_onDrawing) m_onDrawing(this, touch);
}

void ZyCanvas::doTouchEnded(eng::Touch* touch) {
    if (!m_pen) return;
    // The lifting point itself is not drawn; the stroke ends at the last point taken by
    // doTouchMoved.
    endContinuousLine(true);
    if (m_onEnd) m_onEnd(this, touch);
    // Lowered after the callback, so isTouchDrawing still answers true inside it.
    m_drawing = false;
}

void ZyCanvas::computeBezierCurveKeyPoint(const std::vector<eng::Vec2>& points,
                                          std::vector<eng::Vec2>& keys) {
    // keys must not be the same vector as points, as it is emptied before points is read. Fewer
    // than three points are copied unchanged, and otherwise both ends are kept.
    keys.clear();
    const size_t n = points.size();
    if (n < 3) {
        keys = points;
        return;
    }
    keys.push_back(points[0]);
    size_t segmentStart = 0;
    eng::Vec2 anchor = points[0];
    float length = 0.f;
    bool hasReference = false;
    float reference = 0.f;
    for (size_t i = 1; i < n; ++i) {
        if (i == n - 1) {
            keys.push_back(points[i]);
            break;
        }
        length += points[i - 1].distance(points[i]);
        // The direction is measured from the anchor and not from the previous point, so a slow
        // bend builds up until it passes the limit. The first point after an anchor sets the
        // reference.
        const float direction = directionDegrees(anchor, points[i]);
        if (!hasReference) {
            reference = direction;
            hasReference = true;
            segmentStart = i;
            continue;
        }
        if (ZyUtils::subDegree(direction, reference) <= kKeyPointTurnDegrees || length <= kKeyPointMinLength)
            continue;
        // The corner is the point of the segment where the path folds most sharply.
        size_t corner = i - 1;
        float sharpest = 1e9f;
        // The angle at the middle one of three neighbours is compared, the smallest being the
        // sharpest fold. For (0,0), (10,0), (20,0), (20,10), (20,20) the turn shows at the fourth
        // point, the fold of 90 degrees lies at (20,0), and the keys are (0,0), (20,0), (20,20).
        // With too few points for the loop, the point before i is used.
        for (size_t k = segmentStart; k + 2 <= i; ++k) {
            const float angle = ZyUtils::subDegree(directionDegrees(points[k + 1], points[k]),
                                                   directionDegrees(points[k + 1], points[k + 2]));
            if (angle < sharpest) {
                sharpest = angle;
                corner = k + 1;
            }
        }
        keys.push_back(points[corner]);
        // The next segment starts at the point where the turn was noticed, not at the corner, so
        // the scan never goes back.
        anchor = points[i];
        length = 0.f;
        hasReference = false;
    }
}

// Undo -------------------------------------------------------------------------------------------

void ZyCanvas::releaseSnapshots() {
    m_undoImages.clear();
}

void ZyCanvas::notifyUndo(CanvasUndoType type) {
    if (m_onUndoChanged) m_onUndoChanged(this, type);
}

// Enabling again also discards the stored snapshots, and neither case calls the undo callback.
// Null images are skipped, the last image given is the first to be undone, and the number given is
// not cut to the limit here.
void ZyCanvas::setEnableUndo(bool enabled, int limit, const std::vector<eng::Image*>* images) {
    if (!enabled) {
        releaseSnapshots();
        m_undoEnabled = false;
        return;
    }
    releaseSnapshots();
    if (images) {
        for (eng::Image* image : *images) {
            if (image) m_undoImages.emplace_back(image);
        }
    }
    m_undoEnabled = true;
    m_undoLimit = limit;
}

void ZyCanvas::pushUndo() {
    if (!m_undoEnabled || !m_render) return;
    bool dropped = false;
    // One snapshot at most is dropped per push: with a limit of 10 and 10 stored, the oldest goes
    // and the new one is the tenth. Even a limit of 0 keeps one, as an empty stack has nothing to
    // drop.
    if (int(m_undoImages.size()) >= m_undoLimit && !m_undoImages.empty()) {
        m_undoImages.erase(m_undoImages.begin());
        dropped = true;
        ENG_LOG_DEBUG(kTag, "%s: %s %d", "pushUndo", "pop first:", int(m_undoImages.size()));
    }
    eng::Image* image = m_render->newImage();
    if (!image) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "pushUndo", "get render image failed.");
        return;
    }
    m_undoImages.emplace_back(image);
    notifyUndo(dropped ? CanvasUndoType::PushedAfterDroppingOldest : CanvasUndoType::Pushed);
    ENG_LOG_DEBUG(kTag, "%s: %s %d", "pushUndo", "push undo:", int(m_undoImages.size()));
}

void ZyCanvas::undo() {
    ENG_LOG_DEBUG(kTag, "%s: %s %d", "undo", "undo:", int(m_undoImages.size()));
    if (!m_undoEnabled || m_undoImages.empty()) return;
    const eng::Retained<eng::Image> image = m_undoImages.back();
    replacePicture(*image);
    // The snapshot is removed before the callback, so getUndoSize there gives the number still
    // left.
    m_undoImages.pop_back();
    notifyUndo(CanvasUndoType::Undone);
}

void ZyCanvas::clearUndo(bool notify) {
    releaseSnapshots();
    if (notify) notifyUndo(CanvasUndoType::Cleared);
}

void ZyCanvas::releaseUndoTextures() {
    releaseSnapshots();
}

// Pictures ---------------------------------------------------------------------------------------

void ZyCanvas::replacePicture(const eng::Image& image) {
    if (!m_render || image.isEmpty()) return;
    eng::Texture* texture = eng::Texture::create();
    if (!texture->initWithImage(image)) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "readCanvasImage", "cannot upload the picture");
        return;
    }
    texture->setAntiAliasTexParameters();
    eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
    if (!sprite) return;
    // The picture is copied as it is, alpha included, not blended over the old one.
    sprite->setBlendFunc(eng::BlendFactors::disable());
    // The image keeps its own size: one of 100 x 100 on a 200 x 100 canvas covers x from 50 to
    // 150, and the clear below leaves the rest transparent.
    sprite->setPosition({m_width / 2.f, m_height / 2.f});
    m_render->beginWithClear(0.f, 0.f, 0.f, 0.f);
    m_render->visitNode(sprite);
    m_render->end();
    eng::Renderer::getInstance().render();
}

eng::Image* ZyCanvas::getCanvasImageNew() {
    return m_render ? m_render->newImage() : nullptr;
}

void ZyCanvas::readCanvasImage(eng::Image* image) {
    if (!image) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "readCanvasImage", "no image");
        return;
    }
    replacePicture(*image);
}

void ZyCanvas::drawSprite(eng::Sprite* sprite, const eng::Vec2& position) {
    if (!sprite || !m_render) return;
    // The sprite keeps this position after the call, which matters if it is also shown elsewhere.
    sprite->setPosition(position);
    m_render->begin();
    m_render->visitNode(sprite);
    m_render->end();
    eng::Renderer::getInstance().render();
}

void ZyCanvas::beginRenderVisit() {
    if (m_render) m_render->begin();
}

void ZyCanvas::endRenderVisit(bool flush) {
    if (!m_render) return;
    m_render->end();
    // Without flush the visited nodes are merely queued, so the caller should keep them until the
    // renderer next runs.
    if (flush) eng::Renderer::getInstance().render();
}

// Copies -----------------------------------------------------------------------------------------

void ZyCanvas::cloneTo(ZyCanvas* canvas) {
    if (!canvas || canvas == this || !m_render || !canvas->m_render) return;
    canvas->clear(0.f, 0.f, 0.f, 0.f);
    // The main render itself is drawn into the other canvas, so it is moved to that canvas's
    // centre for the visit: (250, 200) for a target of 500 x 400. It goes back only after the
    // queue has run.
    const eng::Vec2 home = m_render->getPosition();
    m_render->setPosition({canvas->m_width / 2.f, canvas->m_height / 2.f});
    canvas->m_render->begin();
    canvas->m_render->visitNode(m_render);
    canvas->m_render->end();
    eng::Renderer::getInstance().render();
    m_render->setPosition(home);
    // A canvas without a pen leaves the target's pen as it is.
    if (m_pen) canvas->setPen(m_pen->clone());
}

ZyCanvas* ZyCanvas::clone(bool withCallbacks, bool cloneOtherChildren) {
    ZyCanvas* copy = create(m_width, m_height);
    if (!copy) return nullptr;
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copy->setAnchorPoint(getAnchorPoint());
    copyProperties(this, copy, withCallbacks);
    cloneTo(copy);
    copy->m_touchDrawEnabled = m_touchDrawEnabled;
    copy->m_aside = m_aside;
    copy->m_smooth = m_smooth;
    copy->m_noMoveDrawing = m_noMoveDrawing;
    copy->m_offset = m_offset;
    copy->m_offsetAfterConversion = m_offsetAfterConversion;
    copy->m_flipY = m_flipY;
    copy->m_drawOutside = m_drawOutside;
    // The copy starts with an empty undo stack of the same limit; the snapshots stay with this
    // canvas.
    if (m_undoEnabled) copy->setEnableUndo(true, m_undoLimit, nullptr);
    // create has set the rectangle to the whole canvas, so a custom one is carried over here.
    copy->m_touchRect = m_touchRect;
    if (withCallbacks) {
        // The copied callbacks receive the copy as their canvas argument, since each canvas passes
        // itself.
        copy->m_onBegan = m_onBegan;
        copy->m_onBeganAfter = m_onBeganAfter;
        copy->m_onDrawing = m_onDrawing;
        copy->m_onEnd = m_onEnd;
        copy->m_onUndoChanged = m_onUndoChanged;
    }
    cloneSubNodes(this, copy, withCallbacks, cloneOtherChildren);
    return copy;
}
