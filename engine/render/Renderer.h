#pragma once

#include "engine/math/Rect.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

class Image;
class Program;
class ProgramState;
class Texture;

/// Per-frame counters of what reached GL.
struct RenderStats {
    uint32_t drawCalls = 0;
    uint32_t vertices = 0;
    uint32_t commands = 0;
};

/// Runs the scene graph's drawing on GL: the queue of commands (`RenderQueue`) is filled while
/// nodes are visited, and this executor turns it into GL calls and keeps GL's state.
///
/// Nodes queue commands while they are visited; `render` sorts them by global z (stable, so equal z
/// keeps scene-graph order) and runs them. Consecutive quad and triangle commands with the same
/// texture, program state and blend function become one draw call. Custom commands run a function
/// at their place in the order (everything queued before them is drawn first), so render state
/// (blend equation, scissor, stencil, viewport) changes exactly where the scene asks for it. Groups
/// hold their own ordered queue and run as one unit at their place (render-texture passes,
/// clipping). Vertices are copied at queue time: positions in world points, already transformed.
///
/// Coordinates: a "view" is a framebuffer, a viewport in its pixels and the projection mapping
/// points onto that viewport; the frame renderer sets the design view, render textures push their
/// own during their pass. Scissor boxes are in pixels of the current framebuffer unless the
/// function says points. Main thread only; needs a current GL context when `render` runs.
class Renderer final {
public:
    static Renderer& getInstance();

    // Queueing ------------------------------------------------------------------------------
    /// `texture` null draws with the shared white texture; `state` null uses the standard program.
    void addQuads(float globalZ, const Texture* texture, const ProgramState* state, BlendFactors blend,
                  const Quad* quads, size_t count);
    /// Indices refer to `vertices` (0-based).
    void addTriangles(float globalZ, const Texture* texture, const ProgramState* state, BlendFactors blend,
                      const Vertex* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount);
    /// Runs `work` at its place in the order, after everything before it has been drawn.
    void addCustom(float globalZ, std::function<void()> work);
    /// Commands queued until the matching `popGroup` form one unit at `globalZ`.
    void pushGroup(float globalZ);
    void popGroup();
    [[nodiscard]] int getGroupDepth() const { return m_queue.getGroupDepth(); }

    /// Culling while queueing: the rectangle (world points of what is being drawn into) outside
    /// which nodes may skip queueing. The frame pushes its visible design rectangle, a render
    /// texture pass its own size; with nothing pushed nothing is culled.
    void pushCullRect(const Rect& worldPoints);
    void popCullRect();
    /// False only when `worldBox` lies wholly outside the current cull rectangle.
    [[nodiscard]] bool isInView(const Rect& worldBox) const;

    // Render-state commands (queued)
    void addBlendEquation(float globalZ, BlendEquation equation);
    /// Scissor box in points of the current view; `enabled` false switches the test off.
    void addScissorInPoints(float globalZ, bool enabled, const Rect& points);
    /// Moves the viewport (pixels of the current framebuffer) keeping the projection, so the
    /// view's points land in the new rectangle; `restore` true returns to the view's own viewport.
    void addViewport(float globalZ, const Rect& pixels, bool restore = false);

    // Running -------------------------------------------------------------------------------
    /// Runs and clears everything queued. Safe to call in the middle of a frame ("draw at once").
    void render();
    /// Drops everything queued without drawing.
    void discardQueue();
    [[nodiscard]] bool hasQueuedCommands() const;

    /// Zeroes the per-frame counters (the frame renderer calls it at the start of each frame).
    void resetStats();
    [[nodiscard]] const RenderStats& getStats() const { return m_stats; }
    /// The counters of the last finished frame.
    [[nodiscard]] const RenderStats& getLastFrameStats() const { return m_lastFrameStats; }
    void endFrameStats() { m_lastFrameStats = m_stats; }

    // Immediate state: valid inside custom commands and outside `render` --------------------
    /// Binds `framebuffer`, sets the viewport (pixels) and the projection mapping `points` onto
    /// it, remembering the previous view for `popView`. `framebufferPixels` (when known) is the
    /// framebuffer's size, for a viewport reaching beyond it: geometry is cut to what has pixels.
    void pushView(uint32_t framebuffer, const Rect& viewportPixels, const Size& points,
                  const Size& framebufferPixels = {});
    void popView();
    /// Replaces the current view without pushing.
    void setView(uint32_t framebuffer, const Rect& viewportPixels, const Size& points,
                 const Size& framebufferPixels = {});
    [[nodiscard]] uint32_t getFramebuffer() const { return m_view.framebuffer; }
    [[nodiscard]] const Rect& getViewport() const { return m_view.viewport; }
    /// Sets the GL viewport only (the projection stays): for effects that squeeze the view.
    void setViewport(const Rect& pixels);
    [[nodiscard]] const Size& getViewPoints() const { return m_view.points; }
    [[nodiscard]] const Mat4& getProjection() const { return m_view.projection; }
    /// A point of the current view to framebuffer pixels.
    [[nodiscard]] Rect pointsToPixels(const Rect& points) const;

    void setBlendEquation(BlendEquation equation);
    [[nodiscard]] BlendEquation getBlendEquation() const { return m_equation; }

    void setScissorEnabled(bool enabled);
    [[nodiscard]] bool isScissorEnabled() const { return m_scissorEnabled; }
    /// Pixels of the current framebuffer, origin bottom-left.
    void setScissorBox(const Rect& pixels);
    [[nodiscard]] const Rect& getScissorBox() const { return m_scissorBox; }

    /// Clears the current framebuffer (inside the scissor box when the test is on).
    void clear(const FloatColor& color, bool depth = true, bool stencil = true);

    /// Stencil clipping, one bit per nested clipping level (up to 8). Between `beginStencilWrite`
    /// and `beginStencilContent` draws only mark the stencil (fragments whose picture alpha is not
    /// above `alphaThreshold` are discarded first; a threshold of 1 or more marks the whole
    /// geometry); after it, draws show only where every enclosing level allows (`inverted`: where
    /// this level was not marked). `endStencil` returns to the enclosing level.
    [[nodiscard]] bool beginStencilWrite(float alphaThreshold, bool inverted);
    void beginStencilContent();
    void endStencil();
    [[nodiscard]] int getStencilDepth() const { return int(m_stencilLevels.size()); }
    /// Switches stencil clipping off for a pass into another framebuffer (its stencil buffer is
    /// its own) and returns what `resumeStencil` needs to switch it back.
    [[nodiscard]] int suspendStencil();
    void resumeStencil(int token);
    /// `framebuffer` has no stencil buffer attached except while clipping draws into it: the
    /// renderer attaches `stencilRenderbuffer` at the first clipping level and takes it off after
    /// the last (a software GL fills much faster with colour alone). `forget…` before deleting it.
    void setStencilOnDemand(uint32_t framebuffer, uint32_t stencilRenderbuffer);
    void forgetStencilOnDemand(uint32_t framebuffer);

    /// Draws vertices at once with `program` (already linked), `mvp` set on "u_mvpMatrix" (and
    /// "u_projection"), `texture` on unit 0, and `blend`. `mode` is a GL primitive (4 triangles,
    /// 5 triangle strip). For custom commands that draw for themselves.
    void drawVertices(const Program& program, const Mat4& mvp, const Texture* texture, BlendFactors blend,
                      const Vertex* vertices, size_t count, uint32_t mode);

    /// Reads pixels of the current framebuffer (origin bottom-left, in pixels) into a new image
    /// (autoreleased) with rows top-down. Null when the rectangle is empty.
    [[nodiscard]] Image* readPixels(int x, int y, int width, int height);

    /// Waits until GL has finished everything issued so far (benchmarks, exact timing).
    void finish();

    /// Forgets every GL object and cached state (the context was destroyed or changed).
    void resetGLState();
    /// Forgets which texture and program are bound: code outside the renderer changed or deleted
    /// them (texture uploads, deleted objects whose names GL may hand out again).
    void forgetBindings();

private:
    // How a batch's vertices reach GL: 16 bytes (texture coordinates as 16-bit fractions), 20
    // (as floats, for coordinates outside [0, 1]), or the queue's own 24-byte vertices as they are.
    enum class Layout : uint8_t { Narrow, Wide, Queued };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    struct View {
        uint32_t framebuffer = 0;
        Rect viewport;
        Size points;
        Mat4 projection;
        Size framebufferPixels; // zero when not known
    };
    // A run of one command's vertices in the round.
    struct BatchPiece {
        RenderQueue::Kind kind;
        uint32_t vertexStart, vertexCount;
        uint32_t indexStart, indexCount; // triangles only
        float minX, minY, maxX, maxY;    // quads: the box of the vertices
        bool unitTexCoords;              // quads: every texture coordinate in [0, 1]
    };
    struct StencilLevel {
        uint32_t bit = 0;
        bool inverted = false;
    };

    void runQueue(uint32_t queueIndex);
    void flushBatch();
    /// Writes the batch's vertices, cut to the view, into `m_batchBytes`; returns their count.
    size_t packBatch();
    void bindBuffer(uint32_t target, uint32_t name);
    /// Copies the batch's bytes into the stream buffer; returns the first vertex (of `stride` bytes).
    size_t streamVertices(size_t stride);
    /// Points the attributes `offset` bytes into the stream buffer in `layout`.
    void pointAttributes(Layout layout, size_t offset);
    void updateClipRect(const Rect& viewportPixels);
    void attachLateStencil();
    void detachLateStencil();
    void applyView();
    void applyStencilContentFunc();
    void ensureGL();
    void bindProgramFor(const ProgramState* state, const Texture* texture);
    void useProgram(const Program& program, const Mat4& mvp, uint64_t serial);
    void setBlend(BlendFactors blend);
    void bindTexture(uint32_t unit, uint32_t name);

    RenderQueue m_queue;
    bool m_rendering = false;
    // The round `render` is running (the queue meanwhile collects the next one).
    RenderQueue::Round m_round;

    // The batch being built while running.
    std::vector<BatchPiece> m_batchPieces;
    size_t m_batchVertexCount = 0; // queue vertices in it
    uint32_t m_batchTexture = 0;
    const ProgramState* m_batchState = nullptr;
    BlendFactors m_batchBlend;
    Layout m_batchLayout = Layout::Narrow;
    bool m_batchIndexed = false; // four vertices a quad, drawn with the shared quad indices
    const void* m_batchData = nullptr; // what to upload: m_batchBytes or the queue's vertices
    std::vector<uint8_t> m_batchBytes; // grown, never shrunk: m_batchByteCount of it are used
    size_t m_batchByteCount = 0;
    Rect m_clipPoints{-1e30f, -1e30f, 2e30f, 2e30f}; // what of the view has pixels

    // GL state as last set.
    bool m_glReady = false;
    // The vertex stream: batches are written one after another into one buffer.
    uint32_t m_streamBuffer = 0;
    uint32_t m_quadIndexBuffer = 0; // two triangles for every four vertices, uploaded once
    size_t m_streamCapacity = 0;
    size_t m_streamOffset = 0;
    uint32_t m_arrayBuffer = 0; // bound, as far as we know
    uint32_t m_elementBuffer = 0;
    bool m_attributesKnown = false;
    Layout m_attributeLayout = Layout::Narrow;
    size_t m_attributeOffset = 0;
    // Framebuffers whose stencil buffer is attached only while clipping, and the one it is on now.
    std::vector<std::pair<uint32_t, uint32_t>> m_lateStencil;
    uint32_t m_stencilAttachedTo = 0;
    View m_view;
    std::vector<View> m_viewStack;
    uint64_t m_projectionSerial = 1;
    BlendEquation m_equation = BlendEquation::Add;
    bool m_blendKnown = false;
    BlendFactors m_blend;
    bool m_scissorEnabled = false;
    Rect m_scissorBox;
    std::vector<StencilLevel> m_stencilLevels;
    std::vector<std::vector<StencilLevel>> m_suspendedStencil;
    int m_stencilOverflow = 0;
    bool m_suppressDraw = false;
    const Program* m_overrideProgram = nullptr;
    float m_overrideAlpha = 1.f;
    uint32_t m_currentProgram = 0;
    uint32_t m_boundTexture[8] = {};
    uint32_t m_activeUnit = 0;

    RenderStats m_stats;
    RenderStats m_lastFrameStats;
};

} // namespace eng
