#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/skeleton/SkeletonData.h"

#include <memory>
#include <string_view>
#include <vector>

namespace eng::skel {

class Skeleton;

/// A bone of a posed skeleton. The local pose (`x` .. `shearY`) is what animations write;
/// `updateWorldTransform` turns it into the world matrix [a b; c d] plus (worldX, worldY), in
/// skeleton space: a point (lx, ly) in the bone's space is at (a·lx + b·ly + worldX, c·lx + d·ly + worldY).
class Bone final {
public:
    Bone(BoneData& data, Skeleton& skeleton, Bone* parent);

    void setToSetupPose();
    /// From the local pose.
    void updateWorldTransform();
    /// From the given local values (constraints pass adjusted ones); they become the applied pose.
    void updateWorldTransform(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                              float shearY);
    /// Recomputes the applied local pose from the world matrix (after a constraint changed it).
    void updateAppliedTransform();

    [[nodiscard]] BoneData& getData() const { return m_data; }
    [[nodiscard]] Skeleton& getSkeleton() const { return m_skeleton; }
    [[nodiscard]] Bone* getParent() const { return m_parent; }
    [[nodiscard]] const std::vector<Bone*>& getChildren() const { return m_children; }

    [[nodiscard]] float getWorldRotationX() const;
    [[nodiscard]] float getWorldRotationY() const;
    [[nodiscard]] float getWorldScaleX() const;
    [[nodiscard]] float getWorldScaleY() const;
    void worldToLocal(float worldX, float worldY, float& outX, float& outY) const;
    void localToWorld(float localX, float localY, float& outX, float& outY) const;
    /// Rotates the world matrix by `degrees` (constraints use it).
    void rotateWorld(float degrees);

    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f, shearX = 0.f, shearY = 0.f;
    /// The pose the world matrix was last computed from.
    float ax = 0.f, ay = 0.f, arotation = 0.f, ascaleX = 1.f, ascaleY = 1.f, ashearX = 0.f, ashearY = 0.f;
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, worldX = 0.f, worldY = 0.f;
    bool active = true;
    /// Set while the bone's world matrix is current for this update (constraints order).
    bool sorted = false;

private:
    friend class Skeleton;
    BoneData& m_data;
    Skeleton& m_skeleton;
    Bone* m_parent;
    std::vector<Bone*> m_children;
};

/// A slot of a posed skeleton: its colour, the attachment it shows and that attachment's deform.
class Slot final {
public:
    Slot(SlotData& data, Bone& bone);

    void setToSetupPose();
    [[nodiscard]] SlotData& getData() const { return m_data; }
    [[nodiscard]] Bone& getBone() const { return m_bone; }
    [[nodiscard]] Skeleton& getSkeleton() const { return m_bone.getSkeleton(); }
    [[nodiscard]] Attachment* getAttachment() const { return m_attachment; }
    /// Shows `attachment` (may be null). Clears the deform unless the new one shares its keys.
    void setAttachment(Attachment* attachment);
    /// Seconds since the attachment last changed.
    [[nodiscard]] float getAttachmentTime() const;
    void setAttachmentTime(float time);

    FloatColor color;
    FloatColor darkColor{0.f, 0.f, 0.f, 1.f};
    bool hasDarkColor = false;
    /// Deformed vertices of the attachment (empty: the setup vertices).
    std::vector<float> deform;

private:
    SlotData& m_data;
    Bone& m_bone;
    Attachment* m_attachment = nullptr;
    float m_attachmentTime = 0.f;
};

/// Bends one bone (aims it) or two bones (law of cosines) so the chain's end reaches the target
/// bone, blended by `mix`. Its values are the animated ones; `data` holds the setup values.
struct IkConstraint {
    IkConstraintData& data;
    std::vector<Bone*> bones;
    Bone* target = nullptr;
    int bendDirection = 1;
    bool compress = false, stretch = false;
    float mix = 1.f, softness = 0.f;
    bool active = true;
    void apply();
};

/// Pulls bones toward the target bone's rotation, position, scale and shear (world or local
/// values, absolute or relative), each by its own mix.
struct TransformConstraint {
    TransformConstraintData& data;
    std::vector<Bone*> bones;
    Bone* target = nullptr;
    float rotateMix = 1.f, translateMix = 1.f, scaleMix = 1.f, shearMix = 1.f;
    bool active = true;
    void apply();
};

/// Places bones one after another along the path attachment shown by the target slot, turning
/// them to follow it (tangent, chain or chain with scale), each by its mix.
struct PathConstraint {
    PathConstraint(PathConstraintData& constraintData, std::vector<Bone*> constrained, Slot* targetSlot)
        : data(constraintData), bones(std::move(constrained)), target(targetSlot) {}
    PathConstraintData& data;
    std::vector<Bone*> bones;
    Slot* target = nullptr;
    float position = 0.f, spacing = 0.f, rotateMix = 1.f, translateMix = 1.f;
    bool active = true;
    void apply();

private:
    /// x, y, direction (radians) at each cumulative distance in `m_spaces`.
    void computePositions(const PathAttachment& path, size_t count, bool tangents, bool percentPosition,
                          bool percentSpacing);
    std::vector<float> m_spaces, m_lengths, m_positions, m_world, m_curveLengths, m_samplePoints;
};

/// A posed instance of skeleton data: bones, slots, draw order and the current skin.
///
/// The data must outlive the skeleton. Typical frame: an animation state applies to it, then
/// `updateWorldTransform`, then drawing reads the slots in `getDrawOrder()`.
class Skeleton final {
public:
    explicit Skeleton(SkeletonData& data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    /// Recomputes the order bones and constraints update in; call after changing the skin or
    /// the constraints' bones.
    void updateCache();
    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    [[nodiscard]] SkeletonData& getData() const { return m_data; }
    [[nodiscard]] const std::vector<std::unique_ptr<Bone>>& getBones() const { return m_bones; }
    [[nodiscard]] const std::vector<std::unique_ptr<Slot>>& getSlots() const { return m_slots; }
    [[nodiscard]] std::vector<Slot*>& getDrawOrder() { return m_drawOrder; }
    [[nodiscard]] const std::vector<Slot*>& getDrawOrder() const { return m_drawOrder; }
    [[nodiscard]] Bone* getRootBone() const { return m_bones.empty() ? nullptr : m_bones[0].get(); }
    [[nodiscard]] Bone* findBone(std::string_view name) const;
    [[nodiscard]] Slot* findSlot(std::string_view name) const;
    [[nodiscard]] IkConstraint* findIkConstraint(std::string_view name) const;
    [[nodiscard]] TransformConstraint* findTransformConstraint(std::string_view name) const;
    [[nodiscard]] const std::vector<std::unique_ptr<IkConstraint>>& getIkConstraints() const {
        return m_ikConstraints;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<TransformConstraint>>& getTransformConstraints() const {
        return m_transformConstraints;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<PathConstraint>>& getPathConstraints() const {
        return m_pathConstraints;
    }

    /// Changes the skin by name; false (and nothing changes) when there is no such skin. "" or
    /// an unknown name never clears the skin.
    bool setSkin(std::string_view skinName);
    /// Null clears it. When switching from no skin, slots show the new skin's setup attachments;
    /// otherwise attachments of the old skin that the new one also has are swapped.
    void setSkin(Skin* skin);
    [[nodiscard]] Skin* getSkin() const { return m_skin; }
    /// The current skin's attachment, else the default skin's; null when neither has it.
    [[nodiscard]] Attachment* getAttachment(int slotIndex, std::string_view attachmentName) const;
    [[nodiscard]] Attachment* getAttachment(std::string_view slotName, std::string_view attachmentName) const;
    /// False when the slot is missing or the attachment cannot be found ("" clears the slot).
    bool setAttachment(std::string_view slotName, std::string_view attachmentName);

    /// Axis-aligned bounds of the region and mesh attachments shown, in skeleton space (empty
    /// rectangle at the origin when nothing is shown).
    [[nodiscard]] Rect getBounds() const;

    void update(float delta) { m_time += delta; }
    [[nodiscard]] float getTime() const { return m_time; }
    void setTime(float time) { m_time = time; }

    FloatColor color;
    float x = 0.f, y = 0.f;
    float scaleX = 1.f, scaleY = 1.f;

private:
    struct UpdateStep {
        enum class Kind { Bone, Ik, Transform, Path } kind;
        void* item;
    };
    void sortBone(Bone* bone);
    void sortReset(const std::vector<Bone*>& bones);

    SkeletonData& m_data;
    std::vector<std::unique_ptr<Bone>> m_bones;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<Slot*> m_drawOrder;
    std::vector<std::unique_ptr<IkConstraint>> m_ikConstraints;
    std::vector<std::unique_ptr<TransformConstraint>> m_transformConstraints;
    std::vector<std::unique_ptr<PathConstraint>> m_pathConstraints;
    std::vector<UpdateStep> m_updateOrder;
    Skin* m_skin = nullptr;
    float m_time = 0.f;
};

} // namespace eng::skel
