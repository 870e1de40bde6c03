/*
 * Looks up parts of a loaded skeleton by name and keeps a skin's attachments by slot and name.
 * Lookups scan the owning vectors from the front and return a borrowed pointer, or null when
 * nothing matches. The index forms build on the pointer forms and give -1 for a miss.
 */
#include "engine/skeleton/SkeletonData.h"

#include "engine/skeleton/Animation.h"

namespace eng::skel {

namespace {

// The first match wins. T needs a `name` field; skins and animations have getName() instead, so
// they loop themselves.
template <typename T> T* findByName(const std::vector<std::unique_ptr<T>>& items, std::string_view name) {
    for (const auto& item : items)
        if (item->name == name) return item.get();
    return nullptr;
}

} // namespace

void Skin::setAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment) {
    // Assigning over an existing entry destroys the old attachment, so pointers to it go stale.
    m_attachments[{slotIndex, name}] = std::move(attachment);
}

Attachment* Skin::getAttachment(int slotIndex, std::string_view name) const {
    // KeyLess is transparent, so the view is compared directly and no std::string is built.
    auto it = m_attachments.find(std::pair<int, std::string_view>(slotIndex, name));
    return it == m_attachments.end() ? nullptr : it->second.get();
}

// Defined here because deleting an Animation needs its complete type, which the header only
// declares.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

BoneData* SkeletonData::findBone(std::string_view boneName) const {
    return findByName(bones, boneName);
}

int SkeletonData::findBoneIndex(std::string_view boneName) const {
    const BoneData* bone = findBone(boneName);
    return bone ? bone->index : -1;
}

SlotData* SkeletonData::findSlot(std::string_view slotName) const {
    return findByName(slots, slotName);
}

int SkeletonData::findSlotIndex(std::string_view slotName) const {
    const SlotData* slot = findSlot(slotName);
    return slot ? slot->index : -1;
}

Skin* SkeletonData::findSkin(std::string_view skinName) const {
    for (const auto& skin : skins)
        if (skin->getName() == skinName) return skin.get();
    return nullptr;
}

EventData* SkeletonData::findEvent(std::string_view eventName) const {
    return findByName(events, eventName);
}

Animation* SkeletonData::findAnimation(std::string_view animationName) const {
    for (const auto& animation : animations)
        if (animation->getName() == animationName) return animation.get();
    return nullptr;
}

IkConstraintData* SkeletonData::findIkConstraint(std::string_view constraintName) const {
    return findByName(ikConstraints, constraintName);
}

TransformConstraintData* SkeletonData::findTransformConstraint(std::string_view constraintName) const {
    return findByName(transformConstraints, constraintName);
}

PathConstraintData* SkeletonData::findPathConstraint(std::string_view constraintName) const {
    return findByName(pathConstraints, constraintName);
}

} // namespace eng::skel
