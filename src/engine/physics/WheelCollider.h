#pragma once
// A ray-cast wheel on a child of a car's Rigidbody object. The wheel object's position (plus
// center) is the top of the suspension; the wheel hangs along the body's -y. Its build, torques
// and steering (the WheelSettings fields) live here; its wheel on the Bullet side reads them every
// physics step. Its ray finds ground only on layers that the wheel object's layer collides with.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/RigidbodyLookup.h"
#include "engine/physics/bullet/BulletWheel.h"
#include "engine/physics/WheelHit.h"

namespace hv {

class PhysicsSystem;
class Rigidbody;

class WheelCollider : public Behaviour, public WheelSettings {
    HV_TYPE(WheelCollider)
public:
    ~WheelCollider() override;

    Vec3 center;  // in the wheel object's frame

    bool isGrounded() const;
    bool GetGroundHit(WheelHit& hit) const;
    // Centre and orientation of the wheel for drawing (the object's own pose while it has no car).
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    float rpm() const;
    // Stops the wheel turning, as for a vehicle put down at rest.
    void StopSpin();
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
    BulletWheel* wheel_ = nullptr;
    Handle<Rigidbody> rigidbody_;  // whose body carries wheel_
    RigidbodyLookup body_;
    std::string complaint_;
};

}  // namespace hv
