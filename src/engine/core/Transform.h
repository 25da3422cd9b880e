#pragma once
// Position, rotation and scale of a game object relative to its parent. Every game object has
// exactly one, as its first component; the hierarchy itself lives in GameObject. The world
// placement is computed once and kept until the transform, an ancestor or its parent changes.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hv {

class Transform : public Component {
    HV_TYPE(Transform)
public:
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    void setLocalPositionAndRotation(Vec3 p, Quat q);

    Vec3 position() const { return pose().position; }
    void setPosition(Vec3 p);
    Quat rotation() const { return pose().rotation; }
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 lossyScale() const { return pose().lossyScale; }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Transform* parent() const;
    // Keeps the world placement unless worldPositionStays is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // Child by a path of names ("Body/Wheel").
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;

    Vec3 TransformPoint(Vec3 p) const { return pose().localToWorld.transformPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return worldToLocalMatrix().transformPoint(p); }
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().conjugate() * d; }
    void Translate(Vec3 delta, bool worldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vec3 target, Vec3 up = Vec3::up());
    const Mat4& localToWorldMatrix() const { return pose().localToWorld; }
    // The inverse of localToWorldMatrix; an axis scaled to nothing maps to 0.
    const Mat4& worldToLocalMatrix() const;
    // Changes whenever the world placement is computed anew (after it, an ancestor or the parent
    // changed): a caller that saw the same number last time holds the same placement.
    std::uint32_t poseVersion() const {
        pose();
        return poseVersion_;
    }

private:
    friend class GameObject;
    friend class World;
    struct WorldPose {
        Mat4 localToWorld;
        Vec3 position;
        Quat rotation;
        Vec3 lossyScale{1, 1, 1};
    };
    const WorldPose& pose() const;
    // Its placement or its parent changed: it and its descendants compute theirs again when asked.
    // A transform whose pose is stale has only stale descendants, so the walk stops there.
    void invalidate();

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    mutable WorldPose pose_;
    mutable Mat4 inverse_;
    mutable std::uint32_t poseVersion_ = 0;
    mutable bool poseValid_ = false;
    mutable bool inverseValid_ = false;
};

}  // namespace hv
