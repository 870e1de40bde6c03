#pragma once

#include "engine/skeleton/SkeletonData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng::skel {

class Skeleton;
class VertexAttachment;

/// How a timeline's value combines with the pose it finds.
/// Setup: from the setup pose toward the keyed value by alpha. First: like Replace, but before
/// the first key the property returns toward the setup pose. Replace: from the current pose toward
/// the keyed value. Add: the keyed change is added, scaled by alpha.
enum class MixBlend { Setup, First, Replace, Add };
/// In: the animation is mixing in (or playing); Out: it is being mixed out.
enum class MixDirection { In, Out };

enum class TimelineKind : uint8_t {
    Rotate,
    Translate,
    Scale,
    Shear,
    Attachment,
    Color,
    TwoColor,
    Deform,
    Event,
    DrawOrder,
    IkConstraint,
    TransformConstraint,
    PathPosition,
    PathSpacing,
    PathMix
};

/// The easing of each segment between two keys: linear, stepped (hold the first key) or a
/// cubic Bézier from (0,0) to (1,1) with control points (cx1, cy1) and (cx2, cy2).
class CurveSet {
public:
    enum class Type : uint8_t { Linear, Stepped, Bezier };

    void resize(size_t frameCount);
    void setLinear(size_t frame);
    void setStepped(size_t frame);
    void setBezier(size_t frame, float cx1, float cy1, float cx2, float cy2);
    [[nodiscard]] Type getType(size_t frame) const { return m_types[frame]; }
    /// The eased fraction for the segment that starts at `frame`, at linear fraction `t` (0..1).
    [[nodiscard]] float apply(size_t frame, float t) const;
    /// Solves the Bézier for x = t and returns y.
    [[nodiscard]] static float bezier(float t, float cx1, float cy1, float cx2, float cy2);

private:
    std::vector<Type> m_types;
    std::vector<float> m_controls; // four per frame
};

/// Keys for one property of one bone, slot or constraint.
class Timeline {
public:
    virtual ~Timeline() = default;
    /// Poses the skeleton at `time`. `events` (may be null) collects events fired after
    /// `lastTime` up to and including `time`.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
                       float alpha, MixBlend blend, MixDirection direction) const = 0;
    [[nodiscard]] virtual TimelineKind getKind() const = 0;
    /// Identifies the property keyed, so mixing knows which animations touch the same thing.
    [[nodiscard]] virtual uint64_t getPropertyId() const = 0;
    [[nodiscard]] size_t getFrameCount() const { return times.size(); }
    [[nodiscard]] float getLastTime() const { return times.empty() ? 0.f : times.back(); }

    std::vector<float> times;

protected:
    /// Index of the last key at or before `time` (times[0] <= time required).
    [[nodiscard]] size_t frameAt(float time) const;
};

/// Keys of `stride` values per frame with curves between them.
class CurveTimeline : public Timeline {
public:
    explicit CurveTimeline(int stride) : m_stride(stride) {}
    void setFrameCount(size_t count);
    [[nodiscard]] int getStride() const { return m_stride; }
    std::vector<float> values; // stride per frame
    CurveSet curves;

protected:
    /// Interpolates every value at `time` (times[0] <= time) into `out`.
    void sample(float time, float* out) const;

private:
    int m_stride;
};

/// Rotate (angle, 1 value), translate, scale or shear (x, y) keys of one bone. Rotation, translation and
/// shear keys are offsets from the setup pose; scale keys multiply it.
class BoneTimeline : public CurveTimeline {
public:
    BoneTimeline(TimelineKind kind, int bone, int stride)
        : CurveTimeline(stride), boneIndex(bone), m_kind(kind) {}
    [[nodiscard]] TimelineKind getKind() const override { return m_kind; }
    [[nodiscard]] uint64_t getPropertyId() const override;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    int boneIndex;

private:
    TimelineKind m_kind;
};

/// Colour (r, g, b, a) or two-colour (r, g, b, a, dark r, g, b) keys of a slot.
class ColorTimeline final : public CurveTimeline {
public:
    ColorTimeline(int slot, bool twoColor) : CurveTimeline(twoColor ? 7 : 4), slotIndex(slot) {}
    [[nodiscard]] TimelineKind getKind() const override {
        return getStride() == 7 ? TimelineKind::TwoColor : TimelineKind::Color;
    }
    [[nodiscard]] uint64_t getPropertyId() const override;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    int slotIndex;
};

/// Which attachment a slot shows, switched at each key.
class AttachmentTimeline final : public Timeline {
public:
    explicit AttachmentTimeline(int slot) : slotIndex(slot) {}
    [[nodiscard]] TimelineKind getKind() const override { return TimelineKind::Attachment; }
    [[nodiscard]] uint64_t getPropertyId() const override;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    int slotIndex;
    /// Per key: the attachment name, "" for none.
    std::vector<std::string> names;
};

/// Vertex keys of one attachment in one slot. Unweighted keys hold absolute local positions,
/// weighted keys offsets per influence (the setup pose is all zeros).
class DeformTimeline final : public CurveTimeline {
public:
    DeformTimeline(int slot, VertexAttachment* keyed)
        : CurveTimeline(0), slotIndex(slot), attachment(keyed) {}
    [[nodiscard]] TimelineKind getKind() const override { return TimelineKind::Deform; }
    [[nodiscard]] uint64_t getPropertyId() const override;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    int slotIndex;
    VertexAttachment* attachment;
    std::vector<std::vector<float>> frameVertices;
};

/// Events keyed in time.
class EventTimeline final : public Timeline {
public:
    [[nodiscard]] TimelineKind getKind() const override { return TimelineKind::Event; }
    [[nodiscard]] uint64_t getPropertyId() const override;
    /// Fires the events keyed in (lastTime, time]; when time < lastTime (a loop wrapped) those
    /// after lastTime and then those up to time.
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    std::vector<Event> events;
};

/// The order slots are drawn in, switched at each key.
class DrawOrderTimeline final : public Timeline {
public:
    [[nodiscard]] TimelineKind getKind() const override { return TimelineKind::DrawOrder; }
    [[nodiscard]] uint64_t getPropertyId() const override;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    /// Per key: slot indices in draw order; empty means the setup order.
    std::vector<std::vector<int>> drawOrders;
};

/// IK keys: mix, softness, bend direction, compress, stretch.
class IkConstraintTimeline final : public CurveTimeline {
public:
    explicit IkConstraintTimeline(int constraint) : CurveTimeline(5), constraintIndex(constraint) {}
    [[nodiscard]] TimelineKind getKind() const override { return TimelineKind::IkConstraint; }
    [[nodiscard]] uint64_t getPropertyId() const override;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    int constraintIndex;
};

/// Transform constraint keys: rotate, translate, scale and shear mixes.
class TransformConstraintTimeline final : public CurveTimeline {
public:
    explicit TransformConstraintTimeline(int constraint) : CurveTimeline(4), constraintIndex(constraint) {}
    [[nodiscard]] TimelineKind getKind() const override { return TimelineKind::TransformConstraint; }
    [[nodiscard]] uint64_t getPropertyId() const override;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    int constraintIndex;
};

/// Path constraint keys: position (1 value), spacing (1) or rotate + translate mixes (2).
class PathConstraintTimeline final : public CurveTimeline {
public:
    PathConstraintTimeline(TimelineKind kind, int constraint)
        : CurveTimeline(kind == TimelineKind::PathMix ? 2 : 1), constraintIndex(constraint), m_kind(kind) {}
    [[nodiscard]] TimelineKind getKind() const override { return m_kind; }
    [[nodiscard]] uint64_t getPropertyId() const override;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    int constraintIndex;

private:
    TimelineKind m_kind;
};

/// A named set of timelines. Its duration is the time of its last key.
class Animation final {
public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);

    /// Poses `skeleton` at `time`; with `loop` the times wrap at the duration.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
               float alpha, MixBlend blend, MixDirection direction) const;

    [[nodiscard]] const std::string& getName() const { return m_name; }
    [[nodiscard]] float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    [[nodiscard]] const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return m_timelines; }
    [[nodiscard]] bool hasTimeline(uint64_t propertyId) const { return m_propertyIds.count(propertyId) != 0; }

private:
    std::string m_name;
    std::vector<std::unique_ptr<Timeline>> m_timelines;
    std::unordered_set<uint64_t> m_propertyIds;
    float m_duration;
};

} // namespace eng::skel
