#pragma once

#include "engine/skeleton/SkeletonData.h"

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

} // namespace eng::skel
