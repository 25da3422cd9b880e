#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace hv {

HV_REGISTER(BoxCollider, Collider) { t.field("center", &BoxCollider::center).field("size", &BoxCollider::size); }

namespace {

// Within about 10 degrees of upright.
constexpr float kUprightCos = 0.985f;

}  // namespace

bool BoxCollider::solidBox(Vec3& solidSize, Vec3& solidCenter) const {
    solidSize = size;
    solidCenter = center;
    if (isTrigger || carrier()) return false;
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    if (s.x == 0 || s.y == 0 || s.z == 0) return false;
    Vec3 up = (t.rotation() * Vec3{0, s.y, 0}).normalized();
    if (dot(up, Vec3::up()) < kUprightCos) return false;
    // Its extents in metres: across (the thinner way), along and up.
    float wx = std::fabs(size.x * s.x), wz = std::fabs(size.z * s.z), h = std::fabs(size.y * s.y);
    float thick = std::min(wx, wz), length = std::max(wx, wz);
    if (h < kBarrierMinHeight || h >= kBarrierHeight || thick >= kBarrierThickness ||
        length < kBarrierMinLength * thick)
        return false;
    if (wx <= wz) solidSize.x = kBarrierThickness / std::fabs(s.x);
    else solidSize.z = kBarrierThickness / std::fabs(s.z);
    // Up in the object's frame is -y when its scale mirrors it; the foot stays where it is.
    float grown = kBarrierHeight / std::fabs(s.y);
    solidCenter.y += 0.5f * (grown - std::fabs(size.y)) * (s.y < 0 ? -1.0f : 1.0f);
    solidSize.y = grown;
    return true;
}

Collider::ShapeKey BoxCollider::shapeKey() const {
    ShapeKey k;
    k.shape = ColliderShape::Box;
    Vec3 c;
    solidBox(k.size, c);
    k.scale = transform().lossyScale();
    return k;
}

Vec3 BoxCollider::shapeCenter() const {
    Vec3 s, c;
    solidBox(s, c);
    return c;
}

}  // namespace hv
