/*
 * Turns queued drawing into as few GL calls as the order allows, and remembers the GL state it
 * sets so that repeated changes are skipped. The adding methods hand work to the queue; `render`
 * takes it as one round, `runQueue` walks its lists in z order and gathers neighbours with equal
 * texture, state and blend, and `flushBatch` packs, uploads and draws each batch. Custom work and
 * groups flush the batch first, so state they change cannot affect earlier drawing. View, scissor,
 * stencil and clear methods act at once, so mid-frame they belong inside queued custom work. The
 * remembered state holds while GL is changed through this class; `forgetBindings` and
 * `resetGLState` drop it.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/Program.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace eng {

namespace {
constexpr const char* kTag = "Renderer";
constexpr size_t kMaxBatchVertices = RenderQueue::kMaxBatchVertices;
// Each nested level takes one bit of an 8-bit stencil buffer.
constexpr int kMaxStencilLevels = 8;

// Rounds to nearest with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundToInt(float v) {
    return int(std::lround(v));
}

// What GL reads per vertex: 16 bytes with texture coordinates as 16-bit fractions, or 20 when a
// round has coordinates outside [0, 1] (repeating pictures). The vertex program takes z as 0.
struct GpuVertex {
    float x, y;
    RgbaColor color;
    uint16_t u, v;
};
static_assert(sizeof(GpuVertex) == 16, "16 bytes per vertex");
struct GpuVertexWide {
    float x, y;
    RgbaColor color;
    float u, v;
};
static_assert(sizeof(GpuVertexWide) == 20, "20 bytes per vertex");

// `t` must lie in [0, 1], as the result is 16 bits wide: 0.5 becomes 32768 and 1 becomes 65535,
// which GL normalises back to exactly 1. Coordinates outside that range go through `GpuVertexWide`
// instead.
uint16_t toFraction(float t) {
    return uint16_t(t * 65535.f + 0.5f);
}
} // namespace

Renderer& Renderer::getInstance() {
    static Renderer renderer;
    return renderer;
}

Renderer::Renderer() {
    // Gives the view a valid projection, the unit square, before the first `setView`.
    m_view.projection = Mat4::ortho(0.f, 1.f, 0.f, 1.f);
}

Renderer::~Renderer() = default;

// Queueing ---------------------------------------------------------------------------------------

void Renderer::addQuads(float globalZ, const Texture* texture, const ProgramState* state, BlendFactors blend,
                        const Quad* quads, size_t count) {
    if (!quads || count == 0) return;
    // Without a texture the white one stands in, so plain coloured shapes use the same textured
    // path; if that is missing too, name 0 is queued.
    if (!texture) texture = Texture::getWhiteTexture();
    // Counts commands created, not calls: quads that joined the previous command add 0.
    m_stats.commands +=
        m_queue.addQuads(globalZ, texture ? texture->getName() : 0, state, blend, quads, count);
}

void Renderer::addTriangles(float globalZ, const Texture* texture, const ProgramState* state,
                            BlendFactors blend, const Vertex* vertices, size_t vertexCount,
                            const uint16_t* indices, size_t indexCount) {
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    if (!texture && vertexCount <= RenderQueue::kMaxBatchVertices) texture = Texture::getWhiteTexture();
    m_stats.commands += m_queue.addTriangles(globalZ, texture ? texture->getName() : 0, state, blend,
                                             vertices, vertexCount, indices, indexCount);
}

void Renderer::addCustom(float globalZ, std::function<void()> work) {
    m_stats.commands += m_queue.addCustom(globalZ, std::move(work));
}

void Renderer::pushGroup(float globalZ) {
    m_stats.commands += m_queue.pushGroup(globalZ);
}

void Renderer::popGroup() {
    m_queue.popGroup();
}

void Renderer::pushCullRect(const Rect& worldPoints) {
    m_queue.pushCullRect(worldPoints);
}

void Renderer::popCullRect() {
    m_queue.popCullRect();
}

bool Renderer::isInView(const Rect& box) const {
    return m_queue.isInView(box);
}

void Renderer::addBlendEquation(float globalZ, BlendEquation equation) {
    // Goes through custom work because that flushes the batch: quads queued before it are drawn
    // with the old equation, later ones with the new.
    addCustom(globalZ, [this, equation] { setBlendEquation(equation); });
}

void Renderer::addScissorInPoints(float globalZ, bool enabled, const Rect& points) {
    addCustom(globalZ, [this, enabled, points] {
        // The conversion happens when the command runs, so the points are read in the view current
        // then. Inside a render texture's pass they are that picture's points.
        if (enabled) setScissorBox(pointsToPixels(points));
        setScissorEnabled(enabled);
    });
}

void Renderer::addViewport(float globalZ, const Rect& pixels, bool restore) {
    // `setViewport` leaves `m_view.viewport` alone, which is why `restore` can go back to it. The
    // field is read when the command runs, not when it is queued.
    addCustom(globalZ, [this, pixels, restore] { setViewport(restore ? m_view.viewport : pixels); });
}

bool Renderer::hasQueuedCommands() const {
    return m_queue.hasCommands();
}

void Renderer::discardQueue() {
    m_queue.discard();
}

void Renderer::resetStats() {
    m_stats = {};
}

// Running ----------------------------------------------------------------------------------------

void Renderer::render() {
    if (m_rendering) return; // a custom command asked to draw at once: it already is
    // Depth 0 is the top level. A group still open here would leave later drawing inside it, so it
    // is closed before the round is taken.
    if (m_queue.getGroupDepth() > 0) {
        ENG_LOG_WARN(kTag, "render: %zu group(s) left open (a begin without end); closed",
                     m_queue.closeOpenGroups());
    }
    if (!m_queue.hasCommands()) return;
    ensureGL();
    // Stays set for the whole run, so a nested `render` from custom work returns at once instead
    // of replacing the round being walked.
    m_rendering = true;
    // Take this round's data so commands queued by custom work land in the next round.
    m_queue.takeRound(m_round);
    // List 0 is the top level; the other lists are reached through their group commands.
    runQueue(0);
    // `runQueue` flushes when something forces it to, so the last batch is usually still waiting
    // here.
    flushBatch();
    m_rendering = false;
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        static int s_reported = 0;
        if (s_reported < 5) {
            ++s_reported; // once broken, it stays broken every frame: say it a few times only
            ENG_LOG_ERROR(kTag, "render: GL error 0x%x while drawing the queue", error);
        }
    }
    // Keep the big buffers' capacity for the next frame.
    m_queue.recycle(m_round);
}

// Runs one command list, calling itself for groups. A group is sorted among its siblings by its
// own z, and its contents are sorted only among themselves, so nothing inside it can move out past
// its neighbours.
void Renderer::runQueue(uint32_t queueIndex) {
    // Copy out: running a group appends nothing to these queues, but be safe against reallocation.
    const std::vector<RenderQueue::Command> commands = std::move(m_round.lists[queueIndex].commands);
    const bool needsSort = m_round.lists[queueIndex].needsSort;
    std::vector<uint32_t> order;
    if (needsSort) {
        // Sorts indices rather than the larger command records. The sort is stable, so equal z
        // keeps queue order: z values 0, -1, 0 give the order 1, 0, 2.
        order.resize(commands.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return commands[a].z < commands[b].z; });
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        const RenderQueue::Command& c = commands[needsSort ? order[i] : i];
        switch (c.kind) {
        case RenderQueue::Kind::Quads:
        case RenderQueue::Kind::Triangles: {
            // The size limit matters as much as the matching state: the indexed path in
            // `packBatch` addresses the batch with 16-bit indices, which cover at most
            // `kMaxBatchVertices` vertices.
            const bool same = !m_batchPieces.empty() && m_batchTexture == c.texture && m_batchState == c.state &&
                              m_batchBlend == c.blend &&
                              m_batchVertexCount + c.vertexCount <= kMaxBatchVertices;
            if (!same) {
                // Must come before the new values are stored, because `flushBatch` draws with the
                // texture, state and blend in these fields.
                flushBatch();
                m_batchTexture = c.texture;
                m_batchState = c.state;
                m_batchBlend = c.blend;
            }
            if (c.kind == RenderQueue::Kind::Quads && c.vertexCount > kMaxBatchVertices) {
                // More quads than one batch holds: split on quad boundaries.
                for (uint32_t done = 0; done < c.vertexCount;) {
                    // The limit is a multiple of 4, so no quad is torn apart. 16384 quads make
                    // 65536 vertices, drawn as 65532 and then 4.
                    const uint32_t take = std::min<uint32_t>(c.vertexCount - done, uint32_t(kMaxBatchVertices));
                    flushBatch();
                    m_batchTexture = c.texture;
                    m_batchState = c.state;
                    m_batchBlend = c.blend;
                    // Each part keeps the box of the whole command. That may be larger than
                    // needed, but it still encloses the part, so the in-view test in `packBatch`
                    // stays correct.
                    m_batchPieces.push_back({RenderQueue::Kind::Quads, c.vertexStart + done, take, 0, 0, c.minX,
                                             c.minY, c.maxX, c.maxY, c.unitTexCoords});
                    m_batchVertexCount += take;
                    done += take;
                }
            } else {
                const BatchPiece piece{c.kind,  c.vertexStart, c.vertexCount, c.indexStart,     c.indexCount,
                                       c.minX,  c.minY,        c.maxX,        c.maxY,           c.unitTexCoords};
                BatchPiece* last = m_batchPieces.empty() ? nullptr : &m_batchPieces.back();
                // Quads that lie back to back in the round's vertex array become one longer piece,
                // which often leaves a single piece that can be uploaded without copying.
                if (last && piece.kind == RenderQueue::Kind::Quads && last->kind == RenderQueue::Kind::Quads &&
                    last->vertexStart + last->vertexCount == piece.vertexStart) {
                    // Quads queued one after another.
                    last->vertexCount += piece.vertexCount;
                    // The merged piece needs the union of both boxes, and unit coordinates only if
                    // both had them, because `packBatch` skips all cutting on their word.
                    last->minX = std::min(last->minX, piece.minX), last->maxX = std::max(last->maxX, piece.maxX);
                    last->minY = std::min(last->minY, piece.minY), last->maxY = std::max(last->maxY, piece.maxY);
                    last->unitTexCoords = last->unitTexCoords && piece.unitTexCoords;
                } else {
                    // Triangles get here too and stay separate pieces, as their indices count from
                    // their own first vertex.
                    m_batchPieces.push_back(piece);
                }
                m_batchVertexCount += c.vertexCount;
            }
            break;
        }
        case RenderQueue::Kind::Custom:
            // The work may change any GL state or draw for itself, so what was gathered before it
            // has to reach GL first.
            flushBatch();
            m_round.customs[c.payload]();
            break;
        case RenderQueue::Kind::Group:
            // The group's first command may switch framebuffers, and the drawing gathered so far
            // belongs to the current one.
            flushBatch();
            runQueue(c.payload);
            break;
        }
    }
}

namespace {

// A vertex being clipped: every attribute as a float so it can be interpolated.
struct ClipVertex {
    float x, y, u, v, r, g, b, a;
};

ClipVertex toClip(const Vertex& v) {
    return {v.x, v.y, v.u, v.v, float(v.color.r), float(v.color.g), float(v.color.b), float(v.color.a)};
}

// The point at fraction `t` from `p` to `q`: 0 gives `p`. All eight attributes move together, so
// colours and texture stay in place on a cut edge.
ClipVertex lerp(const ClipVertex& p, const ClipVertex& q, float t) {
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t,
            p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

uint8_t toByte(float c) {
    return uint8_t(std::clamp(c, 0.f, 255.f) + 0.5f);
}

template <typename Out> Out gpuVertex(const Vertex& v);
template <> GpuVertex gpuVertex<GpuVertex>(const Vertex& v) {
    return {v.x, v.y, v.color, toFraction(v.u), toFraction(v.v)};
}
template <> GpuVertexWide gpuVertex<GpuVertexWide>(const Vertex& v) {
    return {v.x, v.y, v.color, v.u, v.v};
}
template <typename Out> Out gpuVertex(const ClipVertex& v);
template <> GpuVertex gpuVertex<GpuVertex>(const ClipVertex& v) {
    return {v.x, v.y, RgbaColor{toByte(v.r), toByte(v.g), toByte(v.b), toByte(v.a)}, toFraction(v.u),
            toFraction(v.v)};
}
template <> GpuVertexWide gpuVertex<GpuVertexWide>(const ClipVertex& v) {
    return {v.x, v.y, RgbaColor{toByte(v.r), toByte(v.g), toByte(v.b), toByte(v.a)}, v.u, v.v};
}

// Triangles for GL, cut to the part of the view that has pixels.
//
// A software GL sends any triangle reaching outside the view through a slow general path (and
// with it every triangle of the same draw), so what reaches outside is cut here: a rectangle
// whose colours and texture coordinates change evenly across it is cut into a smaller rectangle
// (GL still sees a rectangle, which it fills fastest), anything else triangle by triangle.
// Everything is drawn as a plain triangle list (no indices): quads arrive as two triangles.
template <typename Out> class TriangleWriter {
public:
    // Starts writing at the front of the shared buffer, over the previous batch. Room is counted
    // in whole vertices of `Out`: 1000 bytes hold 62 of the 16-byte kind.
    TriangleWriter(std::vector<uint8_t>& bytes, const Rect& clip) : m_bytes(bytes) {
        m_out = reinterpret_cast<Out*>(m_bytes.data());
        m_room = m_bytes.size() / sizeof(Out);
        m_x0 = clip.getMinX(), m_x1 = clip.getMaxX(), m_y0 = clip.getMinY(), m_y1 = clip.getMaxY();
    }

    /// Quads wholly inside with coordinates in [0, 1]: each corner converted once, two of them
    /// written twice.
    void insideQuads(const Vertex* v, size_t vertexCount) {
        // The loop writes through a raw pointer without checks, so the full room has to exist
        // first: 8 corners need 12 vertices. The pointer is taken afterwards because growing may
        // move the buffer.
        reserve(vertexCount / 4 * 6);
        Out* out = m_out + m_count;
        for (size_t q = 0; q + 4 <= vertexCount; q += 4, v += 4, out += 6) {
            const Out bl = gpuVertex<Out>(v[0]), br = gpuVertex<Out>(v[1]), tl = gpuVertex<Out>(v[2]),
                      tr = gpuVertex<Out>(v[3]);
            out[0] = bl, out[1] = br, out[2] = tl, out[3] = br, out[4] = tr, out[5] = tl;
        }
        m_count += vertexCount / 4 * 6;
    }

    void quads(const Vertex* v, size_t vertexCount) {
        reserve(vertexCount / 4 * 6);
        for (size_t q = 0; q + 4 <= vertexCount; q += 4, v += 4) {
            const Vertex &bl = v[0], &br = v[1], &tl = v[2], &tr = v[3];
            // A bit that survives the AND is an edge all four corners lie beyond. Codes 1 (left)
            // and 9 (left and top) leave 1, so the quad cannot be seen; codes 1 and 2 leave 0,
            // since such a quad may span the view.
            const int outside = outcode(bl) & outcode(br) & outcode(tl) & outcode(tr);
            if (outside) continue; // wholly beyond one edge
            // No corner has a bit set, so the quad is inside and goes out unchanged.
            if (!(outcode(bl) | outcode(br) | outcode(tl) | outcode(tr))) {
                put(bl), put(br), put(tl), put(br), put(tr), put(tl);
            } else if (!clipRectangle(bl, br, tl, tr)) {
                // Same split as the uncut case, along the br-tl diagonal, so a quad does not
                // change its interpolation when it starts to cross the edge.
                triangle(toClip(bl), toClip(br), toClip(tl));
                triangle(toClip(br), toClip(tr), toClip(tl));
            }
        }
    }

    void triangles(const Vertex* v, size_t vertexCount, const uint16_t* indices, size_t indexCount) {
        reserve(indexCount);
        // A trailing group of fewer than three indices is ignored.
        for (size_t k = 0; k + 3 <= indexCount; k += 3) {
            const uint16_t i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
            // Skips a triangle that points past its own vertices, which would otherwise read
            // another piece's data or run off the array.
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
            const Vertex &a = v[i0], &b = v[i1], &c = v[i2];
            const int ca = outcode(a), cb = outcode(b), cc = outcode(c);
            if (ca & cb & cc) continue;
            if (!(ca | cb | cc))
                put(a), put(b), put(c);
            else
                triangle(toClip(a), toClip(b), toClip(c));
        }
    }

    [[nodiscard]] size_t count() const { return m_count; }

private:
    enum : int { kLeft = 1, kRight = 2, kBottom = 4, kTop = 8 };

    // One bit for each edge the point lies beyond; 0 means inside, and a point exactly on an edge
    // counts as inside. Left of and above the view gives 1 + 8 = 9.
    [[nodiscard]] int outcode(const Vertex& v) const {
        return (v.x < m_x0 ? kLeft : 0) | (v.x > m_x1 ? kRight : 0) | (v.y < m_y0 ? kBottom : 0) |
               (v.y > m_y1 ? kTop : 0);
    }

    // The byte buffer only grows, so a steady frame neither allocates nor clears it.
    void reserve(size_t vertices) {
        // `vertices` is what is about to be added, on top of those already written.
        if (m_count + vertices <= m_room) return;
        // At least doubles, so repeated growth stays rare. The written vertices are kept, but the
        // storage may move, which is why the pointer and room are taken again below.
        m_bytes.resize(std::max(m_bytes.size() * 2, (m_count + vertices) * sizeof(Out)));
        m_out = reinterpret_cast<Out*>(m_bytes.data());
        m_room = m_bytes.size() / sizeof(Out);
    }
    template <typename V> void put(const V& v) {
        // Cutting a triangle can give up to seven corners, a fan of five triangles, so the
        // estimate made at the start may fall short.
        if (m_count == m_room) reserve(std::max<size_t>(64, m_room)); // cutting made more than planned
        m_out[m_count++] = gpuVertex<Out>(v);
    }

    // An upright rectangle with evenly changing attributes, cut to the view as a rectangle. False
    // when the quad is not one.
    bool clipRectangle(const Vertex& bl, const Vertex& br, const Vertex& tl, const Vertex& tr) {
        // Exact comparison is enough: a quad that is even slightly turned takes the triangle path,
        // which handles any shape.
        if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
        if (bl.x == br.x || bl.y == tl.y) return true; // no area: nothing to draw
        // An attribute changes evenly when opposite corners have equal sums. With u running 0, 1,
        // 0, 1 over bl, br, tl, tr the sums are 0 + 1 and 1 + 0. Only then do three corners
        // determine the value anywhere inside.
        const auto even = [](float a, float b, float c, float d) { return a + d == b + c; };
        if (!even(bl.u, br.u, tl.u, tr.u) || !even(bl.v, br.v, tl.v, tr.v)) return false;
        if (!(bl.color == br.color && bl.color == tl.color && bl.color == tr.color)) {
            for (int ch = 0; ch < 4; ++ch)
                if (!even(channel(bl, ch), channel(br, ch), channel(tl, ch), channel(tr, ch))) return false;
        }
        const ClipVertex o = toClip(bl), ox = toClip(br), oy = toClip(tl);
        const float dx = br.x - bl.x, dy = tl.y - bl.y;
        const auto at = [&](float x, float y) {
            // Fractions along each side, starting from bl. Dividing is fine because quads without
            // width or height returned above. For x from 10 to 30, a cut at 15 gives 0.25, and a u
            // from 0 to 1 becomes 0.25 there.
            const float tx = (x - o.x) / dx, ty = (y - o.y) / dy;
            ClipVertex r;
            r.x = x, r.y = y;
            r.u = o.u + (ox.u - o.u) * tx + (oy.u - o.u) * ty;
            r.v = o.v + (ox.v - o.v) * tx + (oy.v - o.v) * ty;
            r.r = o.r + (ox.r - o.r) * tx + (oy.r - o.r) * ty;
            r.g = o.g + (ox.g - o.g) * tx + (oy.g - o.g) * ty;
            r.b = o.b + (ox.b - o.b) * tx + (oy.b - o.b) * ty;
            r.a = o.a + (ox.a - o.a) * tx + (oy.a - o.a) * ty;
            return r;
        };
        // Clamping also works for mirrored rectangles, where `br.x` is less than `bl.x`: each side
        // moves to the nearest point of the view and the corner order is kept.
        const float xl = std::clamp(bl.x, m_x0, m_x1), xr = std::clamp(br.x, m_x0, m_x1);
        const float yb = std::clamp(bl.y, m_y0, m_y1), yt = std::clamp(tl.y, m_y0, m_y1);
        // Both sides were clamped to the same edge, so nothing with area is left.
        if (xl == xr || yb == yt) return true;
        const ClipVertex cbl = at(xl, yb), cbr = at(xr, yb), ctl = at(xl, yt), ctr = at(xr, yt);
        put(cbl), put(cbr), put(ctl), put(cbr), put(ctr), put(ctl);
        return true;
    }
    static float channel(const Vertex& v, int ch) {
        return float(ch == 0 ? v.color.r : ch == 1 ? v.color.g : ch == 2 ? v.color.b : v.color.a);
    }

    // One triangle cut to the view (Sutherland-Hodgman, one edge at a time), written as a fan.
    void triangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
        // A convex polygon gains at most one corner per edge, so three corners and four edges give
        // at most seven; nine leaves room to spare.
        ClipVertex bufferA[9] = {a, b, c}, bufferB[9];
        ClipVertex* in = bufferA;
        ClipVertex* out = bufferB;
        int n = 3;
        // Each edge reads the polygon left by the one before and writes the other buffer. The loop
        // stops early once nothing is left.
        for (int edge = 0; edge < 4 && n > 0; ++edge) {
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const ClipVertex& p = in[i];
                const ClipVertex& q = in[(i + 1) % n];
                const float dp = distance(p, edge), dq = distance(q, edge);
                if (dp >= 0.f) out[m++] = p;
                // The side changes between `p` and `q`, so the crossing point is added. The
                // distances have different signs, so the divisor is never 0: 3 and -1 give 3 / 4,
                // three quarters of the way to `q`.
                if ((dp >= 0.f) != (dq >= 0.f)) out[m++] = lerp(p, q, dp / (dp - dq));
            }
            n = m;
            std::swap(in, out);
        }
        // The remaining polygon is convex, so a fan from its first corner covers it: n corners
        // give n - 2 triangles. Fewer than three corners write nothing.
        for (int i = 1; i + 1 < n; ++i)
            put(in[0]), put(in[i]), put(in[i + 1]);
    }
    // Inside the edge when not below 0.
    [[nodiscard]] float distance(const ClipVertex& p, int edge) const {
        switch (edge) {
        case 0:
            return p.x - m_x0;
        case 1:
            return m_x1 - p.x;
        case 2:
            return p.y - m_y0;
        default:
            return m_y1 - p.y;
        }
    }

    std::vector<uint8_t>& m_bytes;
    Out* m_out = nullptr;
    size_t m_count = 0;
    size_t m_room = 0;
    float m_x0 = 0.f, m_x1 = 0.f, m_y0 = 0.f, m_y1 = 0.f;
};

} // namespace

// Picks a vertex layout for the gathered pieces and sets `m_batchLayout`, `m_batchIndexed`,
// `m_batchData` and `m_batchByteCount` for `flushBatch`. Returns the number of vertices to draw,
// which can be 0 when cutting leaves nothing.
size_t Renderer::packBatch() {
    // Quads wholly in view with texture coordinates in [0, 1] (the queue's boxes tell) need no
    // cutting: upright rectangles go to GL as triangle pairs, which it fills fastest, and a batch
    // of only turned or skewed quads (particles, say) goes as the queue's own vertices, four a
    // quad on the shared quad indices, with nothing to convert. Anything else is written the
    // careful way: texture coordinates outside [0, 1] (repeating pictures) in the wide layout,
    // geometry reaching out of the view cut to it.
    const Rect& clip = m_clipPoints;
    bool plain = true, anyUpright = false;
    size_t vertexCount = 0;
    for (const BatchPiece& piece : m_batchPieces) {
        plain = plain && piece.kind == RenderQueue::Kind::Quads && piece.unitTexCoords &&
                piece.minX >= clip.getMinX() && piece.maxX <= clip.getMaxX() && piece.minY >= clip.getMinY() &&
                piece.maxY <= clip.getMaxY();
        // One piece that fails decides for the whole batch. `vertexCount` is then incomplete,
        // which does no harm because just the plain path uses it.
        if (!plain) break;
        vertexCount += piece.vertexCount;
        const Vertex* v = m_round.vertices.data() + piece.vertexStart;
        for (uint32_t q = 0; q + 4 <= piece.vertexCount && !anyUpright; q += 4) {
            const Vertex &bl = v[q], &br = v[q + 1], &tl = v[q + 2], &tr = v[q + 3];
            // One upright quad is enough to choose triangle pairs, so the search stops at the
            // first.
            anyUpright = bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x;
        }
    }
    m_batchIndexed = false;
    m_batchData = m_batchBytes.data();
    if (plain && anyUpright) {
        m_batchLayout = Layout::Narrow;
        TriangleWriter<GpuVertex> writer(m_batchBytes, clip);
        for (const BatchPiece& piece : m_batchPieces)
            writer.insideQuads(m_round.vertices.data() + piece.vertexStart, piece.vertexCount);
        // Read again after writing, since the writer may have grown the buffer and moved it.
        m_batchData = m_batchBytes.data();
        m_batchByteCount = writer.count() * sizeof(GpuVertex);
        return writer.count();
    }
    if (plain) {
        m_batchLayout = Layout::Queued;
        m_batchIndexed = true;
        m_batchByteCount = vertexCount * sizeof(Vertex);
        if (m_batchPieces.size() == 1) {
            // A single piece is uploaded straight from the round's vertices, which stay in place
            // until the batch has been drawn.
            m_batchData = m_round.vertices.data() + m_batchPieces[0].vertexStart;
        } else {
            // Several pieces may have gaps between them in the round, but the shared quad indices
            // expect one unbroken run, so they are copied together.
            if (m_batchBytes.size() < m_batchByteCount) m_batchBytes.resize(m_batchByteCount);
            uint8_t* out = m_batchBytes.data();
            for (const BatchPiece& piece : m_batchPieces) {
                std::memcpy(out, m_round.vertices.data() + piece.vertexStart, piece.vertexCount * sizeof(Vertex));
                out += piece.vertexCount * sizeof(Vertex);
            }
            m_batchData = m_batchBytes.data();
        }
        return vertexCount;
    }
    bool wide = false;
    for (const BatchPiece& piece : m_batchPieces) {
        const Vertex* v = m_round.vertices.data() + piece.vertexStart;
        // One coordinate outside [0, 1] makes the whole batch wide: a draw reads its vertices with
        // a single layout, and 16-bit fractions cannot hold 1.5.
        for (uint32_t i = 0; i < piece.vertexCount && !wide; ++i)
            wide = v[i].u < 0.f || v[i].u > 1.f || v[i].v < 0.f || v[i].v > 1.f;
    }
    // Generic over the writer type, so both layouts share the same walk through the pieces.
    const auto write = [this](auto& writer) {
        for (const BatchPiece& piece : m_batchPieces) {
            const Vertex* v = m_round.vertices.data() + piece.vertexStart;
            if (piece.kind == RenderQueue::Kind::Quads)
                writer.quads(v, piece.vertexCount);
            else
                writer.triangles(v, piece.vertexCount, m_round.indices.data() + piece.indexStart, piece.indexCount);
        }
        return writer.count();
    };
    size_t n = 0;
    if (wide) {
        m_batchLayout = Layout::Wide;
        TriangleWriter<GpuVertexWide> writer(m_batchBytes, clip);
        n = write(writer);
        m_batchByteCount = n * sizeof(GpuVertexWide);
    } else {
        m_batchLayout = Layout::Narrow;
        TriangleWriter<GpuVertex> writer(m_batchBytes, clip);
        n = write(writer);
        m_batchByteCount = n * sizeof(GpuVertex);
    }
    m_batchData = m_batchBytes.data();
    return n;
}

// Skips the GL call when the buffer is already bound. Any target other than `GL_ARRAY_BUFFER` is
// tracked as the element buffer.
void Renderer::bindBuffer(uint32_t target, uint32_t name) {
    uint32_t& bound = target == GL_ARRAY_BUFFER ? m_arrayBuffer : m_elementBuffer;
    if (bound == name) return;
    glBindBuffer(GLenum(target), name);
    bound = name;
}

// Uploads the packed batch and returns the index of its first vertex, counted in `stride` units
// from the start of the buffer.
size_t Renderer::streamVertices(size_t stride) {
    // One buffer filled front to back through the frames: each batch lands after the last, so GL
    // never has to wait for or copy storage a queued draw still reads; when the end is reached the
    // storage is handed back to GL and filling starts over.
    const size_t bytes = m_batchByteCount;
    // Layouts of different size share the buffer, so the start is rounded up to a whole vertex.
    // With 100 bytes used and a stride of 24, (100 + 23) / 24 = 5, so writing begins at byte 120.
    size_t first = (m_streamOffset + stride - 1) / stride;
    bindBuffer(GL_ARRAY_BUFFER, m_streamBuffer);
    if ((first * stride + bytes > m_streamCapacity)) {
        // The capacity never shrinks and is at least 256 KiB and twice this batch. Passing null to
        // `glBufferData` gives fresh storage while draws already issued keep the old one.
        m_streamCapacity = std::max({m_streamCapacity, bytes * 2, size_t(256) * 1024});
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_streamCapacity), nullptr, GL_STREAM_DRAW);
        first = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * stride), GLsizeiptr(bytes), m_batchData);
    m_streamOffset = first * stride + bytes;
    return first;
}

// Tells GL how to read the streamed vertices, with `offset` as the byte where vertex 0 lies.
// Position is attribute 0, colour 1 and texture coordinate 2 in each layout.
void Renderer::pointAttributes(Layout layout, size_t offset) {
    // GL keeps attribute pointers between draws, so consecutive batches with the same layout and
    // offset need no new setup.
    if (m_attributesKnown && m_attributeLayout == layout && m_attributeOffset == offset &&
        m_arrayBuffer == m_streamBuffer)
        return;
    bindBuffer(GL_ARRAY_BUFFER, m_streamBuffer);
    // With a buffer bound, GL reads the pointer argument as a byte offset into it, not as an
    // address.
    const auto at = [offset](size_t field) { return reinterpret_cast<const void*>(uintptr_t(offset + field)); };
    switch (layout) {
    case Layout::Narrow: {
        constexpr GLsizei stride = sizeof(GpuVertex);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, x)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GpuVertex, color)));
        // Normalised, so the shader receives the 16-bit fractions as 0 to 1 and cannot tell this
        // layout from the wide one.
        glVertexAttribPointer(2, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, at(offsetof(GpuVertex, u)));
        break;
    }
    case Layout::Wide: {
        constexpr GLsizei stride = sizeof(GpuVertexWide);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertexWide, x)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GpuVertexWide, color)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertexWide, u)));
        break;
    }
    case Layout::Queued: {
        // z is left out: the programs take it as 0.
        constexpr GLsizei stride = sizeof(Vertex);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, color)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
        break;
    }
    }
    m_attributesKnown = true;
    m_attributeLayout = layout;
    m_attributeOffset = offset;
}

// Draws the gathered pieces and empties the batch. The batch is also emptied when nothing can be
// drawn, so dropped pieces cannot turn up in a later draw. An empty batch costs nothing, so
// callers may flush freely.
void Renderer::flushBatch() {
    if (m_batchPieces.empty()) return;
    // Kept because `done` resets the counter. The statistics count vertices as they were queued,
    // before cutting or doubling shared corners.
    const size_t vertexCount = m_batchVertexCount;
    const auto done = [this] {
        m_batchPieces.clear();
        m_batchVertexCount = 0;
    };
    // Set while the stencil picture of a level too deep to clip is being drawn: that picture must
    // not appear.
    if (m_suppressDraw) return done();
    // The stencil's alpha-test program wins over the command's own state, then comes the state's
    // program, then the standard one.
    const Program* program = m_overrideProgram;
    if (!program && m_batchState) program = m_batchState->getProgram();
    if (!program) program = ProgramCache::getInstance().getProgram(ProgramCache::kPositionTextureColorNoMVP);
    if (!program) return done();
    const size_t count = packBatch();
    done();
    if (count == 0) return; // all of it outside the view
    // The program must be current before the uniforms below are set, because GL writes them to the
    // program in use.
    useProgram(*program, m_view.projection, m_projectionSerial);
    if (program == m_overrideProgram) {
        program->setUniform(program->getUniformLocation("u_alphaValue"), m_overrideAlpha);
    } else if (m_batchState) {
        m_batchState->apply();
    }
    bindTexture(0, m_batchTexture);
    setBlend(m_batchBlend);
    const size_t stride = m_batchLayout == Layout::Narrow ? sizeof(GpuVertex)
                          : m_batchLayout == Layout::Wide ? sizeof(GpuVertexWide)
                                                          : sizeof(Vertex);
    const size_t first = streamVertices(stride);
    if (m_batchIndexed) {
        // The shared indices count from 0: the attributes start at the batch.
        pointAttributes(m_batchLayout, first * stride);
        bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndexBuffer);
        // Six indices for every four vertices: 8 vertices give 12 indices.
        glDrawElements(GL_TRIANGLES, GLsizei(count / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    } else {
        // Attributes stay at the start of the buffer and `first` selects the batch, so runs of one
        // layout keep the same pointers.
        pointAttributes(m_batchLayout, 0);
        glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
    }
    ++m_stats.drawCalls;
    m_stats.vertices += uint32_t(vertexCount);
}

// Makes the buffers and sets the fixed GL state on first use, and again after `resetGLState`. Each
// remembered value is set alongside the GL state it mirrors, so the two start out in agreement.
void Renderer::ensureGL() {
    if (m_glReady) return;
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    m_streamBuffer = buffers[0];
    m_quadIndexBuffer = buffers[1];
    m_streamCapacity = m_streamOffset = 0;
    m_attributesKnown = false;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_arrayBuffer = 0;
    // Two triangles (bl, br, tl) and (br, tr, tl) for every four vertices, as many as a batch holds.
    std::vector<uint16_t> indices;
    indices.reserve(kMaxBatchVertices / 4 * 6);
    // 65532 vertices make 16383 quads and 98298 indices. The highest index is 65531, which fits 16
    // bits.
    for (uint32_t q = 0; q + 4 <= kMaxBatchVertices; q += 4) {
        const auto b = uint16_t(q);
        for (uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2)})
            indices.push_back(i);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    m_elementBuffer = m_quadIndexBuffer;
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnable(GL_BLEND);
    // Drawing order alone decides what covers what, so depth testing stays off.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendEquation(GL_FUNC_ADD);
    m_equation = BlendEquation::Add;
    m_blendKnown = false;
    m_currentProgram = 0;
    std::fill(std::begin(m_boundTexture), std::end(m_boundTexture), 0u);
    glActiveTexture(GL_TEXTURE0);
    m_glReady = true;
}

void Renderer::useProgram(const Program& program, const Mat4& mvp, uint64_t serial) {
    if (m_currentProgram != program.getName()) {
        glUseProgram(program.getName());
        m_currentProgram = program.getName();
    }
    // Uniforms belong to a program and survive switching, so each program remembers which
    // projection it last received. The serial changes whenever a view is applied, which makes the
    // next use upload the new matrix.
    if (program.m_projectionSerial != serial) {
        program.setUniform(program.getProjectionLocation(), mvp);
        // Queued vertices are already in world points, so a program asking for a full
        // model-view-projection gets the same matrix.
        program.setUniform(program.getMVPLocation(), mvp);
        program.m_projectionSerial = serial;
    }
}

void Renderer::setBlend(BlendFactors blend) {
    if (m_blendKnown && m_blend == blend) return;
    glBlendFunc(GLenum(blend.src), GLenum(blend.dst));
    m_blend = blend;
    m_blendKnown = true;
}

void Renderer::bindTexture(uint32_t unit, uint32_t name) {
    // Program states bind their extra textures behind our back, so only unit 0 is tracked, and
    // they always leave unit 0 active.
    if (unit == 0 && m_boundTexture[0] == name) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, name);
    if (unit != 0) glActiveTexture(GL_TEXTURE0);
    if (unit < 8) m_boundTexture[unit] = name;
}

// Immediate state --------------------------------------------------------------------------------

void Renderer::pushView(uint32_t framebuffer, const Rect& viewportPixels, const Size& points,
                        const Size& framebufferPixels) {
    m_viewStack.push_back(m_view);
    setView(framebuffer, viewportPixels, points, framebufferPixels);
}

void Renderer::popView() {
    if (m_viewStack.empty()) {
        ENG_LOG_WARN(kTag, "popView: %s", "no view to return to");
        return;
    }
    m_view = m_viewStack.back();
    m_viewStack.pop_back();
    // Restoring the fields is not enough: framebuffer, viewport, projection serial and cutting
    // rectangle have to follow.
    applyView();
}

void Renderer::setView(uint32_t framebuffer, const Rect& viewportPixels, const Size& points,
                       const Size& framebufferPixels) {
    m_view.framebuffer = framebuffer;
    m_view.viewport = viewportPixels;
    m_view.points = points;
    m_view.framebufferPixels = framebufferPixels;
    // An empty size would make the projection divide by zero, so a side of 1 is used.
    // `m_view.points` keeps the real value.
    float w = points.width > 0.f ? points.width : 1.f;
    float h = points.height > 0.f ? points.height : 1.f;
    m_view.projection = Mat4::ortho(0.f, w, 0.f, h);
    applyView();
}

void Renderer::applyView() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_view.framebuffer);
    glViewport(roundToInt(m_view.viewport.origin.x), roundToInt(m_view.viewport.origin.y),
               roundToInt(m_view.viewport.size.width), roundToInt(m_view.viewport.size.height));
    // Counts up even if the matrix happens to be the same; that costs one extra upload per program
    // and saves comparing matrices.
    ++m_projectionSerial;
    updateClipRect(m_view.viewport);
}

void Renderer::setViewport(const Rect& pixels) {
    glViewport(roundToInt(pixels.origin.x), roundToInt(pixels.origin.y), roundToInt(pixels.size.width),
               roundToInt(pixels.size.height));
    // Batches are cut to the visible part, so the rectangle has to follow the new viewport or
    // drawing would be cut to the old one.
    updateClipRect(pixels);
}

void Renderer::updateClipRect(const Rect& viewportPixels) {
    // The points of the view that land on pixels: the viewport (as GL rounds it) within the
    // framebuffer, mapped back through the projection, a hair inside so rounding cannot push a
    // cut edge back out. Batches are cut to it.
    const float vx = float(roundToInt(viewportPixels.origin.x)), vy = float(roundToInt(viewportPixels.origin.y));
    const float vw = float(roundToInt(viewportPixels.size.width)), vh = float(roundToInt(viewportPixels.size.height));
    const Size& points = m_view.points;
    if (vw <= 0.f || vh <= 0.f || points.width <= 0.f || points.height <= 0.f) {
        // With no usable scale the rectangle is made so large that nothing is cut, and GL does its
        // own clipping.
        m_clipPoints = Rect(-1e30f, -1e30f, 2e30f, 2e30f);
        return;
    }
    float x0 = vx, y0 = vy, x1 = vx + vw, y1 = vy + vh;
    if (m_view.framebufferPixels.width > 0.f && m_view.framebufferPixels.height > 0.f) {
        // Part of a viewport may hang outside the framebuffer, where there are no pixels. Without
        // known framebuffer dimensions the viewport alone counts.
        x0 = std::max(x0, 0.f), y0 = std::max(y0, 0.f);
        x1 = std::min(x1, m_view.framebufferPixels.width), y1 = std::min(y1, m_view.framebufferPixels.height);
    }
    constexpr float kInside = 1.f / 256.f; // of a pixel
    // Points per pixel. A 100-pixel viewport showing 50 points gives 0.5; if it starts at x = -20,
    // the first 20 pixels are lost and the rectangle begins just above 10 points.
    const float sx = points.width / vw, sy = points.height / vh;
    const float px0 = (x0 - vx + kInside) * sx, px1 = (x1 - vx - kInside) * sx;
    const float py0 = (y0 - vy + kInside) * sy, py1 = (y1 - vy - kInside) * sy;
    m_clipPoints = Rect(px0, py0, std::max(0.f, px1 - px0), std::max(0.f, py1 - py0));
}

// Scales by pixels per point and adds the viewport's corner. With a viewport at x = 10, 200 pixels
// wide for 100 points, x = 5 becomes 10 + 5 * 2 = 20. An empty view uses scale 1.
Rect Renderer::pointsToPixels(const Rect& points) const {
    float sx = m_view.points.width > 0.f ? m_view.viewport.size.width / m_view.points.width : 1.f;
    float sy = m_view.points.height > 0.f ? m_view.viewport.size.height / m_view.points.height : 1.f;
    return {m_view.viewport.origin.x + points.origin.x * sx, m_view.viewport.origin.y + points.origin.y * sy,
            points.size.width * sx, points.size.height * sy};
}

void Renderer::setBlendEquation(BlendEquation equation) {
    // The remembered equation counts only once GL is set up, since `ensureGL` resets both to Add.
    if (m_glReady && equation == m_equation) return;
    ensureGL();
    switch (equation) {
    case BlendEquation::Add:
        glBlendEquation(GL_FUNC_ADD);
        break;
    case BlendEquation::Subtract:
        glBlendEquation(GL_FUNC_SUBTRACT);
        break;
    case BlendEquation::ReverseSubtract:
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        break;
    }
    m_equation = equation;
}

void Renderer::setScissorEnabled(bool enabled) {
    if (enabled)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    m_scissorEnabled = enabled;
}

void Renderer::setScissorBox(const Rect& pixels) {
    // Rounds the edges rather than the size, so neighbouring boxes meet without a gap. A box from
    // 0.4 with width 1.2 covers pixels 0 to 2, and one starting at 1.6 begins at 2.
    int x0 = roundToInt(pixels.origin.x), y0 = roundToInt(pixels.origin.y);
    int x1 = roundToInt(pixels.origin.x + pixels.size.width),
        y1 = roundToInt(pixels.origin.y + pixels.size.height);
    // GL rejects a negative width or height, so an inverted rectangle becomes an empty box.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    // Kept unrounded, so saving and restoring the box yields the same edges.
    m_scissorBox = pixels;
}

void Renderer::clear(const FloatColor& color, bool depth, bool stencil) {
    ensureGL();
    // `glClear` obeys the write masks, so they are opened for each buffer being cleared. The
    // viewport does not limit it, but the scissor box does.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepthf(1.f);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        glStencilMask(0xFF);
        glClearStencil(0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    // Closes stencil writes again; they are open just while a level's picture is drawn or the
    // buffer is cleared.
    if (stencil) glStencilMask(0);
}

// Starts a clipping level: what is drawn next marks its bit in the stencil buffer instead of
// showing. `beginStencilContent` then draws clipped by it and `endStencil` removes it. False means
// the level does not clip, but `endStencil` must still be called to balance the count.
bool Renderer::beginStencilWrite(float alphaThreshold, bool inverted) {
    ensureGL();
    if (m_stencilOverflow > 0 || int(m_stencilLevels.size()) >= kMaxStencilLevels) {
        // Too deep to clip: the stencil picture must not show, the content shows clipped only by
        // the enclosing levels.
        if (m_stencilOverflow++ == 0)
            ENG_LOG_WARN(kTag, "clipping: more than %d nested clipping levels; the inner ones do not clip",
                         kMaxStencilLevels);
        m_suppressDraw = true;
        return false;
    }
    // Must happen before the clear below, which needs the stencil buffer attached.
    if (m_stencilLevels.empty()) attachLateStencil();
    // The first level gets bit 1, the second 2, the third 4, so an inner level never disturbs the
    // marks of those around it.
    StencilLevel level{1u << m_stencilLevels.size(), inverted};
    m_stencilLevels.push_back(level);
    glEnable(GL_STENCIL_TEST);
    // The write mask also limits the clear, so just this level's bit is wiped.
    glStencilMask(level.bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    // The test never passes, so no colour is written, and the fail action stores the bit wherever
    // the picture has a fragment.
    glStencilFunc(GL_NEVER, GLint(level.bit), level.bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    m_overrideProgram = nullptr;
    // Below a threshold of 1 the alpha-test program replaces each command's own, so transparent
    // parts of the picture need not mark the stencil. At 1 or more the whole shape counts.
    if (alphaThreshold < 1.f) {
        m_overrideProgram =
            ProgramCache::getInstance().getProgram(ProgramCache::kPositionTextureColorAlphaTest);
        m_overrideAlpha = alphaThreshold;
    }
    return true;
}

void Renderer::beginStencilContent() {
    m_overrideProgram = nullptr;
    if (m_stencilOverflow > 0) {
        // The stencil picture is over; the content shows, still clipped by the levels that do
        // exist.
        m_suppressDraw = false;
        return;
    }
    applyStencilContentFunc();
}

void Renderer::endStencil() {
    // Levels beyond the limit are the innermost, so they are closed first, and the real levels
    // stay untouched.
    if (m_stencilOverflow > 0) {
        --m_stencilOverflow;
        m_suppressDraw = false;
        return;
    }
    if (m_stencilLevels.empty()) return;
    m_stencilLevels.pop_back();
    m_overrideProgram = nullptr;
    if (m_stencilLevels.empty()) {
        glStencilMask(0);
        glDisable(GL_STENCIL_TEST);
        detachLateStencil();
    } else {
        // The closed level's bit may stay in the buffer. It is no longer in the test mask, and it
        // is cleared when a new level takes that bit.
        applyStencilContentFunc();
    }
}

// Sets the active levels aside so a pass into another framebuffer starts unclipped. The token is
// the stack depth after saving: the outer pass gets 1 and one nested in it gets 2, which must be
// resumed first.
int Renderer::suspendStencil() {
    m_suspendedStencil.push_back(std::move(m_stencilLevels));
    m_stencilLevels.clear();
    // GL needs changing only if a level was active; otherwise the stencil test is already off.
    if (!m_suspendedStencil.back().empty()) {
        glStencilMask(0);
        glDisable(GL_STENCIL_TEST);
    }
    return int(m_suspendedStencil.size());
}

void Renderer::resumeStencil(int token) {
    if (token <= 0 || size_t(token) != m_suspendedStencil.size()) {
        ENG_LOG_WARN(kTag, "resumeStencil: %s", "out of order; stencil state dropped");
        return;
    }
    m_stencilLevels = std::move(m_suspendedStencil.back());
    m_suspendedStencil.pop_back();
    if (!m_stencilLevels.empty()) {
        glEnable(GL_STENCIL_TEST);
        // Rebuilds the test from the returned levels, as the pass may have set its own meanwhile.
        applyStencilContentFunc();
    }
}

// Registers a renderbuffer to attach when clipping first needs it, so a framebuffer that never
// clips goes without. A different renderbuffer for a known framebuffer replaces the old entry, and
// a zero stencil just removes it.
void Renderer::setStencilOnDemand(uint32_t framebuffer, uint32_t stencilRenderbuffer) {
    for (const auto& [known, stencil] : m_lateStencil)
        if (known == framebuffer && stencil == stencilRenderbuffer) return; // already known (and maybe on)
    forgetStencilOnDemand(framebuffer);
    if (framebuffer != 0 && stencilRenderbuffer != 0) m_lateStencil.push_back({framebuffer, stencilRenderbuffer});
}

void Renderer::forgetStencilOnDemand(uint32_t framebuffer) {
    std::erase_if(m_lateStencil, [framebuffer](const auto& entry) { return entry.first == framebuffer; });
    // Clears the note as well, so a later `detachLateStencil` does not bind a framebuffer that was
    // forgotten.
    if (m_stencilAttachedTo == framebuffer) m_stencilAttachedTo = 0;
}

void Renderer::attachLateStencil() {
    // The framebuffer being drawn into is bound (the view binds it).
    for (const auto& [framebuffer, stencil] : m_lateStencil) {
        if (framebuffer != m_view.framebuffer) continue;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        m_stencilAttachedTo = framebuffer;
        return;
    }
}

void Renderer::detachLateStencil() {
    if (m_stencilAttachedTo == 0) return;
    // The view may have changed since attaching. Attachments belong to the bound framebuffer, so
    // the right one is bound for the change and the view's is put back after it.
    if (m_stencilAttachedTo != m_view.framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, m_stencilAttachedTo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (m_stencilAttachedTo != m_view.framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, m_view.framebuffer);
    m_stencilAttachedTo = 0;
}

void Renderer::applyStencilContentFunc() {
    GLuint mask = 0, ref = 0;
    // Content shows where each normal level's bit is set and each inverted level's bit is clear. A
    // normal level on bit 1 with an inverted one on bit 2 gives mask 3 and ref 1.
    for (const auto& level : m_stencilLevels) {
        mask |= level.bit;
        if (!level.inverted) ref |= level.bit;
    }
    // Content tests the marks but must not alter them, or later content would be clipped
    // differently.
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, GLint(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Draws at once from the caller's memory, with its own matrix and outside the queue. The vertices
// need to live only until the call returns. `mode` is a GL primitive type, and unlike queued
// drawing z is passed to the program.
void Renderer::drawVertices(const Program& program, const Mat4& mvp, const Texture* texture,
                            BlendFactors blend, const Vertex* vertices, size_t count, uint32_t mode) {
    if (!vertices || count == 0) return;
    ensureGL();
    // Drawing gathered before this call has to appear beneath it.
    flushBatch();
    // Makes the program current first; the uniform calls below write to the program in use and
    // replace the matrix set here.
    useProgram(program, m_view.projection, m_projectionSerial);
    program.setUniform(program.getProjectionLocation(), mvp);
    program.setUniform(program.getMVPLocation(), mvp);
    program.m_projectionSerial = 0; // the next queued draw sets the view's projection again
    if (!texture) texture = Texture::getWhiteTexture();
    bindTexture(0, texture ? texture->getName() : 0);
    setBlend(blend);
    // With no buffer bound, GL takes the attribute pointers as real addresses.
    bindBuffer(GL_ARRAY_BUFFER, 0);
    m_attributesKnown = false; // pointed at client memory below
    const auto* base = reinterpret_cast<const uint8_t*>(vertices);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, color));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
    glDrawArrays(GLenum(mode), 0, GLsizei(count));
    ++m_stats.drawCalls;
    m_stats.vertices += uint32_t(count);
}

// Reads from the framebuffer currently bound, so the caller pushes the view it wants first. Null
// for an empty size or when the image cannot be made.
Image* Renderer::readPixels(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; images run top-down.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle; with 5 rows, 0 and 4 then 1 and 3 change
    // places and row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(tmp.data(), &pixels[size_t(top) * row], row);
        std::memcpy(&pixels[size_t(top) * row], &pixels[size_t(bottom) * row], row);
        std::memcpy(&pixels[size_t(bottom) * row], tmp.data(), row);
    }
    Image* image = Image::create();
    if (!image->initWithRawData(pixels, width, height, true)) return nullptr;
    return image;
}

void Renderer::finish() {
    glFinish();
}

// For use after other code has bound things directly: the next use of each binding goes to GL
// again.
void Renderer::forgetBindings() {
    m_currentProgram = 0;
    // Zero will not do as the unknown value here, because 0 is itself a binding that gets
    // requested; it would look already bound and be skipped. For programs 0 works, as a real one
    // never has that name.
    m_arrayBuffer = m_elementBuffer = 0xFFFFFFFFu;
    m_attributesKnown = false;
    std::fill(std::begin(m_boundTexture), std::end(m_boundTexture), 0xFFFFFFFFu);
}

// Forgets the GL objects and state without deleting the buffers, for a context whose names no
// longer count. The next `ensureGL` makes new buffers and sets the state afresh.
void Renderer::resetGLState() {
    // Queued commands carry texture names and closures from the old state, so they are dropped
    // rather than run later.
    discardQueue();
    m_glReady = false;
    m_streamBuffer = m_quadIndexBuffer = 0;
    m_streamCapacity = m_streamOffset = 0;
    m_lateStencil.clear();
    m_stencilAttachedTo = 0;
    m_arrayBuffer = m_elementBuffer = 0;
    m_attributesKnown = false;
    // Saved views and stencil levels refer to framebuffers of the old state, so returning to them
    // would bind stale names.
    m_viewStack.clear();
    m_stencilLevels.clear();
    m_suspendedStencil.clear();
    m_stencilOverflow = 0;
    m_suppressDraw = false;
    m_overrideProgram = nullptr;
    m_scissorEnabled = false;
    m_blendKnown = false;
    m_currentProgram = 0;
    std::fill(std::begin(m_boundTexture), std::end(m_boundTexture), 0u);
}

} // namespace eng
