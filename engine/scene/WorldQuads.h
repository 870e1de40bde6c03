#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"

#include <span>
#include <vector>

namespace eng {

/// Node-space quads as the renderer takes them: each corner placed by `transform` and given
/// `color`. `out` is resized to match and reused between frames, so a node drawing the same
/// batches every frame allocates nothing.
void toWorldQuads(std::span<const Quad> local, const AffineTransform& transform, RgbaColor color,
                  std::vector<Quad>& out);

} // namespace eng
