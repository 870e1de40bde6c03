/*
 * Plays skeletal animations on a scene node and turns the resulting pose into triangle batches.
 * Both ways of loading set m_data and then run setUpRuntime, which builds the skeleton, the mix
 * table and the player on top of it. Each frame, update moves the player on, applies it to the
 * skeleton and recomputes the world transforms; draw then rebuilds the vertex, index and batch
 * arrays from that pose and passes them to the renderer. Until data is set there is no skeleton or
 * player, so the public calls check for null and do nothing.
 */
#include "engine/skeleton/SkeletonNode.h"

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/SkeletonReader.h"

#include <cmath>

namespace eng {

namespace {

// Corners run around the quad, so the two triangles share the diagonal from corner 0 to corner 2.
constexpr uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

// Two-colour tint: the vertex colour tints the light parts of the picture and "u_dark" fills its
// dark parts. u_dark.a is 1 for premultiplied pictures (darkness measured against alpha), else 0.
constexpr const char* kTwoColorProgram = "SkeletonTwoColorTint";
// A white texel gives v_color and a black one gives u_dark. For a premultiplied texel of black at
// alpha 0.5, full is 0.5, so only half of u_dark is added. Coverage then scales it by the vertex
// alpha, which v_color.rgb already contains in that case but u_dark does not.
constexpr const char* kTwoColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_dark;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    float full = mix(1.0, texel.a, u_dark.a);
    float coverage = mix(1.0, v_color.a, u_dark.a);
    gl_FragColor.rgb = texel.rgb * v_color.rgb + (full - texel.rgb) * u_dark.rgb * coverage;
    gl_FragColor.a = texel.a * v_color.a;
}
)";
// Indices are 16-bit and count from the start of their batch, so a full batch ends at index 65534.
constexpr size_t kMaxBatchVertices = 65535;

// Premultiplied colours already contain their alpha, so Normal and Additive must not multiply by
// it again. Multiply and Screen use the same factors for both kinds of picture.
BlendFactors blendFor(skel::BlendMode mode, bool premultiplied) {
    switch (mode) {
    case skel::BlendMode::Additive:
        return {premultiplied ? blend::kOne : blend::kSrcAlpha, blend::kOne};
    case skel::BlendMode::Multiply:
        return {blend::kDstColor, blend::kOneMinusSrcAlpha};
    case skel::BlendMode::Screen:
        // Gives source + destination * (1 - source): 0.5 over 0.5 becomes 0.75, and the sum cannot
        // pass 1.
        return {blend::kOne, blend::kOneMinusSrcColor};
    case skel::BlendMode::Normal:
    default:
        return premultiplied ? BlendFactors::premultiplied() : BlendFactors::alphaNonPremultiplied();
    }
}

} // namespace

SkeletonNode::SkeletonNode() = default;

SkeletonNode::~SkeletonNode() {
    // The state goes first: its entries may point into the data.
    m_state.reset();
    // The player was built on the mix table, so the table may go only after it; the skeleton in
    // turn refers to the data and goes before that.
    m_stateData.reset();
    m_darkStates.clear();
    m_skeleton.reset();
    // Reverse of the order in initWithFiles: attachments lead to atlas regions and the loader was
    // given the atlas. These three are null when the caller supplied the data, which is then left
    // alone.
    m_ownedData.reset();
    m_ownedLoader.reset();
    m_ownedAtlas.reset();
}

SkeletonNode* SkeletonNode::createWithData(skel::SkeletonData* data) {
    auto* node = new SkeletonNode();
    if (node->initWithData(data)) {
        node->autorelease();
        return node;
    }
    // Not yet autoreleased at this point, so a failed node has to be deleted by hand.
    delete node;
    return nullptr;
}

SkeletonNode* SkeletonNode::createWithFiles(const std::string& skeletonFile, const std::string& atlasFile,
                                            float scale) {
    auto* node = new SkeletonNode();
    if (node->initWithFiles(skeletonFile, atlasFile, scale)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Leaves the node without data: update returns at once and draw produces no batches.
bool SkeletonNode::init() {
    return Node::init();
}

// The data stays the caller's and must outlive the node, because the skeleton keeps a reference to
// it.
bool SkeletonNode::initWithData(skel::SkeletonData* data) {
    if (!Node::init()) return false;
    if (!data) {
        ENG_LOG_ERROR("Skeleton", "SkeletonNode: no skeleton data");
        return false;
    }
    m_data = data;
    setUpRuntime();
    return true;
}

bool SkeletonNode::initWithFiles(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    if (!Node::init()) return false;
    // The atlas, the attachment factory and the reader each need the one before, so they are made
    // in this order. The atlas and factory are kept as members because the data read through them
    // outlives this call.
    m_ownedAtlas = skel::Atlas::createFromFile(atlasFile, &skel::Atlas::defaultTextureLoader());
    if (!m_ownedAtlas) {
        ENG_LOG_ERROR("Skeleton", "%s: the atlas %s could not be read", skeletonFile.c_str(),
                      atlasFile.c_str());
        return false;
    }
    m_ownedLoader = std::make_unique<skel::AtlasAttachmentFactory>(*m_ownedAtlas, atlasFile);
    skel::SkeletonReader reader(*m_ownedLoader);
    reader.setScale(scale);
    m_ownedData = reader.readSkeletonDataFile(skeletonFile);
    if (!m_ownedData) return false; // the reader logged the file and the problem
    m_data = m_ownedData.get();
    setUpRuntime();
    return true;
}

// Needs m_data to be set. The player takes the mix table by reference, so the table is created
// first.
void SkeletonNode::setUpRuntime() {
    m_skeleton = std::make_unique<skel::Skeleton>(*m_data);
    m_stateData = std::make_unique<skel::AnimationMixes>(*m_data);
    m_state = std::make_unique<skel::AnimationPlayer>(*m_stateData);
    // Capturing this is sound because the node owns the player and destroys it in its own
    // destructor.
    m_state->setListener([this](skel::AnimationPlayer&, skel::AnimationEventType type,
                                skel::TrackAnimation& entry,
                                const skel::Event* event) { notify(type, entry, event); });
    // Gives the bones valid world transforms, so a node drawn before its first update already
    // shows the setup pose.
    m_skeleton->updateWorldTransform();
    scheduleUpdate();
}

// Runs the callback set for this type, if there is one, and then onAnimationStateEvent in every
// case.
void SkeletonNode::notify(skel::AnimationEventType type, skel::TrackAnimation& entry,
                          const skel::Event* event) {
    switch (type) {
    case skel::AnimationEventType::Start:
        if (m_onStart) m_onStart(entry);
        break;
    case skel::AnimationEventType::Interrupt:
        if (m_onInterrupt) m_onInterrupt(entry);
        break;
    case skel::AnimationEventType::End:
        if (m_onEnd) m_onEnd(entry);
        break;
    case skel::AnimationEventType::Complete:
        if (m_onComplete) m_onComplete(entry);
        break;
    case skel::AnimationEventType::Dispose:
        if (m_onDispose) m_onDispose(entry);
        break;
    case skel::AnimationEventType::Event:
        // The callback takes the event by reference, so a null one cannot be passed on.
        if (m_onEvent && event) m_onEvent(entry, *event);
        break;
    }
    onAnimationStateEvent(type, entry, event);
}

void SkeletonNode::onAnimationStateEvent(skel::AnimationEventType, skel::TrackAnimation&,
                                         const skel::Event*) {}

// Returns null when no data was loaded. If a listener drops the last other reference to the node,
// the node and its player are destroyed as this call returns, so the entry must not be used after
// that.
skel::TrackAnimation* SkeletonNode::setAnimation(int trackIndex, std::string_view name, bool loop) {
    if (!m_state) return nullptr;
    const Retained<SkeletonNode> alive(this); // listeners it reports to may remove it
    return m_state->setAnimation(trackIndex, name, loop);
}

skel::TrackAnimation* SkeletonNode::addAnimation(int trackIndex, std::string_view name, bool loop,
                                                 float delay) {
    if (!m_state) return nullptr;
    const Retained<SkeletonNode> alive(this); // listeners it reports to may remove it
    return m_state->addAnimation(trackIndex, name, loop, delay);
}

skel::TrackAnimation* SkeletonNode::setEmptyAnimation(int trackIndex, float mixDuration) {
    if (!m_state) return nullptr;
    const Retained<SkeletonNode> alive(this); // listeners it reports to may remove it
    return m_state->setEmptyAnimation(trackIndex, mixDuration);
}

skel::TrackAnimation* SkeletonNode::getCurrent(int trackIndex) const {
    return m_state ? m_state->getCurrent(trackIndex) : nullptr;
}

void SkeletonNode::clearTrack(int trackIndex) {
    if (!m_state) return;
    const Retained<SkeletonNode> alive(this); // listeners it reports to may remove it
    m_state->clearTrack(trackIndex);
}

void SkeletonNode::clearTracks() {
    if (!m_state) return;
    const Retained<SkeletonNode> alive(this); // listeners it reports to may remove it
    m_state->clearTracks();
}

// Whatever the mix table returns is dropped, so the caller gets no sign of a pair that was not
// accepted.
void SkeletonNode::setMix(std::string_view fromAnimation, std::string_view toAnimation, float seconds) {
    if (m_stateData) (void)m_stateData->setMix(fromAnimation, toAnimation, seconds);
}

void SkeletonNode::setDefaultMix(float seconds) {
    if (m_stateData) m_stateData->setDefaultMix(seconds);
}

// Animations come from the data, which other skeletons may share, while findBone and findSlot
// return objects belonging to this node's own skeleton.
skel::Animation* SkeletonNode::findAnimation(std::string_view name) const {
    return m_data ? m_data->findAnimation(name) : nullptr;
}

skel::Bone* SkeletonNode::findBone(std::string_view name) const {
    return m_skeleton ? m_skeleton->findBone(name) : nullptr;
}

skel::Slot* SkeletonNode::findSlot(std::string_view name) const {
    return m_skeleton ? m_skeleton->findSlot(name) : nullptr;
}

bool SkeletonNode::setSkin(std::string_view skinName) {
    return m_skeleton && m_skeleton->setSkin(skinName);
}

bool SkeletonNode::setAttachment(std::string_view slotName, std::string_view attachmentName) {
    return m_skeleton && m_skeleton->setAttachment(slotName, attachmentName);
}

void SkeletonNode::setToSetupPose() {
    if (m_skeleton) m_skeleton->setToSetupPose();
}

void SkeletonNode::setBonesToSetupPose() {
    if (m_skeleton) m_skeleton->setBonesToSetupPose();
}

void SkeletonNode::setSlotsToSetupPose() {
    if (m_skeleton) m_skeleton->setSlotsToSetupPose();
}

// Call it after posing bones by hand; until then drawing still uses the world transforms computed
// last.
void SkeletonNode::updateWorldTransform() {
    if (m_skeleton) m_skeleton->updateWorldTransform();
}

void SkeletonNode::update(float dt) {
    if (!m_state) return;
    // Listeners may remove this node from its parent (a finished effect, say): stay alive until
    // the frame's work on it is done.
    const Retained<SkeletonNode> alive(this); // listeners it reports to may remove it
    // With a time scale of 0.5, a 0.016 s frame advances the animation by 0.008 s; at 0 time
    // stands still but the pose is still applied.
    const float delta = dt * m_timeScale;
    m_skeleton->update(delta);
    // The order matters: tracks advance first, apply then writes the pose for the new time, and
    // the world transforms are derived from that pose. Skipping the last step would draw the
    // previous pose.
    m_state->update(delta);
    m_state->apply(*m_skeleton);
    m_skeleton->updateWorldTransform();
}

void SkeletonNode::buildVertices(const AffineTransform& transform) {
    // Cleared before the skeleton check so that nothing from an earlier build is drawn; the
    // vectors keep their capacity for the next frame.
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
    if (!m_skeleton) return;

    const RgbColor nodeColor = getDisplayedColor();
    const float nodeAlpha = getDisplayedOpacity() / 255.f;

    for (const skel::Slot* slot : m_skeleton->getDrawOrder()) {
        appendSlot(*slot, transform, nodeColor, nodeAlpha);
        // Tested after the slot is appended, so the end slot itself is still clipped. It sits here
        // because appendSlot returns early for slots that show nothing, and those must be able to
        // end a clip too.
        if (m_clipper.isActive() && &slot->getData() == m_clipEnd) m_clipper.end();
    }
    // A clip whose end slot never came up after it would otherwise carry over into the next build.
    m_clipper.end();
    if (m_debugBones) appendDebugBones(transform);
}

// Gathers the slot's geometry in m_worldVertices, clips it if a clip is active, works out its
// colour and adds it to the last batch or a new one. Every early return comes before the first
// append, so a skipped slot leaves the batches untouched. Needs m_skeleton.
void SkeletonNode::appendSlot(const skel::Slot& slotRef, const AffineTransform& transform, RgbColor nodeColor,
                              float nodeAlpha) {
    const skel::Slot* slot = &slotRef;
    const FloatColor& skeletonColor = m_skeleton->color;
    {
        skel::Attachment* attachment = slot->getAttachment();
        // A bone marked skinRequired is inactive unless the current skin lists it, and its slots
        // are then hidden.
        if (!attachment || !slot->getBone().active) return;
        if (attachment->getType() == skel::AttachmentType::Clipping) {
            // Clips the slots after this one, up to its end slot; one clip at a time.
            if (m_clipper.isActive()) return;
            auto* clip = static_cast<skel::ClippingAttachment*>(attachment);
            // Counts floats, not points: a length of 8 is an outline of four x, y pairs.
            const size_t length = static_cast<size_t>(clip->worldVerticesLength);
            m_worldVertices.resize(length);
            clip->computeWorldVertices(*slot, m_worldVertices.data());
            // The clipper keeps its own pieces of the outline, so later slots may overwrite
            // m_worldVertices. m_clipEnd changes only when the outline is accepted.
            if (m_clipper.begin(m_worldVertices.data(), length / 2)) m_clipEnd = clip->endSlot;
            return;
        }

        const float* uvs = nullptr;
        const uint16_t* triangles = nullptr;
        size_t vertexCount = 0, triangleIndexCount = 0;
        const FloatColor* attachmentColor = nullptr;
        skel::AtlasRegion* region = nullptr;
        if (attachment->getType() == skel::AttachmentType::Region) {
            auto* regionAttachment = static_cast<skel::RegionAttachment*>(attachment);
            region = regionAttachment->getRegion();
            m_worldVertices.resize(8);
            regionAttachment->computeWorldVertices(slot->getBone(), m_worldVertices.data(), 0, 2);
            uvs = regionAttachment->getUVs();
            vertexCount = 4;
            triangles = kQuadTriangles;
            triangleIndexCount = 6;
            attachmentColor = &regionAttachment->color;
        } else if (attachment->getType() == skel::AttachmentType::Mesh) {
            auto* mesh = static_cast<skel::MeshAttachment*>(attachment);
            region = mesh->getRegion();
            const size_t length = static_cast<size_t>(mesh->worldVerticesLength);
            // Positions and uvs both hold two floats per vertex; with fewer uvs the copy loop
            // below would read past their end.
            if (length == 0 || mesh->uvs.size() < length) return;
            m_worldVertices.resize(length);
            mesh->computeWorldVertices(*slot, m_worldVertices.data());
            uvs = mesh->uvs.data();
            vertexCount = length / 2;
            triangles = mesh->triangles.data();
            triangleIndexCount = mesh->triangles.size();
            attachmentColor = &mesh->color;
        } else {
            return; // shapes for the game (bounds, points) are not drawn
        }
        // A mesh too large for an empty batch cannot be indexed with 16 bits and is not split, so
        // it is left out.
        if (!region || !region->page || vertexCount > kMaxBatchVertices) return;
        const Texture* texture = region->page->resolveTexture();
        if (!texture || !texture->isValid()) return;

        const float a = skeletonColor.a * slot->color.a * attachmentColor->a * nodeAlpha;
        if (a <= 0.f) return;
        const float* positions = m_worldVertices.data();
        // From here on the clipped arrays stand in for the attachment's own. Cutting can remove
        // every vertex or add new ones, so the count is checked again.
        if (m_clipper.isActive()) {
            m_clipper.clipTriangles(positions, uvs, triangles, triangleIndexCount, m_clippedPositions,
                                    m_clippedUVs, m_clippedIndices);
            positions = m_clippedPositions.data();
            uvs = m_clippedUVs.data();
            triangles = m_clippedIndices.data();
            vertexCount = m_clippedPositions.size() / 2;
            triangleIndexCount = m_clippedIndices.size();
            if (vertexCount == 0 || vertexCount > kMaxBatchVertices) return;
        }
        const bool premultiplied = texture->hasPremultipliedAlpha();
        // For a premultiplied texture the colour must carry the alpha as well: full red at a = 0.5
        // becomes red 0.5, alpha 0.5. Otherwise the blend factors apply the alpha.
        const float tint = premultiplied ? a : 1.f;
        const RgbaColor color(
            toByte(skeletonColor.r * slot->color.r * attachmentColor->r * (nodeColor.r / 255.f) * tint),
            toByte(skeletonColor.g * slot->color.g * attachmentColor->g * (nodeColor.g / 255.f) * tint),
            toByte(skeletonColor.b * slot->color.b * attachmentColor->b * (nodeColor.b / 255.f) * tint),
            toByte(a));
        const BlendFactors blendFunc = blendFor(slot->getData().blendMode, premultiplied);
        // Each slot has its own state, so two different dark-tinted slots never share a batch.
        const ProgramState* state = slot->hasDarkColor ? darkStateFor(*slot, premultiplied) : nullptr;

        // Only the last batch is considered, because joining an earlier one would change the draw
        // order. A quad arriving at a batch of 65533 vertices would make 65537, so it starts a new
        // one.
        if (m_batches.empty() || m_batches.back().texture != texture ||
            !(m_batches.back().blend == blendFunc) || m_batches.back().state != state ||
            m_batches.back().vertexCount + vertexCount > kMaxBatchVertices) {
            Batch next{texture, blendFunc, m_vertices.size(), 0, m_indices.size(), 0};
            next.state = state;
            m_batches.push_back(next);
        }
        Batch& batch = m_batches.back();
        // Counted from the start of the batch, since draw passes a pointer to its first vertex. In
        // a batch that already holds 4 vertices, a quad's indices become 4, 5, 6, 6, 7, 4.
        const auto base = static_cast<uint16_t>(batch.vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) {
            const Vec2 p = transform.apply(Vec2{positions[i * 2], positions[i * 2 + 1]});
            m_vertices.push_back(Vertex{p.x, p.y, 0.f, color, uvs[i * 2], uvs[i * 2 + 1]});
        }
        for (size_t i = 0; i < triangleIndexCount; ++i)
            m_indices.push_back(static_cast<uint16_t>(base + triangles[i]));
        batch.vertexCount += vertexCount;
        batch.indexCount += triangleIndexCount;
    }
}

// Runs after all slots, so the bones are drawn on top of them, in a single batch without a
// texture.
void SkeletonNode::appendDebugBones(const AffineTransform& transform) {
    // Each bone as a thin red wedge along its length with a blue square at its origin.
    Batch batch{nullptr, BlendFactors::premultiplied(), m_vertices.size(), 0, m_indices.size(), 0};
    auto addQuad = [&](Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, RgbaColor color) {
        // Quads beyond the 16-bit limit are dropped; no second batch is started.
        if (batch.vertexCount + 4 > kMaxBatchVertices) return;
        const auto base = static_cast<uint16_t>(batch.vertexCount);
        for (Vec2 p : {p0, p1, p2, p3}) {
            const Vec2 w = transform.apply(p);
            m_vertices.push_back(Vertex{w.x, w.y, 0.f, color, 0.5f, 0.5f});
        }
        for (uint16_t i : kQuadTriangles)
            m_indices.push_back(static_cast<uint16_t>(base + i));
        batch.vertexCount += 4;
        batch.indexCount += 6;
    };
    // The determinant is the change in area, so its root is the change in length: doubling both
    // axes gives 4, a scale of 2 and a unit of 0.5. fabs covers mirrored nodes, and a zero scale
    // avoids the division.
    const float scale = std::sqrt(std::fabs(transform.determinant()));
    const float unit = scale > 0.f ? 1.f / scale : 1.f; // one point on screen
    for (const auto& bone : m_skeleton->getBones()) {
        if (!bone->active) continue;
        const Vec2 origin{bone->worldX, bone->worldY};
        const float length = bone->getData().length;
        if (length > 0.f) {
            Vec2 tip;
            bone->localToWorld(length, 0.f, tip.x, tip.y);
            Vec2 side = (tip - origin).normalized();
            // The bone's direction turned by 90 degrees; (1, 0) becomes (0, 1), two screen points
            // long.
            side = Vec2{-side.y, side.x} * (2.f * unit);
            // Passing the tip twice flattens the quad's first triangle to nothing and leaves the
            // second as the wedge.
            addQuad(origin - side, tip, tip, origin + side, RgbaColor{255, 60, 60, 255});
        }
        const float r = 2.f * unit;
        addQuad(origin + Vec2{-r, -r}, origin + Vec2{r, -r}, origin + Vec2{r, r}, origin + Vec2{-r, r},
                RgbaColor{60, 60, 255, 255});
    }
    // draw takes the address of a batch's first vertex and index, so a batch without any must not
    // be added.
    if (batch.vertexCount > 0) m_batches.push_back(batch);
}

void SkeletonNode::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    // Building finishes before anything is handed over, because the pointers below go straight
    // into the vectors and growing those could move their contents.
    buildVertices(transform);
    for (const Batch& batch : m_batches) {
        renderer.addTriangles(m_globalZOrder, batch.texture, batch.state, batch.blend,
                              &m_vertices[batch.firstVertex], batch.vertexCount, &m_indices[batch.firstIndex],
                              batch.indexCount);
    }
}

// States are kept by the slot's index in the data, not its place in the draw order, so reordering
// slots does not mix them up. They are created on first use, and a failed creation is tried again
// at the next build.
const ProgramState* SkeletonNode::darkStateFor(const skel::Slot& slot, bool premultiplied) {
    const size_t index = static_cast<size_t>(slot.getData().index);
    if (m_darkStates.size() <= index) m_darkStates.resize(index + 1);
    // Taken after the resize, which may move the elements. The states themselves stay where they
    // are, so pointers already stored in batches remain valid.
    Retained<ProgramState>& state = m_darkStates[index];
    if (!state) {
        Program* program =
            ProgramCache::getInstance().addProgramWithFragment(kTwoColorProgram, kTwoColorFragment);
        if (!program) return nullptr; // logged by the cache; draw with the light colour only
        state = ProgramState::create(program);
        if (!state) return nullptr;
    }
    // One state per slot: its value is read when the frame is drawn, after every slot was built.
    const FloatColor& dark = slot.darkColor;
    // Set on every build, so a dark colour changed by an animation shows in the same frame.
    state->setUniformVec4("u_dark", dark.r, dark.g, dark.b, premultiplied ? 1.f : 0.f);
    return state;
}

Rect SkeletonNode::getSkeletonBounds() const {
    return m_skeleton ? m_skeleton->getBounds() : Rect();
}

// Follows the attachments shown in the current pose, converted from the node's own space to its
// parent's.
Rect SkeletonNode::getBoundingBox() const {
    return getNodeToParentTransform().apply(getSkeletonBounds());
}

} // namespace eng
