/*
 * Holds the key frame kinds and what each does to the node its timeline is bound to. Entering a
 * frame writes its stored value or triggers its effect; between key frames `apply` checks that
 * blending is possible, eases the progress and hands it to the kind's `onApply`. Position, scale,
 * skew, colour and opacity blend from their own value toward the next frame's, while visibility,
 * anchor, order, picture and event act on entry. Clones carry settings but no timeline, so they do
 * nothing to a node until they are added to one that is bound.
 */
#include "engine/actions/TimelineFrames.h"

#include "engine/actions/Timeline.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// `t` is not limited here, so an eased value outside 0 to 1 runs past `a` or `b`.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Rounds to the nearest step, then clamps, because casting a float outside the byte range is
// undefined. From 200 to 250 with t = 1.2 the sum is 260, stored as 255.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    const float v = std::round(lerp(float(a), float(b), t));
    return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}

template <class T> T* makeFrame() {
    T* frame = new T();
    // The caller gets no reference of its own and must retain the frame, or add it to a timeline,
    // to keep it.
    frame->autorelease();
    return frame;
}

} // namespace

void TimelineFrame::setEasing(EasingType type) {
    m_easing = type;
    // easedPercent looks at the points first, so leftover ones would hide the type just chosen.
    m_easingPoints.clear();
}

// The number of stored floats picks the curve: 4 are two control points, 8 are four whole points,
// and any other count falls back to the easing type.
float TimelineFrame::easedPercent(float percent) const {
    if (m_easingPoints.size() == 4) {
        return easing::bezierCurve(percent, m_easingPoints[0], m_easingPoints[1], m_easingPoints[2],
                                   m_easingPoints[3]);
    }
    if (m_easingPoints.size() == 8) {
        // Whole points: the curve starts at p0 and ends at p3, so the progress is mapped onto the
        // first and last point before the control points shape it.
        const float x0 = m_easingPoints[0], y0 = m_easingPoints[1];
        const float x3 = m_easingPoints[6], y3 = m_easingPoints[7];
        const float w = x3 - x0, h = y3 - y0;
        // A curve without width or height cannot be scaled to the unit square without dividing by
        // zero, so progress stays linear.
        if (std::fabs(w) < 1e-6f || std::fabs(h) < 1e-6f) return percent;
        // Rescales so that p0 becomes (0, 0) and p3 becomes (1, 1). With points (10, 20), (15,
        // 20), (20, 40) and (30, 60), w is 20 and h is 40, giving control points (0.25, 0) and
        // (0.5, 0.5).
        const float x1 = (m_easingPoints[2] - x0) / w, y1 = (m_easingPoints[3] - y0) / h;
        const float x2 = (m_easingPoints[4] - x0) / w, y2 = (m_easingPoints[5] - y0) / h;
        return easing::bezierCurve(percent, x1, y1, x2, y2);
    }
    return easing::ease(m_easing, percent, easing::defaultParameter(m_easing));
}

Node* TimelineFrame::getNode() const {
    return m_timeline ? m_timeline->getNode() : nullptr;
}

// These checks let each `onApply` use getNode() without testing it, so call `onApply` only through
// here. The progress is clamped before easing, not after, which leaves a curve free to overshoot.
void TimelineFrame::apply(float percent) {
    if (!m_tween || !m_next || !getNode()) return;
    onApply(easedPercent(std::clamp(percent, 0.f, 1.f)));
}

// Leaves out the timeline, which the copy receives from addFrame. The points are assigned directly
// because setEasing would clear them.
void TimelineFrame::copyBaseTo(TimelineFrame* other) const {
    other->m_frameIndex = m_frameIndex;
    other->m_tween = m_tween;
    other->m_easing = m_easing;
    other->m_easingPoints = m_easingPoints;
}

// Visibility ------------------------------------------------------------------------------------

VisibleFrame* VisibleFrame::create() {
    return makeFrame<VisibleFrame>();
}

// copyBaseTo knows only the shared settings, so a field added to a frame kind must also be copied
// in that kind's clone.
VisibleFrame* VisibleFrame::clone() const {
    auto* frame = create();
    copyBaseTo(frame);
    frame->m_visible = m_visible;
    return frame;
}

void VisibleFrame::onEnter(TimelineFrame*, int) {
    if (Node* node = getNode()) node->setVisible(m_visible);
}

// Position --------------------------------------------------------------------------------------

PositionFrame* PositionFrame::create() {
    return makeFrame<PositionFrame>();
}

PositionFrame* PositionFrame::clone() const {
    auto* frame = create();
    copyBaseTo(frame);
    frame->m_position = m_position;
    return frame;
}

void PositionFrame::onEnter(TimelineFrame*, int) {
    if (Node* node = getNode()) node->setPosition(m_position);
}

// Blends from the stored value, not the node's present position, so repeated steps add up no
// error. From x = 10 to 30 at t = 0.25 the node is put at 15.
void PositionFrame::onApply(float t) {
    const auto* next = dynamic_cast<PositionFrame*>(m_next);
    // A next frame of another kind has no matching value, so the node keeps the one set on entry.
    if (!next) return;
    getNode()->setPosition(
        Vec2{lerp(m_position.x, next->m_position.x, t), lerp(m_position.y, next->m_position.y, t)});
}

// Scale -----------------------------------------------------------------------------------------

ScaleFrame* ScaleFrame::create() {
    return makeFrame<ScaleFrame>();
}

ScaleFrame* ScaleFrame::clone() const {
    auto* frame = create();
    copyBaseTo(frame);
    frame->m_scaleX = m_scaleX;
    frame->m_scaleY = m_scaleY;
    return frame;
}

void ScaleFrame::onEnter(TimelineFrame*, int) {
    if (Node* node = getNode()) node->setScale(m_scaleX, m_scaleY);
}

// Each axis blends on its own, sharing one eased progress.
void ScaleFrame::onApply(float t) {
    const auto* next = dynamic_cast<ScaleFrame*>(m_next);
    if (!next) return;
    getNode()->setScale(lerp(m_scaleX, next->m_scaleX, t), lerp(m_scaleY, next->m_scaleY, t));
}

// Rotation skew ---------------------------------------------------------------------------------

RotationSkewFrame* RotationSkewFrame::create() {
    return makeFrame<RotationSkewFrame>();
}

RotationSkewFrame* RotationSkewFrame::clone() const {
    auto* frame = create();
    copyBaseTo(frame);
    frame->m_skewX = m_skewX;
    frame->m_skewY = m_skewY;
    return frame;
}

void RotationSkewFrame::onEnter(TimelineFrame*, int) {
    if (Node* node = getNode()) {
        node->setRotationSkewX(m_skewX);
        node->setRotationSkewY(m_skewY);
    }
}

// The angles blend as plain numbers without taking the shorter way round: 350 to 10 passes 180 at
// the halfway point.
void RotationSkewFrame::onApply(float t) {
    const auto* next = dynamic_cast<RotationSkewFrame*>(m_next);
    if (!next) return;
    Node* node = getNode();
    node->setRotationSkewX(lerp(m_skewX, next->m_skewX, t));
    node->setRotationSkewY(lerp(m_skewY, next->m_skewY, t));
}

// Colour ----------------------------------------------------------------------------------------

ColorFrame* ColorFrame::create() {
    return makeFrame<ColorFrame>();
}

ColorFrame* ColorFrame::clone() const {
    auto* frame = create();
    copyBaseTo(frame);
    frame->m_color = m_color;
    return frame;
}

void ColorFrame::onEnter(TimelineFrame*, int) {
    if (Node* node = getNode()) node->setColor(m_color);
}

void ColorFrame::onApply(float t) {
    const auto* next = dynamic_cast<ColorFrame*>(m_next);
    if (!next) return;
    // Channels are rounded and clamped separately, so an overshooting curve can saturate one while
    // the others still move.
    getNode()->setColor(RgbColor{lerpByte(m_color.r, next->m_color.r, t),
                                 lerpByte(m_color.g, next->m_color.g, t),
                                 lerpByte(m_color.b, next->m_color.b, t)});
}

// Opacity ---------------------------------------------------------------------------------------

AlphaFrame* AlphaFrame::create() {
    return makeFrame<AlphaFrame>();
}

AlphaFrame* AlphaFrame::clone() const {
    auto* frame = create();
    copyBaseTo(frame);
    frame->m_alpha = m_alpha;
    return frame;
}

void AlphaFrame::onEnter(TimelineFrame*, int) {
    if (Node* node = getNode()) node->setOpacity(m_alpha);
}

// From 255 to 0 at t = 0.25 the result is 191.25, stored as 191.
void AlphaFrame::onApply(float t) {
    const auto* next = dynamic_cast<AlphaFrame*>(m_next);
    if (!next) return;
    getNode()->setOpacity(lerpByte(m_alpha, next->m_alpha, t));
}

// Anchor, order, picture, event ------------------------------------------------------------------

AnchorPointFrame* AnchorPointFrame::create() {
    return makeFrame<AnchorPointFrame>();
}

AnchorPointFrame* AnchorPointFrame::clone() const {
    auto* frame = create();
    copyBaseTo(frame);
    frame->m_anchor = m_anchor;
    return frame;
}

void AnchorPointFrame::onEnter(TimelineFrame*, int) {
    if (Node* node = getNode()) node->setAnchorPoint(m_anchor);
}

ZOrderFrame* ZOrderFrame::create() {
    return makeFrame<ZOrderFrame>();
}

ZOrderFrame* ZOrderFrame::clone() const {
    auto* frame = create();
    copyBaseTo(frame);
    frame->m_zOrder = m_zOrder;
    return frame;
}

void ZOrderFrame::onEnter(TimelineFrame*, int) {
    Node* node = getNode();
    if (!node) return;
    if (Node* parent = node->getParent()) {
        // The change goes through the parent when there is one, since it is the parent that keeps
        // the children's order.
        parent->reorderChild(node, m_zOrder);
    } else {
        node->setLocalZOrder(m_zOrder);
    }
}

TextureFrame* TextureFrame::create() {
    return makeFrame<TextureFrame>();
}

TextureFrame* TextureFrame::clone() const {
    auto* frame = create();
    copyBaseTo(frame);
    frame->m_textureName = m_textureName;
    return frame;
}

// A node that is not a sprite, an empty name or a picture that fails to load leaves the node as it
// was.
void TextureFrame::onEnter(TimelineFrame*, int) {
    auto* sprite = dynamic_cast<Sprite*>(getNode());
    if (!sprite || m_textureName.empty()) return;
    Texture* texture = TextureCache::getInstance().addImage(m_textureName);
    if (!texture) return;
    sprite->setTexture(texture);
    const Size size = texture->getContentSize();
    // The previous rectangle was meant for the old picture, so it is reset to cover the whole new
    // one.
    sprite->setTextureRect(Rect{0.f, 0.f, size.width, size.height});
}

EventFrame* EventFrame::create() {
    return makeFrame<EventFrame>();
}

EventFrame* EventFrame::clone() const {
    auto* frame = create();
    copyBaseTo(frame);
    frame->m_event = m_event;
    return frame;
}

// Reaches the callback by way of the timeline and its action; a frame whose timeline belongs to no
// action sends nothing.
void EventFrame::onEnter(TimelineFrame*, int) {
    if (!m_timeline) return;
    if (TimelineAction* action = m_timeline->getTimelineAction()) action->emitFrameEvent(this);
}

// Inner action ----------------------------------------------------------------------------------

InnerActionFrame* InnerActionFrame::create() {
    return makeFrame<InnerActionFrame>();
}

InnerActionFrame* InnerActionFrame::clone() const {
    auto* frame = create();
    copyInnerTo(frame);
    return frame;
}

void InnerActionFrame::setAnimationName(std::string name) {
    m_animationName = std::move(name);
    // Marks the name as the source of the range, which copyInnerTo uses to decide what to carry
    // over.
    m_enterWithName = true;
}

// Copies either the name or the start and end indices, whichever this frame is using. The flag
// travels with them, so the copy picks its range the same way.
void InnerActionFrame::copyInnerTo(InnerActionFrame* other) const {
    copyBaseTo(other);
    other->m_innerActionType = m_innerActionType;
    other->m_singleFrameIndex = m_singleFrameIndex;
    if (m_enterWithName) {
        other->setAnimationName(m_animationName);
    } else {
        other->m_startFrameIndex = m_startFrameIndex;
        other->m_endFrameIndex = m_endFrameIndex;
        other->m_enterWithName = false;
    }
}

} // namespace eng
