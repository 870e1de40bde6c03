/*
 * Places a chain of bones along a Bezier path carried by a slot. apply() turns bone lengths and
 * the spacing setting into distances, computePositions() converts those into points and directions
 * on the posed path, and apply() then moves, scales and turns each bone by the mix values. The two
 * share m_spaces as input and m_positions as output, laid out as x, y, direction triples. World
 * matrices are edited in place, so the bones and the path's own bones must be posed before apply()
 * runs.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace eng::skel {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kEpsilon = 0.00001f;
constexpr int kSamplesPerCurve = 32;

struct Curve {
    float x0, y0, cx1, cy1, cx2, cy2, x1, y1;

    void point(float t, float& x, float& y) const {
        const float u = 1.f - t;
        // Cubic Bernstein weights, which sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and
        // 0.125.
        const float a = u * u * u, b = 3.f * u * u * t, c = 3.f * u * t * t, d = t * t * t;
        x = a * x0 + b * cx1 + c * cx2 + d * x1;
        y = a * y0 + b * cy1 + c * cy2 + d * y1;
    }
    /// Direction of travel at t in radians; falls back to the chord where a handle sits on its point.
    float direction(float t) const {
        const float u = 1.f - t;
        // First derivative of the curve. At t = 0 it is 3 * (cx1 - x0), which vanishes when the
        // first handle lies on the start point.
        float dx = 3.f * u * u * (cx1 - x0) + 6.f * u * t * (cx2 - cx1) + 3.f * t * t * (x1 - cx2);
        float dy = 3.f * u * u * (cy1 - y0) + 6.f * u * t * (cy2 - cy1) + 3.f * t * t * (y1 - cy2);
        if (std::fabs(dx) < kEpsilon && std::fabs(dy) < kEpsilon) {
            dx = x1 - x0;
            dy = y1 - y0;
        }
        return std::atan2(dy, dx);
    }
};

float wrapRadians(float r) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 1.5 pi
    // becomes -0.5 pi.
    r = std::fmod(r, 2.f * kPi);
    if (r > kPi)
        r -= 2.f * kPi;
    else if (r < -kPi)
        r += 2.f * kPi;
    return r;
}

} // namespace

void PathConstraint::computePositions(const PathAttachment& path, size_t count, bool tangents,
                                      bool percentPosition, bool percentSpacing) {
    (void)tangents;
    // One spare triple at the end: in tangent mode apply() asks for one point per bone but still
    // reads the point after the last bone.
    m_positions.assign(count * 3 + 3, 0.f);
    const size_t length = static_cast<size_t>(path.worldVerticesLength);
    m_world.resize(length);
    if (length == 0) return;
    path.computeWorldVertices(*target, m_world.data());
    const int points = static_cast<int>(length / 2);
    // Three points per knot. Twelve points are four knots: four curves when closed, three when
    // open.
    const int curveCount = path.closed ? points / 3 : points / 3 - 1;
    if (curveCount <= 0) return;

    // Knots are stored as (in handle, point, out handle); curve c runs from knot c to knot c + 1.
    auto curveAt = [&](int c) {
        auto p = [&](int index, float& x, float& y) {
            // Wraps the closing curve: with 12 points, curve 3 uses points 10, 11, 0 and 1.
            index %= points;
            x = m_world[static_cast<size_t>(index) * 2];
            y = m_world[static_cast<size_t>(index) * 2 + 1];
        };
        Curve curve{};
        p(3 * c + 1, curve.x0, curve.y0);
        p(3 * c + 2, curve.cx1, curve.cy1);
        p(3 * c + 3, curve.cx2, curve.cy2);
        p(3 * c + 4, curve.x1, curve.y1);
        return curve;
    };

    // Cumulative lengths per curve: measured on the posed path for constant speed, else the
    // setup lengths from the file (and the fraction within a curve is its parameter).
    const bool constantSpeed = path.constantSpeed || path.lengths.size() < static_cast<size_t>(curveCount);
    m_curveLengths.assign(static_cast<size_t>(curveCount), 0.f);
    std::vector<float>& samples = m_lengths; // per curve: cumulative length at each sample step
    if (constantSpeed) {
        // samples holds distances from the start of its own curve, 32 per curve; m_samplePoints
        // holds 33 points per curve because the start is included. m_curveLengths runs on across
        // the whole path.
        samples.assign(static_cast<size_t>(curveCount) * kSamplesPerCurve, 0.f);
        m_samplePoints.assign(static_cast<size_t>(curveCount) * (kSamplesPerCurve + 1) * 2, 0.f);
        float total = 0.f;
        for (int c = 0; c < curveCount; ++c) {
            const Curve curve = curveAt(c);
            float px = curve.x0, py = curve.y0, along = 0.f;
            float* pointsOut = &m_samplePoints[static_cast<size_t>(c) * (kSamplesPerCurve + 1) * 2];
            pointsOut[0] = px;
            pointsOut[1] = py;
            for (int k = 1; k <= kSamplesPerCurve; ++k) {
                float x, y;
                curve.point(static_cast<float>(k) / kSamplesPerCurve, x, y);
                along += std::hypot(x - px, y - py);
                samples[static_cast<size_t>(c) * kSamplesPerCurve + static_cast<size_t>(k - 1)] = along;
                pointsOut[k * 2] = x;
                pointsOut[k * 2 + 1] = y;
                px = x;
                py = y;
            }
            total += along;
            m_curveLengths[static_cast<size_t>(c)] = total;
        }
    } else {
        for (int c = 0; c < curveCount; ++c)
            m_curveLengths[static_cast<size_t>(c)] = path.lengths[static_cast<size_t>(c)];
    }
    const float pathLength = m_curveLengths.back();
    // The negated test also stops a NaN length before the divisions below.
    if (!(pathLength > 0.f)) return;

    float distance = position * (percentPosition ? pathLength : 1.f);
    for (size_t i = 0; i < count; ++i) {
        // Distances accumulate from point to point. The first uses position alone, so m_spaces[0]
        // is not read.
        distance += i == 0 ? 0.f : m_spaces[i] * (percentSpacing ? pathLength : 1.f);
        float p = distance;
        float* out = &m_positions[i * 3];
        if (path.closed) {
            // fmod keeps the sign: -10 on a closed path of length 100 stays -10, then becomes 90.
            p = std::fmod(p, pathLength);
            if (p < 0.f) p += pathLength;
        } else if (p < 0.f || p > pathLength) {
            // Beyond an end of an open path: straight on along the end's direction.
            const bool before = p < 0.f;
            const Curve curve = curveAt(before ? 0 : curveCount - 1);
            const float r = curve.direction(before ? 0.f : 1.f);
            const float over = before ? p : p - pathLength;
            out[0] = (before ? curve.x0 : curve.x1) + std::cos(r) * over;
            out[1] = (before ? curve.y0 : curve.y1) + std::sin(r) * over;
            out[2] = r;
            continue;
        }
        // First curve whose cumulative length reaches p. With lengths 100 and 250, p = 130 picks
        // curve 1, which starts at 100 and spans 150, so t = 0.2.
        const auto it = std::lower_bound(m_curveLengths.begin(), m_curveLengths.end(), p);
        const int c = std::min(static_cast<int>(it - m_curveLengths.begin()), curveCount - 1);
        const float start = c > 0 ? m_curveLengths[static_cast<size_t>(c) - 1] : 0.f;
        const float span = m_curveLengths[static_cast<size_t>(c)] - start;
        float t = span > 0.f ? (p - start) / span : 0.f;
        const Curve curve = curveAt(c);
        if (constantSpeed && span > 0.f) {
            // Along the sampled polyline, so equal distances are equal steps whatever the
            // handles do to the curve's parameter.
            const float* s = &samples[static_cast<size_t>(c) * kSamplesPerCurve];
            const float* pts = &m_samplePoints[static_cast<size_t>(c) * (kSamplesPerCurve + 1) * 2];
            const float d = p - start;
            int k = 0;
            // Stopping at the last piece keeps k in range when rounding puts d slightly past the
            // measured end.
            while (k < kSamplesPerCurve - 1 && s[k] < d)
                ++k;
            const float before = k > 0 ? s[k - 1] : 0.f;
            const float step = s[k] - before;
            const float f = std::clamp(step > 0.f ? (d - before) / step : 0.f, 0.f, 1.f);
            out[0] = pts[k * 2] + (pts[k * 2 + 2] - pts[k * 2]) * f;
            out[1] = pts[k * 2 + 1] + (pts[k * 2 + 3] - pts[k * 2 + 1]) * f;
            // The point comes from the straight piece but the direction from the curve itself, so
            // rotation does not jump from piece to piece.
            out[2] = curve.direction((static_cast<float>(k) + f) / kSamplesPerCurve);
            continue;
        }
        t = std::clamp(t, 0.f, 1.f);
        curve.point(t, out[0], out[1]);
        out[2] = curve.direction(t);
    }
}

void PathConstraint::apply() {
    if (!target) return;
    Attachment* attachment = target->getAttachment();
    if (!attachment || attachment->getType() != AttachmentType::Path) return;
    if (rotateMix <= 0.f && translateMix <= 0.f) return;
    const auto& path = *static_cast<const PathAttachment*>(attachment);
    const PathConstraintData& d = data;
    const bool tangents = d.rotateMode == RotateMode::Tangent;
    const bool scale = d.rotateMode == RotateMode::ChainScale;
    const bool percentSpacing = d.spacingMode == SpacingMode::Percent;
    const size_t boneCount = bones.size();
    // Tangent mode takes the angle at each bone's own point; the other modes aim at the following
    // point and need one more.
    const size_t spacesCount = tangents ? boneCount : boneCount + 1;

    // Distance from each bone to the next along the path.
    m_spaces.assign(spacesCount, 0.f);
    std::vector<float> boneLengths(boneCount, 0.f);
    for (size_t i = 0; i < boneCount; ++i) {
        const Bone& bone = *bones[i];
        const float setupLength = bone.getData().length;
        const float worldLength = std::hypot(setupLength * bone.a, setupLength * bone.c);
        boneLengths[i] = worldLength;
        if (i + 1 >= spacesCount) continue;
        // With setup length 50, spacing 10 and a world x scale of 2, Length gives (50 + 10) * 100
        // / 50 = 120 and the last case gives 10 * 100 / 50 = 20.
        if (d.spacingMode == SpacingMode::Percent)
            m_spaces[i + 1] = spacing;
        else if (setupLength < kEpsilon)
            m_spaces[i + 1] = 0.f;
        else if (d.spacingMode == SpacingMode::Length)
            m_spaces[i + 1] = (setupLength + spacing) * worldLength / setupLength;
        else
            m_spaces[i + 1] = spacing * worldLength / setupLength;
    }
    computePositions(path, spacesCount, tangents, d.positionMode == PositionMode::Percent, percentSpacing);

    float boneX = m_positions[0], boneY = m_positions[1];
    float offsetRotation = d.offsetRotation * kPi / 180.f;
    bool tip;
    // A chain without an offset starts each bone at the previous bone's tip. With an offset the
    // bones start on the path points instead.
    if (offsetRotation == 0.f) {
        tip = d.rotateMode == RotateMode::Chain;
    } else {
        tip = false;
        const Bone& slotBone = target->getBone();
        // A mirrored slot bone reverses the sense of rotation, so the offset changes sign with it.
        if (slotBone.a * slotBone.d - slotBone.b * slotBone.c < 0.f) offsetRotation = -offsetRotation;
    }
    for (size_t i = 0; i < boneCount; ++i) {
        Bone& bone = *bones[i];
        bone.worldX += (boneX - bone.worldX) * translateMix;
        bone.worldY += (boneY - bone.worldY) * translateMix;
        const float* next = &m_positions[(i + 1) * 3];
        const float x = next[0], y = next[1];
        const float dx = x - boneX, dy = y - boneY;
        if (scale && boneLengths[i] >= kEpsilon) {
            // Distance 120, bone length 100 and rotateMix 0.5 give 1 + 0.2 * 0.5 = 1.1. This comes
            // before a and c are read below, so the rotation keeps the new scale.
            const float s = (std::hypot(dx, dy) / boneLengths[i] - 1.f) * rotateMix + 1.f;
            bone.a *= s;
            bone.c *= s;
        }
        boneX = x;
        boneY = y;
        if (rotateMix > 0.f) {
            const float a = bone.a, b = bone.b, c = bone.c, dd = bone.d;
            float r;
            // Zero spacing puts both points on one spot, where dx and dy give no angle, so the
            // path's own direction is used.
            if (tangents)
                r = m_positions[i * 3 + 2];
            else if (m_spaces[i + 1] == 0.f)
                r = next[2];
            else
                r = std::atan2(dy, dx);
            r -= std::atan2(c, a);
            if (tip) {
                // Chain: the bone's tip lands on the next point, so the next bone starts there.
                const float co = std::cos(r), si = std::sin(r);
                const float len = bone.getData().length;
                // boneX already holds the next path point. At rotateMix 1 this replaces it with
                // the bone's start plus its rotated length, at 0.5 with the midpoint of the two.
                boneX += (len * (co * a - si * c) - dx) * rotateMix;
                boneY += (len * (si * a + co * c) - dy) * rotateMix;
            } else {
                r += offsetRotation;
            }
            r = wrapRadians(r) * rotateMix;
            const float co = std::cos(r), si = std::sin(r);
            bone.a = co * a - si * c;
            bone.b = co * b - si * dd;
            bone.c = si * a + co * c;
            bone.d = si * b + co * dd;
        }
        // Later constraints may read the applied local values, so they are derived again from the
        // edited matrix.
        bone.updateAppliedTransform();
    }
}

} // namespace eng::skel
