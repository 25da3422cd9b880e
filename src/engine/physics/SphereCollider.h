#pragma once
// A sphere collider; the largest axis of the object's scale scales the radius.

#include "engine/physics/Collider.h"

namespace hv {

class SphereCollider : public Collider {
    HV_TYPE(SphereCollider)
public:
    Vec3 center;
    float radius = 0.5f;

protected:
    ShapeKey shapeKey() const override;
    Vec3 shapeCenter() const override { return center; }
};

}  // namespace hv
