#pragma once
// An object that goes away once the player's vehicle touches it.

#include "engine/core/Behaviour.h"

namespace hv {
class Collider;
}

class StartHider : public hv::Behaviour {
    HV_TYPE(StartHider)
public:
    void OnTriggerEnter(hv::Collider& other) override;
    void OnCollisionEnter(hv::Collision& collision) override;
};
