#pragma once
// What a ray or line cast hit. The pointers are valid for the frame of the cast.

#include "engine/core/Math.h"

namespace hv {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;   // the collider's rigid body, or null
    Transform* transform = nullptr;   // the rigid body's transform, else the collider's
};

}  // namespace hv
