#pragma once
// The garage camera: circles `target` at `distance`. Drags add yaw and pitch velocity that fade
// out over time; the wheel changes the distance within limits; it can spin by itself ("r"
// toggles the spin, left Shift spins fast while held).

#include "engine/core/Behaviour.h"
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

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    static float ClampAngle(float angle, float min, float max);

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
};
