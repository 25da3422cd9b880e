#pragma once
// Ambient traffic around its anchor object (the game attaches the anchor to the main camera):
// up to maxCars copies of the car templates drive the road loops near the anchor. Cars that fall
// farther behind than despawnRadius come back on a free stretch of road near the anchor, out of
// the player's immediate sight.

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/SpatialGrid.h"
#include "engine/core/Transform.h"
#include "engine/core/ObjectsWith.h"
#include "kits/TrafficCar.h"
#include "kits/WaypointCircuit.h"

namespace hv {

class TrafficSystem : public Behaviour {
    HV_TYPE(TrafficSystem)
public:
    std::vector<Handle<GameObject>> carTemplates;
    std::vector<Handle<WaypointCircuit>> roads;
    int maxCars = 20;
    float spawnRadius = 160;      // metres from the anchor
    float minSpawnDistance = 35;  // not closer than this to the anchor (except at the start)
    float despawnRadius = 240;
    float minSpeed = 30, maxSpeed = 55;  // km/h
    float spacing = 14;           // metres between cars on a road

    void Start() override;
    void Update() override;

    const std::vector<Handle<TrafficCar>>& cars() const { return cars_; }
    // Bodies that traffic gives way to: the scene's vehicles and the traffic cars, in scene order.
    struct Obstacle {
        Handle<Transform> transform;
        float halfLength = 2.3f;
    };
    const std::vector<Obstacle>& obstacles() const { return obstacles_; }
    // The longest obstacle's half length, metres.
    float maxHalfLength() const { return maxHalfLength_; }
    // Calls fn(obstacle) for every obstacle that may stand within r metres of p (and for some
    // farther ones): what the cars look at instead of the whole list, so the cost per car stays
    // the same however much traffic there is.
    template <class F>
    void forEachObstacleNear(Vec3 p, float r, F&& fn) {
        refreshGrid();
        grid_.forEachNear(p, r + kGridDrift, [&](std::uint32_t i) { fn(obstacles_[i]); });
        for (std::uint32_t i : movedSinceGrid_) fn(obstacles_[i]);
    }
    void RescanVehicles();

private:
    bool placeCar(TrafficCar& car, float minDistance);
    bool findSpot(float minDistance, const TrafficCar* self, WaypointCircuit*& road, float& distance, bool& reverse);
    Vec3 anchor() const { return transform().position(); }
    // The grid is made again once per physics step (and after the list changed); how far an
    // obstacle may move in one step without it, metres. Cars placed anew are looked at apart.
    static constexpr float kGridDrift = 6;
    static constexpr float kGridCell = 48;
    void refreshGrid();
    // Obstacle i stands somewhere new since the grid was made.
    void moved(std::uint32_t i);
    void remember(Obstacle o);

    std::vector<Handle<TrafficCar>> cars_;
    std::vector<Obstacle> obstacles_;
    SpatialGrid grid_{kGridCell};
    std::vector<std::uint32_t> movedSinceGrid_;
    float maxHalfLength_ = 0;
    bool gridValid_ = false;
    std::uint64_t gridFrame_ = 0;
    float gridFixedTime_ = 0;
    float checkIn_ = 0;
    float rescanIn_ = 0;
    ObjectsWith vehicles_;  // every wheeled vehicle of the scene
};

}  // namespace hv
