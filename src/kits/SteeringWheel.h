#pragma once
// The on-screen steering wheel: a finger that grabs it turns it by dragging around its centre;
// let go, it springs back to the middle. Its turn, -1 (full left) to 1 (full right), steers.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace hv {

class SteeringWheel : public Behaviour {
    HV_TYPE(SteeringWheel)
public:
    float maximumSteeringAngle = 200;  // degrees the wheel turns each way
    float wheelReleasedSpeed = 350;    // degrees per second back to the middle
    Handle<GameObject> knob;           // optional mark moved round the rim to show the turn
    float knobRadius = 70;             // reference units from the centre

    void Update() override;
    float input() const { return maximumSteeringAngle > 0 ? angle_ / maximumSteeringAngle : 0; }
    float angle() const { return angle_; }
    bool isGrabbed() const { return grabbed_; }

private:
    float angle_ = 0;
    bool grabbed_ = false;
    int finger_ = 0;
    float lastPointerAngle_ = 0;
};

}  // namespace hv
