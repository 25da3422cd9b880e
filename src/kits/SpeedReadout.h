#pragma once
// A text label showing the speed of a vehicle in whole km/h, e.g. "87 km/h"; rolling backwards
// it reads "R 12 km/h". Without a target it follows the object tagged "PlayerMain". The label
// gets a dark rim so it reads over the road's white lines.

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
    std::string reversePrefix = "R ";
    bool outlineLabel = true;

    void Start() override;
    void Update() override;
    static float speedOf(const GameObject& vehicle);  // km/h
    // Along the vehicle's heading, km/h: negative rolling backwards.
    static float forwardSpeedOf(const GameObject& vehicle);
    // What the label shows for a signed speed.
    std::string reading(float forwardKmh, float kmh) const;
};

}  // namespace hv
