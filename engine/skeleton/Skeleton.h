#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Constraints.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"

#include <memory>
#include <string_view>
#include <vector>

namespace eng::skel {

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
