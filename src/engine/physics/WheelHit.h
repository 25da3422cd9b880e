#pragma once
// Where a wheel touches the ground, as GetGroundHit reports it.

#include "engine/core/Math.h"

namespace hv {

class Collider;

struct WheelHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float forwardSlip = 0;   // positive when braking, negative when spinning up
    float sidewaysSlip = 0;  // slip angle in radians, positive when sliding to the right
    float force = 0;         // suspension load, N
    Collider* collider = nullptr;
};

}  // namespace hv
