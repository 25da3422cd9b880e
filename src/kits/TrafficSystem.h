#pragma once
// Ambient traffic around its anchor object (the game attaches the anchor to the main camera):
// up to maxCars copies of the car templates drive the road loops near the anchor. Cars that fall
// farther behind than despawnRadius come back on a free stretch of road near the anchor, out of
// the player's immediate sight.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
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
    // The obstacles within about `radius` of p (a few cells of a grid rebuilt once a physics
    // step), so that each car looks only at what is near it.
    void obstaclesNear(Vec3 p, float radius, std::vector<const Obstacle*>& out);
    void RescanVehicles();

private:
    bool placeCar(TrafficCar& car, float minDistance);
    bool findSpot(float minDistance, const TrafficCar* self, WaypointCircuit*& road, float& distance, bool& reverse);
    Vec3 anchor() const { return transform().position(); }

    void rebuildGrid();
    std::int64_t cellKey(int cx, int cz) const;

    std::vector<Handle<TrafficCar>> cars_;
    std::vector<Obstacle> obstacles_;
    static constexpr float kCell = 32;  // metres, edge of a grid cell
    std::unordered_map<std::int64_t, std::vector<int>> grid_;  // cell -> obstacles in it
    float gridTime_ = -1;
    bool gridStale_ = true;
    float checkIn_ = 0;
    float rescanIn_ = 0;
};

}  // namespace hv
