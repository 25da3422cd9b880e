#pragma once
// A scripted vehicle: moveForward stops its animation where it stands and sends it straight on
// towards `target` at `speed`, until it is within 2 units of it.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

class CarMoveScript : public hv::Behaviour {
    HV_TYPE(CarMoveScript)
public:
    static constexpr float kArriveDistance = 2;

    hv::Handle<hv::Transform> target;
    float speed = 0;

    void Start() override;
    void Update() override;
    void moveForward();

    bool moving() const { return isMoving; }

private:
    bool isMoving = false;
};
