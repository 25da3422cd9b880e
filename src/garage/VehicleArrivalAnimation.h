#pragma once
// The arrival of a garage vehicle: each time it is switched on or its object shown, the vehicle
// rolls in from `startOffset` (relative to `endPosition`) and stops on `endPosition`. Starts
// switched off; the garage switches it on when the vehicle arrives.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class VehicleArrivalAnimation : public hv::Behaviour {
    HV_TYPE(VehicleArrivalAnimation)
public:
    hv::Vec3 endPosition{-24.36f, 1.51f, 13.45f};  // world position where it stops
    hv::Vec3 startOffset{0, 0, -8};                // world offset from endPosition where it starts
    float duration = 0.8f;                         // seconds of game time

    void OnEnable() override;
    void Update() override;

    bool isPlaying() const { return playing; }

private:
    float elapsed = 0;
    bool playing = false;
};
