#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"

#include <cstdint>

namespace eng {

/// One vertex as the standard programs read it: position (3 floats), colour (4 normalised bytes),
/// texture coordinate (2 floats); 24 bytes, tightly packed.
struct Vertex {
    float x = 0.f, y = 0.f, z = 0.f;
    RgbaColor color;
    float u = 0.f, v = 0.f;
};
static_assert(sizeof(Vertex) == 24, "vertex layout is shared with the GL attribute setup");

/// Four vertices of a textured rectangle. Drawn as the triangles (bl, br, tl) and (br, tr, tl).
struct Quad {
    Vertex bl, br, tl, tr;
};

/// Graphics-library blend factors (the GL enum values, so tables and layouts can store them as
/// plain integers: 0 zero, 1 one, 0x0300 src colour, 0x0302 src alpha, 0x0303 one minus src alpha,
/// 0x0304 dst alpha, 0x0305 one minus dst alpha, 0x0306 dst colour ...).
struct BlendFactors {
    uint32_t src = 1;
    uint32_t dst = 0x0303;

    constexpr bool operator==(const BlendFactors&) const = default;

    /// Pictures with premultiplied alpha: (one, one minus source alpha). The default.
    static constexpr BlendFactors premultiplied() { return {1, 0x0303}; }
    /// Straight alpha: (source alpha, one minus source alpha).
    static constexpr BlendFactors alphaNonPremultiplied() { return {0x0302, 0x0303}; }
    /// The source replaces what is beneath: (one, zero).
    static constexpr BlendFactors disable() { return {1, 0}; }
    static constexpr BlendFactors additive() { return {0x0302, 1}; }
    /// Erases the destination where the source is opaque: (zero, one minus source alpha).
    static constexpr BlendFactors erase() { return {0, 0x0303}; }
    /// Keeps the destination only where the source is opaque: (zero, source alpha).
    static constexpr BlendFactors keepOnly() { return {0, 0x0302}; }
};

namespace blend {
constexpr uint32_t kZero = 0;
constexpr uint32_t kOne = 1;
constexpr uint32_t kSrcColor = 0x0300;
constexpr uint32_t kOneMinusSrcColor = 0x0301;
constexpr uint32_t kSrcAlpha = 0x0302;
constexpr uint32_t kOneMinusSrcAlpha = 0x0303;
constexpr uint32_t kDstAlpha = 0x0304;
constexpr uint32_t kOneMinusDstAlpha = 0x0305;
constexpr uint32_t kDstColor = 0x0306;
constexpr uint32_t kOneMinusDstColor = 0x0307;
} // namespace blend

/// How source and destination are combined after the blend factors are applied.
enum class BlendEquation { Add = 0, Subtract = 1, ReverseSubtract = 2 };

/// A 4×4 matrix, column-major (the layout GL expects for uniforms).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    bool operator==(const Mat4&) const = default;

    static Mat4 identity() { return {}; }
    /// Maps x in [left, right], y in [bottom, top] to clip space; z in [-1024, 1024].
    static Mat4 ortho(float left, float right, float bottom, float top);
    /// The 2D affine transform as a 4×4 matrix.
    static Mat4 fromAffine(const AffineTransform& t);
    /// `this` applied after `rhs` (this × rhs).
    [[nodiscard]] Mat4 operator*(const Mat4& rhs) const;
};

} // namespace eng
