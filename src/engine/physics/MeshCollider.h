#pragma once
// A static collider made of the triangles of the MeshFilter on the same object.

#include "engine/physics/Collider.h"

namespace hv {

class MeshCollider : public Collider {
    HV_TYPE(MeshCollider)
protected:
    ShapeKey shapeKey() const override;
    bool shapeData(ColliderDesc& desc, Vec3 scale, std::string& why) const override;
    bool staticOnly() const override { return true; }
};

}  // namespace hv
