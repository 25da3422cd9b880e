#pragma once
// What a collision message tells one of the two colliders about the other.

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/bullet/BulletContacts.h"

namespace hv {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // its object
    Transform* transform = nullptr;    // its object's transform
    Rigidbody* rigidbody = nullptr;    // its rigid body, or null for a static collider
    // Where the two touch; each normal points from the other collider towards this one.
    // Empty in exit messages.
    std::vector<ContactPoint> contacts;
    // Velocity of the other collider relative to this one at the first contact point.
    Vec3 relativeVelocity;
};

}  // namespace hv
