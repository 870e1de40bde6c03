/*
 * Turns a bone's local translation, rotation, scale and shear into a world matrix, and turns a
 * matrix that constraints have edited back into local values. A bone with a parent reads the
 * parent's matrix and origin, so the parent must be updated first. The values behind the current
 * matrix are kept in the applied fields (ax to ashearY), which constraints read and adjust, while
 * x to shearY stay as the animation left them. Angles are in degrees.
 */
#include "engine/skeleton/Bone.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::skel {

using namespace math;

Bone::Bone(BoneData& data, Skeleton& skeleton, Bone* parent)
    : m_data(data), m_skeleton(skeleton), m_parent(parent) {
    setToSetupPose();
}

// Resets the local pose only; the applied pose and the world matrix keep their old values until
// the next updateWorldTransform.
void Bone::setToSetupPose() {
    x = m_data.x;
    y = m_data.y;
    rotation = m_data.rotation;
    scaleX = m_data.scaleX;
    scaleY = m_data.scaleY;
    shearX = m_data.shearX;
    shearY = m_data.shearY;
}

void Bone::updateWorldTransform() {
    updateWorldTransform(x, y, rotation, scaleX, scaleY, shearX, shearY);
}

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
    // A root takes the skeleton's scale and position directly: sx multiplies the x row (a, b,
    // worldX) and sy the y row (c, d, worldY).
    if (!m_parent) {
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
    // The origin goes through the parent's full matrix in every transform mode; the modes differ
    // only in how a, b, c and d are built.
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
            // Example with a skeleton scale of 1: a parent turned 90 degrees with scales 2 and 3
            // has pa 0, pb -3, pc 2, pd 0. Then s is 6 / 4 = 1.5, pb becomes 3, pd 0 and
            // parentRotation 90, and an unrotated bone of scale 1 ends as [3 0; 0 2].
            s = std::fabs(pa * pd - pb * pc) / s;
            // Takes the skeleton's scale out of the parent's x axis, because the multiplication
            // after the switch puts it in again.
            pa /= sx;
            pc /= sy;
            pb = pc * s;
            pd = pa * s;
            parentRotation = atan2Deg(pc, pa);
        } else {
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
        // The local rotation is folded in here, so la to ld below carry only shear and scale.
        float za = (pa * cr + pb * sr) / sx;
        float zc = (pc * cr + pd * sr) / sy;
        float s = std::sqrt(za * za + zc * zc);
        if (s > 0.00001f) s = 1.f / s;
        za *= s;
        zc *= s;
        s = std::sqrt(za * za + zc * zc);
        // A skeleton flipped on one axis makes the parent's determinant negative by itself, so a
        // reflection counts only when it differs from that flip.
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
    // Applies the skeleton's scale for the modes that left it out. Normal has already returned,
    // since the scale would otherwise count twice.
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
}

// Splits the matrix, as seen in the parent's space, into position, rotation, scale and shear.
// Several sets of values can give one matrix, so shearX is fixed at 0 and mirroring goes into
// ascaleY.
void Bone::updateAppliedTransform() {
    float la, lb, lc, ld;
    if (!m_parent) {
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
        // A parent squashed flat has no inverse; an inv of 0 makes the position and axes 0 instead
        // of infinite.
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
    ashearX = 0.f;
    ascaleX = std::sqrt(la * la + lc * lc);
    if (ascaleX > 0.0001f) {
        const float det = la * ld - lb * lc;
        ascaleY = std::sqrt(lb * lb + ld * ld);
        if (det < 0.f) ascaleY = -ascaleY;
        const float sign = ascaleY < 0.f ? -1.f : 1.f;
        // Multiplying both terms by the sign of ascaleY makes a plain mirror (la 1, ld -1) give
        // shear 0 rather than 180.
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
// This is the length of the x axis, so a mirrored bone still reports a positive scale.
float Bone::getWorldScaleX() const {
    return std::sqrt(a * a + c * c);
}
float Bone::getWorldScaleY() const {
    return std::sqrt(b * b + d * d);
}

// Inverts localToWorld. For a bone at (10, 0) turned 90 degrees, the world point (10, 5) gives (5,
// 0). A matrix with no inverse gives (0, 0).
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

// Turns the axes about the bone's own origin. The applied pose no longer matches until
// updateAppliedTransform runs.
void Bone::rotateWorld(float degrees) {
    const float co = cosDeg(degrees), s = sinDeg(degrees);
    const float na = co * a - s * c, nb = co * b - s * d, nc = s * a + co * c, nd = s * b + co * d;
    a = na;
    b = nb;
    c = nc;
    d = nd;
}

} // namespace eng::skel
