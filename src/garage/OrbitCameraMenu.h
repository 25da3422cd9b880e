#pragma once
// The garage camera: circles `target` at `distance`. Drags add yaw and pitch velocity that fade
// out over time; the wheel changes the distance within limits; it can spin by itself ("r"
// toggles the spin, left Shift spins fast while held). Given a vehicle to frame, it keeps the
// distance at which the vehicle takes the same share of the view whatever its size, and circles
// the vehicle's middle.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

class OrbitCameraMenu : public hv::Behaviour {
    HV_TYPE(OrbitCameraMenu)
public:
    hv::Handle<hv::Transform> target;
    bool autoRotateOn = false;
    bool autoRotateReverse = false;
    float autoRotateSpeed = 1;
    float autoRotateSpeedFast = 5;
    float distance = 1.5f;
    float distanceMin = 1;
    float distanceMax = 3;
    float speed = 1;
    float xSpeed = 1;
    float ySpeed = 1;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float smoothTime = 2;
    float autoTimer = 5;
    bool collision = false;
    // Framing (off while frameShare is 0): the ball around what the framed vehicle draws takes
    // frameShare of the view's height, within distanceMin..distanceMax; the wheel zooms in no
    // closer than where it takes frameShareMax, so the vehicle never fills the screen.
    float frameShare = 0;
    float frameShareMax = 0.9f;
    float frameSpeed = 4;  // how fast distance and aim glide to a newly framed vehicle, per second

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    static float ClampAngle(float angle, float min, float max);

    // Frames this vehicle, standing with its root at `standsAt` (it may still be rolling in), from
    // now on; nothing changes while frameShare is 0 or it draws nothing.
    void frame(const hv::GameObject& vehicle, hv::Vec3 standsAt);
    // Where framing takes the camera: its distance and the closest the wheel may bring it.
    float framedDistance() const { return goal_; }
    float closestZoom() const { return closest_; }

    // Current yaw and pitch in degrees and their velocities (degrees per frame).
    float yaw() const { return rotationYAxis; }
    float pitch() const { return rotationXAxis; }
    float yawVelocity() const { return velocityX; }
    float pitchVelocity() const { return velocityY; }
    bool spinSwitchedOn() const { return rkeyActive; }

private:
    float originalAutoRotateSpeed = 1;
    float autoRotateValue = 1;
    float rotationYAxis = 0;
    float rotationXAxis = 0;
    float velocityX = 0;
    float velocityY = 0;
    bool faster = false;
    bool rkeyActive = false;
    bool framed_ = false;
    float goal_ = 0, closest_ = 0;
    hv::Vec3 aimShift_, goalShift_;  // from the target to the framed vehicle's middle
    float viewHalfAngle() const;        // radians, half the camera's field of view
};
