#pragma once
// A loose cargo crate on a vehicle's load bed: it lies free from the start, and the mission is
// lost when it falls onto the ground (the terrain or its mud) or into
// water.

#include "engine/core/Behaviour.h"

class CrateController : public hv::Behaviour {
    HV_TYPE(CrateController)
public:
    void Start() override;
    void OnCollisionEnter(hv::Collision& collision) override;
};
