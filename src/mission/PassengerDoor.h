#pragma once
// Marks the point beside a passenger vehicle's door that passengers walk to when they board it.
// A vehicle made from a template at level start cannot be named by the scene's passenger paths,
// so a pickup zone sends passengers whose path ends without a seat to the door of the vehicle it
// loads.

#include "engine/core/Behaviour.h"

class PassengerDoor : public hv::Behaviour {
    HV_TYPE(PassengerDoor)
};
