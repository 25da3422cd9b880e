/*
 * Wraps one Bullet rigid body whose compound shape is built from the solid colliders. Bullet
 * places a body by its centre of mass while callers use the object's origin, so poses are
 * converted on the way in and out. Settings are read through settings_: after a change, refresh()
 * rebuilds what Bullet keeps a copy of, while the drags are read in beforeStep. Mode and child
 * transforms come first, because inertia, gravity and the swept sphere depend on them.
 */
#include "engine/physics/bullet/BulletBody.h"

#include <algorithm>
#include <stdexcept>

#include "engine/physics/bullet/BulletCollider.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/BulletRayCandidates.h"
#include "engine/physics/bullet/BulletWorld.h"

namespace hv {
namespace {

// The swept sphere stays this share of the smallest half extent inside the body, so it meets
// what the body's own shape already touches (the ground under a car, a wall it leans on) only
// once the body has sunk into it.
constexpr float kSweptShare = 0.8f;

}  // namespace

// The negated comparisons refuse NaN as well.
void BulletBody::check(const BodySettings& s) {
    if (!(s.mass > 0)) throw std::invalid_argument("body: mass must be positive");
    if (!(s.drag >= 0) || !(s.angularDrag >= 0)) throw std::invalid_argument("body: drag must not be negative");
}

BulletBody::BulletBody(BulletWorld& world, const BodySettings& settings, Vec3 position, Quat rotation)
    : world_(world), settings_(settings), shape_(std::make_unique<btCompoundShape>()) {
    check(settings_);
    btRigidBody::btRigidBodyConstructionInfo info(settings_.mass, nullptr, shape_.get());
    Quat q = rotation.normalized();
    // With no rotation, an object at y 1 with its centre of mass at y -0.5 starts at y 0.5 in
    // Bullet.
    info.m_startWorldTransform = toBt(position + q * settings_.centerOfMass, q);
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    rb_ = std::make_unique<btRigidBody>(info);
    // The pointer and the tag let code that gets a bare Bullet object find its way back to this
    // wrapper.
    rb_->setUserPointer(this);
    rb_->setUserIndex(BulletWorld::kBodyTag);
    // Bullet calls the contact-added callback only for pairs where an object carries this flag.
    rb_->setCollisionFlags(rb_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Mass, flags and gravity mode must be set before the body joins the simulation, since Bullet
    // looks at them when a body is added.
    applyMode();
    applyFactors();
    world_.addToSimulation(*this);
}

BulletBody::~BulletBody() = default;

// Child shapes sit relative to the centre of mass. With that at y -0.5, an unrotated collider
// centred at y 1 gets y 1.5.
btTransform BulletBody::childTransform(const BulletCollider& c) const {
    return btTransform(btQuaternion::getIdentity(), toBt(-settings_.centerOfMass)) * toBt(c.center_, c.rotation_);
}

void BulletBody::updateChild(const BulletCollider& c) {
    // A collider's index in solids_ is also its child index in shape_, so both must keep the same
    // order. A collider that is not among the solids is ignored.
    auto it = std::find(solids_.begin(), solids_.end(), &c);
    if (it == solids_.end()) return;
    shape_->updateChildTransform(int(it - solids_.begin()), childTransform(c), true);
    applyMode();
    applyShape();
    afterMove();
}

void BulletBody::refresh() {
    check(settings_);
    // kinematic() still reports Bullet's old flag here, which is how the change shows.
    if (settings_.kinematic != kinematic()) {
        // Re-adding refilters its pairs for the new kind of body.
        world_.removeFromSimulation(*this);
        rb_->setLinearVelocity(btVector3(0, 0, 0));
        rb_->setAngularVelocity(btVector3(0, 0, 0));
        applyMode();
        // Bullet derives a kinematic body's velocity from the gap between this pose and the
        // current one; closing the gap avoids a false push.
        rb_->setInterpolationWorldTransform(rb_->getWorldTransform());
        world_.addToSimulation(*this);
    }
    // The bounds are left alone for each child and recalculated once after the loop.
    for (std::size_t i = 0; i < solids_.size(); ++i)
        shape_->updateChildTransform(int(i), childTransform(*solids_[i]), false);
    shape_->recalculateLocalAabb();
    // Needed even after a change of mode above, because the inertia depends on the child
    // transforms just updated.
    applyMode();
    applyFactors();
    applyShape();
    afterMove();
}

void BulletBody::applyMode() {
    // Taken before setMassProps, which raises the static flag for zero mass; writing these flags
    // afterwards clears it again.
    int flags = rb_->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    float mass = settings_.mass;
    if (settings_.kinematic) {
        rb_->setMassProps(0, btVector3(0, 0, 0));
        rb_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // A unit cube's inertia is mass × (1 + 1) / 12, or mass / 6: a mass of 12 gives 2 on each
        // axis.
        btVector3 inertia = btVector3(1, 1, 1) * (mass / 6);  // a unit cube until colliders come
        if (shape_->getNumChildShapes() > 0) shape_->calculateLocalInertia(mass, inertia);
        rb_->setMassProps(mass, inertia);
        rb_->setCollisionFlags(flags);
        // Bullet's ordinary setter does not leave DISABLE_DEACTIVATION, so a body that was
        // kinematic has to be forced out of it to be able to sleep again.
        if (rb_->getActivationState() == DISABLE_DEACTIVATION) rb_->forceActivationState(ACTIVE_TAG);
        rb_->activate(true);
    }
    rb_->updateInertiaTensor();
    // Comes after the mass, as setGravity turns the acceleration into a force using it. The flag
    // keeps the world from giving its own gravity to a body that wants none.
    if (settings_.useGravity) {
        rb_->setFlags(rb_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb_->setGravity(toBt(world_.gravity()));
    } else {
        rb_->setFlags(rb_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb_->setGravity(btVector3(0, 0, 0));
    }
}

// A set bit gives factor 0. Mask 34 (2 + 32) yields linear (0, 1, 1) and angular (1, 0, 1).
// Factors act on later pushes only, so existing velocity on a frozen axis is removed here.
void BulletBody::applyFactors() {
    int mask = settings_.constraints;
    auto keep = [&](int bit) { return (mask & bit) ? btScalar(0) : btScalar(1); };
    btVector3 linear(keep(FreezePositionX), keep(FreezePositionY), keep(FreezePositionZ));
    btVector3 angular(keep(FreezeRotationX), keep(FreezeRotationY), keep(FreezeRotationZ));
    rb_->setLinearFactor(linear);
    rb_->setAngularFactor(angular);
    rb_->setLinearVelocity(rb_->getLinearVelocity() * linear);
    rb_->setAngularVelocity(rb_->getAngularVelocity() * angular);
    rb_->activate(true);
}

void BulletBody::applyShape() {
    // Bullet keeps the swept sphere's radius and the motion that switches it on; both come from
    // the bounds of the solid colliders.
    float radius = 0;
    if (!settings_.kinematic && shape_->getNumChildShapes() > 0) {
        btVector3 lo, hi;
        shape_->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // Half extents of 1, 0.5 and 2 give a radius of 0.4, and the sweep starts once a step
        // moves the body farther than that. Radius 0, for kinematic or shapeless bodies, turns it
        // off.
        radius = kSweptShare * std::max(0.0f, std::min({half.x(), half.y(), half.z()}));
    }
    rb_->setCcdSweptSphereRadius(radius);
    rb_->setCcdMotionThreshold(radius);
}

float BulletBody::sweptSphereRadius() const { return rb_->getCcdSweptSphereRadius(); }

// The bounds are relative to the centre of mass, so the body's transform takes their middle to
// world space.
Vec3 BulletBody::sweptSphereCenter() const {
    btVector3 lo, hi;
    shape_->getAabb(btTransform::getIdentity(), lo, hi);
    return toHv(rb_->getWorldTransform() * ((lo + hi) * 0.5f));
}

void BulletBody::beforeStep(float dt) {
    if (!settings_.kinematic && rb_->isActive()) {
        // Drag 2 at a step of 0.02 keeps 0.96 of the velocity. The floor at 0 stops a large drag
        // from reversing it: drag 60 would otherwise give -0.2.
        rb_->setLinearVelocity(rb_->getLinearVelocity() * std::max(0.0f, 1 - settings_.drag * dt));
        rb_->setAngularVelocity(rb_->getAngularVelocity() * std::max(0.0f, 1 - settings_.angularDrag * dt));
    }
    // Records the motion after drag and before the solver changes it.
    stepVelocity_ = velocity();
    stepAngularVelocity_ = angularVelocity();
    stepCenter_ = worldCenterOfMass();
}

// Refreshes the bounds at once, so queries made before the next step find the body in its new
// place. Triggers are not part of the compound shape and must be placed separately.
void BulletBody::afterMove() {
    world_.dynamics().updateSingleAabb(rb_.get());
    for (BulletCollider* c : triggers_) world_.place(*c);
}

bool BulletBody::kinematic() const { return rb_->isKinematicObject(); }

// Undoes the offset added in setPose and the constructor, so it must use the same centre of mass
// that the Bullet transform was built with.
Vec3 BulletBody::position() const {
    const btTransform& t = rb_->getWorldTransform();
    return toHv(t.getOrigin()) - toHv(t.getRotation()) * settings_.centerOfMass;
}

Quat BulletBody::rotation() const { return toHv(rb_->getWorldTransform().getRotation()); }

void BulletBody::setPose(Vec3 position, Quat rotation, bool teleport) {
    Quat q = rotation.normalized();
    btTransform t = toBt(position + q * settings_.centerOfMass, q);
    // Without teleport the old interpolation pose stays, so Bullet sees a kinematic body travel
    // and push what it meets. A dynamic body is placed directly either way and keeps its velocity.
    if (kinematic()) {
        rb_->setWorldTransform(t);
        if (teleport) rb_->setInterpolationWorldTransform(t);
    } else {
        rb_->setCenterOfMassTransform(t);
    }
    rb_->activate(true);
    afterMove();
}

void BulletBody::setPosition(Vec3 position) { setPose(position, rotation(), true); }
void BulletBody::setRotation(Quat rotation) { setPose(position(), rotation, true); }
void BulletBody::movePosition(Vec3 position) { setPose(position, rotation(), false); }
void BulletBody::moveRotation(Quat rotation) { setPose(position(), rotation, false); }

Vec3 BulletBody::velocity() const { return toHv(rb_->getLinearVelocity()); }
Vec3 BulletBody::angularVelocity() const { return toHv(rb_->getAngularVelocity()); }

void BulletBody::setVelocity(Vec3 velocity) {
    if (kinematic()) return;
    // The factor keeps frozen axes at zero.
    rb_->setLinearVelocity(toBt(velocity) * rb_->getLinearFactor());
    rb_->activate(true);
}

void BulletBody::setAngularVelocity(Vec3 velocity) {
    if (kinematic()) return;
    rb_->setAngularVelocity(toBt(velocity) * rb_->getAngularFactor());
    rb_->activate(true);
}

Vec3 BulletBody::worldCenterOfMass() const { return toHv(rb_->getCenterOfMassPosition()); }

Vec3 BulletBody::pointVelocity(Vec3 worldPoint) const {
    return toHv(rb_->getVelocityInLocalPoint(toBt(worldPoint) - rb_->getCenterOfMassPosition()));
}

void BulletBody::addForce(Vec3 force, ForceMode mode) {
    if (kinematic()) return;
    btVector3 f = toBt(force);
    float mass = settings_.mass;
    // Forces add up until the step, impulses change velocity now. For mass 2 and a push of 3,
    // Impulse adds 1.5 and VelocityChange 3; over a 0.02 step, Force adds 0.03 and Acceleration
    // 0.06.
    switch (mode) {
        case ForceMode::Force: rb_->applyCentralForce(f); break;
        case ForceMode::Acceleration: rb_->applyCentralForce(f * mass); break;
        case ForceMode::Impulse: rb_->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: rb_->applyCentralImpulse(f * mass); break;
    }
    rb_->activate(true);
}

void BulletBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (kinematic()) return;
    btVector3 f = toBt(force);
    // Bullet wants the point relative to the centre of mass, in world axes; an offset push also
    // turns the body.
    btVector3 r = toBt(worldPoint) - rb_->getCenterOfMassPosition();
    float mass = settings_.mass;
    switch (mode) {
        case ForceMode::Force: rb_->applyForce(f, r); break;
        case ForceMode::Acceleration: rb_->applyForce(f * mass, r); break;
        case ForceMode::Impulse: rb_->applyImpulse(f, r); break;
        case ForceMode::VelocityChange: rb_->applyImpulse(f * mass, r); break;
    }
    rb_->activate(true);
}

void BulletBody::addTorque(Vec3 torque, ForceMode mode) {
    if (kinematic()) return;
    btVector3 t = toBt(torque);
    // Scaling by the inertia cancels Bullet's division by it. The inverse exists only for bodies
    // with mass, so the kinematic return above must come first.
    btMatrix3x3 inertia = rb_->getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force: rb_->applyTorque(t); break;
        case ForceMode::Acceleration: rb_->applyTorque(inertia * t); break;
        case ForceMode::Impulse: rb_->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: rb_->applyTorqueImpulse(inertia * t); break;
    }
    rb_->activate(true);
}

void BulletBody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier,
                                   ForceMode mode) {
    Vec3 target = worldCenterOfMass();
    float d = distance(centre, target);
    if (radius > 0 && d >= radius) return;
    // Distance counts from the true centre, direction from the lowered one. With force 100, radius
    // 6, modifier 4 and a target 3 along x, the fall-off is 0.5 and the push is (30, 40, 0).
    float falloff = radius > 0 ? 1 - d / radius : 1;
    Vec3 dir = (target - (centre - Vec3::up() * upwardsModifier)).normalized();
    // A target exactly at the lowered centre has no direction, so it is pushed straight up.
    if (dir.sqrLength() == 0) dir = Vec3::up();
    addForce(dir * (force * falloff), mode);
}

bool BulletBody::isSleeping() const { return !rb_->isActive(); }
void BulletBody::wakeUp() { rb_->activate(true); }

// Clears the velocities on the Bullet body directly, since setVelocity would wake it. Kinematic
// bodies stay active.
void BulletBody::sleep() {
    if (kinematic()) return;
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
    rb_->setActivationState(ISLAND_SLEEPING);
}

}  // namespace hv
