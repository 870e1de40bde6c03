/*
 * Paints a stroke by moving one stamp sprite along it and visiting it at even distances. The draw
 * calls open a step with beginDraw, feed lines or curve pieces to stampLine, which places the
 * points for visitStamp, and close with endDraw. The last stamped point and the nesting level are
 * shared, so pieces inside one outer step, or between beginDrawContinuousLine and
 * endDrawContinuousLine, join without a break in the spacing. The double pen forwards its strokes
 * to a second pen with its own such state.
 */
#include "framework/paint/ZyPen.h"

#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "framework/paint/ZyPaintQueue.h"
#include "framework/paint/ZyPenSprite.h"
#include "framework/utils/ZyUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kTag = "ZyUtils";
const eng::Vec2 kNoPoint{-99999.f, -99999.f};

/// Direction of travel from `from` to `to` in degrees, [0, 360).
float directionDegrees(const eng::Vec2& from, const eng::Vec2& to) {
    return ZyUtils::radianToDegree(ZyUtils::twoPointRadianNormal(to, from));
}

eng::Vec2 cubicPoint(const eng::Vec2& p0, const eng::Vec2& c1, const eng::Vec2& c2, const eng::Vec2& p3,
                     float t) {
    const float u = 1.f - t;
    return p0 * (u * u * u) + c1 * (3.f * u * u * t) + c2 * (3.f * u * t * t) + p3 * (t * t * t);
}

} // namespace

ZyPen* ZyPen::create(const std::string& file) {
    return eng::createAutoreleased<ZyPen>(file);
}

ZyPen::ZyPen() = default;

ZyPen::~ZyPen() = default; // here, where the stamp and the render are complete types

bool ZyPen::init(const std::string& file) {
    if (!Node::init()) return false;
    ZyPenSprite* stamp = ZyPenSprite::create(file);
    if (!stamp) {
        ENG_LOG_DEBUG(kTag, "%s: %s %s", "ZyPen::init", "cannot load the pen picture", file.c_str());
        return false;
    }
    m_file = file;
    m_stamp = stamp;
    return true;
}

// Drawing steps ----------------------------------------------------------------------------------

void ZyPen::openStep() {
    // Only the outermost level resets the path. Nested calls keep m_lastPoint, which is how
    // drawSmoothLine joins its curves and a continuous line joins separate draw calls.
    if (++m_drawLevel == 1) {
        m_lastPoint = kNoPoint;
        m_firstPoint = true;
    }
}

void ZyPen::closeStep() {
    if (m_drawLevel > 0) --m_drawLevel;
}

void ZyPen::beginDraw() {
    eng::RenderTexture* opened = nullptr;
    if (m_lineRender && m_continuousLine) {
        if (m_lineRegion.size.width > 0.f && m_lineRegion.size.height > 0.f)
            m_lineRender->begin(m_lineRegion);
        else
            m_lineRender->begin();
        opened = m_lineRender; // held until the matching endDraw closes it
    }
    // A null entry is pushed as well, so that endDraw pops the entry of its own beginDraw even if
    // the render or the continuous flag changes in between.
    m_openRenders.emplace_back(opened);
    openStep();
}

void ZyPen::endDraw() {
    closeStep();
    if (m_openRenders.empty()) return;
    const eng::Retained<eng::RenderTexture> opened = std::move(m_openRenders.back());
    m_openRenders.pop_back();
    if (opened) opened->end();
}

void ZyPen::beginDrawContinuousLine() {
    m_continuousLine = true;
    m_pendingFirstStamp = m_autoRotate;
    // Dropping any level left open makes openStep start a new path. The level then stays at 1, so
    // a drawLine that follows runs at level 2 and continues from the last stamp.
    m_drawLevel = 0;
    openStep();
}

void ZyPen::endDrawContinuousLine() {
    if (m_pendingFirstStamp) {
        // Nothing has been turned along the path yet: give the lone stamp some direction.
        beginDraw();
        const eng::Vec2 towards(float(ZyUtils::randomInt(10)), float(ZyUtils::randomInt(10)));
        visitStamp(m_lastPoint, m_lastPoint - towards, true);
        endDraw();
        m_pendingFirstStamp = false;
    }
    // Both stay set until the lone stamp is drawn: beginDraw needs the flag to open the line
    // render, and the open level to keep m_lastPoint from being reset.
    m_continuousLine = false;
    closeStep();
}

void ZyPen::setDrawContinuousLineRender(eng::RenderTexture* render, const eng::Rect& region) {
    m_lineRender = render;
    m_lineRegion = render ? region : eng::Rect();
}

// Stamping ---------------------------------------------------------------------------------------

void ZyPen::drawLine(const eng::Vec2& a, const eng::Vec2& b) {
    beginDraw();
    stampLine(a, b);
    endDraw();
}

// Stamps from the last point towards b; a counts only for the first line of a step. Distance short
// of a full step carries over, because after that first line m_lastPoint moves only with a stamp.
// At step 4, a line from (0, 0) to (10, 0) stamps at 0, 4 and 8, and the next one to (20, 0) at
// 12, 16 and 20.
void ZyPen::stampLine(const eng::Vec2& a, const eng::Vec2& b) {
    eng::Vec2 start = m_lastPoint;
    if (m_firstPoint) {
        start = a;
        m_lastPoint = a;
    }
    const float d = start.distance(b);
    const auto s = float(m_drawStep);
    // The step must be above 0, and setDrawStep ignores other values: d is then not 0 in the
    // division and the loop ends.
    if (d >= s) {
        // A turning pen has no direction at its first point, so its first stamp comes one step
        // along.
        float t = (m_firstPoint && !m_autoRotate) ? 0.f : s;
        for (; t <= d; t += s) {
            const eng::Vec2 point = start + (b - start) * (t / d);
            if (m_pendingFirstStamp) {
                visitStamp(point, m_lastPoint, false);
                m_pendingFirstStamp = false;
            }
            visitStamp(point, m_lastPoint, true);
            m_lastPoint = point;
        }
    } else if (m_firstPoint) {
        // A tap, or a first line shorter than the step, leaves one stamp. A turning pen only notes
        // the point, which endDrawContinuousLine uses for its lone stamp.
        if (!m_autoRotate) visitStamp(b, b, false);
        m_lastPoint = b;
    }
    m_firstPoint = false;
}

void ZyPen::visitStamp(const eng::Vec2& point, const eng::Vec2& from, bool turn) {
    if (!m_stamp) return;
    // The renderer copies a stamp's vertices when it is queued, so one sprite serves every stamp
    // of a pass; the batch index still counts the pass's stamps.
    if (ZyPaintQueue::isOn()) ++m_batchIndex;
    ++m_stampCount;
    m_stamp->setPosition(point);
    if (m_randomColorEveryPoint)
        m_stamp->setColor(getPenRandomColor());
    else if (m_smoothColorEveryPoint)
        m_stamp->setColor(getNextSmoothPenColor());
    if (m_randomRotate) {
        const int range = std::max(0, m_randomRotateRange);
        // With range 10 this gives whole degrees from -9 to 10, given that randomInt(n) returns 0
        // to n - 1, as its use as a colour index needs.
        m_stamp->setRotation(range > 0 ? float(ZyUtils::randomInt(2 * range) - range + 1) : 0.f);
    } else if (m_autoRotate && turn) {
        m_stamp->setRotation(-directionDegrees(from, point));
    }
    // A fixed size keeps the scale set by setPenSize. The scale must be settled here, before the
    // box below reads it.
    if (m_minSize != m_maxSize) m_stamp->setScale(m_minSize + float(drand48()) * (m_maxSize - m_minSize));
    const eng::Size size = m_stamp->getContentSize();
    // Half the diagonal does not change with rotation: a 30 x 40 stamp at scale 1 gets 25 + 1, so
    // a box 52 wide, whatever its angle.
    const float half =
        0.5f * std::hypot(size.width * m_stamp->getScaleX(), size.height * m_stamp->getScaleY()) + 1.f;
    const eng::Rect box(point.x - half, point.y - half, 2.f * half, 2.f * half);
    m_stampedBox = m_stampedBox.isEmpty() ? box : m_stampedBox.unionWithRect(box);
    m_stamp->visit(eng::Renderer::getInstance(), eng::AffineTransform::identity(), eng::kVisitTransformDirty);
}

// Curves -----------------------------------------------------------------------------------------

void ZyPen::drawBezier(const eng::Vec2& p0, const eng::Vec2& c1, const eng::Vec2& c2, const eng::Vec2& p3) {
    beginDraw();
    stampBezier(p0, c1, c2, p3);
    endDraw();
}

// The outline through the control points is never shorter than the curve, so it serves as the
// length estimate. A length of 42 gives 10 pieces, at t = 0 to 0.9, and the last call reaches p3.
// Below 4 the loop is skipped and one line is drawn. Stamp spacing still comes from stampLine.
void ZyPen::stampBezier(const eng::Vec2& p0, const eng::Vec2& c1, const eng::Vec2& c2, const eng::Vec2& p3) {
    const float length = p0.distance(c1) + c1.distance(c2) + c2.distance(p3);
    const int n = int(length) / 4;
    for (int k = 0; k < n; ++k)
        stampLine(p0, cubicPoint(p0, c1, c2, p3, float(k) / float(n)));
    stampLine(p0, p3);
}

void ZyPen::drawQuadraticBezier(const eng::Vec2& p0, const eng::Vec2& c, const eng::Vec2& p2) {
    // Rewrites the quadratic curve exactly as a cubic: (0, 0), (3, 6), (6, 0) gives the controls
    // (2, 4) and (4, 4).
    const eng::Vec2 c1 = p0 + (c - p0) * (2.f / 3.f);
    const eng::Vec2 c2 = c1 + (p2 - p0) / 3.f;
    drawBezier(p0, c1, c2, p2);
}

void ZyPen::computeControlPoint(const eng::Vec2& p0, const eng::Vec2& p1, const eng::Vec2& p2,
                                eng::Vec2 out[2], float tension) const {
    // Zero asks for a tension picked from the corner angle. At 15 degrees or less it stays 0,
    // which puts both controls on p1 and leaves the corner sharp.
    if (tension == 0.f) {
        const float a = ZyUtils::subDegree(directionDegrees(p1, p0), directionDegrees(p1, p2));
        if (a <= 15.f)
            tension = 0.f;
        else if (a >= 135.f)
            tension = 1.f / 3.f;
        else
            tension = (a - 15.f) / 90.f / 3.f;
    }
    const float d01 = p1.distance(p0);
    const float d12 = p2.distance(p1);
    // The tension is split by side length, so the shorter side gets the shorter handle: with 1/3
    // and sides 10 and 20, fa is 1/9 and fb 2/9. Both controls lie on one line through p1, which
    // keeps the curve smooth there.
    const float fa = (d01 + d12) > 0.f ? tension * d01 / (d01 + d12) : 0.f;
    const float fb = tension - fa;
    out[0] = p1 + (p0 - p2) * fa;
    out[1] = p1 - (p0 - p2) * fb;
}

void ZyPen::drawSmoothLine(const std::vector<eng::Vec2>& points, float tension) {
    const size_t n = points.size();
    if (n == 0) return;
    if (n == 1) {
        drawLine(points[0], points[0]);
        return;
    }
    if (n == 2) {
        drawLine(points[0], points[1]);
        return;
    }
    beginDraw();
    // With 3 entries, a path returning to its start goes there and back over one line, so it takes
    // the open branch.
    if (points.front() == points.back() && n > 3) {
        // A closed path: every corner, the first included, is rounded with its neighbours on
        // both sides, so the path comes back into its start without a kink.
        const size_t m = n - 1; // distinct points
        // controls[2 * i] is the handle before point i and controls[2 * i + 1] the one after it.
        std::vector<eng::Vec2> controls(2 * m);
        for (size_t i = 0; i < m; ++i)
            computeControlPoint(points[(i + m - 1) % m], points[i], points[(i + 1) % m], &controls[2 * i],
                                tension);
        for (size_t i = 0; i < m; ++i) {
            const size_t next = (i + 1) % m;
            drawBezier(points[i], controls[2 * i + 1], controls[2 * next], points[next]);
        }
    } else {
        // The end points lack a neighbour and get no handles, so the outer pieces are quadratic.
        // With 3 points the middle loop does not run and two quadratics make the path.
        std::vector<eng::Vec2> controls(2 * n);
        for (size_t i = 1; i + 1 < n; ++i)
            computeControlPoint(points[i - 1], points[i], points[i + 1], &controls[2 * i], tension);
        drawQuadraticBezier(points[0], controls[2 * 1], points[1]);
        for (size_t i = 1; i + 2 < n; ++i)
            drawBezier(points[i], controls[2 * i + 1], controls[2 * (i + 1)], points[i + 1]);
        drawQuadraticBezier(points[n - 2], controls[2 * (n - 2) + 1], points[n - 1]);
    }
    endDraw();
}

// Size -------------------------------------------------------------------------------------------

void ZyPen::setPenSize(float size) {
    m_minSize = m_maxSize = size;
    if (m_stamp) m_stamp->setScale(size);
}

float ZyPen::getPenSize() const {
    // For a random size this is the lower bound.
    return m_minSize;
}

void ZyPen::setRandomPenSize(float minSize, float maxSize) {
    if (minSize == maxSize) {
        setPenSize(minSize);
        return;
    }
    m_minSize = std::min(minSize, maxSize);
    m_maxSize = std::max(minSize, maxSize);
}

float ZyPen::getPenTextureSize() const {
    if (!m_stamp) return 0.f;
    const eng::Size size = m_stamp->getContentSize();
    return std::max(size.width * std::fabs(m_stamp->getScaleX()),
                    size.height * std::fabs(m_stamp->getScaleY()));
}

void ZyPen::setDrawStep(int step) {
    if (step > 0) m_drawStep = step;
}

// Colour -----------------------------------------------------------------------------------------

void ZyPen::setPenColor(const eng::RgbColor& color) {
    if (m_stamp) m_stamp->setColor(color);
}

eng::RgbColor ZyPen::getPenColor() const {
    return m_stamp ? m_stamp->getColor() : eng::RgbColor::white();
}

void ZyPen::setPenOpacity(uint8_t opacity) {
    if (m_stamp) m_stamp->setOpacity(opacity);
}

uint8_t ZyPen::getPenOpacity() const {
    return m_stamp ? m_stamp->getOpacity() : 255;
}

eng::RgbColor ZyPen::getPenRandomColor() const {
    if (!m_colors.empty()) return m_colors[size_t(ZyUtils::randomInt(int(m_colors.size())))];
    const auto r = uint8_t(ZyUtils::randomInt(256));
    const auto g = uint8_t(ZyUtils::randomInt(256));
    const auto b = uint8_t(ZyUtils::randomInt(256));
    return {r, g, b};
}

void ZyPen::randomPenColor() {
    // In smooth mode only the place in the colour run is moved; the stamp changes colour at its
    // next visit.
    if (m_smoothColorEveryPoint) {
        if (!m_colors.empty()) m_smoothIndex = ZyUtils::randomInt(int(m_colors.size()));
        m_smoothCounter = ZyUtils::randomInt(m_smoothSteps);
        return;
    }
    setPenColor(getPenRandomColor());
}

// Mixes the colour at index with the one after it, wrapping from the last to the first. With 10
// steps, 200 towards 100 at counter 4 gives 160.
eng::RgbColor ZyPen::smoothColorAt(int index, int counter) const {
    if (m_colors.empty()) return eng::RgbColor::white();
    const size_t count = m_colors.size();
    const eng::RgbColor& from = m_colors[size_t(index) % count];
    const eng::RgbColor& to = m_colors[(size_t(index) + 1) % count];
    // The mixed value is truncated, not the step: cutting a falling difference first would land
    // one above the mix (192 instead of 191.25 a quarter of the way from 255 to 0).
    auto mix = [&](uint8_t a, uint8_t b) {
        return uint8_t(double(a) + double(int(b) - int(a)) * counter / m_smoothSteps);
    };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
}

eng::RgbColor ZyPen::getNextSmoothPenColor() {
    if (m_colors.empty()) return eng::RgbColor::white();
    // A leg runs through counters up to and including m_smoothSteps, where the mix equals the next
    // colour; then the next leg begins at 0.
    if (++m_smoothCounter > m_smoothSteps) {
        m_smoothCounter = 0;
        m_smoothIndex = (m_smoothIndex + 1) % int(m_colors.size());
    }
    return smoothColorAt(m_smoothIndex, m_smoothCounter);
}

void ZyPen::setSmoothPenColorEveryPoint(bool on, int steps) {
    if (steps < 1) {
        ENG_LOG_DEBUG(kTag, "%s: %s %d", "setSmoothPenColorEveryPoint", "steps below 1 taken as 1:", steps);
        steps = 1;
    }
    // Both fields are set before randomPenColor, which branches on the flag and draws its counter
    // from the steps.
    m_smoothColorEveryPoint = on;
    m_smoothSteps = steps;
    if (on) randomPenColor();
}

void ZyPen::setSmoothPenColor(int64_t index, int64_t step) {
    if (m_colors.empty()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "setSmoothPenColor", "no colour list");
        return;
    }
    const auto count = int64_t(m_colors.size());
    const auto steps = int64_t(m_smoothSteps);
    if (std::llabs(step) > steps) {
        index = (index + step / steps) % count;
        if (index < 0) index += count;
        step %= steps;
        if (step <= 0) step += steps;
    }
    if (index < 0 || index >= count) {
        ENG_LOG_DEBUG(kTag, "%s: %s %lld", "setSmoothPenColor",
                      "index outside the colour list:", (long long)index);
        index = ((index % count) + count) % count;
    }
    m_smoothIndex = int(index);
    m_smoothCounter = int(step);
    setPenColor(smoothColorAt(m_smoothIndex, m_smoothCounter));
}

void ZyPen::backupPenColor() {
    m_backupColor = getPenColor();
    m_backupIndex = m_smoothIndex;
    m_backupCounter = m_smoothCounter;
}

// Restores the place in the smooth run too, so the run goes on from where it was saved.
void ZyPen::restorePenColor() {
    setPenColor(m_backupColor);
    m_smoothIndex = m_backupIndex;
    m_smoothCounter = m_backupCounter;
}

// Rotation and blending --------------------------------------------------------------------------

void ZyPen::setPenRotate(float degrees) {
    if (m_stamp) m_stamp->setRotation(degrees);
}

float ZyPen::getPenRotation() const {
    return m_stamp ? m_stamp->getRotation() : 0.f;
}

// Takes precedence over auto rotation in visitStamp; a range of 0 or less pins the stamp at 0
// degrees.
void ZyPen::setRandomPenRotate(bool on, int rangeDegrees) {
    m_randomRotate = on;
    m_randomRotateRange = rangeDegrees;
}

void ZyPen::setPenBlendMode(const eng::BlendFactors& blend) {
    if (m_stamp) m_stamp->setBlendFunc(blend);
}

eng::BlendFactors ZyPen::getPenBlendMode() const {
    return m_stamp ? m_stamp->getBlendFunc() : eng::BlendFactors::premultiplied();
}

// Leaving eraser mode sets premultiplied blending, not the mode that was in use before.
void ZyPen::setPenEraserMode(bool eraser) {
    setPenBlendMode(eraser ? eng::BlendFactors::erase() : eng::BlendFactors::premultiplied());
}

void ZyPen::setAntiAliasTexParameters() {
    if (m_stamp && m_stamp->getTexture()) m_stamp->getTexture()->setAntiAliasTexParameters();
}

// Copies -----------------------------------------------------------------------------------------

void ZyPen::copySettingsTo(ZyPen& other) const {
    // The colour list and the per-stamp colour and rotation modes are not carried over.
    if (m_minSize == m_maxSize)
        other.setPenSize(m_minSize);
    else
        other.setRandomPenSize(m_minSize, m_maxSize);
    other.setPenColor(getPenColor());
    other.setPenOpacity(getPenOpacity());
    other.setPenRotate(getPenRotation());
    other.setPenBlendMode(getPenBlendMode());
    other.setDrawStep(m_drawStep);
}

ZyPen* ZyPen::clone() const {
    ZyPen* copy = create(m_file);
    if (copy) copySettingsTo(*copy);
    return copy;
}

// Double pen -------------------------------------------------------------------------------------

ZyPenDouble* ZyPenDouble::create(const std::string& file, uint8_t opacity, const std::string& secondFile) {
    return eng::createAutoreleased<ZyPenDouble>(file, opacity, secondFile);
}

ZyPenDouble::~ZyPenDouble() = default;

// The other methods use m_second without a test, so they depend on this having succeeded.
bool ZyPenDouble::init(const std::string& file, uint8_t opacity, const std::string& secondFile) {
    if (!ZyPen::init(file)) return false;
    ZyPen* second = ZyPen::create(secondFile);
    if (!second) return false;
    setPenOpacity(opacity);
    m_secondFile = secondFile;
    m_second = second;
    addChild(second, 1);
    return true;
}

void ZyPenDouble::beginDrawContinuousLine() {
    ZyPen::beginDrawContinuousLine();
    m_second->beginDrawContinuousLine();
}

void ZyPenDouble::endDrawContinuousLine() {
    ZyPen::endDrawContinuousLine();
    m_second->endDrawContinuousLine();
}

// The first pen finishes the whole line before the second starts, so the second is drawn later.
void ZyPenDouble::drawLine(const eng::Vec2& a, const eng::Vec2& b) {
    ZyPen::drawLine(a, b);
    m_second->drawLine(a, b);
}

void ZyPenDouble::drawBezier(const eng::Vec2& p0, const eng::Vec2& c1, const eng::Vec2& c2,
                             const eng::Vec2& p3) {
    ZyPen::drawBezier(p0, c1, c2, p3);
    m_second->drawBezier(p0, c1, c2, p3);
}

void ZyPenDouble::drawQuadraticBezier(const eng::Vec2& p0, const eng::Vec2& c, const eng::Vec2& p2) {
    ZyPen::drawQuadraticBezier(p0, c, p2); // reaches both pens through drawBezier
}

void ZyPenDouble::setPenSize(float size) {
    ZyPen::setPenSize(size);
    m_second->setPenSize(size);
}

float ZyPenDouble::getPenSize() const {
    return ZyPen::getPenSize();
}

void ZyPenDouble::setDrawStep(int step) {
    ZyPen::setDrawStep(step);
    m_second->setDrawStep(step);
}

ZyPen* ZyPenDouble::clone() const {
    ZyPenDouble* copy = create(getPenFile(), getPenOpacity(), m_secondFile);
    if (!copy) return nullptr;
    copySettingsTo(*copy);
    // Runs after the first copy, so the second pen's own values are the ones left standing.
    m_second->copySettingsTo(*copy->m_second);
    return copy;
}

void ZyPenDouble::setPenRender(eng::RenderTexture* first, eng::RenderTexture* second) {
    setDrawContinuousLineRender(first);
    m_second->setDrawContinuousLineRender(second);
}

// Both pens draw into the same render in separate begin and end pairs, each with its own region.
void ZyPenDouble::setPenRender(eng::RenderTexture* render, const eng::Rect& firstRegion,
                               const eng::Rect& secondRegion) {
    setDrawContinuousLineRender(render, firstRegion);
    m_second->setDrawContinuousLineRender(render, secondRegion);
}
