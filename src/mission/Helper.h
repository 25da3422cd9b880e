#pragma once
// The direction arrow over the vehicle: it points at the current checkpoint target, hides while
// the target is within DistanceToHide and shows again once the target is farther, and goes away
// when the mission is over.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class Helper : public hv::Behaviour {
    HV_TYPE(Helper)
public:
    float DistanceToHide = 0;

    void Update() override;

    hv::GameObject* target() const { return Target.get(); }

private:
    hv::Handle<hv::GameObject> Target;
};
