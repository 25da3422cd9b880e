#pragma once
// The Bullet side of a rigid body: a btRigidBody whose shape is the compound of the solid
// colliders attached to it. Its settings belong to its owner (the Rigidbody component, or a test)
// and are only read here.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class btRigidBody;
class btCompoundShape;
class btTransform;

namespace hv {

class BulletCollider;
class BulletRayCandidates;
class BulletWorld;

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

// What a body is. Its owner keeps it (it must outlive the body) and calls BulletBody::refresh()
// after changing anything but the drags, which are read every step.
struct BodySettings {
    float mass = 1;           // kg, positive
    bool kinematic = false;   // moved by setting its pose; pushes, is never pushed
    bool useGravity = true;
    Vec3 centerOfMass;        // relative to the body's position, in its frame
    float drag = 0;           // per second, on linear velocity
    float angularDrag = 0.05f;
    int constraints = 0;      // BodyConstraint bits
};

class BulletBody {
public:
    ~BulletBody();
    BulletBody(const BulletBody&) = delete;
    BulletBody& operator=(const BulletBody&) = delete;

    const BodySettings& settings() const { return settings_; }
    // Takes up changed settings (mass, kinematic, gravity, constraints, centre of mass). The pose
    // counts from the centre of mass, so after moving it the owner places the body again.
    void refresh();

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

    bool kinematic() const;  // as the simulation has it (follows settings().kinematic on refresh)
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    // Continuous collision: a sphere of this radius, at the centre of the solid colliders' bounds,
    // is swept along each step's motion once the body moves farther than the radius in a step.
    // Made from the colliders (0 without any, or for kinematic bodies).
    float sweptSphereRadius() const;
    Vec3 sweptSphereCenter() const;  // world position

private:
    friend class BulletWorld;
    friend class BulletWheel;
    BulletBody(BulletWorld& world, const BodySettings& settings, Vec3 position, Quat rotation);
    static void check(const BodySettings& settings);
    void applyMode();     // mass, inertia, flags and gravity for the current settings
    void applyFactors();  // the constraint mask as Bullet's linear and angular factors
    void applyShape();    // children posed about the centre of mass; swept sphere; layer filter
    void beforeStep(float dt);
    void afterMove();     // refreshes bounds and the triggers that follow the body
    btTransform childTransform(const BulletCollider& c) const;  // collider pose in Bullet's body frame
    void updateChild(const BulletCollider& c);

    BulletWorld& world_;
    const BodySettings& settings_;
    std::unique_ptr<btCompoundShape> shape_;
    std::unique_ptr<btRigidBody> rb_;
    std::vector<BulletCollider*> solids_;    // in the order of the compound's children
    std::vector<BulletCollider*> triggers_;  // follow the body as objects of their own
    // State at the start of the last step, for contact velocities.
    Vec3 stepVelocity_, stepAngularVelocity_, stepCenter_;
    int wheelsThisStep_ = 0;  // the wheels on this body, counted by the world at each step
    // The box about this step's wheel rays, and what the broadphase holds in it: gathered at the
    // first wheel's ray of the step (groundStep_ tells which step), tested by each of them.
    Vec3 wheelRaysLo_, wheelRaysHi_;
    std::unique_ptr<BulletRayCandidates> ground_;
    std::uint64_t groundStep_ = 0;
};

}  // namespace hv
