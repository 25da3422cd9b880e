#pragma once
// A ray-cast wheel on a body: spring-damper suspension along the body's -y and tyre forces from
// a slip model, applied at the contact point before each step.

#include <cstdint>

#include "engine/core/Math.h"

namespace hv {

class PhysicsBody;
class PhysicsWorld;

// Grip as a multiple of the load: rises to the extremum, falls to the asymptote, then stays.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    float evaluate(float slip) const;
};

struct WheelDesc {
    Vec3 localPosition;               // suspension top in the body's frame
    float radius = 0.5f;
    float suspensionDistance = 0.3f;  // full travel
    float spring = 35000;             // N/m
    float damper = 4500;              // N/(m/s)
    float targetPosition = 0.5f;      // rest point along the travel: 0 extended, 1 compressed
    float mass = 20;
    float dampingRate = 0.25f;        // N·m per rad/s of spin
    float forceAppPointDistance = 0;  // forces act this far above the contact point
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    std::uint64_t userId = 0;
};

struct PhysicsWheelHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float forwardSlip = 0;   // positive when braking, negative when spinning up
    float sidewaysSlip = 0;  // slip angle in radians, positive when sliding to the right
    float force = 0;         // suspension load, N
    std::uint64_t colliderId = 0;
};

class PhysicsWheel {
public:
    WheelDesc& settings() { return desc_; }
    const WheelDesc& settings() const { return desc_; }
    PhysicsBody* body() const { return body_; }

    float motorTorque() const { return motor_; }
    void setMotorTorque(float torque);
    float brakeTorque() const { return brake_; }
    void setBrakeTorque(float torque);
    float steerAngle() const { return steer_; }
    void setSteerAngle(float degrees);  // positive turns right

    bool isGrounded() const { return grounded_; }
    bool getGroundHit(PhysicsWheelHit& hit) const;
    float rpm() const;
    // Centre and orientation of the wheel for drawing.
    void getWorldPose(Vec3& position, Quat& rotation) const;

private:
    friend class PhysicsWorld;
    PhysicsWheel(PhysicsWorld& world, PhysicsBody& body, const WheelDesc& desc);
    void update(float dt, int wheelsOnBody);
    void spin(float dt, bool brake);  // bearing losses (and the brake) on the wheel's spin
    void wake();

    PhysicsWorld& world_;
    PhysicsBody* body_;
    WheelDesc desc_;
    float motor_ = 0, brake_ = 0, steer_ = 0;
    float omega_ = 0;     // rad/s, positive rolling forward
    float angle_ = 0;     // spin angle for drawing, degrees
    float extension_;     // suspension travel from the top, 0..suspensionDistance
    bool grounded_ = false;
    PhysicsWheelHit hit_;
};

}  // namespace hv
