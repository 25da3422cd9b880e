#pragma once
// Position, rotation and scale of a game object relative to its parent. Every game object has
// exactly one, as its first component; the hierarchy itself lives in GameObject.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hv {

class Transform : public Component {
    HV_TYPE(Transform)
public:
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { localRotation = Quat::euler(e); }
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 lossyScale() const;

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

    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().conjugate() * d; }
    void Translate(Vec3 delta, bool worldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vec3 target, Vec3 up = Vec3::up());
    Mat4 localToWorldMatrix() const;
};

}  // namespace hv
