#pragma once
// The vehicle's explosion: the effect goes off where it is, the loose parts are thrown away from
// the vehicle and the parts that burn away disappear. The finish zone sets it off.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class ExplosionController : public hv::Behaviour {
    HV_TYPE(ExplosionController)
public:
    static constexpr float kForce = 100;
    static constexpr float kRadius = 20;
    static constexpr float kUpwardsModifier = 20;

    std::vector<hv::Handle<hv::GameObject>> partsToDeactive;
    std::vector<hv::Handle<hv::GameObject>> partsToExplode;
    hv::Handle<hv::GameObject> particle;

    void Explode();
};
