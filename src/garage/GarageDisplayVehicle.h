#pragma once
// Keeps a vehicle on a garage stand still: whenever it is shown, its rigid bodies are made
// kinematic and its driving controller takes no input.

#include "engine/core/Behaviour.h"

class GarageDisplayVehicle : public hv::Behaviour {
    HV_TYPE(GarageDisplayVehicle)
public:
    void OnEnable() override;
};
