/*
 * Describes the sphere by its radius and the transform's lossy scale; the centre travels apart
 * from the key, through shapeCenter().
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Transform.h"

namespace hv {

HV_REGISTER(SphereCollider, Collider) {
    t.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

Collider::ShapeKey SphereCollider::shapeKey() const {
    ShapeKey k;
    k.shape = ColliderShape::Sphere;
    k.radius = radius;
    k.scale = transform().lossyScale();
    return k;
}

}  // namespace hv
