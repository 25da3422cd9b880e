#pragma once
// A passenger of a pickup zone: while canISit is set it walks its path waypoint by waypoint with
// its character controller, the animator's "walk" on, and sits down ("stop") on the last one,
// its seat.

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"

class PassengersSitting : public hv::Behaviour {
    HV_TYPE(PassengersSitting)
public:
    // Walking speed, metres per second.
    static constexpr float kWalkSpeed = 1.5f;
    // How quickly the passenger turns towards the next waypoint (fraction per second).
    static constexpr float kTurnRate = 5.0f;
    // The walk keeps the passenger on the ground: its direction drops by this per second.
    static constexpr float kFallRate = 20.0f;
    // Squared distances: close enough to head for the next waypoint, and to sit on the seat.
    static constexpr float kNextWaypoint = 0.5f;
    static constexpr float kSeated = 0.1f;

    bool canISit = false;
    // The path in order; the last entry is the seat.
    std::vector<hv::Handle<hv::Transform>> tt = std::vector<hv::Handle<hv::Transform>>(2);
    bool isComplete = false;

    void Start() override;
    void Update() override;

    int waypoint() const { return counter; }

private:
    // The waypoint walked to now, or null (with one warning) when the path has no such entry.
    hv::Transform* currentWaypoint();

    hv::Handle<hv::Animator> anim;
    hv::Handle<hv::CharacterController> cc;
    hv::Vec3 offset;
    int counter = 0;
    float distance = 0;
    bool warned_ = false;
};
