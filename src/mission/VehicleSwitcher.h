#pragma once
// A trigger volume that hands the player a vehicle standing in the scene: the first touch of the
// player's body retires the current vehicle, gives the controls to the next one and switches the
// switcher off. The vehicle may wait out of play (inactive) or parked in view under another tag
// (its controls off): the hand-over makes it the player's.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "state/MConstants.h"

class VehicleSwitcher : public hv::Behaviour {
    HV_TYPE(VehicleSwitcher)
public:
    hv::Handle<hv::GameObject> currentCarController;
    MConstants::VEHICLE vehicletype = MConstants::CAR;

    void OnTriggerEnter(hv::Collider& other) override;
};
