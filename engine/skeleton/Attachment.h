#pragma once

#include "engine/math/Color.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace eng::skel {

struct AtlasRegion;
class Bone;
class Slot;
struct SlotData;

enum class AttachmentType { Region, BoundingBox, Mesh, Path, Point, Clipping };

/// Something a slot can show: a picture, a mesh, or a shape used by the game (bounds, points,
/// clipping). Attachments belong to the skin that holds them.
class Attachment {
public:
    virtual ~Attachment() = default;
    [[nodiscard]] const std::string& getName() const { return m_name; }
    [[nodiscard]] virtual AttachmentType getType() const = 0;

protected:
    explicit Attachment(std::string name) : m_name(std::move(name)) {}

private:
    std::string m_name;
};

/// A textured quad placed relative to its bone. `x`, `y`, `rotation` (degrees), `scaleX/Y`,
/// `width`/`height` are in skeleton units. Call `updateOffset` after changing any of them or the
/// region; `setRegion` does it.
class RegionAttachment final : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(std::move(name)) {}
    [[nodiscard]] AttachmentType getType() const override { return AttachmentType::Region; }

    /// Uses `region` for the picture and recomputes UVs and corner offsets. May be null.
    void setRegion(AtlasRegion* region);
    [[nodiscard]] AtlasRegion* getRegion() const { return m_region; }
    void updateOffset();
    /// Writes the four corners (bottom-left, top-left, top-right, bottom-right) in skeleton space:
    /// x, y at `out[offset]`, then `stride` floats further for the next corner.
    void computeWorldVertices(const Bone& bone, float* out, int offset, int stride) const;
    /// UVs of the four corners, in the order `computeWorldVertices` writes them.
    [[nodiscard]] const float* getUVs() const { return m_uvs; }
    [[nodiscard]] const float* getOffsets() const { return m_offset; }

    std::string path;
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f, width = 0.f, height = 0.f;
    FloatColor color;

private:
    AtlasRegion* m_region = nullptr;
    float m_offset[8] = {};
    float m_uvs[8] = {};
};

/// An attachment whose vertices are either relative to the slot's bone (unweighted) or bound to
/// several bones with weights. Weighted layout: `bones` holds, per vertex, the influence count and
/// that many bone indices; `vertices` holds x, y, weight per influence.
class VertexAttachment : public Attachment {
public:
    /// Writes `count` floats (x, y pairs) of world vertices starting at float `start`, applying
    /// the slot's deform when it has one.
    void computeWorldVertices(const Slot& slot, int start, int count, float* out, int offset,
                              int stride) const;
    void computeWorldVertices(const Slot& slot, float* out) const {
        computeWorldVertices(slot, 0, worldVerticesLength, out, 0, 2);
    }
    [[nodiscard]] bool isWeighted() const { return !bones.empty(); }
    /// Number of x, y floats in the world vertices.
    int worldVerticesLength = 0;
    std::vector<int> bones;
    std::vector<float> vertices;
    /// The attachment whose deform keys drive this one (itself, or the parent of a linked mesh).
    VertexAttachment* deformAttachment = this;
    /// Unique per attachment, for deform timelines.
    [[nodiscard]] int getId() const { return m_id; }

protected:
    explicit VertexAttachment(std::string name);

private:
    int m_id;
    static std::atomic<int> s_nextId; // skeleton files may be read on worker threads
};

/// A textured triangle mesh. `regionUVs` are in 0..1 over the original picture; `uvs` on the page.
class MeshAttachment final : public VertexAttachment {
public:
    explicit MeshAttachment(std::string name) : VertexAttachment(std::move(name)) {}
    [[nodiscard]] AttachmentType getType() const override { return AttachmentType::Mesh; }

    void setRegion(AtlasRegion* region);
    [[nodiscard]] AtlasRegion* getRegion() const { return m_region; }
    /// Maps `regionUVs` to page UVs (call after changing them or the region).
    void updateUVs();
    /// Takes the geometry of `parent` (a linked mesh shares it).
    void setParentMesh(MeshAttachment* parent);
    [[nodiscard]] MeshAttachment* getParentMesh() const { return m_parentMesh; }

    std::string path;
    std::vector<float> regionUVs;
    std::vector<float> uvs;
    std::vector<uint16_t> triangles;
    std::vector<int> edges;
    int hullLength = 0;
    float width = 0.f, height = 0.f;
    FloatColor color;

private:
    AtlasRegion* m_region = nullptr;
    MeshAttachment* m_parentMesh = nullptr;
};

/// A polygon for hit testing, in the same vertex layout as meshes.
class BoundingBoxAttachment final : public VertexAttachment {
public:
    explicit BoundingBoxAttachment(std::string name) : VertexAttachment(std::move(name)) {}
    [[nodiscard]] AttachmentType getType() const override { return AttachmentType::BoundingBox; }
    FloatColor color;
};

/// A polygon that clips the slots from its own up to `endSlot` in draw order.
class ClippingAttachment final : public VertexAttachment {
public:
    explicit ClippingAttachment(std::string name) : VertexAttachment(std::move(name)) {}
    [[nodiscard]] AttachmentType getType() const override { return AttachmentType::Clipping; }
    SlotData* endSlot = nullptr;
    FloatColor color;
};

/// A curve that path constraints move bones along (Bézier segments as vertices).
class PathAttachment final : public VertexAttachment {
public:
    explicit PathAttachment(std::string name) : VertexAttachment(std::move(name)) {}
    [[nodiscard]] AttachmentType getType() const override { return AttachmentType::Path; }
    std::vector<float> lengths;
    bool closed = false;
    bool constantSpeed = true;
    FloatColor color;
};

/// A point with a direction relative to its bone (muzzles, hand positions).
class PointAttachment final : public Attachment {
public:
    explicit PointAttachment(std::string name) : Attachment(std::move(name)) {}
    [[nodiscard]] AttachmentType getType() const override { return AttachmentType::Point; }
    /// The point in skeleton space.
    void computeWorldPosition(const Bone& bone, float& outX, float& outY) const;
    /// The direction in skeleton space, degrees counter-clockwise.
    [[nodiscard]] float computeWorldRotation(const Bone& bone) const;
    float x = 0.f, y = 0.f, rotation = 0.f;
    FloatColor color;
};

} // namespace eng::skel
