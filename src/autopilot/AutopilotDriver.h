#pragma once
// A driver that plays the level in play through the inputs a player has: it clicks the HUD's
// buttons with the pointer (START, NEXT on the results) and drives with the controller axes
// "Gas", "Brake" and "Horizontal" and the handbrake key, which the driving controls read like
// any other player's. It moves no object and calls no mission operation: it only looks at the
// scene to choose where to go. Target: the checkpoint chain's current target
// (CheckPointController.targetCheckPoint), else the level's pickup zone, then its drop zone; in a
// race, the opponents' waypoint circuit. It goes there along the world's ways (RouteGraph: the
// shortest chain of roads, bridges and trails that keeps out of water), in the lane, slowing for
// the bends ahead; it slows into a zone, stops in it and waits there while the radial fills and
// the vehicle is handed over. With loose crates on the vehicle it drives gently (lower speed,
// slower steering, soft braking) and slows further each time a crate shifts on the bed.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
    static constexpr float kRoadGrip = 4.0f;       // m/s^2 of sideways grip for bends on the way to a zone
    // With loose crates on board.
    static constexpr float kCrateTopSpeed = 8.0f;   // m/s
    static constexpr float kCrateDecel = 0.8f;      // m/s^2 of planned braking
    static constexpr float kCrateGrip = 1.0f;       // m/s^2 of sideways acceleration in bends
    static constexpr float kCrateSteerRate = 1.2f;  // full steering travel per second
    static constexpr float kCratePedal = 0.4f;      // most gas or brake it presses
    static constexpr float kCrateClimbPedal = 3.0f; // more gas per unit of climb (sine of the nose-up pitch)
    static constexpr float kCratePedalRate = 0.5f;  // pedal travel per second
    static constexpr float kCrateAccel = 0.5f;      // m/s^2 it gathers speed at
    static constexpr float kCrateShift = 0.15f;     // metres a crate may move on the bed before it slows
    static constexpr float kCrateReach = 8.0f;      // metres from the vehicle a crate counts as on board
    static constexpr double kCrateLook = 2.0;       // game seconds between looks for crates put on board
    static constexpr float kOffRoute = 12.0f;       // metres off its route before it plans again

    // Feeds the inputs of the frame about to run; call once before each frame.
    void drive(hv::Engine& engine);
    // Lets go of every input it holds (when it is switched off).
    void release(hv::Engine& engine);

    // On the results screen: NEXT (true) or stay there (false, so a run can end on the results).
    bool pressNext = true;
    // Where to drive when no level names a target (free drive): it goes there and stops.
    hv::Handle<hv::GameObject> destination;
    // What kind of level the scene plays: "race", "pickup" or "checkpoints".
    static std::string levelKind(const hv::World& world);
    // The circuit a race is driven on: the one the level's opponents follow, else the scene's first.
    static const hv::WaypointCircuit* raceCircuit(const hv::World& world);
    // What it did last, for logs and the developer panel.
    const std::string& status() const { return status_; }
    // The route it follows to the current target, and the world's ways.
    const RouteGraph::Route& route() const { return route_; }
    const RouteGraph& routes() const { return routes_; }
    // Loose crates it watches on the vehicle, and how much of its crate speed it still allows
    // (below 1 once one has shifted).
    int cratesWatched() const { return static_cast<int>(crates_.size()); }
    float crateCaution() const { return crateCaution_; }

private:
    void driveFrame(hv::Engine& engine);
    // The first shown button bound to Type.Operation, or none.
    hv::GameObject* shownBound(const char* type, const char* op) const;
    // Presses the first shown button bound to Type.Operation; false when none is shown.
    bool clickBound(hv::Engine& engine, const char* type, const char* op);
    hv::GameObject* chooseTarget(const hv::World& world, bool& isRace);
    // Takes afresh what it looks up in the whole world (the shown buttons, the level's zones,
    // the vehicle): a walk of every object each frame would cost more than the rest of the game.
    void scanWorld(const hv::World& world);
    // The objects a scan looks at, collected by one walk of the world whenever objects or
    // components have come, gone or moved since the last (GameObject::structureVersion).
    void collectWatched(const hv::World& world);
    hv::GameObject* playerVehicle();
    // How hard it may press and steer.
    struct Manner {
        float pedal = 1;         // most gas or brake
        float steerRate = 1e9f;  // steering travel per second
        float pedalRate = 1e9f;  // pedal travel per second
        float maxAccel = 1e9f;   // m/s^2 it lets the vehicle gather speed at
        float climbPedal = 0;    // gas added (and allowed) per unit of climb, to hold the vehicle on a slope
    };
    void steerTo(hv::Engine& engine, hv::GameObject& player, hv::Vec3 aim, float wantSpeed, bool racing,
                 const Manner& manner);
    // The crates on the vehicle: taken in when the vehicle changes, then watched for shifts.
    void watchCrates(hv::Engine& engine, hv::GameObject& player);
    // The fastest it may go here to take the bends of its route ahead with `grip`, braking at `decel`.
    float bendSpeed(float along, float speed, float grip, float decel) const;
    void setInputs(hv::Engine& engine, float gas, float brake, float steer, bool handbrake);

    RouteGraph routes_;
    hv::Handle<hv::GameObject> routesFor_;  // an object of the scene the ways were collected from
    RouteGraph::Route route_;
    hv::Handle<hv::GameObject> routeTarget_;
    hv::Vec3 routeGoal_;
    double plannedAt_ = -1e9;
    struct Crate {
        hv::Handle<hv::GameObject> crate;
        hv::Vec3 rest;  // where it lies on the bed, in the vehicle's space
    };
    std::vector<Crate> crates_;
    hv::Handle<hv::GameObject> cratesFor_;
    double cratesSeenAt_ = -1e9;
    float crateCaution_ = 1;
    struct Scan {
        std::vector<hv::Handle<hv::GameObject>> buttons;  // shown, in scene order
        hv::Handle<hv::GameObject> pickup, finish;         // the first zones not yet reached
        bool race = false;
    };
    Scan scan_;
    // What a scan reads: the objects with a button, a zone, a finish line, a circuit or a crate,
    // in scene order, each with those components in its order.
    enum class Part { Button, Pickup, Zone, FinishLine, Circuit, Crate };
    struct Watched {
        hv::GameObject* object;
        std::vector<std::pair<hv::Component*, Part>> parts;
    };
    std::vector<Watched> watched_;
    const hv::World* watchedIn_ = nullptr;
    std::uint64_t watchedAt_ = 0;  // the structure version it was collected at
    static constexpr int kScanFrames = 10;
    int scanIn_ = 0;  // frames before the next scan
    hv::Handle<hv::GameObject> player_;
    bool pointerDown_ = false;
    int clickCooldown_ = 0;  // frames before the next click
    bool handbrake_ = false;
    float gas_ = -1, brake_ = -1, steer_ = -2;  // as last fed (none yet)
    float lastSpeed_ = 0;                       // forward speed the frame before
    float accel_ = 0;                           // forward acceleration, smoothed
    float rampSpeed_ = 0;                       // the speed aimed at while gathering speed gently
    float blockedFor_ = 0;                      // seconds pressing on without moving
    double backingUntil_ = -1e9;                // game time it backs away until
    float backingSteer_ = 0;
    std::string status_ = "idle";
    std::string logged_;
};
