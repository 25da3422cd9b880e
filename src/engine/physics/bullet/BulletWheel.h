#pragma once
// The Bullet side of a wheel: a ray cast from the suspension top along the body's -y, a
// spring-damper suspension and tyre forces from a slip model, applied at the contact point before
// each step. Its settings belong to its owner (the WheelCollider component, or a test) and are
// read every step.

#include <cstdint>

#include "engine/core/Math.h"

namespace hv {

class BulletBody;
class BulletCollider;
class BulletWorld;
struct BulletRayHit;

// Grip as a multiple of the load: rises to the extremum, falls to the asymptote, then stays.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    float evaluate(float slip) const;
};

// A wheel's build and what drives it this step. The owner keeps it; it must outlive the wheel.
struct WheelSettings {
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
    // Radius and mass positive, travel not negative: a wheel built otherwise does nothing.
    bool valid() const { return radius > 0 && mass > 0 && suspensionDistance >= 0; }
};

struct BulletWheelHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float forwardSlip = 0;   // positive when braking, negative when spinning up
    float sidewaysSlip = 0;  // slip angle in radians, positive when sliding to the right
    float force = 0;         // suspension load, N
    std::uint64_t colliderId = 0;
};

class BulletWheel {
public:
    const WheelSettings& settings() const { return settings_; }
    BulletBody* body() const { return body_; }
    std::uint64_t userId() const { return userId_; }

    // Suspension top in the body's frame.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 local) { localPosition_ = local; }
    // The layer its ray counts as, for the layer matrix.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // The wheel stops turning (its vehicle put down at rest).
    void stopSpin() { omega_ = 0; }

    bool isGrounded() const { return grounded_; }
    bool getGroundHit(BulletWheelHit& hit) const;
    float rpm() const;
    // Centre and orientation of the wheel for drawing.
    void getWorldPose(Vec3& position, Quat& rotation) const;

private:
    friend class BulletWorld;
    BulletWheel(BulletWorld& world, BulletBody& body, const WheelSettings& settings, Vec3 localPosition,
                std::uint64_t userId);
    void update(float dt, int wheelsOnBody);
    void spin(float dt, float brakeTorque);  // bearing losses (and the brake) on the wheel's spin
    bool castToGround(BulletRayHit& ray, BulletCollider*& ground) const;
    // The ray's ends: the suspension top, and the tyre's lowest point at full travel.
    void rayEnds(Vec3& top, Vec3& bottom) const;

    BulletWorld& world_;
    BulletBody* body_;
    const WheelSettings& settings_;
    Vec3 localPosition_;
    int layer_ = 0;
    std::uint64_t userId_;
    float omega_ = 0;     // rad/s, positive rolling forward
    float angle_ = 0;     // spin angle for drawing, degrees
    float extension_;     // suspension travel from the top, 0..suspensionDistance
    bool grounded_ = false;
    BulletWheelHit hit_;
};

}  // namespace hv
