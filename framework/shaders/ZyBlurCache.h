#pragma once

#include "engine/base/Retained.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>

namespace eng {
class Program;
class ProgramState;
class RenderTexture;
class Renderer;
class Texture;
} // namespace eng

/// The blurred copy of a picture that the blur sprites show, worked out on the graphics side in
/// two passes (along x, then along y: the tent weight (R − |x|)(R − |y|) is a product of one weight
/// per axis) and kept until the picture, the part of it shown or the blur's settings change.
///
/// Radii of `kReducedFromRadius` texels and more are worked out at half resolution and widened
/// back when shown: such a blur hides the halving, and it costs a quarter of the fill. Each pass
/// reads neighbouring texels in pairs with one filtered read. The copy is premultiplied, bottom row first (as render textures
/// are). Main thread only.
class ZyBlurCache final {
public:
    static constexpr float kReducedFromRadius = 4.f;
    /// The one-axis program ("blurPass"); null when it does not compile.
    [[nodiscard]] static eng::Program* getPassProgram();

    ZyBlurCache();
    ~ZyBlurCache();
    ZyBlurCache(const ZyBlurCache&) = delete;
    ZyBlurCache& operator=(const ZyBlurCache&) = delete;

    /// The blurred copy of `rect` (pixels, from the picture's top-left) of `source`. When it is out
    /// of date, the two passes are queued at `globalZ` (they run before anything queued after this
    /// call). Null when the copy cannot be made (no program, no render texture).
    [[nodiscard]] eng::Texture* update(eng::Renderer& renderer, eng::Texture* source, const eng::Rect& rect,
                                       float radius, int samples, float globalZ);
    /// How many times the copy was worked out (for tests and benchmarks).
    [[nodiscard]] uint64_t getBuildCount() const { return m_builds; }
    /// Queues the blurred copy of `rect` of `source` drawn in place of `worldQuad` (a sprite's quad
    /// in world points, its texture coordinates on `source`; colours and flips are kept). False
    /// when the copy cannot be made: the caller draws some other way.
    bool draw(eng::Renderer& renderer, eng::Texture* source, const eng::Rect& rect,
              const eng::Quad& worldQuad, eng::BlendFactors blend, float radius, int samples, float globalZ);
    /// Forgets the copy: the next `update` works it out again.
    void invalidate();

private:
    bool ensureTargets(int width, int height);

    eng::Retained<eng::RenderTexture> m_passes[2]; // along x, then along y (the copy)
    eng::Retained<eng::ProgramState> m_states[2];
    eng::Retained<eng::Texture> m_source; // while it backs the copy
    uint64_t m_sourceSerial = 0;
    eng::Rect m_rect;
    float m_radius = 0.f;
    int m_samples = 0;
    uint64_t m_builds = 0;
};
