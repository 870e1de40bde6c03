/*
 * Applies a slot's setup values and tracks the attachment it shows, together with the skeleton
 * time of the last change. Resetting goes through setAttachment, so deform and time follow one
 * path.
 */
#include "engine/skeleton/Slot.h"

#include "engine/skeleton/Skeleton.h"

namespace eng::skel {

Slot::Slot(SlotData& data, Bone& bone) : m_data(data), m_bone(bone) {
    setToSetupPose();
}

void Slot::setToSetupPose() {
    color = m_data.color;
    darkColor = m_data.darkColor;
    hasDarkColor = m_data.hasDarkColor;
    if (m_data.attachmentName.empty()) {
        setAttachment(nullptr);
    } else {
        // Forgetting the old attachment first defeats the early return in setAttachment, so a
        // found attachment restarts its time and drops its deform even when it was already
        // showing.
        m_attachment = nullptr;
        setAttachment(getSkeleton().getAttachment(m_data.index, m_data.attachmentName));
    }
}

void Slot::setAttachment(Attachment* attachment) {
    if (attachment == m_attachment) return;
    auto deformSource = [](Attachment* a) -> VertexAttachment* {
        if (!a) return nullptr;
        switch (a->getType()) {
        case AttachmentType::Mesh:
        case AttachmentType::BoundingBox:
        case AttachmentType::Clipping:
        case AttachmentType::Path:
            return static_cast<VertexAttachment*>(a)->deformAttachment;
        default:
            return nullptr;
        }
    };
    VertexAttachment* next = deformSource(attachment);
    // Deform values survive only between attachments with the same non-null deform source.
    if (!next || next != deformSource(m_attachment)) deform.clear();
    m_attachment = attachment;
    m_attachmentTime = getSkeleton().getTime();
}

float Slot::getAttachmentTime() const {
    return getSkeleton().getTime() - m_attachmentTime;
}
void Slot::setAttachmentTime(float time) {
    m_attachmentTime = getSkeleton().getTime() - time;
}

} // namespace eng::skel
