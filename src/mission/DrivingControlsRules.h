#pragma once
// The game's own operations and per-frame rule on the kit's on-screen driving controls: all
// controls shown or hidden at once, the player's steering choice, and the bike panel in place
// of the car controls while a bike is ridden.

#include "kits/DrivingControls.h"

class DrivingControlsRules {
public:
    // Steering choices of the profile: buttons, tilt, steering wheel.
    enum Steering { BUTTONS = 0, TILT = 1, WHEEL = 2 };

    // Puts the game's per-frame rule into the kit's hook.
    static void install();
    // Runs first in each frame of the controls; false while a bike is ridden (its panel drives it).
    static bool frameRule(hv::DrivingControls& controls);

    static void disableControlles(hv::DrivingControls& controls);
    static void enableControlles(hv::DrivingControls& controls);
    static void ChangeController(int choice);
};
