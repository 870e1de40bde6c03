/*
 * Cuts textured triangles down to the part that lies inside a polygon. `begin` splits the polygon
 * into counter-clockwise triangles and keeps them in `m_pieces`, six floats each; `clipTriangles`
 * then intersects every source triangle with each piece, so `begin` has to run first. With no
 * pieces the output is empty.
 */
#include "engine/skeleton/SkeletonClipper.h"

#include <cmath>

namespace eng::skel {

namespace {

// Twice the signed area of triangle a, b, c: positive when c lies left of the line a→b. (0,0),
// (1,0), (0,1) gives 1.
float cross(float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Needs a counter-clockwise `t`. Points on an edge count as inside, so a vertex that touches a
// candidate ear also blocks it.
bool insideTriangle(float px, float py, const float* t) {
    return cross(t[0], t[1], t[2], t[3], px, py) >= 0.f && cross(t[2], t[3], t[4], t[5], px, py) >= 0.f &&
           cross(t[4], t[5], t[0], t[1], px, py) >= 0.f;
}

} // namespace

// Earlier pieces are dropped before the checks, so a rejected polygon leaves none behind.
bool SkeletonClipper::begin(const float* polygon, size_t pointCount) {
    m_pieces.clear();
    m_active = false;
    if (!polygon || pointCount < 3) return false;
    // Ear clipping on a counter-clockwise copy.
    std::vector<float> points(polygon, polygon + pointCount * 2);
    // Shoelace sum, twice the signed area: a unit square gives 2 or -2 depending on its winding.
    float area = 0.f;
    for (size_t i = 0; i < pointCount; ++i) {
        const size_t j = (i + 1) % pointCount;
        area += points[i * 2] * points[j * 2 + 1] - points[j * 2] * points[i * 2 + 1];
    }
    if (std::fabs(area) < 1e-6f) return false;
    // Holds point indices in counter-clockwise order; a clockwise outline of 4 points is walked as
    // 3, 2, 1, 0.
    std::vector<size_t> ring(pointCount);
    for (size_t i = 0; i < pointCount; ++i)
        ring[i] = area > 0.f ? i : pointCount - 1 - i;

    size_t guard = 0;
    while (ring.size() > 3 && guard++ < pointCount * pointCount) {
        bool clipped = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            const size_t a = ring[(i + ring.size() - 1) % ring.size()], b = ring[i],
                         c = ring[(i + 1) % ring.size()];
            const float t[6] = {points[a * 2],     points[a * 2 + 1], points[b * 2],
                                points[b * 2 + 1], points[c * 2],     points[c * 2 + 1]};
            if (cross(t[0], t[1], t[2], t[3], t[4], t[5]) <= 0.f) continue; // reflex or flat corner
            bool empty = true;
            for (size_t k : ring) {
                if (k == a || k == b || k == c) continue;
                if (insideTriangle(points[k * 2], points[k * 2 + 1], t)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            m_pieces.insert(m_pieces.end(), t, t + 6);
            // Erasing shifts the later indices and changes the neighbours' corners, so the scan
            // starts over on the smaller ring.
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // self-intersecting outline: keep the pieces found so far
    }
    if (ring.size() == 3) {
        const size_t a = ring[0], b = ring[1], c = ring[2];
        const float t[6] = {points[a * 2],     points[a * 2 + 1], points[b * 2],
                            points[b * 2 + 1], points[c * 2],     points[c * 2 + 1]};
        if (cross(t[0], t[1], t[2], t[3], t[4], t[5]) > 0.f) m_pieces.insert(m_pieces.end(), t, t + 6);
    }
    // Also true when only part of the outline could be split.
    m_active = !m_pieces.empty();
    return m_active;
}

// Replaces the contents of the output vectors, which must not back the inputs. One or two leftover
// indices are ignored.
void SkeletonClipper::clipTriangles(const float* positions, const float* uvs, const uint16_t* indices,
                                    size_t indexCount, std::vector<float>& outPositions,
                                    std::vector<float>& outUVs, std::vector<uint16_t>& outIndices) {
    outPositions.clear();
    outUVs.clear();
    outIndices.clear();
    for (size_t tri = 0; tri + 2 < indexCount; tri += 3) {
        for (size_t piece = 0; piece < m_pieces.size(); piece += 6) {
            const float* clip = &m_pieces[piece];
            // Four floats per vertex, x, y, u, v, so a cut interpolates position and UV together.
            m_work.clear();
            for (int k = 0; k < 3; ++k) {
                const size_t v = indices[tri + static_cast<size_t>(k)];
                m_work.insert(m_work.end(),
                              {positions[v * 2], positions[v * 2 + 1], uvs[v * 2], uvs[v * 2 + 1]});
            }
            // Sutherland–Hodgman against the three edges of the convex piece.
            for (int edge = 0; edge < 3 && m_work.size() >= 12; ++edge) {
                const float ax = clip[edge * 2], ay = clip[edge * 2 + 1];
                const float bx = clip[((edge + 1) % 3) * 2], by = clip[((edge + 1) % 3) * 2 + 1];
                m_next.clear();
                const size_t n = m_work.size() / 4;
                for (size_t i = 0; i < n; ++i) {
                    const float* p = &m_work[i * 4];
                    const float* q = &m_work[((i + 1) % n) * 4];
                    const float dp = cross(ax, ay, bx, by, p[0], p[1]);
                    const float dq = cross(ax, ay, bx, by, q[0], q[1]);
                    if (dp >= 0.f) m_next.insert(m_next.end(), p, p + 4);
                    if ((dp >= 0.f) != (dq >= 0.f)) {
                        // The signs differ here, so the divisor is never zero. dp = 3 and dq = -1
                        // give t = 0.75, three quarters of the way from p to q.
                        const float t = dp / (dp - dq);
                        for (int c = 0; c < 4; ++c)
                            m_next.push_back(p[c] + (q[c] - p[c]) * t);
                    }
                }
                m_work.swap(m_next);
            }
            const size_t n = m_work.size() / 4;
            // Indices are 16-bit, so a polygon that would push the vertex count past 65535 is left
            // out; a later, smaller one may still fit.
            if (n < 3 || outPositions.size() / 2 + n > 65535) continue;
            const auto base = static_cast<uint16_t>(outPositions.size() / 2);
            for (size_t i = 0; i < n; ++i) {
                outPositions.push_back(m_work[i * 4]);
                outPositions.push_back(m_work[i * 4 + 1]);
                outUVs.push_back(m_work[i * 4 + 2]);
                outUVs.push_back(m_work[i * 4 + 3]);
            }
            // The clipped polygon is convex, so a fan from its first vertex covers it: 5 vertices
            // give (0,1,2), (0,2,3), (0,3,4), offset by `base`.
            for (size_t i = 1; i + 1 < n; ++i) {
                outIndices.push_back(base);
                outIndices.push_back(static_cast<uint16_t>(base + i));
                outIndices.push_back(static_cast<uint16_t>(base + i + 1));
            }
        }
    }
}

} // namespace eng::skel
