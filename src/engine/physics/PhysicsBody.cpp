/*
 * Wraps a btRigidBody whose origin is the centre of mass, while callers give and get the pose of
 * the body's own origin; com_ converts between the two. Setters store the setting, then applyMode
 * or applyFactors pushes it into Bullet. Solid colliders are children of one compound shape,
 * whereas triggers are separate objects that afterMove brings along. beforeStep applies drag and
 * records the velocities that the step starts with.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <stdexcept>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace hv {
namespace {

float checkedMass(float mass) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(mass > 0)) throw std::invalid_argument("body: mass must be positive");
    return mass;
}

float checkedDrag(float drag) {
    if (!(drag >= 0)) throw std::invalid_argument("body: drag must not be negative");
    return drag;
}

}  // namespace

// The checks run in the initializer list, so a bad mass or drag throws before anything is added to
// the world.
PhysicsBody::PhysicsBody(PhysicsWorld& world, const BodyDesc& d)
    : world_(world), shape_(std::make_unique<btCompoundShape>()), mass_(checkedMass(d.mass)),
      kinematic_(d.kinematic), useGravity_(d.useGravity), drag_(checkedDrag(d.drag)),
      angularDrag_(checkedDrag(d.angularDrag)), constraints_(d.constraints), com_(d.centerOfMass) {
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, shape_.get());
    Quat q = d.rotation.normalized();
    // Bullet's origin goes to the centre of mass: position (2, 0, 0) with com_ (0, 1, 0) and no
    // rotation puts it at (2, 1, 0).
    info.m_startWorldTransform = toBt(d.position + q * com_, q);
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    rb_ = std::make_unique<btRigidBody>(info);
    rb_->setUserPointer(this);
    rb_->setUserIndex(PhysicsWorld::kBodyTag);
    // Mode and factors are set before the body is added, because addRigidBody gives world gravity
    // to a dynamic body that lacks the disabling flag.
    applyMode();
    applyFactors();
    world_.dynamics().addRigidBody(rb_.get(), 1, -1);
}

PhysicsBody::~PhysicsBody() = default;

btTransform PhysicsBody::childTransform(const PhysicsCollider& c) const {
    // Collider poses count from the body's origin but compound children from the centre of mass,
    // so the child is shifted back by com_.
    return btTransform(btQuaternion::getIdentity(), toBt(-com_)) * toBt(c.center_, c.rotation_);
}

void PhysicsBody::updateChild(const PhysicsCollider& c) {
    auto it = std::find(solids_.begin(), solids_.end(), &c);
    if (it == solids_.end()) return;
    // The index in solids_ doubles as the child index, so both lists must keep the same order.
    // Moving a child also changes inertia and bounds, which the next two calls renew.
    shape_->updateChildTransform(int(it - solids_.begin()), childTransform(c), true);
    applyMode();
    afterMove();
}

void PhysicsBody::applyMode() {
    int flags = rb_->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic_) {
        // Bullet marks a body of mass 0 as static, so the flags are written after the mass to
        // leave only the kinematic one.
        rb_->setMassProps(0, btVector3(0, 0, 0));
        rb_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // A solid cube of side 1 has inertia m/6 about each axis, so mass 12 gives 2. Zero inertia
        // would make Bullet refuse to turn the body.
        btVector3 inertia = btVector3(1, 1, 1) * (mass_ / 6);  // a unit cube until colliders come
        if (shape_->getNumChildShapes() > 0) shape_->calculateLocalInertia(mass_, inertia);
        rb_->setMassProps(mass_, inertia);
        rb_->setCollisionFlags(flags);
        // Only the forced call gets out of DISABLE_DEACTIVATION; activate alone would leave a
        // formerly kinematic body unable to sleep.
        if (rb_->getActivationState() == DISABLE_DEACTIVATION) rb_->forceActivationState(ACTIVE_TAG);
        rb_->activate(true);
    }
    rb_->updateInertiaTensor();
    if (useGravity_) {
        rb_->setFlags(rb_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet turns this acceleration into a force using the current mass, so it has to come
        // after setMassProps.
        rb_->setGravity(toBt(world_.gravity()));
    } else {
        rb_->setFlags(rb_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb_->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsBody::applyFactors() {
    // A frozen axis gets factor 0: mask 66 (2 + 64) gives linear (0, 1, 1) and angular (1, 1, 0).
    auto keep = [&](int bit) { return (constraints_ & bit) ? btScalar(0) : btScalar(1); };
    btVector3 linear(keep(FreezePositionX), keep(FreezePositionY), keep(FreezePositionZ));
    btVector3 angular(keep(FreezeRotationX), keep(FreezeRotationY), keep(FreezeRotationZ));
    rb_->setLinearFactor(linear);
    rb_->setAngularFactor(angular);
    // The factors only scale later forces and impulses, so speed already present on a frozen axis
    // is removed here.
    rb_->setLinearVelocity(rb_->getLinearVelocity() * linear);
    rb_->setAngularVelocity(rb_->getAngularVelocity() * angular);
    rb_->activate(true);
}

void PhysicsBody::beforeStep(float dt) {
    if (!kinematic_ && rb_->isActive()) {
        // Drag 2 with dt 0.02 keeps 0.96 of the speed. The clamp stops a large drag * dt from
        // reversing the motion.
        rb_->setLinearVelocity(rb_->getLinearVelocity() * std::max(0.0f, 1 - drag_ * dt));
        rb_->setAngularVelocity(rb_->getAngularVelocity() * std::max(0.0f, 1 - angularDrag_ * dt));
    }
    // Recorded after drag but before the solver runs, so these are the velocities from before any
    // impact in the step.
    stepVelocity_ = velocity();
    stepAngularVelocity_ = angularVelocity();
    stepCenter_ = worldCenterOfMass();
}

void PhysicsBody::afterMove() {
    // The pose was changed outside a step, so the broadphase bounds would otherwise be stale for
    // casts.
    world_.dynamics().updateSingleAabb(rb_.get());
    for (PhysicsCollider* c : triggers_) world_.place(*c);
}

Vec3 PhysicsBody::position() const {
    const btTransform& t = rb_->getWorldTransform();
    return toHv(t.getOrigin()) - toHv(t.getRotation()) * com_;
}

Quat PhysicsBody::rotation() const { return toHv(rb_->getWorldTransform().getRotation()); }

void PhysicsBody::setPose(Vec3 position, Quat rotation, bool teleport) {
    Quat q = rotation.normalized();
    btTransform t = toBt(position + q * com_, q);
    if (kinematic_) {
        rb_->setWorldTransform(t);
        // Bullet derives a kinematic body's velocity from the gap between the interpolation and
        // world transforms. Leaving the gap makes a 0.1 m move in a 0.02 s step count as 5 m/s;
        // closing it makes a teleport without speed.
        if (teleport) rb_->setInterpolationWorldTransform(t);
    } else {
        rb_->setCenterOfMassTransform(t);
    }
    rb_->activate(true);
    afterMove();
}

void PhysicsBody::setPosition(Vec3 position) { setPose(position, rotation(), true); }
void PhysicsBody::setRotation(Quat rotation) { setPose(position(), rotation, true); }
void PhysicsBody::movePosition(Vec3 position) { setPose(position, rotation(), false); }
void PhysicsBody::moveRotation(Quat rotation) { setPose(position(), rotation, false); }

Vec3 PhysicsBody::velocity() const { return toHv(rb_->getLinearVelocity()); }
Vec3 PhysicsBody::angularVelocity() const { return toHv(rb_->getAngularVelocity()); }

void PhysicsBody::setVelocity(Vec3 velocity) {
    if (kinematic_) return;
    // The factor keeps frozen axes at zero, which setting a velocity in Bullet would not do by
    // itself.
    rb_->setLinearVelocity(toBt(velocity) * rb_->getLinearFactor());
    rb_->activate(true);
}

void PhysicsBody::setAngularVelocity(Vec3 velocity) {
    if (kinematic_) return;
    rb_->setAngularVelocity(toBt(velocity) * rb_->getAngularFactor());
    rb_->activate(true);
}

Vec3 PhysicsBody::worldCenterOfMass() const { return toHv(rb_->getCenterOfMassPosition()); }

Vec3 PhysicsBody::pointVelocity(Vec3 worldPoint) const {
    return toHv(rb_->getVelocityInLocalPoint(toBt(worldPoint) - rb_->getCenterOfMassPosition()));
}

void PhysicsBody::addForce(Vec3 force, ForceMode mode) {
    if (kinematic_) return;
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: rb_->applyCentralForce(f); break;
        // Multiplying by mass cancels Bullet's division: a VelocityChange of 3 on mass 2 becomes
        // an impulse of 6 and adds 3 to the velocity.
        case ForceMode::Acceleration: rb_->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: rb_->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: rb_->applyCentralImpulse(f * mass_); break;
    }
    rb_->activate(true);
}

void PhysicsBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (kinematic_) return;
    btVector3 f = toBt(force);
    // Bullet wants the lever arm from the centre of mass, in world axes.
    btVector3 r = toBt(worldPoint) - rb_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb_->applyForce(f, r); break;
        case ForceMode::Acceleration: rb_->applyForce(f * mass_, r); break;
        case ForceMode::Impulse: rb_->applyImpulse(f, r); break;
        case ForceMode::VelocityChange: rb_->applyImpulse(f * mass_, r); break;
    }
    rb_->activate(true);
}

void PhysicsBody::addTorque(Vec3 torque, ForceMode mode) {
    if (kinematic_) return;
    btVector3 t = toBt(torque);
    // Acceleration and VelocityChange multiply by the world inertia, which Bullet divides out
    // again, so the result does not depend on how heavy or large the body is.
    btMatrix3x3 inertia = rb_->getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force: rb_->applyTorque(t); break;
        case ForceMode::Acceleration: rb_->applyTorque(inertia * t); break;
        case ForceMode::Impulse: rb_->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: rb_->applyTorqueImpulse(inertia * t); break;
    }
    rb_->activate(true);
}

void PhysicsBody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier,
                                    ForceMode mode) {
    Vec3 target = worldCenterOfMass();
    float d = distance(centre, target);
    if (radius > 0 && d >= radius) return;
    // With radius 10 and distance 4 the factor is 0.6, so a force of 100 acts as 60. The distance
    // is taken from the real centre, not the lowered one.
    float falloff = radius > 0 ? 1 - d / radius : 1;
    Vec3 dir = (target - (centre - Vec3::up() * upwardsModifier)).normalized();
    if (dir.sqrLength() == 0) dir = Vec3::up();
    addForce(dir * (force * falloff), mode);
}

void PhysicsBody::setMass(float mass) {
    mass_ = checkedMass(mass);
    applyMode();
}

void PhysicsBody::setKinematic(bool kinematic) {
    // Returning early matters: going on would zero the velocity of a body whose mode does not
    // change.
    if (kinematic == kinematic_) return;
    btDiscreteDynamicsWorld& w = world_.dynamics();
    w.removeRigidBody(rb_.get());  // re-adding refilters its pairs
    kinematic_ = kinematic;
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
    applyMode();
    // Closes the gap between the two transforms, so the switch itself implies no kinematic
    // velocity.
    rb_->setInterpolationWorldTransform(rb_->getWorldTransform());
    w.addRigidBody(rb_.get(), 1, -1);
}

void PhysicsBody::setUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    applyMode();
}

void PhysicsBody::setDrag(float drag) { drag_ = checkedDrag(drag); }
void PhysicsBody::setAngularDrag(float drag) { angularDrag_ = checkedDrag(drag); }

void PhysicsBody::setConstraints(int mask) {
    constraints_ = mask;
    applyFactors();
}

void PhysicsBody::setCenterOfMass(Vec3 local) {
    // The pose is read before com_ changes because position() depends on it. Children then shift
    // one way and setPose shifts Bullet's origin the other, so the colliders stay where they were
    // in the world.
    Vec3 p = position();
    Quat q = rotation();
    com_ = local;
    for (std::size_t i = 0; i < solids_.size(); ++i)
        shape_->updateChildTransform(int(i), childTransform(*solids_[i]), false);
    // The loop skips the bounds update for each child, so it is done once here.
    shape_->recalculateLocalAabb();
    applyMode();
    setPose(p, q, true);
}

bool PhysicsBody::isSleeping() const { return !rb_->isActive(); }
void PhysicsBody::wakeUp() { rb_->activate(true); }

void PhysicsBody::sleep() {
    if (kinematic_) return;
    // Without clearing these, the body would resume its old motion on waking.
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
    rb_->setActivationState(ISLAND_SLEEPING);
}

}  // namespace hv
