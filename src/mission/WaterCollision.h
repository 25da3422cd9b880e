#pragma once
// A water surface that ends the mission as lost when the player's vehicle touches it.

#include "engine/core/Behaviour.h"

class WaterCollision : public hv::Behaviour {
    HV_TYPE(WaterCollision)
public:
    void OnCollisionEnter(hv::Collision& collision) override;
};
