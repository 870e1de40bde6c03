#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::skel {

/// Cuts triangles to a polygon (a clipping attachment's outline), keeping their texture
/// coordinates. The polygon may be concave; it is split into triangles once per `begin`, and each
/// triangle drawn is clipped against each of those convex pieces.
class SkeletonClipper final {
public:
    /// `polygon` holds x, y pairs (at least three points). False when it has no area.
    bool begin(const float* polygon, size_t pointCount);
    void end() { m_active = false; }
    [[nodiscard]] bool isActive() const { return m_active; }

    /// Clips the indexed triangles (positions x, y pairs; uvs u, v pairs). The result replaces
    /// `outPositions`, `outUVs` and `outIndices` (indices into the output vertices).
    void clipTriangles(const float* positions, const float* uvs, const uint16_t* indices, size_t indexCount,
                       std::vector<float>& outPositions, std::vector<float>& outUVs,
                       std::vector<uint16_t>& outIndices);

    /// The convex pieces the polygon was split into (x, y of three corners each, counter-clockwise).
    [[nodiscard]] const std::vector<float>& getPieces() const { return m_pieces; }

private:
    bool m_active = false;
    std::vector<float> m_pieces;
    std::vector<float> m_work, m_next; // x, y, u, v per point
};

} // namespace eng::skel
