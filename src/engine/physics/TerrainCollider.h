#pragma once
// A static height field made from the MeshFilter with shape "heightfield" on the same object:
// its heights, columns and spacing (size.x, size.z), sample 0 at the object's origin.

#include "engine/physics/Collider.h"

namespace hv {

class TerrainCollider : public Collider {
    HV_TYPE(TerrainCollider)
protected:
    ShapeKey shapeKey() const override;
    bool shapeData(ColliderDesc& desc, Vec3 scale, std::string& why) const override;
    bool staticOnly() const override { return true; }
};

}  // namespace hv
