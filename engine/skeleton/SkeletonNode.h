#pragma once

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationPlayer.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonClipper.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ProgramState;
class Texture;

namespace skel {
class Atlas;
class AttachmentFactory;
} // namespace skel

/// A scene node that plays and draws a skeleton.
///
/// It holds a posed skeleton and an animation state on shared skeleton data (or on data it loaded
/// for itself from a skeleton file and an atlas, which it then owns). Every frame while it is in
/// the running scene it advances the state by the frame time times its time scale, poses the
/// skeleton and updates the world transform; drawing turns region and mesh attachments into
/// triangle batches (slot colours and two-colour tint, blend modes, premultiplied pictures) in the
/// node's space: skeleton units are points and the skeleton origin is the node's origin. Main
/// thread only.
class SkeletonNode : public Node {
public:
    /// On shared data, which must outlive the node.
    static SkeletonNode* createWithData(skel::SkeletonData* data);
    /// Loads its own atlas (pages through the texture cache) and skeleton file; null (with a log
    /// line naming the files) when either fails.
    static SkeletonNode* createWithFiles(const std::string& skeletonFile, const std::string& atlasFile,
                                         float scale = 1.f);

    bool init() override;
    bool initWithData(skel::SkeletonData* data);
    bool initWithFiles(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    ~SkeletonNode() override;

    [[nodiscard]] skel::Skeleton* getSkeleton() const { return m_skeleton.get(); }
    [[nodiscard]] skel::AnimationPlayer* getState() const { return m_state.get(); }
    [[nodiscard]] skel::AnimationMixes* getStateData() const { return m_stateData.get(); }
    [[nodiscard]] skel::SkeletonData* getSkeletonData() const { return m_data; }
    /// True when the node loaded its data itself.
    [[nodiscard]] bool ownsSkeletonData() const { return m_ownedData != nullptr; }

    // Animations --------------------------------------------------------------------------------
    skel::TrackAnimation* setAnimation(int trackIndex, std::string_view name, bool loop);
    skel::TrackAnimation* addAnimation(int trackIndex, std::string_view name, bool loop, float delay = 0.f);
    skel::TrackAnimation* setEmptyAnimation(int trackIndex, float mixDuration);
    [[nodiscard]] skel::TrackAnimation* getCurrent(int trackIndex = 0) const;
    void clearTrack(int trackIndex = 0);
    void clearTracks();
    void setMix(std::string_view fromAnimation, std::string_view toAnimation, float seconds);
    void setDefaultMix(float seconds);
    [[nodiscard]] skel::Animation* findAnimation(std::string_view name) const;
    /// Multiplies the frame time the state advances by (0 pauses, negative runs backwards).
    void setTimeScale(float scale) { m_timeScale = scale; }
    [[nodiscard]] float getTimeScale() const { return m_timeScale; }

    /// Called for every notification of the state and its entries, after the listeners below.
    /// Subclasses override it to follow the tracks.
    virtual void onAnimationStateEvent(skel::AnimationEventType type, skel::TrackAnimation& entry,
                                       const skel::Event* event);
    using EntryListener = std::function<void(skel::TrackAnimation&)>;
    using EventListener = std::function<void(skel::TrackAnimation&, const skel::Event&)>;
    void setStartListener(EntryListener listener) { m_onStart = std::move(listener); }
    void setInterruptListener(EntryListener listener) { m_onInterrupt = std::move(listener); }
    void setEndListener(EntryListener listener) { m_onEnd = std::move(listener); }
    void setCompleteListener(EntryListener listener) { m_onComplete = std::move(listener); }
    void setDisposeListener(EntryListener listener) { m_onDispose = std::move(listener); }
    void setEventListener(EventListener listener) { m_onEvent = std::move(listener); }

    // Pose --------------------------------------------------------------------------------------
    [[nodiscard]] skel::Bone* findBone(std::string_view name) const;
    [[nodiscard]] skel::Slot* findSlot(std::string_view name) const;
    bool setSkin(std::string_view skinName);
    bool setAttachment(std::string_view slotName, std::string_view attachmentName);
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// Recomputes bone world transforms now (after changing bones by hand).
    void updateWorldTransform();

    /// Advances the state, poses the skeleton and updates world transforms.
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;
    /// The skeleton's attachment bounds in the parent's space.
    [[nodiscard]] Rect getBoundingBox() const override;
    /// The attachment bounds in the node's space.
    [[nodiscard]] Rect getSkeletonBounds() const;

    /// Draws bone lines and origins over the skeleton.
    void setDebugBonesEnabled(bool enabled) { m_debugBones = enabled; }
    [[nodiscard]] bool isDebugBonesEnabled() const { return m_debugBones; }

    /// One draw batch: consecutive attachments sharing a texture and blend.
    struct Batch {
        const Texture* texture = nullptr;
        BlendFactors blend;
        size_t firstVertex = 0, vertexCount = 0;
        size_t firstIndex = 0, indexCount = 0;
        /// The two-colour tint program for slots with a dark colour, else null (standard).
        const ProgramState* state = nullptr;
    };
    /// Fills the vertex, index and batch lists for the current pose with `transform` mapping the
    /// node's space to world points. `draw` calls it; exposed for measurement and tests.
    void buildVertices(const AffineTransform& transform);
    [[nodiscard]] const std::vector<Vertex>& getVertices() const { return m_vertices; }
    [[nodiscard]] const std::vector<uint16_t>& getIndices() const { return m_indices; }
    [[nodiscard]] const std::vector<Batch>& getBatches() const { return m_batches; }

protected:
    SkeletonNode();

private:
    void setUpRuntime();
    void notify(skel::AnimationEventType type, skel::TrackAnimation& entry, const skel::Event* event);
    void appendDebugBones(const AffineTransform& transform);
    void appendSlot(const skel::Slot& slot, const AffineTransform& transform, RgbColor nodeColor,
                    float nodeAlpha);
    const ProgramState* darkStateFor(const skel::Slot& slot, bool premultiplied);

    skel::SkeletonData* m_data = nullptr;
    std::unique_ptr<skel::Atlas> m_ownedAtlas;
    std::unique_ptr<skel::AttachmentFactory> m_ownedLoader;
    std::unique_ptr<skel::SkeletonData> m_ownedData;
    std::unique_ptr<skel::Skeleton> m_skeleton;
    std::unique_ptr<skel::AnimationMixes> m_stateData;
    std::unique_ptr<skel::AnimationPlayer> m_state;
    float m_timeScale = 1.f;
    bool m_debugBones = false;

    EntryListener m_onStart, m_onInterrupt, m_onEnd, m_onComplete, m_onDispose;
    EventListener m_onEvent;

    std::vector<Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<Batch> m_batches;
    std::vector<float> m_worldVertices;
    skel::SkeletonClipper m_clipper;
    const skel::SlotData* m_clipEnd = nullptr;
    std::vector<float> m_clippedPositions, m_clippedUVs;
    std::vector<uint16_t> m_clippedIndices;
    std::vector<Retained<ProgramState>> m_darkStates; // per slot index
};

} // namespace eng
