#pragma once
// A text label showing the speed of a vehicle in whole km/h, e.g. "87 km/h". Without a target it
// follows the object tagged "PlayerMain".

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace hv {

class SpeedReadout : public Behaviour {
    HV_TYPE(SpeedReadout)
public:
    Handle<GameObject> target;
    Handle<Text> label;  // this object's label when unset
    std::string unit = " km/h";

    void Update() override;
    static float speedOf(const GameObject& vehicle);  // km/h
};

}  // namespace hv
