/*
 * Drives a car along a circuit by distance alone. Each physics step measures the gap ahead, turns
 * it into a speed, advances routeDistance and derives the pose from that distance, so errors in
 * the pose do not build up. With a TrafficSystem set, the obstacles come from it; without one,
 * only the object tagged PlayerMain is given way to.
 */
#include "kits/TrafficCar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "kits/TrafficSystem.h"
#include "engine/physics/BoxCollider.h"

namespace hv {

HV_REGISTER(TrafficCar, Behaviour) {
    t.field("road", &TrafficCar::road)
        .field("cruiseSpeed", &TrafficCar::cruiseSpeed)
        .field("routeDistance", &TrafficCar::routeDistance)
        .field("laneOffset", &TrafficCar::laneOffset)
        .field("reverseDirection", &TrafficCar::reverseDirection)
        .field("stopDistance", &TrafficCar::stopDistance)
        .field("slowDistance", &TrafficCar::slowDistance)
        .field("acceleration", &TrafficCar::acceleration)
        .field("braking", &TrafficCar::braking)
        .field("wheelModels", &TrafficCar::wheelModels)
        .field("wheelRadius", &TrafficCar::wheelRadius);
}

void TrafficCar::setSystem(TrafficSystem* s) { system_ = s; }

void TrafficCar::Start() {
    body_ = GetComponent<Rigidbody>();
    // halfLength_ starts at 2.3 and can only grow here, so a car with no solid box, or only short
    // ones, keeps 2.3 m.
    for (BoxCollider* b : gameObject().GetComponentsInChildren<BoxCollider>())
        if (!b->isTrigger) halfLength_ = std::max(halfLength_, b->size.z * 0.5f);
}

Vec3 TrafficCar::lanePosition(float d) const {
    WaypointCircuit* r = road.get();
    if (!r) return transform().position();
    // Turning dir round also turns the cross product, so the offset stays on the right of travel:
    // heading +z gives +x, heading -z gives -x.
    Vec3 dir = r->routeDirection(d) * (reverseDirection ? -1.0f : 1.0f);
    return r->routePosition(d) + cross(Vec3::up(), dir).normalized() * laneOffset;
}

void TrafficCar::PlaceOn(WaypointCircuit* r, float distance, bool reverse) {
    road = r;
    routeDistance = distance;
    reverseDirection = reverse;
    speed_ = 0;
    if (!r) return;
    Vec3 dir = r->routeDirection(distance) * (reverse ? -1.0f : 1.0f);
    transform().setPositionAndRotation(lanePosition(distance), Quat::lookRotation(dir));
}

float TrafficCar::measureGap() const {
    const Transform& me = transform();
    float best = 1e9f;
    auto consider = [&](const Transform& other, float otherHalf) {
        if (&other == &me) return;
        Vec3 local = me.InverseTransformPoint(other.position());
        // In the car's own frame z is ahead and x sideways. Centres behind, or over 2.6 m to the
        // side, do not block.
        if (local.z <= 0 || local.z > slowDistance + otherHalf + halfLength_ + 5 || std::fabs(local.x) > 2.6f) return;
        // Centre distance less both half lengths: 12 m ahead with 2.3 m each leaves a gap of 7.4
        // m. Overlapping vehicles give a negative gap, which also stops the car.
        best = std::min(best, local.z - otherHalf - halfLength_);
    };
    if (TrafficSystem* s = system_.get()) {
        static thread_local std::vector<const TrafficSystem::Obstacle*> near;
        // Wide enough for the longest vehicle ahead (up to 20 m from its middle to its ends).
        s->obstaclesNear(me.position(), slowDistance + halfLength_ + 25, near);
        for (const TrafficSystem::Obstacle* o : near)
            if (Transform* t = o->transform.get(); t && t->gameObject().activeInHierarchy()) consider(*t, o->halfLength);
    } else if (GameObject* p = GameObject::FindWithTag("PlayerMain")) {
        consider(p->transform(), 2.3f);
    }
    return best;
}

void TrafficCar::moveTo(Vec3 position, Quat rotation) {
    Rigidbody* rb = body_.get();
    // The rigid body is used only when it is kinematic and has its physics body; otherwise the
    // transform is set directly, so a car without a body still drives.
    if (rb && rb->isKinematic() && rb->body()) {
        rb->MovePosition(position);
        rb->MoveRotation(rotation);
    } else {
        transform().setPositionAndRotation(position, rotation);
    }
}

void TrafficCar::FixedUpdate() {
    WaypointCircuit* r = road.get();
    if (!r || r->length() <= 0) return;
    float dt = Time::deltaTime();
    gap_ = measureGap();
    float v = speed_ / 3.6f;
    float cruise = cruiseSpeed / 3.6f;
    // Rises in a straight line from 0 at stopDistance to cruise at slowDistance. With 7 and 22, a
    // gap of 14.5 m gives half the cruising speed. The lower bound of 0.1 avoids dividing by zero
    // when the two distances are equal.
    float wanted = cruise * clamp01((gap_ - stopDistance) / std::max(slowDistance - stopDistance, 0.1f));
    if (gap_ < stopDistance) v = 0;  // something stopped right in front: stand still at once
    else v = moveTowards(v, wanted, (wanted > v ? acceleration : braking) * dt);
    speed_ = v * 3.6f;
    routeDistance += (reverseDirection ? -v : v) * dt;
    routeDistance = std::fmod(routeDistance, r->length());
    // fmod keeps the sign, so a reversed car passing the start goes negative: -0.2 on a 100 m loop
    // becomes 99.8.
    if (routeDistance < 0) routeDistance += r->length();
    Vec3 dir = r->routeDirection(routeDistance) * (reverseDirection ? -1.0f : 1.0f);
    moveTo(lanePosition(routeDistance), Quat::lookRotation(dir));

    // Distance rolled over radius is the angle in radians: 0.35 m on a 0.35 m wheel turns it about
    // 57 degrees. Wrapping at 360 keeps the float precise on long drives.
    spin_ = std::fmod(spin_ + v * dt / std::max(wheelRadius, 0.05f) * kRad2Deg, 360.0f);
    for (const auto& w : wheelModels)
        if (Transform* m = w.get()) m->setLocalRotation(Quat::axisAngle(Vec3::right(), spin_));
}

}  // namespace hv
