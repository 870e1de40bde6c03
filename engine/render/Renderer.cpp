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
constexpr int kMaxStencilLevels = 8;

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

uint16_t toFraction(float t) {
    return uint16_t(t * 65535.f + 0.5f);
}
} // namespace

Renderer& Renderer::getInstance() {
    static Renderer renderer;
    return renderer;
}

Renderer::Renderer() {
    m_view.projection = Mat4::ortho(0.f, 1.f, 0.f, 1.f);
}

Renderer::~Renderer() = default;

// Queueing ---------------------------------------------------------------------------------------

void Renderer::addQuads(float globalZ, const Texture* texture, const ProgramState* state, BlendFactors blend,
                        const Quad* quads, size_t count) {
    if (!quads || count == 0) return;
    if (!texture) texture = Texture::getWhiteTexture();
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
    addCustom(globalZ, [this, equation] { setBlendEquation(equation); });
}

void Renderer::addScissorInPoints(float globalZ, bool enabled, const Rect& points) {
    addCustom(globalZ, [this, enabled, points] {
        if (enabled) setScissorBox(pointsToPixels(points));
        setScissorEnabled(enabled);
    });
}

void Renderer::addViewport(float globalZ, const Rect& pixels, bool restore) {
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
    if (m_queue.getGroupDepth() > 0) {
        ENG_LOG_WARN(kTag, "render: %zu group(s) left open (a begin without end); closed",
                     m_queue.closeOpenGroups());
    }
    if (!m_queue.hasCommands()) return;
    ensureGL();
    m_rendering = true;
    // Take this round's data so commands queued by custom work land in the next round.
    m_queue.takeRound(m_round);
    uploadRoundVertices();
    runQueue(0);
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

void Renderer::runQueue(uint32_t queueIndex) {
    // Copy out: running a group appends nothing to these queues, but be safe against reallocation.
    const std::vector<RenderQueue::Command> commands = std::move(m_round.lists[queueIndex].commands);
    const bool needsSort = m_round.lists[queueIndex].needsSort;
    std::vector<uint32_t> order;
    if (needsSort) {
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
            bool same = m_batchCount > 0 && m_batchTexture == c.texture && m_batchState == c.state &&
                        m_batchBlend == c.blend && batchVertexCount() + c.vertexCount <= kMaxBatchVertices;
            if (!same) {
                flushBatch();
                m_batchTexture = c.texture;
                m_batchState = c.state;
                m_batchBlend = c.blend;
            }
            if (c.kind == RenderQueue::Kind::Quads && c.vertexCount > kMaxBatchVertices) {
                // More quads than one draw call holds: split on quad boundaries.
                for (uint32_t done = 0; done < c.vertexCount;) {
                    uint32_t take = std::min<uint32_t>(c.vertexCount - done, uint32_t(kMaxBatchVertices));
                    flushBatch();
                    m_batchTexture = c.texture;
                    m_batchState = c.state;
                    m_batchBlend = c.blend;
                    appendQuads(c.vertexStart + done, take);
                    done += take;
                }
            } else if (c.kind == RenderQueue::Kind::Quads) {
                appendQuads(c.vertexStart, c.vertexCount);
            } else {
                assembleBatch();
                auto base = uint16_t(m_batchVertices.size());
                const Vertex* src = m_round.vertices.data() + c.vertexStart;
                m_batchVertices.insert(m_batchVertices.end(), src, src + c.vertexCount);
                const uint16_t* idx = m_round.indices.data() + c.indexStart;
                for (uint32_t k = 0; k < c.indexCount; ++k)
                    m_batchIndices.push_back(uint16_t(base + idx[k]));
                ++m_batchCount;
            }
            break;
        }
        case RenderQueue::Kind::Custom:
            flushBatch();
            m_round.customs[c.payload]();
            break;
        case RenderQueue::Kind::Group:
            flushBatch();
            runQueue(c.payload);
            break;
        }
    }
}

size_t Renderer::batchVertexCount() const {
    return m_batchDirect ? m_directCount : m_batchVertices.size();
}

void Renderer::appendQuads(uint32_t start, uint32_t count) {
    // Quads queued one after another are drawn straight from the queue's vertices with the
    // shared quad indices; anything else is copied into the batch's own arrays.
    if (m_batchCount == 0) {
        m_batchDirect = true;
        m_directStart = start;
        m_directCount = count;
    } else if (m_batchDirect && m_directStart + m_directCount == start) {
        m_directCount += count;
    } else {
        assembleBatch();
        auto base = uint16_t(m_batchVertices.size());
        const Vertex* src = m_round.vertices.data() + start;
        m_batchVertices.insert(m_batchVertices.end(), src, src + count);
        for (uint32_t q = 0; q < count; q += 4) {
            auto b = uint16_t(base + q);
            const uint16_t six[6] = {
                b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2)};
            m_batchIndices.insert(m_batchIndices.end(), six, six + 6);
        }
    }
    ++m_batchCount;
}

void Renderer::assembleBatch() {
    if (!m_batchDirect) return;
    m_batchDirect = false;
    m_batchVertices.clear();
    m_batchIndices.clear();
    if (m_directCount == 0) return;
    const Vertex* src = m_round.vertices.data() + m_directStart;
    m_batchVertices.assign(src, src + m_directCount);
    m_batchIndices.assign(quadIndices().begin(), quadIndices().begin() + ptrdiff_t(m_directCount / 4 * 6));
    m_directCount = 0;
}

const std::vector<uint16_t>& Renderer::quadIndices() {
    static const std::vector<uint16_t> indices = [] {
        std::vector<uint16_t> v;
        v.reserve(kMaxBatchVertices / 4 * 6);
        for (uint32_t q = 0; q + 4 <= kMaxBatchVertices; q += 4) {
            auto b = uint16_t(q);
            for (uint16_t i :
                 {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2)})
                v.push_back(i);
        }
        return v;
    }();
    return indices;
}

void Renderer::uploadRoundVertices() {
    const std::vector<Vertex>& vertices = m_round.vertices;
    m_wideTexCoords = false;
    for (const Vertex& v : vertices) {
        if (v.u < 0.f || v.u > 1.f || v.v < 0.f || v.v > 1.f) {
            m_wideTexCoords = true;
            break;
        }
    }
    m_roundBytes.clear();
    packVertices(vertices.data(), vertices.size(), m_roundBytes);
    if (!m_roundBytes.empty())
        uploadStream(GL_ARRAY_BUFFER, m_roundBuffer, m_roundCapacity, m_roundBytes.data(),
                     m_roundBytes.size());
}

void Renderer::packVertices(const Vertex* vertices, size_t count, std::vector<uint8_t>& out) const {
    const size_t start = out.size();
    if (m_wideTexCoords) {
        out.resize(start + count * sizeof(GpuVertexWide));
        auto* dst = reinterpret_cast<GpuVertexWide*>(out.data() + start);
        for (size_t i = 0; i < count; ++i)
            dst[i] = {vertices[i].x, vertices[i].y, vertices[i].color, vertices[i].u, vertices[i].v};
    } else {
        out.resize(start + count * sizeof(GpuVertex));
        auto* dst = reinterpret_cast<GpuVertex*>(out.data() + start);
        for (size_t i = 0; i < count; ++i)
            dst[i] = {vertices[i].x, vertices[i].y, vertices[i].color, toFraction(vertices[i].u),
                      toFraction(vertices[i].v)};
    }
}

void Renderer::bindBuffer(uint32_t target, uint32_t name) {
    uint32_t& bound = target == GL_ARRAY_BUFFER ? m_arrayBuffer : m_elementBuffer;
    if (bound == name) return;
    glBindBuffer(GLenum(target), name);
    bound = name;
}

void Renderer::uploadStream(uint32_t target, uint32_t name, size_t& capacity, const void* data,
                            size_t bytes) {
    bindBuffer(target, name);
    if (bytes > capacity) {
        // Grown, never shrunk: a steady frame refills the same storage without reallocating it.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GLenum(target), GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GLenum(target), 0, GLsizeiptr(bytes), data);
    if (target == GL_ARRAY_BUFFER && m_attributeBuffer == name) m_attributesKnown = false;
}

void Renderer::pointAttributes(uint32_t buffer, size_t offset) {
    if (m_attributesKnown && m_attributeBuffer == buffer && m_attributeOffset == offset &&
        m_attributesWide == m_wideTexCoords)
        return;
    bindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto* base = reinterpret_cast<const uint8_t*>(uintptr_t(offset));
    if (m_wideTexCoords) {
        constexpr GLsizei stride = sizeof(GpuVertexWide);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(GpuVertexWide, x));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(GpuVertexWide, color));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(GpuVertexWide, u));
    } else {
        constexpr GLsizei stride = sizeof(GpuVertex);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(GpuVertex, x));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(GpuVertex, color));
        glVertexAttribPointer(2, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, base + offsetof(GpuVertex, u));
    }
    m_attributesKnown = true;
    m_attributeBuffer = buffer;
    m_attributeOffset = offset;
    m_attributesWide = m_wideTexCoords;
}

void Renderer::flushBatch() {
    if (m_batchCount == 0) return;
    m_batchCount = 0;
    const bool direct = m_batchDirect;
    m_batchDirect = false;
    const size_t vertexCount = direct ? m_directCount : m_batchVertices.size();
    const size_t indexCount = direct ? m_directCount / 4 * 6 : m_batchIndices.size();
    const uint32_t directStart = m_directStart;
    m_directCount = 0;
    if (m_suppressDraw || indexCount == 0) {
        m_batchVertices.clear();
        m_batchIndices.clear();
        return;
    }
    const Program* program = m_overrideProgram;
    if (!program && m_batchState) program = m_batchState->getProgram();
    if (!program) program = ProgramCache::getInstance().getProgram(ProgramCache::kPositionTextureColorNoMVP);
    if (!program) {
        m_batchVertices.clear();
        m_batchIndices.clear();
        return;
    }
    useProgram(*program, m_view.projection, m_projectionSerial);
    if (program == m_overrideProgram) {
        program->setUniform(program->getUniformLocation("u_alphaValue"), m_overrideAlpha);
    } else if (m_batchState) {
        m_batchState->apply();
    }
    bindTexture(0, m_batchTexture);
    setBlend(m_batchBlend);
    if (direct) {
        // Quads queued one after another: straight from the round's buffer with the shared indices.
        const size_t stride = m_wideTexCoords ? sizeof(GpuVertexWide) : sizeof(GpuVertex);
        pointAttributes(m_roundBuffer, size_t(directStart) * stride);
        bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndexBuffer);
    } else {
        m_batchBytes.clear();
        packVertices(m_batchVertices.data(), m_batchVertices.size(), m_batchBytes);
        uploadStream(GL_ARRAY_BUFFER, m_batchBuffer, m_batchCapacity, m_batchBytes.data(),
                     m_batchBytes.size());
        pointAttributes(m_batchBuffer, 0);
        uploadStream(GL_ELEMENT_ARRAY_BUFFER, m_batchIndexBuffer, m_batchIndexCapacity, m_batchIndices.data(),
                     m_batchIndices.size() * sizeof(uint16_t));
    }
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, nullptr);
    ++m_stats.drawCalls;
    m_stats.vertices += uint32_t(vertexCount);
    m_batchVertices.clear();
    m_batchIndices.clear();
}

void Renderer::ensureGL() {
    if (m_glReady) return;
    GLuint buffers[4] = {};
    glGenBuffers(4, buffers);
    m_roundBuffer = buffers[0];
    m_batchBuffer = buffers[1];
    m_batchIndexBuffer = buffers[2];
    m_quadIndexBuffer = buffers[3];
    m_roundCapacity = m_batchCapacity = m_batchIndexCapacity = 0;
    m_attributesKnown = false;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_arrayBuffer = 0;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndexBuffer);
    m_elementBuffer = m_quadIndexBuffer;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndices().size() * sizeof(uint16_t)),
                 quadIndices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnable(GL_BLEND);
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
    if (program.m_projectionSerial != serial) {
        program.setUniform(program.getProjectionLocation(), mvp);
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

void Renderer::pushView(uint32_t framebuffer, const Rect& viewportPixels, const Size& points) {
    m_viewStack.push_back(m_view);
    setView(framebuffer, viewportPixels, points);
}

void Renderer::popView() {
    if (m_viewStack.empty()) {
        ENG_LOG_WARN(kTag, "popView: %s", "no view to return to");
        return;
    }
    m_view = m_viewStack.back();
    m_viewStack.pop_back();
    applyView();
}

void Renderer::setView(uint32_t framebuffer, const Rect& viewportPixels, const Size& points) {
    m_view.framebuffer = framebuffer;
    m_view.viewport = viewportPixels;
    m_view.points = points;
    float w = points.width > 0.f ? points.width : 1.f;
    float h = points.height > 0.f ? points.height : 1.f;
    m_view.projection = Mat4::ortho(0.f, w, 0.f, h);
    applyView();
}

void Renderer::applyView() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_view.framebuffer);
    glViewport(roundToInt(m_view.viewport.origin.x), roundToInt(m_view.viewport.origin.y),
               roundToInt(m_view.viewport.size.width), roundToInt(m_view.viewport.size.height));
    ++m_projectionSerial;
}

void Renderer::setViewport(const Rect& pixels) {
    glViewport(roundToInt(pixels.origin.x), roundToInt(pixels.origin.y), roundToInt(pixels.size.width),
               roundToInt(pixels.size.height));
}

Rect Renderer::pointsToPixels(const Rect& points) const {
    float sx = m_view.points.width > 0.f ? m_view.viewport.size.width / m_view.points.width : 1.f;
    float sy = m_view.points.height > 0.f ? m_view.viewport.size.height / m_view.points.height : 1.f;
    return {m_view.viewport.origin.x + points.origin.x * sx, m_view.viewport.origin.y + points.origin.y * sy,
            points.size.width * sx, points.size.height * sy};
}

void Renderer::setBlendEquation(BlendEquation equation) {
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
    int x0 = roundToInt(pixels.origin.x), y0 = roundToInt(pixels.origin.y);
    int x1 = roundToInt(pixels.origin.x + pixels.size.width),
        y1 = roundToInt(pixels.origin.y + pixels.size.height);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    m_scissorBox = pixels;
}

void Renderer::clear(const FloatColor& color, bool depth, bool stencil) {
    ensureGL();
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
    if (stencil) glStencilMask(0);
}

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
    StencilLevel level{1u << m_stencilLevels.size(), inverted};
    m_stencilLevels.push_back(level);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(level.bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_NEVER, GLint(level.bit), level.bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    m_overrideProgram = nullptr;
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
        m_suppressDraw = false;
        return;
    }
    applyStencilContentFunc();
}

void Renderer::endStencil() {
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
    } else {
        applyStencilContentFunc();
    }
}

int Renderer::suspendStencil() {
    m_suspendedStencil.push_back(std::move(m_stencilLevels));
    m_stencilLevels.clear();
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
        applyStencilContentFunc();
    }
}

void Renderer::applyStencilContentFunc() {
    GLuint mask = 0, ref = 0;
    for (const auto& level : m_stencilLevels) {
        mask |= level.bit;
        if (!level.inverted) ref |= level.bit;
    }
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, GLint(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Renderer::drawVertices(const Program& program, const Mat4& mvp, const Texture* texture,
                            BlendFactors blend, const Vertex* vertices, size_t count, uint32_t mode) {
    if (!vertices || count == 0) return;
    ensureGL();
    flushBatch();
    useProgram(program, m_view.projection, m_projectionSerial);
    program.setUniform(program.getProjectionLocation(), mvp);
    program.setUniform(program.getMVPLocation(), mvp);
    program.m_projectionSerial = 0; // the next queued draw sets the view's projection again
    if (!texture) texture = Texture::getWhiteTexture();
    bindTexture(0, texture ? texture->getName() : 0);
    setBlend(blend);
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

Image* Renderer::readPixels(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; images run top-down.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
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

void Renderer::forgetBindings() {
    m_currentProgram = 0;
    m_arrayBuffer = m_elementBuffer = 0xFFFFFFFFu;
    m_attributesKnown = false;
    std::fill(std::begin(m_boundTexture), std::end(m_boundTexture), 0xFFFFFFFFu);
}

void Renderer::resetGLState() {
    discardQueue();
    m_glReady = false;
    m_roundBuffer = m_batchBuffer = m_batchIndexBuffer = m_quadIndexBuffer = 0;
    m_roundCapacity = m_batchCapacity = m_batchIndexCapacity = 0;
    m_arrayBuffer = m_elementBuffer = 0;
    m_attributesKnown = false;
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
