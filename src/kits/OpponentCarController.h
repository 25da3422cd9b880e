#pragma once
// A computer-driven car that drives laps of a waypoint circuit once enabled: it aims at a point
// ahead on the route, plans its speed for the curves ahead, slows to brakeZoneSpeed while
// inBrakeZone is set, and gives way to the player's vehicle right in front of it. Speeds in km/h,
// times in game seconds. `lap` is the race's lap counter (lap lines raise it);
// completedLaps counts the circuits it has driven since it started.

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/RouteProgress.h"
#include "kits/WaypointCircuit.h"
#include "kits/WheelVehicle.h"

namespace hv {

class OpponentCarController : public WheelVehicle {
    HV_TYPE(OpponentCarController)
public:
    Handle<WaypointCircuit> circuit;  // the scene's first circuit when unset
    Handle<GameObject> player;       // given way to, or chased with chasePlayer; "PlayerMain" when unset
    bool chasePlayer = false;        // aim at the player instead of the route
    int lap = 0;
    int completedLaps = 0;
    bool inBrakeZone = false;
    float brakeZoneSpeed = 40;       // km/h
    float cornerSpeed = 30;          // km/h: the slowest it plans for any curve
    float cornerGrip = 7;            // m/s^2 of sideways acceleration it allows itself in curves
    float lookAhead = 8;             // metres to the aim point at a standstill
    float lookAheadPerSpeed = 0.35f; // more metres per m/s
    float laneOffset = 0;            // metres right of the route
    float startTime = 0;
    float finishTime = 0;

    // Kit-wide hooks for the game's own rules: each time a car is enabled, and when it first runs.
    static std::function<void(OpponentCarController&)> onEnabled;
    static std::function<void(OpponentCarController&)> onStarted;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;

    const RouteProgress& progress() const { return progress_; }
    // The speed it aims for now, km/h.
    float plannedSpeed() const { return planned_; }

private:
    float planSpeed(const WaypointCircuit& route) const;
    void findRoute();
    RouteProgress progress_;
    float planned_ = 0;
};

}  // namespace hv
