/*
 * Builds a posable skeleton from shared setup data, works out the order in which bones and
 * constraints must run, and then poses everything in that order. updateCache decides what is
 * active under the current skin and writes m_updateOrder; updateWorldTransform replays that list,
 * so whatever affects activity or order must be followed by updateCache. A bone can appear in the
 * list more than once, because bones below a constrained bone have to be posed again after the
 * constraint. Slots take their pictures from the current skin first and the default skin second.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::skel {

// Bones come first, then slots, then constraints, because each group stores pointers into the
// earlier ones. Lookups by index need every data object's index to equal its position in its list.
Skeleton::Skeleton(SkeletonData& data) : m_data(data) {
    m_bones.reserve(data.bones.size());
    for (const auto& boneData : data.bones) {
        // A parent must come before its children in data.bones, otherwise its entry does not exist
        // yet.
        Bone* parent = boneData->parent ? m_bones[boneData->parent->index].get() : nullptr;
        m_bones.push_back(std::make_unique<Bone>(*boneData, *this, parent));
        if (parent) parent->m_children.push_back(m_bones.back().get());
    }
    m_slots.reserve(data.slots.size());
    for (const auto& slotData : data.slots) {
        m_slots.push_back(std::make_unique<Slot>(*slotData, *m_bones[slotData->boneData->index]));
        // The draw order starts as slot order and holds one entry per slot, which
        // setSlotsToSetupPose relies on when it writes by index.
        m_drawOrder.push_back(m_slots.back().get());
    }
    auto bonesOf = [this](const std::vector<BoneData*>& list) {
        std::vector<Bone*> result;
        for (BoneData* b : list)
            result.push_back(m_bones[b->index].get());
        return result;
    };
    for (const auto& ik : data.ikConstraints) {
        auto c = std::make_unique<IkConstraint>(
            IkConstraint{*ik, bonesOf(ik->bones), m_bones[ik->target->index].get()});
        // The initialiser above sets only the data, bones and target; the animated values start
        // from the setup values here.
        c->bendDirection = ik->bendDirection;
        c->compress = ik->compress;
        c->stretch = ik->stretch;
        c->mix = ik->mix;
        c->softness = ik->softness;
        m_ikConstraints.push_back(std::move(c));
    }
    for (const auto& tc : data.transformConstraints) {
        auto c = std::make_unique<TransformConstraint>(
            TransformConstraint{*tc, bonesOf(tc->bones), m_bones[tc->target->index].get()});
        c->rotateMix = tc->rotateMix;
        c->translateMix = tc->translateMix;
        c->scaleMix = tc->scaleMix;
        c->shearMix = tc->shearMix;
        m_transformConstraints.push_back(std::move(c));
    }
    for (const auto& pc : data.pathConstraints) {
        auto c = std::make_unique<PathConstraint>(*pc, bonesOf(pc->bones), m_slots[pc->target->index].get());
        c->position = pc->position;
        c->spacing = pc->spacing;
        c->rotateMix = pc->rotateMix;
        c->translateMix = pc->translateMix;
        m_pathConstraints.push_back(std::move(c));
    }
    // Slots were made before any skin was known: show the default skin's setup attachments.
    for (auto& slot : m_slots)
        slot->setToSetupPose();
    updateCache();
}

// Appends a bone after its ancestors. The sorted flag stops a bone from being added twice until
// sortReset clears it.
void Skeleton::sortBone(Bone* bone) {
    if (bone->sorted) return;
    if (bone->m_parent) sortBone(bone->m_parent);
    bone->sorted = true;
    m_updateOrder.push_back({UpdateStep::Kind::Bone, bone});
}

// Clears the flag on bones below a constrained one so that they are added again behind the
// constraint. If a constraint moves an arm after its hand was posed, the order becomes arm, hand,
// constraint, hand. A repeated bone step starts from the local pose, so it replaces an earlier
// constraint's result on that bone.
void Skeleton::sortReset(const std::vector<Bone*>& bones) {
    for (Bone* bone : bones) {
        // Inactive bones are marked sorted to keep them out of the order; clearing the flag would
        // let them back in.
        if (!bone->active) continue;
        if (bone->sorted) sortReset(bone->m_children);
        bone->sorted = false;
    }
}

// Rebuilds the order in three stages: activity of bones and constraints, then the constraints in
// sequence with the bones they need, then the remaining bones.
void Skeleton::updateCache() {
    m_updateOrder.clear();
    auto skinHasBone = [this](const BoneData* bone) {
        // Without a current skin this is false, so bones that require a skin stay inactive. The
        // default skin is not consulted.
        return m_skin && std::find(m_skin->bones.begin(), m_skin->bones.end(), bone) != m_skin->bones.end();
    };
    auto skinHasConstraint = [this](const ConstraintData* constraint) {
        return m_skin && std::find(m_skin->constraints.begin(), m_skin->constraints.end(), constraint) !=
                             m_skin->constraints.end();
    };
    for (auto& bone : m_bones) {
        const BoneData& data = bone->getData();
        bone->active = !data.skinRequired || skinHasBone(&data);
        // Switching off a bone switches off everything below it in a single pass, because parents
        // come before children in m_bones.
        if (bone->m_parent && !bone->m_parent->active) bone->active = false;
        bone->sorted = !bone->active; // inactive bones are never updated
    }

    struct Pending {
        int order;
        UpdateStep step;
    };
    std::vector<Pending> constraints;
    for (auto& ik : m_ikConstraints) {
        // One inactive bone or an inactive target disables the whole constraint, since it would
        // otherwise work with a matrix that is not being updated.
        ik->active = ik->target->active &&
                     std::all_of(ik->bones.begin(), ik->bones.end(), [](Bone* b) { return b->active; }) &&
                     (!ik->data.skinRequired || skinHasConstraint(&ik->data));
        if (ik->active) constraints.push_back({ik->data.order, {UpdateStep::Kind::Ik, ik.get()}});
    }
    for (auto& tc : m_transformConstraints) {
        tc->active = tc->target->active &&
                     std::all_of(tc->bones.begin(), tc->bones.end(), [](Bone* b) { return b->active; }) &&
                     (!tc->data.skinRequired || skinHasConstraint(&tc->data));
        if (tc->active) constraints.push_back({tc->data.order, {UpdateStep::Kind::Transform, tc.get()}});
    }
    for (auto& pc : m_pathConstraints) {
        pc->active = pc->target->getBone().active &&
                     std::all_of(pc->bones.begin(), pc->bones.end(), [](Bone* b) { return b->active; }) &&
                     (!pc->data.skinRequired || skinHasConstraint(&pc->data));
        if (pc->active) constraints.push_back({pc->data.order, {UpdateStep::Kind::Path, pc.get()}});
    }
    // Constraints of equal order keep the sequence in which they were collected: IK, then
    // transform, then path, and data order within each kind.
    std::stable_sort(constraints.begin(), constraints.end(),
                     [](const Pending& l, const Pending& r) { return l.order < r.order; });

    for (const Pending& pending : constraints) {
        if (pending.step.kind == UpdateStep::Kind::Ik) {
            auto* ik = static_cast<IkConstraint*>(pending.step.item);
            sortBone(ik->target);
            Bone* first = ik->bones.front();
            // Sorting the first bone also brings in its ancestors, so its matrix is ready when the
            // solver runs.
            sortBone(first);
            m_updateOrder.push_back(pending.step);
            // Everything below the first bone moves with it, so those already posed have to be
            // posed again.
            sortReset(first->m_children);
            ik->bones.back()->sorted = true;
        } else if (pending.step.kind == UpdateStep::Kind::Path) {
            auto* pc = static_cast<PathConstraint*>(pending.step.item);
            // The path's vertices must be posed first: its slot's bone, or the bones it is bound to.
            const int slotIndex = pc->target->getData().index;
            // Considers every path attachment the skin holds for this slot, not just the one
            // showing, because setAttachment can swap them without rebuilding the order.
            auto sortPathBones = [&](const Skin* skin) {
                if (!skin) return;
                skin->forEachAttachment([&](int index, const std::string&, Attachment* attachment) {
                    if (index != slotIndex || attachment->getType() != AttachmentType::Path) return;
                    const auto* path = static_cast<const PathAttachment*>(attachment);
                    if (!path->isWeighted()) {
                        sortBone(&pc->target->getBone());
                        return;
                    }
                    // The list holds a count followed by that many bone indices, vertex after
                    // vertex: 2, 4, 7, 1, 3 means bones 4 and 7 for the first vertex and bone 3
                    // for the second.
                    for (size_t i = 0; i < path->bones.size();) {
                        const int n = path->bones[i++];
                        for (int k = 0; k < n && i < path->bones.size(); ++k)
                            sortBone(m_bones[path->bones[i++]].get());
                    }
                });
            };
            sortPathBones(m_skin);
            // The path may come from either skin, as in getAttachment; the test avoids scanning
            // the same skin twice.
            if (m_data.defaultSkin != m_skin) sortPathBones(m_data.defaultSkin);
            sortBone(&pc->target->getBone());
            for (Bone* bone : pc->bones)
                sortBone(bone);
            m_updateOrder.push_back(pending.step);
            for (Bone* bone : pc->bones)
                sortReset(bone->m_children);
            // This needs its own loop after all the resets. When one constrained bone is a child
            // of another, resetting the parent's children clears the child's flag, and a later
            // bone step would overwrite what the constraint did.
            for (Bone* bone : pc->bones)
                bone->sorted = true;
        } else {
            // Any kind other than IK and path is cast to a transform constraint, so a new kind
            // needs its own branch here as well as a case in updateWorldTransform.
            auto* tc = static_cast<TransformConstraint*>(pending.step.item);
            sortBone(tc->target);
            for (Bone* bone : tc->bones)
                sortBone(bone);
            m_updateOrder.push_back(pending.step);
            for (Bone* bone : tc->bones)
                sortReset(bone->m_children);
            for (Bone* bone : tc->bones)
                bone->sorted = true;
        }
    }
    // Adds the bones no constraint asked for and those that were reset and not yet posed again.
    for (auto& bone : m_bones)
        sortBone(bone.get());
}

void Skeleton::updateWorldTransform() {
    // Constraints start from the animated pose each frame.
    for (auto& bone : m_bones) {
        bone->ax = bone->x;
        bone->ay = bone->y;
        bone->arotation = bone->rotation;
        bone->ascaleX = bone->scaleX;
        bone->ascaleY = bone->scaleY;
        bone->ashearX = bone->shearX;
        bone->ashearY = bone->shearY;
    }
    // The kind tells what the item pointer really is, so the two must be pushed as a matching
    // pair.
    for (const UpdateStep& step : m_updateOrder) {
        switch (step.kind) {
        case UpdateStep::Kind::Bone:
            static_cast<Bone*>(step.item)->updateWorldTransform();
            break;
        case UpdateStep::Kind::Ik:
            static_cast<IkConstraint*>(step.item)->apply();
            break;
        case UpdateStep::Kind::Transform:
            static_cast<TransformConstraint*>(step.item)->apply();
            break;
        case UpdateStep::Kind::Path:
            static_cast<PathConstraint*>(step.item)->apply();
            break;
        }
    }
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

// Also restores the animated constraint values. World matrices stay as they were until
// updateWorldTransform, and the active flags are left to updateCache.
void Skeleton::setBonesToSetupPose() {
    for (auto& bone : m_bones)
        bone->setToSetupPose();
    for (auto& ik : m_ikConstraints) {
        ik->bendDirection = ik->data.bendDirection;
        ik->compress = ik->data.compress;
        ik->stretch = ik->data.stretch;
        ik->mix = ik->data.mix;
        ik->softness = ik->data.softness;
    }
    for (auto& tc : m_transformConstraints) {
        tc->rotateMix = tc->data.rotateMix;
        tc->translateMix = tc->data.translateMix;
        tc->scaleMix = tc->data.scaleMix;
        tc->shearMix = tc->data.shearMix;
    }
    for (auto& pc : m_pathConstraints) {
        pc->position = pc->data.position;
        pc->spacing = pc->data.spacing;
        pc->rotateMix = pc->data.rotateMix;
        pc->translateMix = pc->data.translateMix;
    }
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        // Undoes draw order changes along with the slot's own state.
        m_drawOrder[i] = m_slots[i].get();
        m_slots[i]->setToSetupPose();
    }
}

// Searches in order and returns the first match, or null; the other find methods work the same
// way.
Bone* Skeleton::findBone(std::string_view name) const {
    for (const auto& bone : m_bones)
        if (bone->getData().name == name) return bone.get();
    return nullptr;
}

Slot* Skeleton::findSlot(std::string_view name) const {
    for (const auto& slot : m_slots)
        if (slot->getData().name == name) return slot.get();
    return nullptr;
}

IkConstraint* Skeleton::findIkConstraint(std::string_view name) const {
    for (const auto& c : m_ikConstraints)
        if (c->data.name == name) return c.get();
    return nullptr;
}

TransformConstraint* Skeleton::findTransformConstraint(std::string_view name) const {
    for (const auto& c : m_transformConstraints)
        if (c->data.name == name) return c.get();
    return nullptr;
}

// An unknown name returns false and leaves the current skin in place.
bool Skeleton::setSkin(std::string_view skinName) {
    Skin* skin = m_data.findSkin(skinName);
    if (!skin) return false;
    setSkin(skin);
    return true;
}

// The first skin fills slots from their setup attachment names, while a later one replaces only
// what the previous skin supplied. Passing null drops the skin but leaves the slots showing what
// they had.
void Skeleton::setSkin(Skin* skin) {
    if (skin == m_skin) return;
    if (skin) {
        if (m_skin) {
            // Swap only what the old skin put up, keeping anything set by hand or by keys.
            for (auto& slot : m_slots) {
                Attachment* current = slot->getAttachment();
                if (!current) continue;
                const int index = slot->getData().index;
                // Compares pointers, so an attachment of the same name from another source is left
                // alone. If the new skin has no counterpart, the slot keeps the old attachment.
                if (m_skin->getAttachment(index, current->getName()) != current) continue;
                if (Attachment* replacement = skin->getAttachment(index, current->getName()))
                    slot->setAttachment(replacement);
            }
        } else {
            for (auto& slot : m_slots) {
                const std::string& name = slot->getData().attachmentName;
                if (name.empty()) continue;
                if (Attachment* attachment = skin->getAttachment(slot->getData().index, name))
                    slot->setAttachment(attachment);
            }
        }
    }
    // Assigned only after the loops, which still need the old skin for comparison. The order is
    // rebuilt because the skin decides which bones and constraints are active.
    m_skin = skin;
    updateCache();
}

// The current skin overrides the default one per attachment, so a skin needs to hold only what
// differs.
Attachment* Skeleton::getAttachment(int slotIndex, std::string_view attachmentName) const {
    if (attachmentName.empty()) return nullptr;
    if (m_skin) {
        if (Attachment* attachment = m_skin->getAttachment(slotIndex, attachmentName)) return attachment;
    }
    if (m_data.defaultSkin) return m_data.defaultSkin->getAttachment(slotIndex, attachmentName);
    return nullptr;
}

Attachment* Skeleton::getAttachment(std::string_view slotName, std::string_view attachmentName) const {
    const int index = m_data.findSlotIndex(slotName);
    return index < 0 ? nullptr : getAttachment(index, attachmentName);
}

// An empty name clears the slot and counts as success. An unknown slot or attachment returns false
// and changes nothing.
bool Skeleton::setAttachment(std::string_view slotName, std::string_view attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    Attachment* attachment = getAttachment(slot->getData().index, attachmentName);
    if (!attachment) return false;
    slot->setAttachment(attachment);
    return true;
}

// Measures regions and meshes on active bones; other attachment types do not count. It reads the
// present world matrices, so updateWorldTransform must have run for the current pose.
Rect Skeleton::getBounds() const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    // lowest() is the most negative float. min() is the smallest positive one and would give wrong
    // maxima for a skeleton lying wholly at negative coordinates.
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    std::vector<float> vertices;
    bool any = false;
    for (const Slot* slot : m_drawOrder) {
        Attachment* attachment = slot->getAttachment();
        if (!attachment || !slot->getBone().active) continue;
        if (attachment->getType() == AttachmentType::Region) {
            // Four corners of two floats each. The buffer is shared between slots and resized each
            // time, so the loop below reads no leftovers from a larger attachment.
            vertices.resize(8);
            static_cast<RegionAttachment*>(attachment)
                ->computeWorldVertices(slot->getBone(), vertices.data(), 0, 2);
        } else if (attachment->getType() == AttachmentType::Mesh) {
            auto* mesh = static_cast<MeshAttachment*>(attachment);
            vertices.resize(mesh->worldVerticesLength);
            mesh->computeWorldVertices(*slot, vertices.data());
        } else {
            continue;
        }
        for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
            minX = std::min(minX, vertices[i]);
            maxX = std::max(maxX, vertices[i]);
            minY = std::min(minY, vertices[i + 1]);
            maxY = std::max(maxY, vertices[i + 1]);
            any = true;
        }
    }
    // With nothing measured, the limits still hold their extreme starting values and would give a
    // meaningless size.
    if (!any) return Rect();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace eng::skel
