#pragma once

#include "engine/math/Color.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"

#include <vector>

namespace eng::skel {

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

} // namespace eng::skel
