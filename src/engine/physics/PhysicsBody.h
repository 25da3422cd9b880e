#pragma once
// A rigid body: mass, velocity and the solid colliders attached to it.

#include <memory>
#include <vector>

#include "engine/core/Math.h"

class btRigidBody;
class btCompoundShape;
class btTransform;

namespace hv {

class PhysicsCollider;
class PhysicsWorld;

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// Constraint mask bits.
enum BodyConstraint : int {
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
};

struct BodyDesc {
    float mass = 1;
    bool kinematic = false;  // moved by setting its pose; pushes, is never pushed
    bool useGravity = true;
    Vec3 position;
    Quat rotation;
    Vec3 centerOfMass;       // relative to position, in the body's frame
    float drag = 0;          // per second, on linear velocity
    float angularDrag = 0.05f;
    int constraints = 0;     // BodyConstraint bits
};

class PhysicsBody {
public:
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    Vec3 position() const;
    Quat rotation() const;
    // Teleports: no velocity is implied.
    void setPosition(Vec3 position);
    void setRotation(Quat rotation);
    // Kinematic bodies: moves there by the next step, pushing what is in the way.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);
    // Both at once: a teleport, or (kinematic bodies) a move by the next step.
    void setPose(Vec3 position, Quat rotation, bool teleport);

    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(Vec3 velocity);
    Vec3 worldCenterOfMass() const;
    Vec3 pointVelocity(Vec3 worldPoint) const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Pushes away from centre (lowered by upwardsModifier for the direction), fading linearly
    // with distance to nothing at radius; radius 0 means no fall-off.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    float mass() const { return mass_; }
    void setMass(float mass);
    bool kinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    int constraints() const { return constraints_; }
    void setConstraints(int mask);
    Vec3 centerOfMass() const { return com_; }
    void setCenterOfMass(Vec3 local);

    bool isSleeping() const;
    void wakeUp();
    void sleep();

private:
    friend class PhysicsWorld;
    friend class PhysicsWheel;
    PhysicsBody(PhysicsWorld& world, const BodyDesc& desc);
    void applyMode();     // mass, inertia, flags and gravity for the current settings
    void applyFactors();  // the constraint mask as Bullet's linear and angular factors
    void beforeStep(float dt);
    void afterMove();     // refreshes bounds and the triggers that follow the body
    btTransform childTransform(const PhysicsCollider& c) const;  // collider pose in Bullet's body frame
    void updateChild(const PhysicsCollider& c);

    PhysicsWorld& world_;
    std::unique_ptr<btCompoundShape> shape_;
    std::unique_ptr<btRigidBody> rb_;
    std::vector<PhysicsCollider*> solids_;    // in the order of the compound's children
    std::vector<PhysicsCollider*> triggers_;  // follow the body as objects of their own
    float mass_;
    bool kinematic_, useGravity_;
    float drag_, angularDrag_;
    int constraints_;
    Vec3 com_;
    // State at the start of the last step, for contact velocities.
    Vec3 stepVelocity_, stepAngularVelocity_, stepCenter_;
};

}  // namespace hv
