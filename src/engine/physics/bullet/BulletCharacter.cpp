#include "engine/physics/bullet/BulletCharacter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/bullet/BulletWorld.h"

namespace hv {

BulletCharacter::BulletCharacter(BulletWorld& world, const CharacterShape& shape, const CharacterSettings& settings,
                                 const ColliderSettings& surface, Vec3 position, int layer, std::uint64_t userId)
    : world_(world), shape_(shape), settings_(settings) {
    if (!(shape.radius > 0) || !(shape.height > 0) || !(settings.skinWidth >= 0) || !(settings.stepOffset >= 0))
        throw std::invalid_argument("character: radius and height must be positive, skin and step not negative");
    carrier_.kinematic = true;
    carrier_.useGravity = false;
    body_ = world.createBody(carrier_, position);
    ColliderDesc capsule;
    capsule.shape = ColliderShape::Capsule;
    capsule.radius = shape.radius;
    capsule.height = shape.height;
    capsule.center = shape.center;
    capsule.layer = layer;
    capsule.userId = userId;
    collider_ = world.createCollider(capsule, surface, body_);
}

Vec3 BulletCharacter::position() const { return body_->position(); }

void BulletCharacter::setPosition(Vec3 position) { body_->setPosition(position); }

float BulletCharacter::cast(Vec3 from, Vec3 dir, float distance, Contact& contact) const {
    contact.hit = false;
    if (distance <= 0) return 0;
    float reach = distance + settings_.skinWidth;
    float fraction = 1;
    if (!world_.sweep(*collider_, from, from + dir * reach, body_, fraction, contact.normal, contact.point))
        return distance;
    contact.hit = true;
    return std::clamp(fraction * reach - settings_.skinWidth, 0.0f, distance);
}

bool BulletCharacter::walkable(const Contact& ground, Vec3 ahead) const {
    float limit = std::cos(settings_.slopeLimit * kDeg2Rad);
    if (ground.normal.y >= limit) return true;
    // On an edge the contact normal is rounded off: judge by the surface just ahead of it.
    Vec3 from = ground.point + ahead * 0.02f + Vec3::up() * 0.1f;
    BulletRayHit hit;
    return world_.castRay(from, from - Vec3::up() * 0.2f, world_.layerMask(collider_->layer()), false, body_, hit,
                          nullptr) &&
           hit.normal.y >= limit;
}

BulletCharacter::Result BulletCharacter::slide(Vec3 center, Vec3 displacement, bool stepUp) const {
    Result r;
    r.center = center;
    float limit = std::cos(settings_.slopeLimit * kDeg2Rad);
    float rise = std::max(displacement.y, 0.0f);
    float fall = std::max(-displacement.y, 0.0f);
    Contact c;

    // Up: the upward part of the move plus the step height.
    float raised = cast(r.center, Vec3::up(), rise + (stepUp ? settings_.stepOffset : 0.0f), c);
    r.center += Vec3::up() * raised;
    if (c.hit && rise > 0) r.flags |= CollidedAbove;

    // Across: slide along what is in the way; what is too steep to walk counts as an upright wall.
    Vec3 across{displacement.x, 0, displacement.z};
    Vec3 rest = across;
    for (int i = 0; i < 4 && rest.length() > 1e-6f; ++i) {
        float len = rest.length();
        Vec3 dir = rest / len;
        float moved = cast(r.center, dir, len, c);
        r.center += dir * moved;
        if (!c.hit) break;
        rest = dir * (len - moved);
        Vec3 n = c.normal;
        if (n.y < limit) {
            r.flags |= CollidedSides;
            n = Vec3{n.x, 0, n.z}.normalized();
            if (n.sqrLength() == 0) break;
        }
        rest -= n * dot(rest, n);
    }

    // Down: back by the step height plus the downward part of the move.
    float drop = std::max(0.0f, raised - rise) + fall;
    float lowered = cast(r.center, -Vec3::up(), drop, c);
    r.center -= Vec3::up() * lowered;
    if (c.hit && c.normal.y > 0) {
        r.flags |= CollidedBelow;
        r.ground = c;
    }
    return r;
}

int BulletCharacter::move(Vec3 displacement) {
    Vec3 start = body_->position() + shape_.center;
    bool stepUp = settings_.stepOffset > 0 && displacement.x * displacement.x + displacement.z * displacement.z > 0;
    Result r = slide(start, displacement, stepUp);
    // A step must land on walkable ground no higher than the step offset above the feet;
    // otherwise (a ledge too high, a slope too steep) the move is made again without it.
    float feet = start.y - std::max(0.5f * shape_.height, shape_.radius);
    if (stepUp && r.ground.hit &&
        (r.ground.point.y - feet > settings_.stepOffset + settings_.skinWidth ||
         !walkable(r.ground, Vec3{displacement.x, 0, displacement.z}.normalized())))
        r = slide(start, displacement, false);
    flags_ = r.flags;
    body_->movePosition(r.center - shape_.center);
    return flags_;
}

}  // namespace hv
