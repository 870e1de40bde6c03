/*
 * Collects draw requests as commands in numbered lists, with vertices, indices and callbacks in
 * shared arrays that the commands refer to by position. List 0 is the root; pushGroup adds a list
 * and a command pointing to it, and m_groupStack tracks which groups are open. takeRound hands
 * over what was collected and starts an empty round, and recycle later returns the large buffers
 * for reuse. Cull rectangles form a separate stack that isInView reads; adding commands does not
 * consult it.
 */
#include "engine/render/RenderQueue.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
constexpr const char* kTag = "Renderer";
} // namespace

RenderQueue::RenderQueue() {
    m_round.lists.emplace_back();
    m_groupStack.push_back(0);
}

uint32_t RenderQueue::pushCommand(const Command& command) {
    CommandList& list = currentList();
    // A sort is needed only once a z falls below the one before it: 0, 1, 1 is in order, and a
    // following 0.5 sets the flag.
    if (!list.commands.empty() && command.z < list.commands.back().z) list.needsSort = true;
    list.commands.push_back(command);
    return 1;
}

namespace {
// Widens `c`'s box (and narrows its texture-coordinate flag) to take in `vertices`, read while
// they are still in the cache from being copied.
void takeIn(RenderQueue::Command& c, const Vertex* vertices, size_t count, bool first) {
    float minX = first ? vertices[0].x : c.minX, maxX = first ? vertices[0].x : c.maxX;
    float minY = first ? vertices[0].y : c.minY, maxY = first ? vertices[0].y : c.maxY;
    // Starting at 0 and 1, these move only for coordinates outside that range. A u of 1.5 makes
    // maxT 1.5 and clears the flag, which later merges cannot set again.
    float minT = 0.f, maxT = 1.f;
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        minT = std::min(minT, std::min(v.u, v.v)), maxT = std::max(maxT, std::max(v.u, v.v));
    }
    c.minX = minX, c.maxX = maxX, c.minY = minY, c.maxY = maxY;
    c.unitTexCoords = (first || c.unitTexCoords) && minT >= 0.f && maxT <= 1.f;
}
} // namespace

uint32_t RenderQueue::addQuads(float globalZ, uint32_t textureName, const ProgramState* state,
                               BlendFactors blend, const Quad* quads, size_t count) {
    if (!quads || count == 0) return 0;
    std::vector<Vertex>& vertices = m_round.vertices;
    auto start = uint32_t(vertices.size());
    static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "a quad is four vertices in a row");
    const auto* corners = reinterpret_cast<const Vertex*>(quads);
    vertices.insert(vertices.end(), corners, corners + count * 4); // copied, not first zeroed

    // Neighbours with the same state share one command, which keeps sorting and running cheap.
    CommandList& list = currentList();
    // Only the newest command may grow, so drawing order is kept, and its vertices must end where
    // the new ones start. Two quads followed by three matching ones give one command of 8 + 12 =
    // 20 vertices; 0 is returned because no command was added.
    if (!list.commands.empty()) {
        Command& last = list.commands.back();
        if (last.kind == Kind::Quads && last.z == globalZ && last.texture == textureName &&
            last.state == state && last.blend == blend && last.vertexStart + last.vertexCount == start) {
            last.vertexCount += uint32_t(count * 4);
            takeIn(last, corners, count * 4, false);
            return 0;
        }
    }
    Command c;
    c.z = globalZ;
    c.kind = Kind::Quads;
    c.texture = textureName;
    c.state = state;
    c.blend = blend;
    c.vertexStart = start;
    c.vertexCount = uint32_t(count * 4);
    takeIn(c, corners, count * 4, true);
    return pushCommand(c);
}

uint32_t RenderQueue::addTriangles(float globalZ, uint32_t textureName, const ProgramState* state,
                                   BlendFactors blend, const Vertex* vertices, size_t vertexCount,
                                   const uint16_t* indices, size_t indexCount) {
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return 0;
    if (vertexCount > kMaxBatchVertices) {
        ENG_LOG_WARN(kTag, "addTriangles: %zu vertices exceed one draw call (%zu); dropped", vertexCount,
                     kMaxBatchVertices);
        return 0;
    }
    Command c;
    c.z = globalZ;
    c.kind = Kind::Triangles;
    c.texture = textureName;
    c.state = state;
    c.blend = blend;
    c.vertexStart = uint32_t(m_round.vertices.size());
    c.vertexCount = uint32_t(vertexCount);
    c.indexStart = uint32_t(m_round.indices.size());
    c.indexCount = uint32_t(indexCount);
    m_round.vertices.insert(m_round.vertices.end(), vertices, vertices + vertexCount);
    m_round.indices.reserve(m_round.indices.size() + indexCount);
    // Indices stay relative to the command's own vertexStart. With 4 vertices, an index of 7 is
    // stored as 0.
    for (size_t i = 0; i < indexCount; ++i) {
        uint16_t index = indices[i];
        if (index >= vertexCount) index = 0; // a bad index must not read another command's vertices
        m_round.indices.push_back(index);
    }
    return pushCommand(c);
}

uint32_t RenderQueue::addCustom(float globalZ, std::function<void()> work) {
    if (!work) return 0;
    Command c;
    c.z = globalZ;
    c.kind = Kind::Custom;
    c.payload = uint32_t(m_round.customs.size());
    m_round.customs.push_back(std::move(work));
    return pushCommand(c);
}

uint32_t RenderQueue::pushGroup(float globalZ) {
    Command c;
    c.z = globalZ;
    c.kind = Kind::Group;
    // This is the index the new list is about to get, 1 for the first group. The command is pushed
    // before the stack changes, so it lands in the parent and not in the group itself.
    c.payload = uint32_t(m_round.lists.size());
    const uint32_t added = pushCommand(c);
    m_round.lists.emplace_back();
    m_groupStack.push_back(c.payload);
    return added;
}

void RenderQueue::popGroup() {
    // The bottom entry is the root list and must stay, or later commands would have no list to go
    // to.
    if (m_groupStack.size() <= 1) {
        ENG_LOG_WARN(kTag, "popGroup: %s", "no group is open");
        return;
    }
    m_groupStack.pop_back();
}

// The root is not counted, so 0 means pushes and pops were balanced. Commands already in the
// closed groups stay in the round.
size_t RenderQueue::closeOpenGroups() {
    const size_t open = m_groupStack.size() - 1;
    m_groupStack.assign(1, 0);
    return open;
}

void RenderQueue::pushCullRect(const Rect& worldPoints) {
    m_cullRects.push_back(worldPoints);
}

void RenderQueue::popCullRect() {
    if (!m_cullRects.empty()) m_cullRects.pop_back();
}

// Only the top rectangle counts; it is not intersected with those below it. Touching edges are in
// view: a box ending at x 10 passes against a view starting at 10.
bool RenderQueue::isInView(const Rect& box) const {
    if (m_cullRects.empty()) return true;
    const Rect& view = m_cullRects.back();
    return !(box.getMaxX() < view.getMinX() || box.getMinX() > view.getMaxX() ||
             box.getMaxY() < view.getMinY() || box.getMinY() > view.getMaxY());
}

// A group puts a command in its parent, so even an empty group makes this true.
bool RenderQueue::hasCommands() const {
    for (const auto& list : m_round.lists)
        if (!list.commands.empty()) return true;
    return false;
}

void RenderQueue::discard() {
    m_cullRects.clear();
    m_round.lists.clear();
    m_round.lists.emplace_back();
    m_groupStack.assign(1, 0);
    m_round.vertices.clear();
    m_round.indices.clear();
    m_round.customs.clear();
}

// The caller's round is emptied first because the swap makes it this queue's next one, buffers
// included. Open groups end here, while cull rectangles stay, unlike in discard.
void RenderQueue::takeRound(Round& round) {
    round.lists.clear();
    round.vertices.clear();
    round.indices.clear();
    round.customs.clear();
    std::swap(round, m_round);
    m_round.lists.emplace_back();
    m_groupStack.assign(1, 0);
}

void RenderQueue::recycle(Round& round) {
    // A buffer is taken back only while the queue's own is empty, so vertices queued since
    // takeRound are not lost. Its contents are cleared, so the round must be finished with by
    // then.
    if (m_round.vertices.empty()) {
        round.vertices.clear();
        m_round.vertices.swap(round.vertices);
    }
    if (m_round.indices.empty()) {
        round.indices.clear();
        m_round.indices.swap(round.indices);
    }
}

} // namespace eng
