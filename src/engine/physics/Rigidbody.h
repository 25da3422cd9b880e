#pragma once
// A rigid body on a game object. The object's colliders and those of its children (down to the
// next rigid body) make up its shape. Before each physics step a kinematic body, or one whose
// transform game code moved, takes the transform's pose; after it a dynamic body writes its pose
// back to the transform. Its settings live here; its body on the Bullet side reads them. A dynamic
// body sweeps its motion when it moves fast, so it does not pass through thin walls.

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/bullet/BulletBody.h"

namespace hv {

class PhysicsSystem;

class Rigidbody final : public Behaviour {
    HV_TYPE(Rigidbody)
public:
    ~Rigidbody() override;

    float mass() const { return settings_.mass; }
    void setMass(float mass);  // kg, positive
    float drag() const { return settings_.drag; }
    void setDrag(float drag);  // per second, not negative
    float angularDrag() const { return settings_.angularDrag; }
    void setAngularDrag(float drag);
    bool useGravity() const { return settings_.useGravity; }
    void setUseGravity(bool on);
    bool isKinematic() const { return settings_.kinematic; }
    void setIsKinematic(bool on);
    // BodyConstraint bits: freeze position x 2, y 4, z 8, rotation x 16, y 32, z 64.
    int constraints() const { return settings_.constraints; }
    void setConstraints(int mask);
    // Relative to the object's origin, in its frame.
    Vec3 centerOfMass() const { return settings_.centerOfMass; }
    void setCenterOfMass(Vec3 local);
    Vec3 worldCenterOfMass() const;

    // Zero while the body is not in the world (object inactive or the component disabled).
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(Vec3 velocity);
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    // The body's pose (the transform's until the body is in the world).
    Vec3 position() const;
    Quat rotation() const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    // Pushes away from centre (taken upwardsModifier lower for the direction), fading linearly to
    // nothing at radius (0: no fall-off).
    void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    // Takes effect in the next physics step: kinematic bodies move there (pushing what is in the
    // way), dynamic bodies are placed there. The transform follows after the step.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine side: the body while this component is enabled and its object active.
    BulletBody* body() const { return body_; }

private:
    friend class PhysicsSystem;
    void beforeStep();
    void afterStep();
    void leave();
    void refresh();
    void rememberPose();

    BodySettings settings_;
    PhysicsSystem* system_ = nullptr;
    BulletBody* body_ = nullptr;
    std::optional<Vec3> movePosition_;
    std::optional<Quat> moveRotation_;
    bool followBody_ = false;  // a kinematic body was moved: its transform follows after the step
    Vec3 syncedPosition_;  // the transform's pose when body and transform last agreed
    Quat syncedRotation_;
};

}  // namespace hv
