#pragma once
// The game's rule on the kit's car driving controller: a car that drives into water loses the
// mission.

#include "kits/CarController.h"

class CarControllerRules {
public:
    // Puts the rule into the kit's trigger hook.
    static void install();
    // A trigger contact of a car: one tagged "Water" ends the mission as lost.
    static void onTrigger(hv::CarController& car, hv::Collider& other);
};
