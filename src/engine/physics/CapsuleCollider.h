#pragma once
// An upright capsule collider (along the object's y): height is the full length, caps included.

#include "engine/physics/Collider.h"

namespace hv {

class CapsuleCollider : public Collider {
    HV_TYPE(CapsuleCollider)
public:
    Vec3 center;
    float radius = 0.5f;
    float height = 2.0f;

protected:
    ShapeKey shapeKey() const override;
    Vec3 shapeCenter() const override { return center; }
};

}  // namespace hv
