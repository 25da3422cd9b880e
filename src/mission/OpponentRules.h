#pragma once
// The game's rules inside the kit's opponent cars: each start draws a stand-in finish time (the
// race time of a car that never finishes), and the first run sets the lap counter (by the rule
// the player's laps follow: 1 for a car ahead of the lap line, 0 behind it) and raises the top
// speed with the player's rank.

#include "kits/OpponentCarController.h"

class OpponentRules {
public:
    // Stand-in finish time: this many whole seconds after the start, drawn uniformly.
    static constexpr int kUnfinishedMin = 800;
    static constexpr int kUnfinishedMax = 999;
    // Top speed after the rank rule, km/h.
    static constexpr float kTopSpeedCap = 200;

    // Puts the rules into the kit's hooks.
    static void install();
    static void onEnabled(hv::OpponentCarController& car);
    static void onStarted(hv::OpponentCarController& car);
    // Top speed `top` raised by a tenth per rank, capped.
    static float rankedTopSpeed(float top, int rank);
};
