/*
 * Works out an upright pose for the target vehicle and puts it there with its motion cleared.
 * resetPose asks poseRule first, then takes the closest point of a usable circuit, and failing
 * that the vehicle's present place; the last two are fitted to the ground by a downward ray.
 * ResetVehicle applies the pose, called from Update on the reset key or through its registered op.
 */
#include "kits/VehicleReset.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "kits/DrivingKeys.h"

namespace hv {

// One hook shared by all instances; while it is empty, resetPose goes straight to the circuits.
std::function<bool(GameObject&, Vec3&, Quat&)> VehicleReset::poseRule;

HV_REGISTER(VehicleReset, Behaviour) {
    t.field("vehicle", &VehicleReset::vehicle)
        .field("circuit", &VehicleReset::circuit)
        .field("dropHeight", &VehicleReset::dropHeight)
        .op("ResetVehicle", &VehicleReset::ResetVehicle);
}

namespace {

// The ground is looked for this far above and below the place.
constexpr float kGroundSearch = 20;
// With no ground found, the vehicle is lifted this much where it is.
constexpr float kLiftWithoutGround = 1;

}  // namespace

void VehicleReset::Update() {
    if (DrivingKeys::reset()) ResetVehicle();
}

GameObject* VehicleReset::target() const {
    if (GameObject* g = vehicle.get()) return g;
    World* w = gameObject().world();
    return w ? w->findWithTag("PlayerMain") : nullptr;
}

const WaypointCircuit* VehicleReset::road(Vec3 near) const {
    // A circuit set by hand settles the matter: with fewer than two points the result is null, and
    // the scene is not searched.
    if (const WaypointCircuit* c = circuit.get()) return c->count() >= 2 ? c : nullptr;
    const WaypointCircuit* best = nullptr;
    float bestSq = 0;
    if (World* w = gameObject().world())
        w->forEachObject([&](GameObject& g) {
            if (!g.activeInHierarchy()) return true;
            for (WaypointCircuit* c : g.GetComponents<WaypointCircuit>()) {
                if (c->count() < 2) continue;
                // Squared distances are enough for comparing, and the strict test keeps the first
                // of equals.
                float sq = (c->routePosition(c->closestDistance(near)) - near).sqrLength();
                if (!best || sq < bestSq) {
                    best = c;
                    bestSq = sq;
                }
            }
            return true;
        });
    return best;
}

bool VehicleReset::groundBelow(const GameObject& car, Vec3 p, float& height) const {
    Vec3 from = p + Vec3::up() * kGroundSearch;
    // At most eight casts, so a vehicle with many stacked colliders cannot keep the search going.
    // height is left untouched on failure.
    for (int i = 0; i < 8; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(from, -Vec3::up(), hit, 2 * kGroundSearch, Physics::kDefaultRaycastLayers, false))
            return false;
        // The vehicle's own colliders (it may lie on the very spot) are looked through.
        if (!hit.transform || !hit.transform->IsChildOf(car.transform())) {
            height = hit.point.y;
            return true;
        }
        // Starts again 1 cm below the hit, so the same surface is not struck twice. Each new cast
        // has the full 40 m reach.
        from = hit.point - Vec3::up() * 0.01f;
    }
    return false;
}

bool VehicleReset::resetPose(Vec3& position, Quat& rotation) const {
    GameObject* car = target();
    if (!car) return false;
    // A pose from the hook is final: neither the ground search nor dropHeight is applied to it.
    // When it returns false, anything it wrote is overwritten below.
    if (poseRule && poseRule(*car, position, rotation)) return true;
    Vec3 here = car->transform().position();
    const WaypointCircuit* c = road(here);
    if (c) {
        float along = c->closestDistance(here);
        position = c->routePosition(along);
        Vec3 ahead = c->routeDirection(along);
        // Only the heading is taken, so the vehicle stands level even on a slope. The angle runs
        // from +z towards +x: ahead (1, 0, 0) gives 90 degrees.
        rotation = Quat::euler(0, std::atan2(ahead.x, ahead.z) * kRad2Deg, 0);
    } else {
        position = here;
        rotation = Quat::euler(0, car->transform().eulerAngles().y, 0);  // heading kept
    }
    float ground = 0;
    // Ground at 3 m with dropHeight 0.4 gives 3.4. On a circuit with no ground found, the route's
    // own height stays.
    if (groundBelow(*car, position, ground)) position.y = ground + dropHeight;
    else if (!c) position.y = here.y + kLiftWithoutGround;
    return true;
}

void VehicleReset::ResetVehicle() {
    GameObject* car = target();
    Vec3 position;
    Quat rotation;
    if (!car || !resetPose(position, rotation)) return;
    car->transform().setPositionAndRotation(position, rotation);
    if (auto* rb = car->GetComponent<Rigidbody>()) {
        // Without clearing these, the body would carry its old motion into the new pose.
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
    for (WheelCollider* w : car->GetComponentsInChildren<WheelCollider>()) w->StopSpin();
}

}  // namespace hv
