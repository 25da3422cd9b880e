#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

namespace hv {

HV_REGISTER(BoxCollider, Collider) { t.field("center", &BoxCollider::center).field("size", &BoxCollider::size); }

Collider::ShapeKey BoxCollider::shapeKey() const {
    ShapeKey k;
    k.shape = ColliderShape::Box;
    k.size = size;
    k.scale = transform().lossyScale();
    return k;
}

}  // namespace hv
