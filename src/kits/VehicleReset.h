#pragma once
// Puts the player's vehicle back on the road, upright and at rest, when it is flipped or stuck:
// on a track, at the nearest point of the nearest WaypointCircuit, facing along it; with no
// circuit, lifted and turned upright where it stands. The game can supply its own place through
// poseRule (the missions use their last checkpoint). A button calls ResetVehicle; R does too
// while this component runs.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kits/WaypointCircuit.h"

namespace hv {

class VehicleReset : public Behaviour {
    HV_TYPE(VehicleReset)
public:
    Handle<GameObject> vehicle;         // empty: the object tagged "PlayerMain"
    Handle<WaypointCircuit> circuit;    // empty: the scene's circuit nearest to the vehicle
    float dropHeight = 0.4f;            // metres above the road the vehicle is let go

    // Kit-wide hook: where the game wants this vehicle put back (position of its origin and its
    // rotation); false leaves the choice to the kit.
    static std::function<bool(GameObject& vehicle, Vec3& position, Quat& rotation)> poseRule;

    void Update() override;

    void ResetVehicle();
    // Where ResetVehicle puts the vehicle; false when there is none.
    bool resetPose(Vec3& position, Quat& rotation) const;
    GameObject* target() const;

private:
    const WaypointCircuit* road(Vec3 near) const;
    // Height of the ground under p (what the vehicle itself covers aside), or false.
    bool groundBelow(const GameObject& vehicle, Vec3 p, float& height) const;
};

}  // namespace hv
