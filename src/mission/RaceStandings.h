#pragma once
// The live order of a race: each racer's distance along the circuit since its last counted
// lap-line crossing, on top of its lap number, so the player's place among all racers changes
// as they overtake and as laps are counted. Every racer's lap number follows one rule: the lap it
// starts on (startingLap) plus the crossings counted since. One pass over the racers per query.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kits/OpponentCarController.h"
#include "kits/RouteProgress.h"
#include "kits/WaypointCircuit.h"

class RaceStandings {
public:
    // Measures along `circuit` from the lap line standing at `lapLine`, for the player and
    // `opponents` (the level's opponents, in order).
    void begin(hv::WaypointCircuit& circuit, hv::Vec3 lapLine,
               const std::vector<hv::Handle<hv::OpponentCarController>>& opponents);
    bool ready() const { return circuit_.get() != nullptr; }
    const hv::WaypointCircuit* circuit() const { return circuit_.get(); }

    // Follows the player's vehicle along the circuit (each physics step).
    void trackPlayer(hv::Vec3 pos);
    // Unwrapped distance of the player along the circuit.
    float playerDistance() const { return player_.distance(); }
    // The lap line counted a lap of the player / of this opponent.
    void playerCrossed();
    // Opponents not in the race's list are left out.
    void opponentCrossed(const hv::OpponentCarController& car);

    // The lap a racer standing at `at` starts the race on: 1 when it stands less than half a
    // circuit past the lap line (its first crossing ends a lap), 0 behind the line (its first
    // crossing begins lap 1).
    int startingLap(hv::Vec3 at) const;

    // The player's place among all racers: 1 + the racers ahead. A racer is ahead on a higher lap
    // number, or on the same one farther from the crossing that began it. Opponents no longer in
    // the world are left out.
    int playerPlace() const;
    int racers() const { return static_cast<int>(racers_.size()) + 1; }

    // How far a racer is along the race: lap number × circuit length + distance since its crossing.
    float playerScore() const;
    // Opponent number i of the race's list; 0 when it is gone.
    float opponentScore(size_t i) const;

private:
    struct Racer {
        hv::Handle<hv::OpponentCarController> car;
        float crossed = 0;
        int lap = 0;
    };
    // Where along the route the crossing behind distance d lies (unwrapped).
    float crossingBehind(float d) const;
    float opponentDistance(const hv::OpponentCarController& car) const;

    hv::Handle<hv::WaypointCircuit> circuit_;
    float line_ = 0;
    hv::RouteProgress player_;
    float playerCrossed_ = 0;
    int playerLap_ = 0;
    std::vector<Racer> racers_;
};
