#pragma once
// A bike: two wheels in line on a body that a stabilising torque keeps upright, leaning into
// turns as a rider would. Its inputs come from the bike panel (BikeControlPanel); speed() reads
// km/h.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "kits/WheelVehicle.h"

namespace hv {

class BikeController : public WheelVehicle {
    HV_TYPE(BikeController)
public:
    bool canControl = true;
    float maxLeanAngle = 30;       // degrees at full steering and speed
    float uprightStrength = 90;    // stabiliser stiffness, per second squared
    float uprightDamping = 20;     // stabiliser damping, per second
    Handle<GameObject> rider;
    std::vector<Handle<Transform>> cameraViews;  // places the bike camera can sit (first: start view)
    float gasInput = 0, brakeInput = 0, steerInput = 0;

    void Awake() override;
    void FixedUpdate() override;

    // Lean of the body now, degrees, positive to the right.
    float lean() const;

private:
    void stabilise(float targetLean);
};

}  // namespace hv
