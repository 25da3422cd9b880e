#pragma once
// An ambient car driving a road loop at its own cruising speed. It gives way: it slows down and
// stops for any vehicle in its lane ahead instead of driving into it. Moved kinematically (its
// rigid body, when it has one, is kinematic).

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "kits/WaypointCircuit.h"
#include "engine/physics/Rigidbody.h"

namespace hv {

class TrafficSystem;

class TrafficCar : public Behaviour {
    HV_TYPE(TrafficCar)
public:
    Handle<WaypointCircuit> road;
    float cruiseSpeed = 40;      // km/h
    float routeDistance = 0;     // where it is along the road, metres
    float laneOffset = 2;        // metres right of the road's middle line
    bool reverseDirection = false;  // drives the loop the other way round
    float stopDistance = 7;      // gap ahead at which it stands still, metres
    float slowDistance = 22;     // gap ahead at which it starts slowing
    float acceleration = 3;      // m/s^2
    float braking = 8;           // m/s^2
    std::vector<Handle<Transform>> wheelModels;  // spun as it rolls
    float wheelRadius = 0.35f;

    void Start() override;
    void FixedUpdate() override;

    // Places it at a distance along a road (and keeps it there until it drives on).
    void PlaceOn(WaypointCircuit* road, float distance, bool reverse);
    // Where it stands along its road at distance d, in its own lane.
    Vec3 lanePosition(float d) const;
    float halfLength() const { return halfLength_; }
    float currentSpeed() const { return speed_; }  // km/h
    // The nearest gap to a vehicle in its lane ahead, metres (a large number when clear).
    float gapAhead() const { return gap_; }

    void setSystem(TrafficSystem* s);

private:
    static constexpr float kLaneHalfWidth = 2.6f;  // how far to the side a vehicle still blocks the lane
    void moveTo(Vec3 position, Quat rotation);
    float measureGap() const;
    Handle<TrafficSystem> system_;
    Handle<Rigidbody> body_;
    float speed_ = 0;
    float gap_ = 1e9f;
    float spin_ = 0;
    float halfLength_ = 2.3f;
};

}  // namespace hv
