/*
 * Registers the capsule's fields and builds the key whose change makes Collider rebuild the shape.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Transform.h"

namespace hv {

HV_REGISTER(CapsuleCollider, Collider) {
    t.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height);
}

// The center stays out of the key: changing it only poses the collider again.
Collider::ShapeKey CapsuleCollider::shapeKey() const {
    ShapeKey k;
    k.shape = ColliderShape::Capsule;
    k.radius = radius;
    k.height = height;
    k.scale = transform().lossyScale();
    return k;
}

}  // namespace hv
