#pragma once

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace eng::skel {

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

} // namespace eng::skel
