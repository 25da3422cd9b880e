#pragma once
// A box collider: size is the full edge lengths, center the box centre in the object's frame.

#include "engine/physics/Collider.h"

namespace hv {

class BoxCollider : public Collider {
    HV_TYPE(BoxCollider)
public:
    Vec3 center;
    Vec3 size{1, 1, 1};

protected:
    ShapeKey shapeKey() const override;
    Vec3 shapeCenter() const override { return center; }
};

}  // namespace hv
