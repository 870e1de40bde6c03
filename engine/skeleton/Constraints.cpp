/*
 * Adjusts bones that already have a world matrix so that they follow a target bone. The IK solver
 * turns one or two bones toward the target by changing applied local values and rebuilding the
 * matrices through Bone::updateWorldTransform. The transform constraint either blends applied
 * local values in the same way, or edits the world matrix directly and then derives the applied
 * pose from it. Both start from the applied pose, not the animated one, so constraints that run
 * one after another build on each other's results. The target must be posed before either runs.
 */
#include "engine/skeleton/Constraints.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::skel {

using namespace math;

namespace {

/// Turns `bone` so its x axis points at (targetX, targetY), by `mix`; stretches or compresses it
/// along the way when asked.
void aimBone(Bone& bone, float targetX, float targetY, bool compress, bool stretch, bool uniform, float mix) {
    float tx, ty;
    const Bone* parent = bone.getParent();
    const Skeleton& skeleton = bone.getSkeleton();
    float rotationIK;
    if (!parent) {
        tx = (targetX - bone.worldX) * (skeleton.scaleX < 0.f ? -1.f : 1.f);
        ty = (targetY - bone.worldY) * (skeleton.scaleY < 0.f ? -1.f : 1.f);
        rotationIK = atan2Deg(ty, tx) - bone.ashearX;
    } else if (bone.getData().transformMode == TransformMode::OnlyTranslation) {
        // The parent's rotation does not reach such a bone, so the world direction serves as the
        // local one.
        tx = targetX - bone.worldX;
        ty = targetY - bone.worldY;
        rotationIK = atan2Deg(ty, tx) - bone.ashearX;
    } else {
        // Brings the target into the parent's space, where the bone's rotation is measured, and
        // takes the bone's own position there as the starting point.
        const float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
        const float det = pa * pd - pb * pc;
        const float inv = std::fabs(det) > 1e-12f ? 1.f / det : 0.f;
        const float dx = targetX - parent->worldX, dy = targetY - parent->worldY;
        tx = (dx * pd - dy * pb) * inv - bone.ax;
        ty = (dy * pa - dx * pc) * inv - bone.ay;
        rotationIK = atan2Deg(ty, tx) - bone.ashearX;
    }
    // Blends the wrapped difference rather than the two angles: from 170 to -170 degrees the bone
    // should turn 20, not 340.
    float rotation = bone.arotation + wrapDegrees(rotationIK - bone.arotation) * mix;
    float sx = bone.ascaleX, sy = bone.ascaleY;
    if (compress || stretch) {
        const float length = bone.getData().length * sx;
        const float distance = std::sqrt(tx * tx + ty * ty);
        if (length > 0.0001f && ((compress && distance < length) || (stretch && distance > length))) {
            // Blends the scale factor from 1 toward an exact fit: with length 100, distance 150
            // and mix 0.5 it is 1.25.
            const float s = (distance / length - 1.f) * mix + 1.f;
            sx *= s;
            if (uniform) sy *= s;
        }
    }
    bone.updateWorldTransform(bone.ax, bone.ay, rotation, sx, sy, bone.ashearX, bone.ashearY);
}

} // namespace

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
    // Segment lengths are measured in the world, so inherited scale is included. The first runs
    // between the two bones' origins, the second from the joint to the tip.
    const float l1 = std::hypot(jx - px, jy - py);
    const float l2 = std::hypot(tipX - jx, tipY - jy);
    float dx = target->worldX - px, dy = target->worldY - py;
    float distance = std::hypot(dx, dy);
    // With no first segment, or with the target on the first bone's origin, the triangle below is
    // undefined and would divide by about zero. Only the second bone is turned.
    if (l1 < 0.0001f || distance < 0.0001f) {
        aimBone(second, target->worldX, target->worldY, false, false, false, mix);
        return;
    }
    float reach = distance;
    if (softness > 0.f) {
        // Slows the approach to full reach. With l1 + l2 = 200 and softness 20, easing starts at
        // 180, and a distance of 200 gives a reach of 180 + 20 * (1 - 1/e), about 192.6.
        const float limit = l1 + l2 - softness;
        if (reach > limit) {
            const float over = (reach - limit) / softness;
            reach = limit + softness * (1.f - std::exp(-over));
            reach = std::min(reach, l1 + l2);
        }
    }
    float stretchScale = 1.f;
    if (stretch && distance > l1 + l2 && l1 + l2 > 0.0001f)
        stretchScale = (distance / (l1 + l2) - 1.f) * mix + 1.f;
    // Outside this range the two segments cannot form a triangle; the limits are the chain folded
    // flat and fully straight.
    const float clamped = std::clamp(reach, std::fabs(l1 - l2), l1 + l2);
    // Angle at the first bone between the target line and the first segment. Lengths 3 and 4 with
    // reach 5 give 18 / 30 = 0.6, about 53 degrees.
    float cosA = (l1 * l1 + clamped * clamped - l2 * l2) / (2.f * l1 * clamped);
    cosA = std::clamp(cosA, -1.f, 1.f);
    const float det = first.a * first.d - first.b * first.c;
    // bendDirection picks the side of the target line on which the joint falls; a mirrored first
    // bone swaps the sides.
    const float bend = static_cast<float>(bendDirection) * (det < 0.f ? -1.f : 1.f);
    const float angleToTarget = atan2Deg(dy, dx);
    const float jointAngle = angleToTarget - bend * std::acos(cosA) * kRadToDeg;
    const float currentAngle = atan2Deg(jy - py, jx - px);
    float delta = wrapDegrees(jointAngle - currentAngle) * mix;
    const Bone* parent = first.getParent();
    // Under a mirroring parent, a positive local rotation turns the bone the other way in the
    // world, so the world angle changes sign before it is added to arotation.
    if (parent && parent->a * parent->d - parent->b * parent->c < 0.f)
        delta = -delta;
    else if (!parent && (first.getSkeleton().scaleX < 0.f) != (first.getSkeleton().scaleY < 0.f))
        delta = -delta;
    first.updateWorldTransform(first.ax, first.ay, first.arotation + delta, first.ascaleX * stretchScale,
                               first.ascaleY * (data.uniform ? stretchScale : 1.f), first.ashearX,
                               first.ashearY);
    // The target as seen along the softened distance, so the chain does not snap straight.
    const float aimX = px + dx * (reach / distance), aimY = py + dy * (reach / distance);
    // The first bone has moved the joint. aimBone reads worldX and worldY of an OnlyTranslation
    // bone, so they must be refreshed before the call.
    second.updateWorldTransform(second.ax, second.ay, second.arotation, second.ascaleX, second.ascaleY,
                                second.ashearX, second.ashearY);
    aimBone(second, aimX, aimY, false, false, false, mix);
}

void TransformConstraint::apply() {
    if (!target) return;
    const TransformConstraintData& td = data;
    if (td.local) {
        for (Bone* bone : bones) {
            float r = bone->arotation, x = bone->ax, y = bone->ay, sx = bone->ascaleX, sy = bone->ascaleY,
                  shy = bone->ashearY;
            // Relative mode adds the target's values on top of the bone's own; absolute mode moves
            // the bone toward them. With bone scale 2, target scale 1.5, mix 0.5 and no offset,
            // relative gives 2 * 1.25 = 2.5 and absolute gives 1.75.
            if (td.relative) {
                r += (target->arotation + td.offsetRotation) * rotateMix;
                x += (target->ax + td.offsetX) * translateMix;
                y += (target->ay + td.offsetY) * translateMix;
                sx *= ((target->ascaleX - 1.f + td.offsetScaleX) * scaleMix) + 1.f;
                sy *= ((target->ascaleY - 1.f + td.offsetScaleY) * scaleMix) + 1.f;
                shy += (target->ashearY + td.offsetShearY) * shearMix;
            } else {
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
    const float ta = target->a, tb = target->b, tc = target->c, tdd = target->d;
    // A mirrored target reverses the sense of rotation, so the angular offsets change sign with
    // it.
    const float reflect = ta * tdd - tb * tc > 0.f ? 1.f : -1.f;
    const float offsetRotation = td.offsetRotation * reflect, offsetShearY = td.offsetShearY * reflect;
    for (Bone* bone : bones) {
        if (rotateMix != 0.f) {
            float r = atan2Deg(tc, ta) + offsetRotation;
            // Absolute mode needs only the remaining turn, so the bone's present angle is
            // subtracted.
            if (!td.relative) r -= atan2Deg(bone->c, bone->a);
            bone->rotateWorld(wrapDegrees(r) * rotateMix);
        }
        if (translateMix != 0.f) {
            float tx, ty;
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
            // Computes a factor for the existing axis, which keeps its direction. In absolute
            // mode, lengths 2 and 3 with mix 0.5 and no offset give 1.25. An axis of almost no
            // length keeps factor 1, as there is nothing to divide by.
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
            // Keeps the y axis length, so changing the shear angle does not undo the scale set
            // above.
            const float s = std::sqrt(bone->b * bone->b + bone->d * bone->d);
            bone->b = cosDeg(r) * s;
            bone->d = sinDeg(r) * s;
        }
        // The steps above changed only the matrix. Later constraints read the applied pose, so it
        // has to be brought in line here.
        bone->updateAppliedTransform();
    }
}

} // namespace eng::skel
