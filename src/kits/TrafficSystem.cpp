/*
 * Keeps a pool of cars around the anchor: Start creates them, and Update moves those beyond
 * despawnRadius to a free spot instead of destroying them. One obstacle list serves the search for
 * free spots and the neighbour queries, through a grid that stores indices into it. Replacing the
 * list therefore has to invalidate the grid, and a car placed between two grid builds has to be
 * reported through moved.
 */
#include "kits/TrafficSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/services/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "kits/WheelVehicle.h"
#include "engine/physics/BoxCollider.h"

namespace hv {

HV_REGISTER(TrafficSystem, Behaviour) {
    t.field("carTemplates", &TrafficSystem::carTemplates)
        .field("roads", &TrafficSystem::roads)
        .field("maxCars", &TrafficSystem::maxCars)
        .field("spawnRadius", &TrafficSystem::spawnRadius)
        .field("minSpawnDistance", &TrafficSystem::minSpawnDistance)
        .field("despawnRadius", &TrafficSystem::despawnRadius)
        .field("minSpeed", &TrafficSystem::minSpeed)
        .field("maxSpeed", &TrafficSystem::maxSpeed)
        .field("spacing", &TrafficSystem::spacing)
        .op("RescanVehicles", &TrafficSystem::RescanVehicles);
}

namespace {
float halfLengthOf(const GameObject& g) {
    // The longest solid box decides; with none, 2.3 m is assumed.
    float h = 0;
    for (BoxCollider* b : g.GetComponentsInChildren<BoxCollider>())
        if (!b->isTrigger) h = std::max(h, b->size.z * 0.5f);
    return h > 0 ? h : 2.3f;
}
}  // namespace

void TrafficSystem::Start() {
    World* w = gameObject().world();
    std::vector<GameObject*> templates;
    // Empty handles are dropped first, so the modulo below picks only from live templates: with
    // three, cars 0 to 4 use 0, 1, 2, 0, 1.
    for (const auto& t : carTemplates)
        if (GameObject* g = t.get()) templates.push_back(g);
    if (!w || templates.empty() || roads.empty()) return;
    // Has to run before the first findSpot, which would otherwise not see the vehicles already in
    // the scene.
    RescanVehicles();
    for (int i = 0; i < maxCars; ++i) {
        WaypointCircuit* road = nullptr;
        float d = 0;
        bool reverse = false;
        // A minimum of 0 lets the first cars appear right beside the anchor. One failed search
        // ends the filling, so there may be fewer than maxCars.
        if (!findSpot(0, nullptr, road, d, reverse)) break;
        GameObject* g = w->Instantiate(*templates[static_cast<size_t>(i) % templates.size()], {}, Quat::identity());
        g->setName(g->name() + "_" + std::to_string(i + 1));
        TrafficCar* car = g->GetComponent<TrafficCar>();
        if (!car) car = g->AddComponent<TrafficCar>();
        car->setSystem(this);
        car->cruiseSpeed = Random::Float(minSpeed, maxSpeed);
        car->PlaceOn(road, d, reverse);
        cars_.emplace_back(car);
        // Listed at once, so the next findSpot in this loop keeps its distance from this car too.
        remember({&g->transform(), halfLengthOf(*g)});
    }
}

void TrafficSystem::refreshGrid() {
    // Both frame and fixed time are compared, so several physics steps within one frame each get a
    // new grid, while queries within one step share it.
    if (gridValid_ && gridFrame_ == Time::frameCount() && gridFixedTime_ == Time::fixedTime()) return;
    grid_.clear();
    for (std::size_t i = 0; i < obstacles_.size(); ++i)
        if (Transform* t = obstacles_[i].transform.get()) grid_.add(static_cast<std::uint32_t>(i), t->position());
    grid_.finish();
    // The new grid holds the current positions, so the list of moved obstacles starts empty again.
    movedSinceGrid_.clear();
    gridValid_ = true;
    gridFrame_ = Time::frameCount();
    gridFixedTime_ = Time::fixedTime();
}

void TrafficSystem::moved(std::uint32_t i) {
    // Without a valid grid the next refresh reads every position anyway.
    if (!gridValid_) return;
    // Past a handful, making the grid again is cheaper than looking at them all every time.
    if (movedSinceGrid_.size() >= 32) gridValid_ = false;
    else movedSinceGrid_.push_back(i);
}

void TrafficSystem::remember(Obstacle o) {
    maxHalfLength_ = std::max(maxHalfLength_, o.halfLength);
    obstacles_.push_back(std::move(o));
    moved(static_cast<std::uint32_t>(obstacles_.size() - 1));
}

void TrafficSystem::RescanVehicles() {
    rescanIn_ = 2;
    std::vector<Obstacle> found;
    if (World* w = gameObject().world())
        for (GameObject* g : vehicles_.in(*w, {&WheelVehicle::staticType()})) found.push_back({&g->transform(), halfLengthOf(*g)});
    for (const auto& c : cars_)
        if (TrafficCar* car = c.get()) found.push_back({&car->transform(), car->halfLength()});
    obstacles_ = std::move(found);
    // Recomputed from zero, so the search radius shrinks again once a long vehicle is gone.
    maxHalfLength_ = 0;
    for (const Obstacle& o : obstacles_) maxHalfLength_ = std::max(maxHalfLength_, o.halfLength);
    gridValid_ = false;
}

bool TrafficSystem::findSpot(float minDistance, const TrafficCar* self, WaypointCircuit*& road, float& distance,
                             bool& reverse) {
    Vec3 a = anchor();
    // Tries up to 40 random places; the output arguments are written only on success.
    for (int attempt = 0; attempt < 40; ++attempt) {
        WaypointCircuit* r = roads[static_cast<size_t>(Random::Int(0, static_cast<int>(roads.size()) - 1))].get();
        if (!r || r->length() <= 0) continue;
        float d = Random::Float(0, r->length());
        bool rev = Random::Int(0, 1) == 1;
        Vec3 dir = r->routeDirection(d) * (rev ? -1.0f : 1.0f);
        Vec3 p = r->routePosition(d) + cross(Vec3::up(), dir).normalized() * 2.0f;
        float fromAnchor = hv::distance(p, a);
        if (fromAnchor < minDistance || fromAnchor > spawnRadius) continue;
        bool free = true;
        // The radius allows for the longest obstacle, since the test below adds each one's own
        // half length: with spacing 14 and 2.3 m, centres must be at least 16.3 m apart.
        forEachObstacleNear(p, spacing + maxHalfLength_, [&](const Obstacle& o) {
            Transform* t = o.transform.get();
            // A car being moved must not be blocked by the place it is leaving.
            if (!t || (self && t == &self->transform())) return;
            if (hv::distance(t->position(), p) < spacing + o.halfLength) free = false;
        });
        if (!free) continue;
        road = r;
        distance = d;
        reverse = rev;
        return true;
    }
    return false;
}

bool TrafficSystem::placeCar(TrafficCar& car, float minDistance) {
    WaypointCircuit* road = nullptr;
    float d = 0;
    bool reverse = false;
    if (!findSpot(minDistance, &car, road, d, reverse)) return false;
    car.PlaceOn(road, d, reverse);
    // The grid still has this car in its old cell, so it is also listed as moved; without that, a
    // search at the new place could miss it.
    for (std::size_t i = 0; i < obstacles_.size(); ++i)
        if (obstacles_[i].transform.get() == &car.transform()) moved(static_cast<std::uint32_t>(i));
    return true;
}

void TrafficSystem::Update() {
    rescanIn_ -= Time::deltaTime();
    if (rescanIn_ <= 0) RescanVehicles();
    checkIn_ -= Time::deltaTime();
    if (checkIn_ > 0) return;
    checkIn_ = 0.5f;
    Vec3 a = anchor();
    // A car for which no spot is found stays where it is and is tried again at the next check,
    // half a second later.
    for (const auto& c : cars_)
        if (TrafficCar* car = c.get(); car && hv::distance(car->transform().position(), a) > despawnRadius)
            placeCar(*car, minSpawnDistance);
}

}  // namespace hv
