#pragma once

#include "engine/math/Color.h"
#include "engine/skeleton/Attachment.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng::skel {

class Animation;

/// How a bone takes its parent's transform.
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

enum class BlendMode { Normal, Additive, Multiply, Screen };

/// Setup pose of a bone. Angles in degrees (counter-clockwise), positions in skeleton units
/// relative to the parent bone.
struct BoneData {
    int index = 0;
    std::string name;
    BoneData* parent = nullptr;
    float length = 0.f;
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f, shearX = 0.f, shearY = 0.f;
    TransformMode transformMode = TransformMode::Normal;
    /// Only active when the current skin lists it.
    bool skinRequired = false;
    FloatColor color{0.61f, 0.61f, 0.61f, 1.f};
};

struct SlotData {
    int index = 0;
    std::string name;
    BoneData* boneData = nullptr;
    FloatColor color;
    /// Tint-black colour (alpha unused) when `hasDarkColor`.
    FloatColor darkColor{0.f, 0.f, 0.f, 1.f};
    bool hasDarkColor = false;
    /// Setup attachment name, "" for none.
    std::string attachmentName;
    BlendMode blendMode = BlendMode::Normal;
};

/// A named event with default values that keys may override.
struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
    std::string audioPath;
    float volume = 1.f;
    float balance = 0.f;
};

/// A fired event: its data and the values of the key that fired it.
struct Event {
    const EventData* data = nullptr;
    float time = 0.f;
    int intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
    float volume = 1.f;
    float balance = 0.f;
};

struct ConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
};

/// Bends one or two bones so the last one points at `target`.
struct IkConstraintData : ConstraintData {
    std::vector<BoneData*> bones;
    BoneData* target = nullptr;
    int bendDirection = 1;
    bool compress = false, stretch = false, uniform = false;
    float mix = 1.f, softness = 0.f;
};

/// Moves bones toward a target bone's transform plus offsets.
struct TransformConstraintData : ConstraintData {
    std::vector<BoneData*> bones;
    BoneData* target = nullptr;
    float rotateMix = 1.f, translateMix = 1.f, scaleMix = 1.f, shearMix = 1.f;
    float offsetRotation = 0.f, offsetX = 0.f, offsetY = 0.f, offsetScaleX = 0.f, offsetScaleY = 0.f,
          offsetShearY = 0.f;
    bool relative = false, local = false;
};

enum class PositionMode { Fixed, Percent };
enum class SpacingMode { Length, Fixed, Percent };
enum class RotateMode { Tangent, Chain, ChainScale };

/// Places bones along a path attachment.
struct PathConstraintData : ConstraintData {
    std::vector<BoneData*> bones;
    SlotData* target = nullptr;
    PositionMode positionMode = PositionMode::Percent;
    SpacingMode spacingMode = SpacingMode::Length;
    RotateMode rotateMode = RotateMode::Tangent;
    float offsetRotation = 0.f, position = 0.f, spacing = 0.f, rotateMix = 1.f, translateMix = 1.f;
};

/// Attachments by (slot index, name), plus the bones and constraints only this skin uses.
class Skin final {
public:
    explicit Skin(std::string name) : m_name(std::move(name)) {}
    [[nodiscard]] const std::string& getName() const { return m_name; }

    /// Takes ownership; replaces an attachment of the same slot and name.
    void setAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    [[nodiscard]] Attachment* getAttachment(int slotIndex, std::string_view name) const;
    /// Every (slot index, name, attachment), ordered by slot then name.
    template <typename F> void forEachAttachment(F&& visit) const {
        for (const auto& [key, attachment] : m_attachments)
            visit(key.first, key.second, attachment.get());
    }

    std::vector<BoneData*> bones;
    std::vector<ConstraintData*> constraints;

private:
    using Key = std::pair<int, std::string>;
    struct KeyLess {
        using is_transparent = void;
        template <typename A, typename B> bool operator()(const A& l, const B& r) const {
            return l.first != r.first ? l.first < r.first
                                      : std::string_view(l.second) < std::string_view(r.second);
        }
    };
    std::string m_name;
    std::map<Key, std::unique_ptr<Attachment>, KeyLess> m_attachments;
};

/// Everything read from one skeleton file: setup pose, skins, events and animations. Shared by
/// every skeleton made from it and never changed while they live.
class SkeletonData final {
public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    [[nodiscard]] BoneData* findBone(std::string_view name) const;
    [[nodiscard]] int findBoneIndex(std::string_view name) const;
    [[nodiscard]] SlotData* findSlot(std::string_view name) const;
    [[nodiscard]] int findSlotIndex(std::string_view name) const;
    [[nodiscard]] Skin* findSkin(std::string_view name) const;
    [[nodiscard]] EventData* findEvent(std::string_view name) const;
    [[nodiscard]] Animation* findAnimation(std::string_view name) const;
    [[nodiscard]] IkConstraintData* findIkConstraint(std::string_view name) const;
    [[nodiscard]] TransformConstraintData* findTransformConstraint(std::string_view name) const;
    [[nodiscard]] PathConstraintData* findPathConstraint(std::string_view name) const;

    std::string name;
    std::string version;
    std::string hash;
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    float fps = 30.f;
    std::string imagesPath;
    std::string audioPath;

    std::vector<std::unique_ptr<BoneData>> bones;
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<std::unique_ptr<IkConstraintData>> ikConstraints;
    std::vector<std::unique_ptr<TransformConstraintData>> transformConstraints;
    std::vector<std::unique_ptr<PathConstraintData>> pathConstraints;
};

} // namespace eng::skel
