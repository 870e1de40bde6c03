/*
 * Poses a skeleton: builds world matrices from each bone's local values, bends them with
 * constraints and tracks what each slot shows. updateCache() sorts bones and active constraints
 * into one list of steps, with parents and targets ahead of what depends on them;
 * updateWorldTransform() copies the animated values into the applied ones and runs that list.
 * Constraints either re-pose bones with new local values or edit the world matrix and then call
 * updateAppliedTransform() to bring the local values back in line. Changing the skin rebuilds the
 * list, since a skin can switch bones and constraints on or off.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::skel {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;

float cosDeg(float degrees) {
    return std::cos(degrees * kDegToRad);
}
float sinDeg(float degrees) {
    return std::sin(degrees * kDegToRad);
}
float atan2Deg(float y, float x) {
    return std::atan2(y, x) * kRadToDeg;
}

/// Brings an angle difference into -180..180.
float wrapDegrees(float degrees) {
    // fmod keeps the sign, so one correction is enough: 350 becomes -10 and -190 becomes 170. A
    // difference scaled by a mix then turns the short way round.
    degrees = std::fmod(degrees, 360.f);
    if (degrees > 180.f)
        degrees -= 360.f;
    else if (degrees < -180.f)
        degrees += 360.f;
    return degrees;
}

} // namespace

// Bone ------------------------------------------------------------------------------------------

Bone::Bone(BoneData& data, Skeleton& skeleton, Bone* parent)
    : m_data(data), m_skeleton(skeleton), m_parent(parent) {
    setToSetupPose();
}

// Resets the animated values only. The applied values and the world matrix keep the old pose until
// the skeleton is updated again.
void Bone::setToSetupPose() {
    x = m_data.x;
    y = m_data.y;
    rotation = m_data.rotation;
    scaleX = m_data.scaleX;
    scaleY = m_data.scaleY;
    shearX = m_data.shearX;
    shearY = m_data.shearY;
}

// Starts from the animated values, so running this after a constraint has changed the bone
// discards the constraint's result.
void Bone::updateWorldTransform() {
    updateWorldTransform(x, y, rotation, scaleX, scaleY, shearX, shearY);
}

// Combines the given local values with the parent's current matrix, so the parent must already be
// posed. (a, c) becomes the bone's x axis in world space and (b, d) its y axis. The inputs are
// also kept as the applied pose, which constraints read later.
void Bone::updateWorldTransform(float lx, float ly, float lrotation, float lscaleX, float lscaleY,
                                float lshearX, float lshearY) {
    ax = lx;
    ay = ly;
    arotation = lrotation;
    ascaleX = lscaleX;
    ascaleY = lscaleY;
    ashearX = lshearX;
    ashearY = lshearY;

    const float sx = m_skeleton.scaleX, sy = m_skeleton.scaleY;
    if (!m_parent) {
        // The y axis sits 90 degrees past the rotation, plus shearY, so without shear the two axes
        // are perpendicular.
        const float rotationY = lrotation + 90.f + lshearY;
        a = cosDeg(lrotation + lshearX) * lscaleX * sx;
        b = cosDeg(rotationY) * lscaleY * sx;
        c = sinDeg(lrotation + lshearX) * lscaleX * sy;
        d = sinDeg(rotationY) * lscaleY * sy;
        worldX = lx * sx + m_skeleton.x;
        worldY = ly * sy + m_skeleton.y;
        return;
    }

    float pa = m_parent->a, pb = m_parent->b, pc = m_parent->c, pd = m_parent->d;
    // The position follows the parent's full matrix in each mode; the modes below change only how
    // the axes are inherited.
    worldX = pa * lx + pb * ly + m_parent->worldX;
    worldY = pc * lx + pd * ly + m_parent->worldY;

    switch (m_data.transformMode) {
    case TransformMode::Normal: {
        const float rotationY = lrotation + 90.f + lshearY;
        const float la = cosDeg(lrotation + lshearX) * lscaleX;
        const float lb = cosDeg(rotationY) * lscaleY;
        const float lc = sinDeg(lrotation + lshearX) * lscaleX;
        const float ld = sinDeg(rotationY) * lscaleY;
        a = pa * la + pb * lc;
        b = pa * lb + pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        return; // the skeleton's scale arrives through the root
    }
    case TransformMode::OnlyTranslation: {
        // The parent's axes are ignored here, and with them the skeleton's scale they carry. It is
        // multiplied in after the switch, as for the other modes that break out.
        const float rotationY = lrotation + 90.f + lshearY;
        a = cosDeg(lrotation + lshearX) * lscaleX;
        b = cosDeg(rotationY) * lscaleY;
        c = sinDeg(lrotation + lshearX) * lscaleX;
        d = sinDeg(rotationY) * lscaleY;
        break;
    }
    case TransformMode::NoRotationOrReflection: {
        // Keep the parent's scale and shear but not its rotation: rebuild the parent's matrix as
        // its x axis plus a perpendicular y axis scaled to the same area, then undo its angle.
        float s = pa * pa + pc * pc;
        float parentRotation;
        if (s > 0.0001f) {
            // For a parent without shear, s is its y scale over its x scale: axes of length 2 and
            // 3 give 6 / 4 = 1.5, and the rebuilt y axis is 2 * 1.5 = 3 long. fabs drops any
            // reflection. The minus signs on pb below complete the perpendicular axis.
            s = std::fabs(pa * pd - pb * pc) / s;
            pa /= sx;
            pc /= sy;
            pb = pc * s;
            pd = pa * s;
            parentRotation = atan2Deg(pc, pa);
        } else {
            // The parent's x axis has shrunk to almost nothing and has no usable angle, so the y
            // axis supplies it.
            pa = 0.f;
            pc = 0.f;
            parentRotation = 90.f - atan2Deg(pd, pb);
        }
        const float rx = lrotation + lshearX - parentRotation;
        const float ry = lrotation + lshearY - parentRotation + 90.f;
        const float la = cosDeg(rx) * lscaleX;
        const float lb = cosDeg(ry) * lscaleY;
        const float lc = sinDeg(rx) * lscaleX;
        const float ld = sinDeg(ry) * lscaleY;
        a = pa * la - pb * lc;
        b = pa * lb - pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        break;
    }
    case TransformMode::NoScale:
    case TransformMode::NoScaleOrReflection: {
        // The bone's own direction in the parent's world, normalised to unit length, with a
        // perpendicular y axis (mirrored when the parent reflects and reflection is kept).
        const float cr = cosDeg(lrotation), sr = sinDeg(lrotation);
        // The skeleton's scale is divided out here and multiplied back in after the switch;
        // otherwise the normalising would remove it.
        float za = (pa * cr + pb * sr) / sx;
        float zc = (pc * cr + pd * sr) / sy;
        float s = std::sqrt(za * za + zc * zc);
        if (s > 0.00001f) s = 1.f / s;
        za *= s;
        zc *= s;
        s = std::sqrt(za * za + zc * zc);
        // A negative s flips the y axis. The parent's reflection counts only where it differs from
        // the one caused by the skeleton's own scale, because that one returns through sx and sy
        // below.
        if (m_data.transformMode == TransformMode::NoScale &&
            ((pa * pd - pb * pc < 0.f) != ((sx < 0.f) != (sy < 0.f))))
            s = -s;
        const float r = 90.f + atan2Deg(zc, za);
        const float zb = cosDeg(r) * s;
        const float zd = sinDeg(r) * s;
        const float la = cosDeg(lshearX) * lscaleX;
        const float lb = cosDeg(90.f + lshearY) * lscaleY;
        const float lc = sinDeg(lshearX) * lscaleX;
        const float ld = sinDeg(90.f + lshearY) * lscaleY;
        a = za * la + zb * lc;
        b = za * lb + zb * ld;
        c = zc * la + zd * lc;
        d = zc * lb + zd * ld;
        break;
    }
    }
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
}

// Works backwards from an edited world matrix to local values. It first removes the parent's
// matrix, or the skeleton's scale and position for a root, then splits the rest into rotation,
// scale and shear. The parent must still hold the matrix this bone is meant to sit under.
void Bone::updateAppliedTransform() {
    float la, lb, lc, ld;
    if (!m_parent) {
        // A zero skeleton scale is replaced by 1 to keep the divisions finite.
        const float sx = m_skeleton.scaleX != 0.f ? m_skeleton.scaleX : 1.f;
        const float sy = m_skeleton.scaleY != 0.f ? m_skeleton.scaleY : 1.f;
        ax = (worldX - m_skeleton.x) / sx;
        ay = (worldY - m_skeleton.y) / sy;
        la = a / sx;
        lb = b / sx;
        lc = c / sy;
        ld = d / sy;
    } else {
        const float pa = m_parent->a, pb = m_parent->b, pc = m_parent->c, pd = m_parent->d;
        float det = pa * pd - pb * pc;
        // A flattened parent cannot be inverted; inv = 0 then gives a zero position and zero
        // scales instead of infinities.
        const float inv = std::fabs(det) > 1e-12f ? 1.f / det : 0.f;
        const float dx = worldX - m_parent->worldX, dy = worldY - m_parent->worldY;
        ax = (dx * pd - dy * pb) * inv;
        ay = (dy * pa - dx * pc) * inv;
        const float ia = pd * inv, ib = -pb * inv, ic = -pc * inv, id = pa * inv;
        la = ia * a + ib * c;
        lb = ia * b + ib * d;
        lc = ic * a + id * c;
        ld = ic * b + id * d;
    }
    // Shear X cannot be told apart from rotation in a finished matrix, so it ends up in arotation.
    // A reflection goes to the y scale: la = -1 and ld = 1 come back as rotation 180 with scales 1
    // and -1, the same pose in different numbers.
    ashearX = 0.f;
    ascaleX = std::sqrt(la * la + lc * lc);
    if (ascaleX > 0.0001f) {
        const float det = la * ld - lb * lc;
        ascaleY = std::sqrt(lb * lb + ld * ld);
        if (det < 0.f) ascaleY = -ascaleY;
        const float sign = ascaleY < 0.f ? -1.f : 1.f;
        // The dot product of the axes carries the sine of the shear and det its cosine. The sign
        // is applied to both so that a mirrored y axis does not read as 180 degrees of shear.
        ashearY = atan2Deg(-(la * lb + lc * ld) * sign, det * sign);
        arotation = atan2Deg(lc, la);
    } else {
        ascaleX = 0.f;
        ascaleY = std::sqrt(lb * lb + ld * ld);
        ashearY = 0.f;
        arotation = 90.f - atan2Deg(ld, lb);
    }
}

float Bone::getWorldRotationX() const {
    return atan2Deg(c, a);
}
float Bone::getWorldRotationY() const {
    return atan2Deg(d, b);
}
// Measures the length of the axis, so a mirrored bone still reports a positive scale.
float Bone::getWorldScaleX() const {
    return std::sqrt(a * a + c * c);
}
float Bone::getWorldScaleY() const {
    return std::sqrt(b * b + d * d);
}

// Inverse of localToWorld(), solved through the determinant. A bone flattened to no area gives (0,
// 0) for any point.
void Bone::worldToLocal(float wx, float wy, float& outX, float& outY) const {
    const float det = a * d - b * c;
    const float inv = std::fabs(det) > 1e-12f ? 1.f / det : 0.f;
    const float dx = wx - worldX, dy = wy - worldY;
    outX = (dx * d - dy * b) * inv;
    outY = (dy * a - dx * c) * inv;
}

void Bone::localToWorld(float lx, float ly, float& outX, float& outY) const {
    outX = lx * a + ly * b + worldX;
    outY = lx * c + ly * d + worldY;
}

// Turns both axes in world space and leaves the position alone. The applied values are not
// updated, so the caller has to follow with updateAppliedTransform().
void Bone::rotateWorld(float degrees) {
    const float co = cosDeg(degrees), s = sinDeg(degrees);
    // All four results are computed before any is stored, because the new c and d still need the
    // old a and b.
    const float na = co * a - s * c, nb = co * b - s * d, nc = s * a + co * c, nd = s * b + co * d;
    a = na;
    b = nb;
    c = nc;
    d = nd;
}

// Slot ------------------------------------------------------------------------------------------

Slot::Slot(SlotData& data, Bone& bone) : m_data(data), m_bone(bone) {
    setToSetupPose();
}

void Slot::setToSetupPose() {
    color = m_data.color;
    darkColor = m_data.darkColor;
    hasDarkColor = m_data.hasDarkColor;
    if (m_data.attachmentName.empty()) {
        setAttachment(nullptr);
    } else {
        // Cleared first so that setAttachment() sees a change even when the same attachment comes
        // back, which drops the deform and restarts the attachment time.
        m_attachment = nullptr;
        setAttachment(getSkeleton().getAttachment(m_data.index, m_data.attachmentName));
    }
}

// Keeps deform only when the old and new attachments share the same deformAttachment, since
// offsets made for another shape would distort the new one. Setting the attachment already shown
// returns early and does not restart its time.
void Slot::setAttachment(Attachment* attachment) {
    if (attachment == m_attachment) return;
    auto deformSource = [](Attachment* a) -> VertexAttachment* {
        if (!a) return nullptr;
        // The cast below is unchecked, so only types that derive from VertexAttachment may be
        // listed here. A type left out loses its deform on each change.
        switch (a->getType()) {
        case AttachmentType::Mesh:
        case AttachmentType::BoundingBox:
        case AttachmentType::Clipping:
        case AttachmentType::Path:
            return static_cast<VertexAttachment*>(a)->deformAttachment;
        default:
            return nullptr;
        }
    };
    VertexAttachment* next = deformSource(attachment);
    if (!next || next != deformSource(m_attachment)) deform.clear();
    m_attachment = attachment;
    m_attachmentTime = getSkeleton().getTime();
}

float Slot::getAttachmentTime() const {
    return getSkeleton().getTime() - m_attachmentTime;
}
// Stores a start moment rather than a counter: setting 2 at skeleton time 10 stores 8, and at time
// 11 getAttachmentTime() returns 3.
void Slot::setAttachmentTime(float time) {
    m_attachmentTime = getSkeleton().getTime() - time;
}

// Constraints -----------------------------------------------------------------------------------

namespace {

/// Turns `bone` so its x axis points at (targetX, targetY), by `mix`; stretches or compresses it
/// along the way when asked.
void aimBone(Bone& bone, float targetX, float targetY, bool compress, bool stretch, bool uniform, float mix) {
    float tx, ty;
    const Bone* parent = bone.getParent();
    const Skeleton& skeleton = bone.getSkeleton();
    float rotationIK;
    // Expresses the target in the space the bone's rotation is measured in: world space with the
    // skeleton's mirroring undone for a root, plain world space for OnlyTranslation, otherwise the
    // parent's space, where the bone sits at (ax, ay).
    if (!parent) {
        tx = (targetX - bone.worldX) * (skeleton.scaleX < 0.f ? -1.f : 1.f);
        ty = (targetY - bone.worldY) * (skeleton.scaleY < 0.f ? -1.f : 1.f);
        rotationIK = atan2Deg(ty, tx) - bone.ashearX;
    } else if (bone.getData().transformMode == TransformMode::OnlyTranslation) {
        tx = targetX - bone.worldX;
        ty = targetY - bone.worldY;
        rotationIK = atan2Deg(ty, tx) - bone.ashearX;
    } else {
        const float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
        const float det = pa * pd - pb * pc;
        const float inv = std::fabs(det) > 1e-12f ? 1.f / det : 0.f;
        const float dx = targetX - parent->worldX, dy = targetY - parent->worldY;
        tx = (dx * pd - dy * pb) * inv - bone.ax;
        ty = (dy * pa - dx * pc) * inv - bone.ay;
        rotationIK = atan2Deg(ty, tx) - bone.ashearX;
    }
    // Turns the short way: from 170 towards -170 the wrapped difference is 20, so mix 0.5 gives
    // 180 rather than 0.
    float rotation = bone.arotation + wrapDegrees(rotationIK - bone.arotation) * mix;
    float sx = bone.ascaleX, sy = bone.ascaleY;
    if (compress || stretch) {
        const float length = bone.getData().length * sx;
        const float distance = std::sqrt(tx * tx + ty * ty);
        if (length > 0.0001f && ((compress && distance < length) || (stretch && distance > length))) {
            // Length 100, distance 150 and mix 0.5 give 1 + 0.5 * 0.5 = 1.25. Compress acts only
            // when the target is nearer than the bone is long, stretch only when it is farther.
            const float s = (distance / length - 1.f) * mix + 1.f;
            sx *= s;
            if (uniform) sy *= s;
        }
    }
    bone.updateWorldTransform(bone.ax, bone.ay, rotation, sx, sy, bone.ashearX, bone.ashearY);
}

} // namespace

// A single bone is handed to aimBone(). Otherwise the first two entries of bones are solved
// together and are expected as parent, then child. Lengths and angles are measured from world
// matrices, so the first bone and the target must already be posed.
void IkConstraint::apply() {
    if (!target || bones.empty() || mix == 0.f) return;
    if (bones.size() == 1) {
        aimBone(*bones[0], target->worldX, target->worldY, compress, stretch, data.uniform, mix);
        return;
    }
    Bone& first = *bones[0];
    Bone& second = *bones[1];
    // The second bone is not updated by itself this frame: pose it under the first one.
    second.updateWorldTransform(second.ax, second.ay, second.arotation, second.ascaleX, second.ascaleY,
                                second.ashearX, second.ashearY);
    // Law of cosines in world space: rotate the first bone so the joint lands where both
    // segments reach the target, then aim the second bone at it.
    const float px = first.worldX, py = first.worldY;
    const float jx = second.worldX, jy = second.worldY;
    float tipX, tipY;
    second.localToWorld(second.getData().length, 0.f, tipX, tipY);
    // Measured between posed points, so the scale of the bones and their parents is already
    // included.
    const float l1 = std::hypot(jx - px, jy - py);
    const float l2 = std::hypot(tipX - jx, tipY - jy);
    float dx = target->worldX - px, dy = target->worldY - py;
    float distance = std::hypot(dx, dy);
    // Without a first segment or a direction to the target there is no triangle to solve, so only
    // the second bone is aimed.
    if (l1 < 0.0001f || distance < 0.0001f) {
        aimBone(second, target->worldX, target->worldY, false, false, false, mix);
        return;
    }
    float reach = distance;
    if (softness > 0.f) {
        // Softness eases the last part of the reach. With segments totalling 100 and softness 20
        // the limit is 80; a target at 100 gives over = 1 and a reach of 80 + 20 * 0.632, about
        // 92.6, so the chain still has some bend.
        const float limit = l1 + l2 - softness;
        if (reach > limit) {
            const float over = (reach - limit) / softness;
            reach = limit + softness * (1.f - std::exp(-over));
            reach = std::min(reach, l1 + l2);
        }
    }
    float stretchScale = 1.f;
    // Uses the true distance, not the softened one: distance 150 for segments totalling 100 gives
    // 1.25 at mix 0.5.
    if (stretch && distance > l1 + l2 && l1 + l2 > 0.0001f)
        stretchScale = (distance / (l1 + l2) - 1.f) * mix + 1.f;
    // The third side of a triangle lies between the difference and the sum of the other two:
    // segments of 60 and 40 allow 20 to 100. Outside that range the chain ends up folded or
    // straight.
    const float clamped = std::clamp(reach, std::fabs(l1 - l2), l1 + l2);
    // With l1 = 4, l2 = 3 and a reach of 5 this is (16 + 25 - 9) / 40 = 0.8, about 37 degrees
    // between the target line and the first segment. Rounding can push the value past 1, where
    // acos returns NaN, hence the clamp that follows.
    float cosA = (l1 * l1 + clamped * clamped - l2 * l2) / (2.f * l1 * clamped);
    cosA = std::clamp(cosA, -1.f, 1.f);
    const float det = first.a * first.d - first.b * first.c;
    // Picks the side of the target line the joint bends to. A mirrored first bone swaps the sides,
    // so the sign flips with it.
    const float bend = static_cast<float>(bendDirection) * (det < 0.f ? -1.f : 1.f);
    const float angleToTarget = atan2Deg(dy, dx);
    const float jointAngle = angleToTarget - bend * std::acos(cosA) * kRadToDeg;
    const float currentAngle = atan2Deg(jy - py, jx - px);
    float delta = wrapDegrees(jointAngle - currentAngle) * mix;
    const Bone* parent = first.getParent();
    // delta was measured in world space but is added to a local angle, which runs the other way
    // under a mirrored parent or skeleton.
    if (parent && parent->a * parent->d - parent->b * parent->c < 0.f)
        delta = -delta;
    else if (!parent && (first.getSkeleton().scaleX < 0.f) != (first.getSkeleton().scaleY < 0.f))
        delta = -delta;
    first.updateWorldTransform(first.ax, first.ay, first.arotation + delta, first.ascaleX * stretchScale,
                               first.ascaleY * (data.uniform ? stretchScale : 1.f), first.ashearX,
                               first.ashearY);
    // The target as seen along the softened distance, so the chain does not snap straight.
    const float aimX = px + dx * (reach / distance), aimY = py + dy * (reach / distance);
    // The first bone has moved, so the second is posed under it again before aiming; for an
    // OnlyTranslation bone aimBone() measures from the world position.
    second.updateWorldTransform(second.ax, second.ay, second.arotation, second.ascaleX, second.ascaleY,
                                second.ashearX, second.ashearY);
    aimBone(second, aimX, aimY, false, false, false, mix);
}

// Blends bones towards the target, either on local values followed by a re-pose or directly on
// world matrices. Relative mode applies the target's values on top of the bone's own; absolute
// mode moves the bone towards them.
void TransformConstraint::apply() {
    if (!target) return;
    const TransformConstraintData& td = data;
    if (td.local) {
        for (Bone* bone : bones) {
            float r = bone->arotation, x = bone->ax, y = bone->ay, sx = bone->ascaleX, sy = bone->ascaleY,
                  shy = bone->ashearY;
            if (td.relative) {
                r += (target->arotation + td.offsetRotation) * rotateMix;
                x += (target->ax + td.offsetX) * translateMix;
                y += (target->ay + td.offsetY) * translateMix;
                // A target scale of 1 is neutral. With no offset, a target scale of 1.5 at mix 0.5
                // multiplies the bone's scale by 1.25.
                sx *= ((target->ascaleX - 1.f + td.offsetScaleX) * scaleMix) + 1.f;
                sy *= ((target->ascaleY - 1.f + td.offsetScaleY) * scaleMix) + 1.f;
                shy += (target->ashearY + td.offsetShearY) * shearMix;
            } else {
                // Each value covers the mix fraction of the gap to the target: x = 10 with a
                // target of 30 and mix 0.25 becomes 15. Angle gaps are wrapped to turn the short
                // way, and a scale of exactly 0 stays 0.
                r += wrapDegrees(target->arotation - r + td.offsetRotation) * rotateMix;
                x += (target->ax - x + td.offsetX) * translateMix;
                y += (target->ay - y + td.offsetY) * translateMix;
                if (sx != 0.f) sx += (target->ascaleX - sx + td.offsetScaleX) * scaleMix;
                if (sy != 0.f) sy += (target->ascaleY - sy + td.offsetScaleY) * scaleMix;
                shy += wrapDegrees(target->ashearY - shy + td.offsetShearY) * shearMix;
            }
            bone->updateWorldTransform(x, y, r, sx, sy, bone->ashearX, shy);
        }
        return;
    }
    // Copied once, so the rotation, scale and shear steps use the same target axes for each bone
    // even if the target is itself in the list.
    const float ta = target->a, tb = target->b, tc = target->c, tdd = target->d;
    // Offsets turn the other way under a mirrored target. A determinant of exactly 0 counts as
    // mirrored too.
    const float reflect = ta * tdd - tb * tc > 0.f ? 1.f : -1.f;
    const float offsetRotation = td.offsetRotation * reflect, offsetShearY = td.offsetShearY * reflect;
    for (Bone* bone : bones) {
        if (rotateMix != 0.f) {
            float r = atan2Deg(tc, ta) + offsetRotation;
            // Absolute mode needs the remaining angle, not the target's angle, so that rotateMix 1
            // lines the x axes up apart from the offset.
            if (!td.relative) r -= atan2Deg(bone->c, bone->a);
            bone->rotateWorld(wrapDegrees(r) * rotateMix);
        }
        if (translateMix != 0.f) {
            float tx, ty;
            // The offset is in the target's local space, so it turns and scales with the target.
            target->localToWorld(td.offsetX, td.offsetY, tx, ty);
            if (td.relative) {
                bone->worldX += tx * translateMix;
                bone->worldY += ty * translateMix;
            } else {
                bone->worldX += (tx - bone->worldX) * translateMix;
                bone->worldY += (ty - bone->worldY) * translateMix;
            }
        }
        if (scaleMix != 0.f) {
            float s = std::sqrt(bone->a * bone->a + bone->c * bone->c);
            float ts = std::sqrt(ta * ta + tc * tc);
            // f multiplies the existing axis. In absolute mode a bone scale of 2 and a target
            // scale of 3 at mix 0.5 give (2 + 0.5) / 2 = 1.25, so the bone ends at 2.5. An axis of
            // almost no length has no direction to stretch and is left alone.
            float f = td.relative ? (ts - 1.f + td.offsetScaleX) * scaleMix + 1.f
                                  : (s > 0.00001f ? (s + (ts - s + td.offsetScaleX) * scaleMix) / s : 1.f);
            bone->a *= f;
            bone->c *= f;
            s = std::sqrt(bone->b * bone->b + bone->d * bone->d);
            ts = std::sqrt(tb * tb + tdd * tdd);
            f = td.relative ? (ts - 1.f + td.offsetScaleY) * scaleMix + 1.f
                            : (s > 0.00001f ? (s + (ts - s + td.offsetScaleY) * scaleMix) / s : 1.f);
            bone->b *= f;
            bone->d *= f;
        }
        if (shearMix != 0.f) {
            const float by = atan2Deg(bone->d, bone->b);
            float r = atan2Deg(tdd, tb) - atan2Deg(tc, ta);
            if (!td.relative) r -= by - atan2Deg(bone->c, bone->a);
            r = by + (wrapDegrees(r) + offsetShearY) * shearMix;
            // The axis length is measured first and put back, so the y axis changes direction
            // without changing its scale.
            const float s = std::sqrt(bone->b * bone->b + bone->d * bone->d);
            bone->b = cosDeg(r) * s;
            bone->d = sinDeg(r) * s;
        }
        // Later constraints may start from the applied values, as IK does with arotation, so these
        // must match the edited matrix.
        bone->updateAppliedTransform();
    }
}

// Skeleton --------------------------------------------------------------------------------------

Skeleton::Skeleton(SkeletonData& data) : m_data(data) {
    m_bones.reserve(data.bones.size());
    for (const auto& boneData : data.bones) {
        Bone* parent = boneData->parent ? m_bones[boneData->parent->index].get() : nullptr;
        m_bones.push_back(std::make_unique<Bone>(*boneData, *this, parent));
        if (parent) parent->m_children.push_back(m_bones.back().get());
    }
    m_slots.reserve(data.slots.size());
    for (const auto& slotData : data.slots) {
        m_slots.push_back(std::make_unique<Slot>(*slotData, *m_bones[slotData->boneData->index]));
        m_drawOrder.push_back(m_slots.back().get());
    }
    auto bonesOf = [this](const std::vector<BoneData*>& list) {
        std::vector<Bone*> result;
        for (BoneData* b : list)
            result.push_back(m_bones[b->index].get());
        return result;
    };
    for (const auto& ik : data.ikConstraints) {
        auto c = std::make_unique<IkConstraint>(
            IkConstraint{*ik, bonesOf(ik->bones), m_bones[ik->target->index].get()});
        // The settings start from the data but are held per constraint, so they can be changed on
        // this skeleton and put back by setBonesToSetupPose().
        c->bendDirection = ik->bendDirection;
        c->compress = ik->compress;
        c->stretch = ik->stretch;
        c->mix = ik->mix;
        c->softness = ik->softness;
        m_ikConstraints.push_back(std::move(c));
    }
    for (const auto& tc : data.transformConstraints) {
        auto c = std::make_unique<TransformConstraint>(
            TransformConstraint{*tc, bonesOf(tc->bones), m_bones[tc->target->index].get()});
        c->rotateMix = tc->rotateMix;
        c->translateMix = tc->translateMix;
        c->scaleMix = tc->scaleMix;
        c->shearMix = tc->shearMix;
        m_transformConstraints.push_back(std::move(c));
    }
    for (const auto& pc : data.pathConstraints) {
        auto c = std::make_unique<PathConstraint>(*pc, bonesOf(pc->bones), m_slots[pc->target->index].get());
        c->position = pc->position;
        c->spacing = pc->spacing;
        c->rotateMix = pc->rotateMix;
        c->translateMix = pc->translateMix;
        m_pathConstraints.push_back(std::move(c));
    }
    // Slots were made before any skin was known: show the default skin's setup attachments.
    for (auto& slot : m_slots)
        slot->setToSetupPose();
    // The step list is empty until this runs, and updateWorldTransform() would pose nothing.
    updateCache();
}

// Queues a bone after its ancestors, so the parent's matrix is ready when the child reads it. The
// sorted flag stops a bone from being queued again and also keeps out inactive bones, which
// updateCache() marks as sorted in advance.
void Skeleton::sortBone(Bone* bone) {
    if (bone->sorted) return;
    if (bone->m_parent) sortBone(bone->m_parent);
    bone->sorted = true;
    m_updateOrder.push_back({UpdateStep::Kind::Bone, bone});
}

// Clears the flag on bones below one that a constraint changes, so that a later sortBone() queues
// them again. A bone can therefore have more than one step in the list. Inactive bones keep their
// flag and stay out.
void Skeleton::sortReset(const std::vector<Bone*>& bones) {
    for (Bone* bone : bones) {
        if (!bone->active) continue;
        if (bone->sorted) sortReset(bone->m_children);
        bone->sorted = false;
    }
}

// Settles which bones and constraints are active, sorts the constraints, then lets each one queue
// the bones it needs, then itself, and release the bones below it. A bone constrained to a target,
// with one child, gives the steps target, bone, Transform, child. Direct changes to skin contents
// need another call, because the result is kept between frames.
void Skeleton::updateCache() {
    m_updateOrder.clear();
    // Only the current skin is consulted, not the default one; with no skin set, a bone that
    // requires a skin stays inactive.
    auto skinHasBone = [this](const BoneData* bone) {
        return m_skin && std::find(m_skin->bones.begin(), m_skin->bones.end(), bone) != m_skin->bones.end();
    };
    auto skinHasConstraint = [this](const ConstraintData* constraint) {
        return m_skin && std::find(m_skin->constraints.begin(), m_skin->constraints.end(), constraint) !=
                             m_skin->constraints.end();
    };
    for (auto& bone : m_bones) {
        const BoneData& data = bone->getData();
        bone->active = !data.skinRequired || skinHasBone(&data);
        // Relies on parents coming before children in m_bones, so one pass switches off the whole
        // subtree of an inactive bone.
        if (bone->m_parent && !bone->m_parent->active) bone->active = false;
        bone->sorted = !bone->active; // inactive bones are never updated
    }

    struct Pending {
        int order;
        UpdateStep step;
    };
    std::vector<Pending> constraints;
    for (auto& ik : m_ikConstraints) {
        // Inactive bones get no Bone step and their matrices go stale, so one inactive target or
        // bone switches the constraint off.
        ik->active = ik->target->active &&
                     std::all_of(ik->bones.begin(), ik->bones.end(), [](Bone* b) { return b->active; }) &&
                     (!ik->data.skinRequired || skinHasConstraint(&ik->data));
        if (ik->active) constraints.push_back({ik->data.order, {UpdateStep::Kind::Ik, ik.get()}});
    }
    for (auto& tc : m_transformConstraints) {
        tc->active = tc->target->active &&
                     std::all_of(tc->bones.begin(), tc->bones.end(), [](Bone* b) { return b->active; }) &&
                     (!tc->data.skinRequired || skinHasConstraint(&tc->data));
        if (tc->active) constraints.push_back({tc->data.order, {UpdateStep::Kind::Transform, tc.get()}});
    }
    for (auto& pc : m_pathConstraints) {
        pc->active = pc->target->getBone().active &&
                     std::all_of(pc->bones.begin(), pc->bones.end(), [](Bone* b) { return b->active; }) &&
                     (!pc->data.skinRequired || skinHasConstraint(&pc->data));
        if (pc->active) constraints.push_back({pc->data.order, {UpdateStep::Kind::Path, pc.get()}});
    }
    // A stable sort keeps constraints of equal order in the sequence they were collected: IK,
    // transform, path.
    std::stable_sort(constraints.begin(), constraints.end(),
                     [](const Pending& l, const Pending& r) { return l.order < r.order; });

    for (const Pending& pending : constraints) {
        if (pending.step.kind == UpdateStep::Kind::Ik) {
            auto* ik = static_cast<IkConstraint*>(pending.step.item);
            sortBone(ik->target);
            Bone* first = ik->bones.front();
            sortBone(first);
            m_updateOrder.push_back(pending.step);
            // Anything below the first bone has to follow its new rotation, so those bones are
            // released to be queued after this step.
            sortReset(first->m_children);
            // Marks the chain's last bone as placed; a Bone step after this one would put it back
            // to its animated values.
            ik->bones.back()->sorted = true;
        } else if (pending.step.kind == UpdateStep::Kind::Path) {
            auto* pc = static_cast<PathConstraint*>(pending.step.item);
            // The path's vertices must be posed first: its slot's bone, or the bones it is bound to.
            const int slotIndex = pc->target->getData().index;
            // Covers each path this skin has for the slot, not just the one showing, because
            // changing an attachment does not rebuild the list.
            auto sortPathBones = [&](const Skin* skin) {
                if (!skin) return;
                skin->forEachAttachment([&](int index, const std::string&, Attachment* attachment) {
                    if (index != slotIndex || attachment->getType() != AttachmentType::Path) return;
                    const auto* path = static_cast<const PathAttachment*>(attachment);
                    if (!path->isWeighted()) {
                        sortBone(&pc->target->getBone());
                        return;
                    }
                    // The list is a run of groups, each a count followed by that many bone
                    // indices: 2, 4, 7, 1, 4 means bones 4 and 7, then bone 4. The inner bound
                    // stops a count that would run past the end.
                    for (size_t i = 0; i < path->bones.size();) {
                        const int n = path->bones[i++];
                        for (int k = 0; k < n && i < path->bones.size(); ++k)
                            sortBone(m_bones[path->bones[i++]].get());
                    }
                });
            };
            sortPathBones(m_skin);
            // getAttachment() falls back to the default skin, so its paths matter too. The test
            // avoids walking the same skin twice.
            if (m_data.defaultSkin != m_skin) sortPathBones(m_data.defaultSkin);
            sortBone(&pc->target->getBone());
            for (Bone* bone : pc->bones)
                sortBone(bone);
            m_updateOrder.push_back(pending.step);
            for (Bone* bone : pc->bones)
                sortReset(bone->m_children);
            // Set again after the resets, because one constrained bone may sit below another and a
            // second Bone step would undo the constraint's work on it.
            for (Bone* bone : pc->bones)
                bone->sorted = true;
        } else {
            auto* tc = static_cast<TransformConstraint*>(pending.step.item);
            sortBone(tc->target);
            for (Bone* bone : tc->bones)
                sortBone(bone);
            m_updateOrder.push_back(pending.step);
            for (Bone* bone : tc->bones)
                sortReset(bone->m_children);
            for (Bone* bone : tc->bones)
                bone->sorted = true;
        }
    }
    // Queues the bones no constraint asked for and those released above; the rest are skipped
    // through their flag.
    for (auto& bone : m_bones)
        sortBone(bone.get());
}

void Skeleton::updateWorldTransform() {
    // Constraints start from the animated pose each frame.
    for (auto& bone : m_bones) {
        // Constraints can read applied values before a Bone step has written them, so nothing may
        // be left over from the last frame.
        bone->ax = bone->x;
        bone->ay = bone->y;
        bone->arotation = bone->rotation;
        bone->ascaleX = bone->scaleX;
        bone->ascaleY = bone->scaleY;
        bone->ashearX = bone->shearX;
        bone->ashearY = bone->shearY;
    }
    for (const UpdateStep& step : m_updateOrder) {
        // The casts are unchecked, so kind must match the object the step was queued with.
        switch (step.kind) {
        case UpdateStep::Kind::Bone:
            static_cast<Bone*>(step.item)->updateWorldTransform();
            break;
        case UpdateStep::Kind::Ik:
            static_cast<IkConstraint*>(step.item)->apply();
            break;
        case UpdateStep::Kind::Transform:
            static_cast<TransformConstraint*>(step.item)->apply();
            break;
        case UpdateStep::Kind::Path:
            static_cast<PathConstraint*>(step.item)->apply();
            break;
        }
    }
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

// Constraint settings are reset too, not just bones. World matrices keep the old pose until
// updateWorldTransform() runs.
void Skeleton::setBonesToSetupPose() {
    for (auto& bone : m_bones)
        bone->setToSetupPose();
    for (auto& ik : m_ikConstraints) {
        ik->bendDirection = ik->data.bendDirection;
        ik->compress = ik->data.compress;
        ik->stretch = ik->data.stretch;
        ik->mix = ik->data.mix;
        ik->softness = ik->data.softness;
    }
    for (auto& tc : m_transformConstraints) {
        tc->rotateMix = tc->data.rotateMix;
        tc->translateMix = tc->data.translateMix;
        tc->scaleMix = tc->data.scaleMix;
        tc->shearMix = tc->data.shearMix;
    }
    for (auto& pc : m_pathConstraints) {
        pc->position = pc->data.position;
        pc->spacing = pc->data.spacing;
        pc->rotateMix = pc->data.rotateMix;
        pc->translateMix = pc->data.translateMix;
    }
}

// Undoes any reordering as well: m_drawOrder gets one entry per slot in the constructor, so the
// same index fits both lists.
void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        m_drawOrder[i] = m_slots[i].get();
        m_slots[i]->setToSetupPose();
    }
}

// Linear search that returns the first match, or null if there is none. The other find methods
// here work the same way, so a caller that needs the object each frame does better to keep the
// pointer.
Bone* Skeleton::findBone(std::string_view name) const {
    for (const auto& bone : m_bones)
        if (bone->getData().name == name) return bone.get();
    return nullptr;
}

Slot* Skeleton::findSlot(std::string_view name) const {
    for (const auto& slot : m_slots)
        if (slot->getData().name == name) return slot.get();
    return nullptr;
}

IkConstraint* Skeleton::findIkConstraint(std::string_view name) const {
    for (const auto& c : m_ikConstraints)
        if (c->data.name == name) return c.get();
    return nullptr;
}

TransformConstraint* Skeleton::findTransformConstraint(std::string_view name) const {
    for (const auto& c : m_transformConstraints)
        if (c->data.name == name) return c.get();
    return nullptr;
}

// An unknown name returns false and leaves the current skin in place.
bool Skeleton::setSkin(std::string_view skinName) {
    Skin* skin = m_data.findSkin(skinName);
    if (!skin) return false;
    setSkin(skin);
    return true;
}

// Swaps attachments to match the new skin, then rebuilds the step list. Passing null removes the
// skin but leaves the slots showing what they showed.
void Skeleton::setSkin(Skin* skin) {
    if (skin == m_skin) return;
    if (skin) {
        if (m_skin) {
            // Swap only what the old skin put up, keeping anything set by hand or by keys.
            for (auto& slot : m_slots) {
                Attachment* current = slot->getAttachment();
                if (!current) continue;
                const int index = slot->getData().index;
                // The attachment belongs to the old skin only if that skin holds this same object
                // for the slot under its name. If the new skin has no counterpart, the slot keeps
                // the old one.
                if (m_skin->getAttachment(index, current->getName()) != current) continue;
                if (Attachment* replacement = skin->getAttachment(index, current->getName()))
                    slot->setAttachment(replacement);
            }
        } else {
            // With no earlier skin there is nothing to compare, so slots are filled by their setup
            // attachment names. A slot the new skin does not cover keeps what it shows.
            for (auto& slot : m_slots) {
                const std::string& name = slot->getData().attachmentName;
                if (name.empty()) continue;
                if (Attachment* attachment = skin->getAttachment(slot->getData().index, name))
                    slot->setAttachment(attachment);
            }
        }
    }
    // Assigned after the swap, which still needs the old skin, and before updateCache(), which
    // reads m_skin to decide what is active.
    m_skin = skin;
    updateCache();
}

// The current skin wins and the default skin fills the gaps, so a skin needs to hold only what it
// changes. Returns null when neither has a match.
Attachment* Skeleton::getAttachment(int slotIndex, std::string_view attachmentName) const {
    if (attachmentName.empty()) return nullptr;
    if (m_skin) {
        if (Attachment* attachment = m_skin->getAttachment(slotIndex, attachmentName)) return attachment;
    }
    if (m_data.defaultSkin) return m_data.defaultSkin->getAttachment(slotIndex, attachmentName);
    return nullptr;
}

Attachment* Skeleton::getAttachment(std::string_view slotName, std::string_view attachmentName) const {
    const int index = m_data.findSlotIndex(slotName);
    return index < 0 ? nullptr : getAttachment(index, attachmentName);
}

// An empty name clears the slot and counts as success. An unknown slot or attachment returns false
// and changes nothing.
bool Skeleton::setAttachment(std::string_view slotName, std::string_view attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    Attachment* attachment = getAttachment(slot->getData().index, attachmentName);
    if (!attachment) return false;
    slot->setAttachment(attachment);
    return true;
}

// Box around the region and mesh attachments in world space; other types and slots on inactive
// bones are left out. It reads posed matrices, so run updateWorldTransform() first.
Rect Skeleton::getBounds() const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    // lowest() is the most negative float. min() would be the smallest positive one and give a
    // wrong box for shapes entirely below zero.
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    std::vector<float> vertices;
    bool any = false;
    for (const Slot* slot : m_drawOrder) {
        Attachment* attachment = slot->getAttachment();
        if (!attachment || !slot->getBone().active) continue;
        if (attachment->getType() == AttachmentType::Region) {
            // The buffer is shared by all slots, so it is cut to this attachment's four corners of
            // two floats; vertices left from a larger mesh would widen the box.
            vertices.resize(8);
            static_cast<RegionAttachment*>(attachment)
                ->computeWorldVertices(slot->getBone(), vertices.data(), 0, 2);
        } else if (attachment->getType() == AttachmentType::Mesh) {
            auto* mesh = static_cast<MeshAttachment*>(attachment);
            vertices.resize(mesh->worldVerticesLength);
            mesh->computeWorldVertices(*slot, vertices.data());
        } else {
            continue;
        }
        for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
            minX = std::min(minX, vertices[i]);
            maxX = std::max(maxX, vertices[i]);
            minY = std::min(minY, vertices[i + 1]);
            maxY = std::max(maxY, vertices[i + 1]);
            any = true;
        }
    }
    // With no vertices the limits are still at their extremes and the subtraction below would be
    // meaningless.
    if (!any) return Rect();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace eng::skel
