/*
 * Checks the clipping of textured triangles against an outline by measuring the result instead of
 * comparing vertices, so the clipper is free to split its output as it likes. Each outline goes to
 * begin, then clipTriangles fills positions, uvs and indices, which are judged by total area and
 * by whether the uvs still fit the positions. Outlines that enclose no area must be refused.
 */
#include "engine/skeleton/SkeletonClipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using eng::skel::SkeletonClipper;

namespace {

// The absolute value makes winding irrelevant, and overlapping triangles count twice, so
// duplicated output shows up as too much area. Empty indices give 0.
float area(const std::vector<float>& positions, const std::vector<uint16_t>& indices) {
    float total = 0.f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const float* a = &positions[indices[i] * 2];
        const float* b = &positions[indices[i + 1] * 2];
        const float* c = &positions[indices[i + 2] * 2];
        total += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) * 0.5f;
    }
    return total;
}

} // namespace

TEST(SkeletonClipper, CutsTrianglesToConvexAndConcaveOutlines) {
    // A square from -1 to 3 as two triangles; its uvs are (x + 1) / 4, (y + 1) / 4.
    const float square[8] = {-1, -1, 3, -1, 3, 3, -1, 3};
    const float squareUVs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const uint16_t squareTriangles[6] = {0, 1, 2, 2, 3, 0};
    // The areas follow from the outlines. The notch, for example, takes a triangle of base 2 and
    // height 1 out of a 2 x 2 square: 4 - 1 = 3.
    struct Case {
        std::vector<float> outline;
        float area;
    } cases[] = {
        {{0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}, 3.f}, // L shape, counter-clockwise
        {{0, 2, 1, 2, 1, 1, 2, 1, 2, 0, 0, 0}, 3.f}, // the same, clockwise
        {{-5, -5, 10, -5, 10, 10, -5, 10}, 16.f},    // larger than the square: all of it
        {{5, 5, 6, 5, 6, 6}, 0.f},                   // outside
        {{0, 0, 2, 0, 1, 0.5f, 2, 2, 0, 2}, 3.f},    // a notch cut into the right side
    };
    for (const Case& c : cases) {
        SkeletonClipper clipper;
        ASSERT_TRUE(clipper.begin(c.outline.data(), c.outline.size() / 2));
        std::vector<float> positions, uvs;
        std::vector<uint16_t> indices;
        clipper.clipTriangles(square, squareUVs, squareTriangles, 6, positions, uvs, indices);
        EXPECT_NEAR(area(positions, indices), c.area, 1e-4) << c.outline.size();
        // Corners created on a cut edge need interpolated uvs: at x = 1, u must be (1 + 1) / 4 =
        // 0.5.
        for (size_t i = 0; i < positions.size() / 2; ++i) {
            EXPECT_NEAR(uvs[i * 2], (positions[i * 2] + 1.f) / 4.f, 1e-5);
            EXPECT_NEAR(uvs[i * 2 + 1], (positions[i * 2 + 1] + 1.f) / 4.f, 1e-5);
        }
    }
    SkeletonClipper clipper;
    // Three points on the line y = x enclose nothing, and two points cannot form a polygon.
    const float flat[6] = {0, 0, 1, 1, 2, 2};
    EXPECT_FALSE(clipper.begin(flat, 3));
    EXPECT_FALSE(clipper.begin(flat, 2));
    EXPECT_FALSE(clipper.isActive());
}
