#pragma once
// A ray-cast wheel on a child of a car's Rigidbody object. The wheel object's position (plus
// center) is the top of the suspension; the wheel hangs along the body's -y. Settings and the
// torques and steering are read before each physics step.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/physics/WheelHit.h"

namespace hv {

class PhysicsSystem;
class Rigidbody;

class WheelCollider : public Behaviour {
    HV_TYPE(WheelCollider)
public:
    ~WheelCollider() override;

    Vec3 center;                      // in the wheel object's frame
    float radius = 0.5f;
    float suspensionDistance = 0.3f;  // full travel, m
    float spring = 35000;             // N/m
    float damper = 4500;              // N/(m/s)
    float targetPosition = 0.5f;      // rest point along the travel: 0 extended, 1 compressed
    float mass = 20;                  // kg
    float wheelDampingRate = 0.25f;   // N·m per rad/s of spin
    float forceAppPointDistance = 0;  // forces act this far above the contact point
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0;            // N·m, positive drives forward
    float brakeTorque = 0;            // N·m
    float steerAngle = 0;             // degrees, positive turns right

    bool isGrounded() const;
    bool GetGroundHit(WheelHit& hit) const;
    // Centre and orientation of the wheel for drawing (the object's own pose while it has no car).
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    float rpm() const;
    // The car this wheel belongs to.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    void beforeStep();
    void leave();
    void complain(const std::string& why);

    PhysicsSystem* system_ = nullptr;
    PhysicsWheel* wheel_ = nullptr;
    Handle<Rigidbody> rigidbody_;  // whose body carries wheel_
    std::string complaint_;
};

}  // namespace hv
