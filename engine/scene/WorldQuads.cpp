/*
 * Copies each local quad, moves its four corners through the transform, overwrites their colours
 * and stores it at the same index; other vertex fields stay as copied.
 */
#include "engine/scene/WorldQuads.h"

namespace eng {

void toWorldQuads(std::span<const Quad> local, const AffineTransform& transform, RgbaColor color,
                  std::vector<Quad>& out) {
    out.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
        Quad q = local[i];
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            const Vec2 p = transform.apply(Vec2{v->x, v->y});
            v->x = p.x;
            v->y = p.y;
            v->color = color;
        }
        out[i] = q;
    }
}

} // namespace eng
