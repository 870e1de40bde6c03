/*
 * Turns attachment data into what the renderer and game need: page UVs and positions in skeleton
 * space. Setting a region prepares the UVs, and for a quad also the corner offsets, which stay
 * cached until the next update. The world functions then apply the current bone transforms on each
 * call and write into a buffer the caller provides. They do not resize that buffer or check its
 * length.
 */
#include "engine/skeleton/Attachment.h"

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace eng::skel {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}

// Region ----------------------------------------------------------------------------------------

void RegionAttachment::setRegion(AtlasRegion* region) {
    // A null region keeps the previous UVs; only the offsets are recomputed.
    m_region = region;
    if (region) {
        // Corners in the order bottom-left, top-left, top-right, bottom-right of the upright
        // picture; a rotated region lies turned a quarter counter-clockwise on its page.
        if (region->rotate) {
            // For a rotated region the upright bottom-left corner lies at the page's bottom-right,
            // so the list starts with u2, v2.
            const float uv[8] = {region->u2, region->v2, region->u,  region->v2,
                                 region->u,  region->v,  region->u2, region->v};
            std::copy(uv, uv + 8, m_uvs);
        } else {
            const float uv[8] = {region->u,  region->v2, region->u,  region->v,
                                 region->u2, region->v,  region->u2, region->v2};
            std::copy(uv, uv + 8, m_uvs);
        }
    }
    updateOffset();
}

void RegionAttachment::updateOffset() {
    // Without a region the picture fills the attachment's rectangle.
    float originalW = width, originalH = height, packedW = width, packedH = height, offX = 0.f, offY = 0.f;
    // If either original size is zero the region is ignored here and the quad fills the full
    // rectangle.
    if (m_region && m_region->originalWidth != 0 && m_region->originalHeight != 0) {
        originalW = static_cast<float>(m_region->originalWidth);
        originalH = static_cast<float>(m_region->originalHeight);
        packedW = static_cast<float>(m_region->width);
        packedH = static_cast<float>(m_region->height);
        offX = static_cast<float>(m_region->offsetX);
        offY = static_cast<float>(m_region->offsetY);
    }
    // Skeleton units per original pixel. With width 100, original width 50, packed width 30,
    // offset 5 and scale 1, this is 2, so `left` is -50 + 10 = -40 and `right` is -40 + 60 = 20:
    // trimmed borders leave a gap instead of stretching the picture.
    const float unitX = originalW != 0.f ? width / originalW * scaleX : 0.f;
    const float unitY = originalH != 0.f ? height / originalH * scaleY : 0.f;
    const float left = -width * 0.5f * scaleX + offX * unitX;
    const float bottom = -height * 0.5f * scaleY + offY * unitY;
    const float right = left + packedW * unitX;
    const float top = bottom + packedH * unitY;
    const float co = std::cos(rotation * kDegToRad), si = std::sin(rotation * kDegToRad);
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    // Rotates each corner around the attachment's own origin, then moves it by x and y, giving
    // positions relative to the bone.
    for (int i = 0; i < 8; i += 2) {
        m_offset[i] = corners[i] * co - corners[i + 1] * si + x;
        m_offset[i + 1] = corners[i] * si + corners[i + 1] * co + y;
    }
}

// Uses the cached offsets, so changes to position, size or scale show only after `updateOffset`.
void RegionAttachment::computeWorldVertices(const Bone& bone, float* out, int offset, int stride) const {
    for (int corner = 0; corner < 4; ++corner) {
        const float ox = m_offset[corner * 2], oy = m_offset[corner * 2 + 1];
        out[offset] = ox * bone.a + oy * bone.b + bone.worldX;
        out[offset + 1] = ox * bone.c + oy * bone.d + bone.worldY;
        offset += stride;
    }
}

// Vertex attachments ----------------------------------------------------------------------------

std::atomic<int> VertexAttachment::s_nextId{0};

// The atomic increment gives attachments created on different threads distinct ids.
VertexAttachment::VertexAttachment(std::string name) : Attachment(std::move(name)), m_id(s_nextId++) {}

void VertexAttachment::computeWorldVertices(const Slot& slot, int start, int count, float* out, int offset,
                                            int stride) const {
    // From here `count` is the end index in `out`: 8 floats at offset 3 with stride 5 give 3 + 4 *
    // 5 = 23.
    count = offset + (count >> 1) * stride;
    const std::vector<float>& deform = slot.deform;
    const bool deformed = !deform.empty();
    if (bones.empty()) {
        // For unweighted vertices the deform holds complete positions that replace the local ones.
        // One that is too short is ignored, which keeps the reads in range.
        const std::vector<float>& local = deformed && deform.size() >= vertices.size() ? deform : vertices;
        const Bone& bone = slot.getBone();
        for (int v = start, w = offset; w < count; v += 2, w += stride) {
            const float vx = local[v], vy = local[v + 1];
            out[w] = vx * bone.a + vy * bone.b + bone.worldX;
            out[w + 1] = vx * bone.c + vy * bone.d + bone.worldY;
        }
        return;
    }
    // Skip the influences of the vertices before `start`.
    int v = 0, skip = 0;
    // Influence counts vary, so the place of `start` has to be found by walking. With bones {2, 7,
    // 8, 1, 3} and start 4, `v` ends at 5 and `skip` at 3, so vertices are read from 9 and deform
    // from 6.
    for (int i = 0; i < start; i += 2) {
        const int n = bones[v];
        v += n + 1;
        skip += n;
    }
    const auto& skeletonBones = slot.getSkeleton().getBones();
    // Deform has two floats per influence where `vertices` has three, as weights are not deformed:
    // 12 vertex floats need 8 deform floats.
    const bool useDeform = deformed && deform.size() >= vertices.size() / 3 * 2;
    for (int w = offset, b = skip * 3, f = skip << 1; w < count; w += stride) {
        float wx = 0.f, wy = 0.f;
        int n = bones[v++];
        // `n` changes from the influence count to the index just past this vertex's last bone.
        n += v;
        for (; v < n; ++v, b += 3, f += 2) {
            const Bone& bone = *skeletonBones[bones[v]];
            float vx = vertices[b], vy = vertices[b + 1];
            const float weight = vertices[b + 2];
            if (useDeform) {
                // Unlike the unweighted case, these values are added to the bound position.
                vx += deform[f];
                vy += deform[f + 1];
            }
            // Weights are used as stored, without normalising, so a vertex lands between its bones
            // only if they add up to 1.
            wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
            wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
        }
        out[w] = wx;
        out[w + 1] = wy;
    }
}

// Mesh ------------------------------------------------------------------------------------------

void MeshAttachment::setRegion(AtlasRegion* region) {
    m_region = region;
    updateUVs();
}

void MeshAttachment::updateUVs() {
    uvs.resize(regionUVs.size());
    if (!m_region) {
        // Without a region the UVs are taken as already being page UVs.
        uvs = regionUVs;
        return;
    }
    const AtlasRegion& r = *m_region;
    // A missing page or size divides by 1, which avoids a division by zero.
    const float pageW = r.page && r.page->width > 0 ? static_cast<float>(r.page->width) : 1.f;
    const float pageH = r.page && r.page->height > 0 ? static_cast<float>(r.page->height) : 1.f;
    const float ow = static_cast<float>(r.originalWidth), oh = static_cast<float>(r.originalHeight);
    const float pw = static_cast<float>(r.width), ph = static_cast<float>(r.height);
    // Top edge of the packed rectangle inside the original picture, measured from its top.
    const float packedTop = oh - static_cast<float>(r.offsetY) - ph;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        // Converts to pixels of the packed rectangle. `offsetY` counts from the bottom but UVs
        // from the top, so with original height 100, offset 10 and packed height 60 the packed top
        // is 30.
        const float qx = regionUVs[i] * ow - static_cast<float>(r.offsetX);
        const float qy = regionUVs[i + 1] * oh - packedTop;
        float px, py;
        if (r.rotate) {
            // The upright x axis runs up the page here. At x 10, y 20 with packed width 30, the
            // upright top-left corner lands at (10, 50).
            px = static_cast<float>(r.x) + qy;
            py = static_cast<float>(r.y) + (pw - qx);
        } else {
            px = static_cast<float>(r.x) + qx;
            py = static_cast<float>(r.y) + qy;
        }
        uvs[i] = px / pageW;
        uvs[i + 1] = py / pageH;
    }
}

void MeshAttachment::setParentMesh(MeshAttachment* parent) {
    m_parentMesh = parent;
    if (!parent) return;
    // The geometry is copied, so later changes to the parent do not arrive here. `uvs` still match
    // the old `regionUVs` until `updateUVs` or `setRegion` runs.
    bones = parent->bones;
    vertices = parent->vertices;
    worldVerticesLength = parent->worldVerticesLength;
    regionUVs = parent->regionUVs;
    triangles = parent->triangles;
    hullLength = parent->hullLength;
    edges = parent->edges;
    width = parent->width;
    height = parent->height;
}

// Point -----------------------------------------------------------------------------------------

void PointAttachment::computeWorldPosition(const Bone& bone, float& outX, float& outY) const {
    bone.localToWorld(x, y, outX, outY);
}

float PointAttachment::computeWorldRotation(const Bone& bone) const {
    const float co = std::cos(rotation * kDegToRad), si = std::sin(rotation * kDegToRad);
    // Only the direction is transformed, so the bone's position plays no part. With rotation 0, a
    // = 0 and c = 1 the vector is (0, 1) and the result 90 degrees.
    const float wx = co * bone.a + si * bone.b;
    const float wy = co * bone.c + si * bone.d;
    return std::atan2(wy, wx) / kDegToRad;
}

} // namespace eng::skel
