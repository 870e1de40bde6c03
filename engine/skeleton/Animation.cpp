/*
 * Turns keyed timelines into changes on a live skeleton. An animation wraps the time when looping,
 * then runs its timelines in stored order; a timeline finds the segment around that time, eases
 * the fraction through its curve and blends the result into bone, slot or constraint fields. Those
 * fields are the shared state, so a later timeline or animation builds on what earlier ones left
 * there. Key times must be ascending, because segments are found by binary search. Before the
 * first key the blend mode decides whether a property returns to its setup value or is left alone.
 */
#include "engine/skeleton/Animation.h"

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::skel {

namespace {

// fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
// enough: 350 becomes -10 and -270 becomes 90. Exactly 180 and -180 stay as they are.
float wrapDegrees(float degrees) {
    degrees = std::fmod(degrees, 360.f);
    if (degrees > 180.f)
        degrees -= 360.f;
    else if (degrees < -180.f)
        degrees += 360.f;
    return degrees;
}

// The kind takes the top 8 bits and the index the low 56, so equal indices of different kinds
// never collide. An index that needs more than 56 bits would spill into the kind.
uint64_t makeId(TimelineKind kind, uint64_t index) {
    return (static_cast<uint64_t>(kind) << 56) | index;
}

void lerpColor(FloatColor& color, const FloatColor& target, float alpha) {
    color.r += (target.r - color.r) * alpha;
    color.g += (target.g - color.g) * alpha;
    color.b += (target.b - color.b) * alpha;
    color.a += (target.a - color.a) * alpha;
}

} // namespace

// Curves ----------------------------------------------------------------------------------------

void CurveSet::resize(size_t frameCount) {
    // Assigning instead of resizing drops earlier easing, so every segment starts out linear.
    m_types.assign(frameCount, Type::Linear);
    // Each frame gets four floats whatever its type, so frame * 4 finds its controls without a
    // lookup.
    m_controls.assign(frameCount * 4, 0.f);
}

void CurveSet::setLinear(size_t frame) {
    m_types[frame] = Type::Linear;
}
void CurveSet::setStepped(size_t frame) {
    m_types[frame] = Type::Stepped;
}

void CurveSet::setBezier(size_t frame, float cx1, float cy1, float cx2, float cy2) {
    m_types[frame] = Type::Bezier;
    float* c = &m_controls[frame * 4];
    // Control x outside 0..1 would make time run backwards; the editor never writes that.
    c[0] = std::clamp(cx1, 0.f, 1.f);
    // The y controls are not clamped, so an eased fraction may overshoot 0..1 and carry a value
    // past its keys.
    c[1] = cy1;
    c[2] = std::clamp(cx2, 0.f, 1.f);
    c[3] = cy2;
}

float CurveSet::apply(size_t frame, float t) const {
    // A segment without a curve entry counts as linear.
    if (frame >= m_types.size()) return t;
    switch (m_types[frame]) {
    case Type::Linear:
        return t;
    case Type::Stepped:
        // Zero holds the first key for the whole segment; the jump comes when the time reaches the
        // next key and frameAt moves on.
        return 0.f;
    case Type::Bezier: {
        const float* c = &m_controls[frame * 4];
        return bezier(t, c[0], c[1], c[2], c[3]);
    }
    }
    return t;
}

// The curve is parametric, so this first finds the s where x(s) equals t, then evaluates y there.
// With controls (0.5, 0) and (1, 1), t = 0.6875 is reached at s = 0.5, and the result is 0.5.
float CurveSet::bezier(float t, float cx1, float cy1, float cx2, float cy2) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    // The start point (0,0) contributes nothing and the end point (1,1) just s cubed, which is why
    // two control terms are enough.
    auto curveX = [&](float s) {
        const float is = 1.f - s;
        return 3.f * is * is * s * cx1 + 3.f * is * s * s * cx2 + s * s * s;
    };
    // Derivative of curveX, needed for the Newton step.
    auto slopeX = [&](float s) {
        const float is = 1.f - s;
        return 3.f * is * is * cx1 + 6.f * is * s * (cx2 - cx1) + 3.f * s * s * (1.f - cx2);
    };
    // Newton from the linear guess; x(s) is monotonic for controls in 0..1, so bisection can
    // always take over when the slope vanishes.
    float s = t;
    bool solved = false;
    for (int i = 0; i < 8; ++i) {
        const float error = curveX(s) - t;
        if (std::fabs(error) < 1e-6f) {
            solved = true;
            break;
        }
        const float slope = slopeX(s);
        // Dividing by a nearly flat slope would throw s far away, so bisection takes over.
        if (std::fabs(slope) < 1e-5f) break;
        s -= error / slope;
        // Outside 0..1 the curve need not be monotonic, so the step is abandoned. Since solved is
        // still false, the search below restarts from the full range.
        if (s < 0.f || s > 1.f) break;
    }
    if (!solved) {
        float low = 0.f, high = 1.f;
        s = t;
        // Each pass halves the bracket, and the limit of 40 ends the loop even if float rounding
        // keeps the error above the tolerance.
        for (int i = 0; i < 40; ++i) {
            s = (low + high) * 0.5f;
            const float x = curveX(s);
            if (std::fabs(x - t) < 1e-7f) break;
            if (x < t)
                low = s;
            else
                high = s;
        }
    }
    const float is = 1.f - s;
    return 3.f * is * is * s * cy1 + 3.f * is * s * s * cy2 + s * s * s;
}

// Timeline basics -------------------------------------------------------------------------------

size_t Timeline::frameAt(float time) const {
    // upper_bound gives the first key strictly later than the time, so one before it is the wanted
    // key. For times 0, 1, 1, 2 and time 1 it returns index 2, the later of the two equal keys. A
    // time before the first key gives 0.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

void CurveTimeline::setFrameCount(size_t count) {
    // Times, values and curves are reset together so that one frame index fits all three. With a
    // stride of 0 the values stay empty, while times and curves still get their entries.
    times.assign(count, 0.f);
    values.assign(count * static_cast<size_t>(m_stride), 0.f);
    curves.resize(count);
}

// Needs at least one key, and room for stride floats in out. At or past the last key it holds that
// key's values.
void CurveTimeline::sample(float time, float* out) const {
    const size_t stride = static_cast<size_t>(m_stride);
    if (time >= times.back()) {
        std::copy_n(&values[(times.size() - 1) * stride], stride, out);
        return;
    }
    // The time is before the last key here, so frame + 1 exists. With linear keys 10 at time 1 and
    // 20 at time 3, time 1.5 gives a fraction of 0.25 and a value of 12.5.
    const size_t frame = frameAt(time);
    const float t0 = times[frame], t1 = times[frame + 1];
    const float percent = curves.apply(frame, t1 > t0 ? (time - t0) / (t1 - t0) : 0.f);
    const float* from = &values[frame * stride];
    const float* to = &values[(frame + 1) * stride];
    for (size_t i = 0; i < stride; ++i)
        out[i] = from[i] + (to[i] - from[i]) * percent;
}

// Bones -----------------------------------------------------------------------------------------

uint64_t BoneTimeline::getPropertyId() const {
    return makeId(m_kind, static_cast<uint64_t>(boneIndex));
}

// Works in two stages: before the first key it may lead the property back to the setup pose, and
// after that it evaluates the key and blends it by mode. Last time, events and direction play no
// part.
void BoneTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha,
                         MixBlend blend, MixDirection) const {
    if (times.empty()) return;
    Bone& bone = *skeleton.getBones()[boneIndex];
    if (!bone.active) return;
    const BoneData& data = bone.getData();

    if (time < times[0]) {
        if (blend != MixBlend::Setup && blend != MixBlend::First) return;
        // Setup snaps fully to the setup pose whatever alpha is, while First moves there by alpha.
        const float k = blend == MixBlend::Setup ? 1.f : alpha;
        switch (m_kind) {
        case TimelineKind::Rotate:
            bone.rotation += wrapDegrees(data.rotation - bone.rotation) * k;
            break;
        case TimelineKind::Translate:
            bone.x += (data.x - bone.x) * k;
            bone.y += (data.y - bone.y) * k;
            break;
        case TimelineKind::Scale:
            bone.scaleX += (data.scaleX - bone.scaleX) * k;
            bone.scaleY += (data.scaleY - bone.scaleY) * k;
            break;
        case TimelineKind::Shear:
            bone.shearX += (data.shearX - bone.shearX) * k;
            bone.shearY += (data.shearY - bone.shearY) * k;
            break;
        default:
            break;
        }
        // The wrapped step can end a full turn away: from 370 with a setup of 10 the difference
        // wraps to 0 and 370 would stay. The assignment restores the exact setup angle.
        if (blend == MixBlend::Setup && m_kind == TimelineKind::Rotate) bone.rotation = data.rotation;
        return;
    }

    // Rotation does not use sample(), whose plain interpolation would turn the long way between
    // some keys.
    if (m_kind == TimelineKind::Rotate) {
        float r;
        if (time >= times.back()) {
            r = values.back();
        } else {
            // Keys turn the short way round.
            const size_t frame = frameAt(time);
            const float t0 = times[frame], t1 = times[frame + 1];
            const float percent = curves.apply(frame, t1 > t0 ? (time - t0) / (t1 - t0) : 0.f);
            const float from = values[frame];
            // From 170 to -170 the difference of -340 wraps to 20, so halfway r is 180 and not 0.
            r = from + wrapDegrees(values[frame + 1] - from) * percent;
        }
        switch (blend) {
        case MixBlend::Setup:
            // The offset is scaled unwrapped, so a key of 270 at alpha 0.5 turns the bone by 135
            // from setup, not by -45.
            bone.rotation = data.rotation + r * alpha;
            break;
        case MixBlend::First:
        case MixBlend::Replace:
            // Blending from the current pose goes the short way: from 350 toward 10 the step is
            // 20, and alpha 0.5 gives 360.
            bone.rotation += wrapDegrees(data.rotation + r - bone.rotation) * alpha;
            break;
        case MixBlend::Add:
            bone.rotation += r * alpha;
            break;
        }
        return;
    }

    // Translate, scale and shear need a stride of 2, which is also all this buffer holds.
    float v[2];
    sample(time, v);
    // With setup 10, key 4, alpha 0.5 and a current value of 20, Setup gives 12, Replace 17
    // (halfway to 14) and Add 22.
    auto blendOffset = [&](float& value, float setup, float key) {
        switch (blend) {
        case MixBlend::Setup:
            value = setup + key * alpha;
            break;
        case MixBlend::First:
        case MixBlend::Replace:
            value += (setup + key - value) * alpha;
            break;
        case MixBlend::Add:
            value += key * alpha;
            break;
        }
    };
    // A key of 1 means the setup scale. With setup 2, key 1.5, alpha 0.5 and a current value of 4,
    // the target is 3: Setup gives 2.5, Replace 3.5 and Add 4.5.
    auto blendFactor = [&](float& value, float setup, float key) {
        const float target = key * setup;
        switch (blend) {
        case MixBlend::Setup:
            value = setup + (target - setup) * alpha;
            break;
        case MixBlend::First:
        case MixBlend::Replace:
            value += (target - value) * alpha;
            break;
        case MixBlend::Add:
            value += (target - setup) * alpha;
            break;
        }
    };
    switch (m_kind) {
    case TimelineKind::Translate:
        blendOffset(bone.x, data.x, v[0]);
        blendOffset(bone.y, data.y, v[1]);
        break;
    case TimelineKind::Shear:
        blendOffset(bone.shearX, data.shearX, v[0]);
        blendOffset(bone.shearY, data.shearY, v[1]);
        break;
    case TimelineKind::Scale:
        blendFactor(bone.scaleX, data.scaleX, v[0]);
        blendFactor(bone.scaleY, data.scaleY, v[1]);
        break;
    default:
        break;
    }
}

// Slots -----------------------------------------------------------------------------------------

uint64_t ColorTimeline::getPropertyId() const {
    return makeId(getKind(), static_cast<uint64_t>(slotIndex));
}

// A stride of 7 marks two-colour keys, and the dark colour is touched just in that case. Before
// the first key, Replace and Add leave the slot's colours as they are.
void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha,
                          MixBlend blend, MixDirection) const {
    if (times.empty()) return;
    Slot& slot = *skeleton.getSlots()[slotIndex];
    if (!slot.getBone().active) return;
    const SlotData& data = slot.getData();
    const bool twoColor = getStride() == 7;
    if (time < times[0]) {
        if (blend == MixBlend::Setup) {
            slot.color = data.color;
            if (twoColor) slot.darkColor = data.darkColor;
        } else if (blend == MixBlend::First) {
            lerpColor(slot.color, data.color, alpha);
            if (twoColor) lerpColor(slot.darkColor, data.darkColor, alpha);
        }
        return;
    }
    float v[7];
    sample(time, v);
    const FloatColor light{v[0], v[1], v[2], v[3]};
    // Keys carry no alpha for the dark colour, so it is fixed at 1.
    const FloatColor dark = twoColor ? FloatColor{v[4], v[5], v[6], 1.f} : FloatColor{};
    // At full alpha the key replaces the colour in every blend mode, Add included.
    if (alpha == 1.f) {
        slot.color = light;
        if (twoColor) slot.darkColor = dark;
        return;
    }
    // Starting from the setup colour lets the same interpolation below serve Setup; the other
    // modes start from the current colour.
    if (blend == MixBlend::Setup) {
        slot.color = data.color;
        if (twoColor) slot.darkColor = data.darkColor;
    }
    lerpColor(slot.color, light, alpha);
    if (twoColor) lerpColor(slot.darkColor, dark, alpha);
}

uint64_t AttachmentTimeline::getPropertyId() const {
    return makeId(TimelineKind::Attachment, static_cast<uint64_t>(slotIndex));
}

// Names cannot be mixed, so alpha is ignored and the switch happens at once.
void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float,
                               MixBlend blend, MixDirection direction) const {
    if (times.empty()) return;
    Slot& slot = *skeleton.getSlots()[slotIndex];
    if (!slot.getBone().active) return;
    auto show = [&](const std::string& name) { slot.setAttachment(skeleton.getAttachment(slotIndex, name)); };
    // While mixing out, keys are not applied: Setup brings back the setup attachment and other
    // modes keep what is shown.
    if (direction == MixDirection::Out) {
        if (blend == MixBlend::Setup) show(slot.getData().attachmentName);
        return;
    }
    if (time < times[0]) {
        if (blend == MixBlend::Setup || blend == MixBlend::First) show(slot.getData().attachmentName);
        return;
    }
    // Needs one name per key time; the name holds until the next key.
    show(names[frameAt(time)]);
}

// The slot sits in the low 24 bits and the attachment id above it, so deforms of two attachments
// in one slot count as separate properties. The slot must fit 24 bits and the attachment id 32 to
// stay clear of the kind.
uint64_t DeformTimeline::getPropertyId() const {
    return makeId(TimelineKind::Deform,
                  (static_cast<uint64_t>(attachment->getId()) << 24) | static_cast<uint64_t>(slotIndex));
}

// Writes to the slot's deform buffer, and just when the shown attachment accepts these keys. The
// result therefore depends on the attachment set at the time of the call.
void DeformTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha,
                           MixBlend blend, MixDirection) const {
    if (times.empty()) return;
    Slot& slot = *skeleton.getSlots()[slotIndex];
    if (!slot.getBone().active) return;
    Attachment* shown = slot.getAttachment();
    if (!shown) return;
    // These are the types treated as vertex attachments; the static_cast below relies on this
    // filter.
    switch (shown->getType()) {
    case AttachmentType::Mesh:
    case AttachmentType::BoundingBox:
    case AttachmentType::Clipping:
    case AttachmentType::Path:
        break;
    default:
        return;
    }
    auto* vertexAttachment = static_cast<VertexAttachment*>(shown);
    // The shown attachment need not be the keyed one: it is enough that its deformAttachment
    // points there, so several attachments can share one set of keys.
    if (vertexAttachment->deformAttachment != attachment) return;

    std::vector<float>& deform = slot.deform;
    // The first key sets the length. The other keys must have as many floats, since they are
    // copied or read by the same count.
    const size_t count = frameVertices[0].size();
    const bool weighted = vertexAttachment->isWeighted();
    // Unweighted vertices deform from the shown attachment's setup positions; weighted ones from zero
    // offsets.
    const float* setup = weighted ? nullptr : vertexAttachment->vertices.data();
    if (!weighted && vertexAttachment->vertices.size() < count) return;
    auto setupAt = [&](size_t i) { return setup ? setup[i] : 0.f; };

    if (time < times[0]) {
        // An empty buffer stands for the setup shape, so a full return clears it, and the partial
        // return below has nothing to do when it is already empty.
        if (blend == MixBlend::Setup || (blend == MixBlend::First && alpha == 1.f)) {
            deform.clear();
        } else if (blend == MixBlend::First && !deform.empty()) {
            deform.resize(count);
            for (size_t i = 0; i < count; ++i)
                deform[i] += (setupAt(i) - deform[i]) * alpha;
        }
        return;
    }

    // A buffer of another length is refilled with the setup shape, so that blending does not start
    // from unrelated values.
    if (deform.size() != count) {
        deform.resize(count);
        for (size_t i = 0; i < count; ++i)
            deform[i] = setupAt(i);
    }
    // The scratch buffer keeps its capacity between calls on a thread, which avoids an allocation
    // per apply.
    thread_local std::vector<float> target;
    target.resize(count);
    if (time >= times.back()) {
        std::copy(frameVertices.back().begin(), frameVertices.back().end(), target.begin());
    } else {
        const size_t frame = frameAt(time);
        const float t0 = times[frame], t1 = times[frame + 1];
        const float percent = curves.apply(frame, t1 > t0 ? (time - t0) / (t1 - t0) : 0.f);
        const std::vector<float>& from = frameVertices[frame];
        const std::vector<float>& to = frameVertices[frame + 1];
        for (size_t i = 0; i < count; ++i)
            target[i] = from[i] + (to[i] - from[i]) * percent;
    }
    switch (blend) {
    case MixBlend::Setup:
        for (size_t i = 0; i < count; ++i)
            deform[i] = setupAt(i) + (target[i] - setupAt(i)) * alpha;
        break;
    case MixBlend::First:
    case MixBlend::Replace:
        for (size_t i = 0; i < count; ++i)
            deform[i] += (target[i] - deform[i]) * alpha;
        break;
    case MixBlend::Add:
        // Unweighted keys are absolute positions, so the setup is subtracted to get the change:
        // setup 10, key 14 and alpha 0.5 add 2. For weighted vertices the setup is 0 and the key
        // itself is the change.
        for (size_t i = 0; i < count; ++i)
            deform[i] += (target[i] - setupAt(i)) * alpha;
        break;
    }
}

// Events and draw order -------------------------------------------------------------------------

uint64_t EventTimeline::getPropertyId() const {
    // The index is fixed at 0, so all event timelines share one id.
    return makeId(TimelineKind::Event, 0);
}

void EventTimeline::apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* fired,
                          float alpha, MixBlend blend, MixDirection direction) const {
    if (!fired || times.empty()) return;
    // After a wrap the tail is fired first by a nested call with an unreachable end time, which
    // cannot wrap again. Then -1 lets a key at time 0 fire too. With keys at 0.2 and 0.8, going
    // from 0.7 to 0.3 fires 0.8, then 0.2.
    if (lastTime > time) {
        apply(skeleton, lastTime, std::numeric_limits<float>::max(), fired, alpha, blend, direction);
        lastTime = -1.f;
    } else if (lastTime >= times.back()) {
        return;
    }
    if (time < times[0]) return;
    // Starting strictly after lastTime keeps a key that ended the previous interval from firing
    // twice.
    size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), lastTime) - times.begin());
    for (; i < times.size() && times[i] <= time; ++i)
        fired->push_back(events[i]);
}

uint64_t DrawOrderTimeline::getPropertyId() const {
    return makeId(TimelineKind::DrawOrder, 0);
}

// Rewrites the skeleton's draw order in place. Alpha has no effect, as an order cannot be partly
// applied.
void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float,
                              MixBlend blend, MixDirection direction) const {
    if (times.empty()) return;
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    const auto& slots = skeleton.getSlots();
    // The slot list itself is in setup order, and the draw order must have at least as many
    // entries.
    auto setupOrder = [&] {
        for (size_t i = 0; i < slots.size(); ++i)
            drawOrder[i] = slots[i].get();
    };
    if (direction == MixDirection::Out) {
        if (blend == MixBlend::Setup) setupOrder();
        return;
    }
    if (time < times[0]) {
        if (blend == MixBlend::Setup || blend == MixBlend::First) setupOrder();
        return;
    }
    const std::vector<int>& order = drawOrders[frameAt(time)];
    if (order.empty()) {
        setupOrder();
        return;
    }
    // A key shorter than the draw order changes just the leading entries.
    for (size_t i = 0; i < order.size() && i < drawOrder.size(); ++i)
        drawOrder[i] = slots[order[i]].get();
}

// Constraints -----------------------------------------------------------------------------------

uint64_t IkConstraintTimeline::getPropertyId() const {
    return makeId(TimelineKind::IkConstraint, static_cast<uint64_t>(constraintIndex));
}

// Mix and softness blend by alpha, while bend direction, compress and stretch switch at once. Add
// behaves like Replace here.
void IkConstraintTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha,
                                 MixBlend blend, MixDirection direction) const {
    if (times.empty()) return;
    IkConstraint& ik = *skeleton.getIkConstraints()[constraintIndex];
    if (!ik.active) return;
    const IkConstraintData& data = ik.data;
    if (time < times[0]) {
        if (blend == MixBlend::Setup || blend == MixBlend::First) {
            const float k = blend == MixBlend::Setup ? 1.f : alpha;
            ik.mix += (data.mix - ik.mix) * k;
            ik.softness += (data.softness - ik.softness) * k;
            // The switches return to setup in full even when First moves the mix just part of the
            // way.
            ik.bendDirection = data.bendDirection;
            ik.compress = data.compress;
            ik.stretch = data.stretch;
        }
        return;
    }
    float v[5];
    sample(time, v);
    // Interpolated switches would be meaningless: a bend going from -1 to 1 would pass through 0.
    // They are read from the raw key row instead.
    const float* key = &values[frameAt(time) * 5]; // the switches hold until the next key
    if (blend == MixBlend::Setup) {
        ik.mix = data.mix + (v[0] - data.mix) * alpha;
        ik.softness = data.softness + (v[1] - data.softness) * alpha;
    } else {
        ik.mix += (v[0] - ik.mix) * alpha;
        ik.softness += (v[1] - ik.softness) * alpha;
    }
    // Mixing out does not take switches from the keys; Setup restores them and other modes leave
    // them alone.
    if (direction == MixDirection::Out) {
        if (blend == MixBlend::Setup) {
            ik.bendDirection = data.bendDirection;
            ik.compress = data.compress;
            ik.stretch = data.stretch;
        }
    } else {
        // Zero counts as positive, so the direction is always -1 or 1.
        ik.bendDirection = key[2] < 0.f ? -1 : 1;
        ik.compress = key[3] != 0.f;
        ik.stretch = key[4] != 0.f;
    }
}

uint64_t TransformConstraintTimeline::getPropertyId() const {
    return makeId(TimelineKind::TransformConstraint, static_cast<uint64_t>(constraintIndex));
}

void TransformConstraintTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*,
                                        float alpha, MixBlend blend, MixDirection) const {
    if (times.empty()) return;
    TransformConstraint& tc = *skeleton.getTransformConstraints()[constraintIndex];
    if (!tc.active) return;
    const TransformConstraintData& data = tc.data;
    // The pointers, the setup values and the key columns share one order, so a single loop handles
    // all four mixes. Changing one order means changing the others.
    float* mixes[4] = {&tc.rotateMix, &tc.translateMix, &tc.scaleMix, &tc.shearMix};
    const float setup[4] = {data.rotateMix, data.translateMix, data.scaleMix, data.shearMix};
    if (time < times[0]) {
        if (blend == MixBlend::Setup || blend == MixBlend::First) {
            const float k = blend == MixBlend::Setup ? 1.f : alpha;
            for (int i = 0; i < 4; ++i)
                *mixes[i] += (setup[i] - *mixes[i]) * k;
        }
        return;
    }
    float v[4];
    sample(time, v);
    for (int i = 0; i < 4; ++i) {
        if (blend == MixBlend::Setup)
            *mixes[i] = setup[i] + (v[i] - setup[i]) * alpha;
        else
            *mixes[i] += (v[i] - *mixes[i]) * alpha;
    }
}

uint64_t PathConstraintTimeline::getPropertyId() const {
    return makeId(m_kind, static_cast<uint64_t>(constraintIndex));
}

// The kind picks which fields to drive, then one loop blends them. Modes other than Setup, Add
// included, move from the current value toward the key.
void PathConstraintTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha,
                                   MixBlend blend, MixDirection) const {
    if (times.empty()) return;
    PathConstraint& pc = *skeleton.getPathConstraints()[constraintIndex];
    if (!pc.active) return;
    const PathConstraintData& data = pc.data;
    float* targets[2] = {nullptr, nullptr};
    float setup[2] = {0.f, 0.f};
    switch (m_kind) {
    case TimelineKind::PathPosition:
        targets[0] = &pc.position;
        setup[0] = data.position;
        break;
    case TimelineKind::PathSpacing:
        targets[0] = &pc.spacing;
        setup[0] = data.spacing;
        break;
    // Two targets are set just here. The loops run to the stride, which is 2 for PathMix alone, so
    // the null second target of the other kinds is not reached.
    default:
        targets[0] = &pc.rotateMix;
        setup[0] = data.rotateMix;
        targets[1] = &pc.translateMix;
        setup[1] = data.translateMix;
        break;
    }
    const int n = getStride();
    if (time < times[0]) {
        if (blend == MixBlend::Setup || blend == MixBlend::First) {
            const float k = blend == MixBlend::Setup ? 1.f : alpha;
            for (int i = 0; i < n; ++i)
                *targets[i] += (setup[i] - *targets[i]) * k;
        }
        return;
    }
    float v[2];
    sample(time, v);
    for (int i = 0; i < n; ++i) {
        // With setup 1, key 0 and alpha 0.25, Setup gives 0.75 whatever the current value is.
        if (blend == MixBlend::Setup)
            *targets[i] = setup[i] + (v[i] - setup[i]) * alpha;
        else
            *targets[i] += (v[i] - *targets[i]) * alpha;
    }
}

// Animation -------------------------------------------------------------------------------------

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : m_name(std::move(name)), m_timelines(std::move(timelines)), m_duration(duration) {
    // Ids are collected once, so changing a timeline's slot, bone or constraint index later would
    // leave hasTimeline() with old answers.
    for (const auto& timeline : m_timelines)
        m_propertyIds.insert(timeline->getPropertyId());
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
                      float alpha, MixBlend blend, MixDirection direction) const {
    // A zero duration is left out because fmod by zero gives NaN.
    if (loop && m_duration != 0.f) {
        time = std::fmod(time, m_duration);
        // A zero or negative lastTime is kept, so a start value of -1 still lets a key at 0 fire.
        // With duration 2, going from 1.9 to 2.1 becomes 1.9 to 0.1, which the event timeline
        // recognises as a wrap.
        if (lastTime > 0.f) lastTime = std::fmod(lastTime, m_duration);
    }
    // Stored order matters: a deform timeline that runs before the attachment timeline of its slot
    // sees the attachment shown earlier.
    for (const auto& timeline : m_timelines)
        timeline->apply(skeleton, lastTime, time, events, alpha, blend, direction);
}

} // namespace eng::skel
