#pragma once

#include "engine/math/Rect.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class ProgramState;

/// What the scene graph asks to draw, in the order it asks, with no GL in it.
///
/// Nodes queue quads, indexed triangles, custom work and groups while they are visited; vertices
/// are copied at queue time (world points, already transformed). Neighbouring quads with the same
/// z, texture, program state and blend share one command. A group is a nested command list that
/// runs as one unit at its place. The queue keeps the culling rectangles of the passes being
/// queued. `takeRound` hands everything queued so far to whoever runs it and leaves the queue
/// empty, so work queued while a round runs lands in the next one. Main thread only.
class RenderQueue final {
public:
    /// Indices are 16-bit, so one draw call holds at most this many vertices.
    static constexpr size_t kMaxBatchVertices = 65532;

    enum class Kind : uint8_t { Quads, Triangles, Custom, Group };
    struct Command {
        float z = 0.f;
        Kind kind = Kind::Quads;
        uint32_t texture = 0; // GL name
        const ProgramState* state = nullptr;
        BlendFactors blend;
        uint32_t vertexStart = 0, vertexCount = 0;
        uint32_t indexStart = 0, indexCount = 0; // triangles only
        uint32_t payload = 0;                    // custom: index into customs; group: list index
        // Quads: the box of their vertices (world points) and whether every texture coordinate
        // lies in [0, 1], so the renderer can tell at a glance that nothing needs cutting.
        float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
        bool unitTexCoords = false;
    };
    struct CommandList {
        std::vector<Command> commands;
        bool needsSort = false; // some command has a lower z than one queued before it
    };
    /// Everything queued for one run: list 0 is the top level, groups index the others.
    struct Round {
        std::vector<CommandList> lists;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        std::vector<std::function<void()>> customs;
    };

    RenderQueue();

    /// `textureName` is a GL name (0 is allowed). Returns the number of commands added (0 when the
    /// quads joined the previous command).
    uint32_t addQuads(float globalZ, uint32_t textureName, const ProgramState* state, BlendFactors blend,
                      const Quad* quads, size_t count);
    /// Indices refer to `vertices` (0-based); out-of-range ones are replaced by 0. Returns the
    /// number of commands added (0 when nothing was queued).
    uint32_t addTriangles(float globalZ, uint32_t textureName, const ProgramState* state, BlendFactors blend,
                          const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                          size_t indexCount);
    uint32_t addCustom(float globalZ, std::function<void()> work);
    uint32_t pushGroup(float globalZ);
    void popGroup();
    [[nodiscard]] int getGroupDepth() const { return int(m_groupStack.size()) - 1; }
    /// Closes every open group; returns how many were open.
    size_t closeOpenGroups();

    void pushCullRect(const Rect& worldPoints);
    void popCullRect();
    /// False only when `worldBox` lies wholly outside the current cull rectangle.
    [[nodiscard]] bool isInView(const Rect& worldBox) const;

    [[nodiscard]] bool hasCommands() const;
    /// Drops everything queued, culling rectangles included.
    void discard();

    /// Moves everything queued into `round` (whose old contents are dropped) and leaves the queue
    /// empty with no group open.
    void takeRound(Round& round);
    /// Gives the capacity of a finished round's big buffers back to the queue when nothing was
    /// queued meanwhile, so a steady frame does not reallocate them.
    void recycle(Round& round);

private:
    CommandList& currentList() { return m_round.lists[m_groupStack.back()]; }
    uint32_t pushCommand(const Command& command);

    Round m_round;
    std::vector<uint32_t> m_groupStack;
    std::vector<Rect> m_cullRects;
};

} // namespace eng
