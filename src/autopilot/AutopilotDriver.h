#pragma once
// A driver that plays the level in play through the inputs a player has: it clicks the HUD's
// buttons with the pointer (START, NEXT on the results) and drives with the controller axes
// "Gas", "Brake" and "Horizontal" and the handbrake key, which the driving controls read like
// any other player's. It moves no object and calls no mission operation: it only looks at the
// scene to choose where to go. Target: the checkpoint chain's current target
// (CheckPointController.targetCheckPoint), else the level's pickup zone, then its drop zone; in a
// race, the opponents' waypoint circuit. It slows into a zone, stops in it and waits there while
// the radial fills and the vehicle is handed over.

#include <string>

#include "autopilot/RouteGraph.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/WaypointCircuit.h"

class AutopilotDriver {
public:
    // Gentle enough for loose crates on a bed (m/s per second of planned change).
    static constexpr float kComfortDecel = 2.5f;
    static constexpr float kTopSpeed = 14.0f;      // m/s on the way to a zone
    static constexpr float kRaceTopSpeed = 32.0f;  // m/s round a circuit
    static constexpr float kCornerGrip = 8.0f;     // m/s^2 of sideways grip it plans corners with
    static constexpr float kRaceBrake = 6.0f;      // m/s^2 it plans to brake with before a corner

    // Feeds the inputs of the frame about to run; call once before each frame.
    void drive(hv::Engine& engine);
    // Lets go of every input it holds (when it is switched off).
    void release(hv::Engine& engine);

    // On the results screen: NEXT (true) or stay there (false, so a run can end on the results).
    bool pressNext = true;
    // What kind of level the scene plays: "race", "pickup" or "checkpoints".
    static std::string levelKind(const hv::World& world);
    // The circuit a race is driven on: the one the level's opponents follow, else the scene's first.
    static const hv::WaypointCircuit* raceCircuit(const hv::World& world);
    // What it did last, for logs and the developer panel.
    const std::string& status() const { return status_; }

private:
    void driveFrame(hv::Engine& engine);
    // Presses the first shown button bound to Type.Operation; false when none is shown.
    bool clickBound(hv::Engine& engine, const char* type, const char* op);
    hv::GameObject* chooseTarget(const hv::World& world, bool& isRace) const;
    void steerTo(hv::Engine& engine, hv::GameObject& player, hv::Vec3 aim, float wantSpeed, bool racing);
    void setInputs(hv::Engine& engine, float gas, float brake, float steer, bool handbrake);

    RouteGraph routes_;
    hv::Handle<hv::GameObject> routesFor_;  // the vehicle the routes were collected for
    bool pointerDown_ = false;
    int clickCooldown_ = 0;  // frames before the next click
    bool handbrake_ = false;
    float gas_ = -1, brake_ = -1, steer_ = -2;  // as last fed (none yet)
    std::string status_ = "idle";
    std::string logged_;
};
