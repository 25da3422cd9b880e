/*
 * Keeps a body in the physics world in step with a game object. The setters check a value, store
 * it in settings_ and, where Bullet holds a derived copy, have the body refresh. OnEnable creates
 * the body and leave() gives it up; in between, beforeStep carries transform changes and queued
 * moves to the body, and afterStep carries the simulated pose back. The synced pose tells the two
 * directions apart: a transform that differs from it was moved by something other than afterStep.
 */
#include "engine/physics/Rigidbody.h"

#include <string>

#include "engine/services/EngineError.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"

namespace hv {

HV_REGISTER(Rigidbody, Behaviour) {
    t.property("mass", &Rigidbody::mass, &Rigidbody::setMass)
        .property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
        .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
        .property("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints)
        .property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass)
        .op("Sleep", &Rigidbody::Sleep)
        .op("WakeUp", &Rigidbody::WakeUp);
}

namespace {

// The bits add up to 126, so setConstraints accepts 80 (16 + 64) and rejects 1 or 128.
constexpr int kAllConstraints = FreezePositionX | FreezePositionY | FreezePositionZ | FreezeRotationX |
                                FreezeRotationY | FreezeRotationZ;

}  // namespace

// Covers destruction without a preceding OnDisable; after one, system_ is null and leave() returns
// at once.
Rigidbody::~Rigidbody() { leave(); }

void Rigidbody::refresh() {
    if (body_) body_->refresh();
}

void Rigidbody::setMass(float mass) {
    // Written as a negated comparison so that NaN is refused too, before settings_ changes.
    if (!(mass > 0)) throw EngineError("Rigidbody.mass must be positive, not " + std::to_string(mass));
    settings_.mass = mass;
    refresh();
}

// The drags are read every step.
void Rigidbody::setDrag(float drag) {
    if (!(drag >= 0)) throw EngineError("Rigidbody.drag must not be negative, not " + std::to_string(drag));
    settings_.drag = drag;
}

void Rigidbody::setAngularDrag(float drag) {
    if (!(drag >= 0)) throw EngineError("Rigidbody.angularDrag must not be negative, not " + std::to_string(drag));
    settings_.angularDrag = drag;
}

void Rigidbody::setUseGravity(bool on) {
    settings_.useGravity = on;
    refresh();
}

// The refresh compares the new setting with the mode Bullet still holds; when they differ it
// re-adds the body and zeroes its velocities.
void Rigidbody::setIsKinematic(bool on) {
    settings_.kinematic = on;
    refresh();
}

void Rigidbody::setConstraints(int mask) {
    if (mask & ~kAllConstraints)
        throw EngineError("Rigidbody.constraints " + std::to_string(mask) +
                          " has bits other than 2, 4, 8, 16, 32 and 64");
    settings_.constraints = mask;
    refresh();
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    if (!body_) {
        settings_.centerOfMass = local;
        return;
    }
    // The body's pose counts from its centre of mass: it keeps its place as the centre moves.
    Vec3 p = body_->position();
    // The pose must be read before settings_ changes, as position() subtracts the centre of mass.
    // With no rotation, a body at y 1 whose centre moves from 0 to -0.5 would read as y 1.5 after
    // the refresh; setPose puts it back at 1.
    Quat q = body_->rotation();
    settings_.centerOfMass = local;
    body_->refresh();
    body_->setPose(p, q, true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    return body_ ? body_->worldCenterOfMass() : transform().position() + transform().rotation() * settings_.centerOfMass;
}

Vec3 Rigidbody::velocity() const { return body_ ? body_->velocity() : Vec3{}; }
Vec3 Rigidbody::angularVelocity() const { return body_ ? body_->angularVelocity() : Vec3{}; }
Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const { return body_ ? body_->pointVelocity(worldPoint) : Vec3{}; }
Vec3 Rigidbody::position() const { return body_ ? body_->position() : transform().position(); }
Quat Rigidbody::rotation() const { return body_ ? body_->rotation() : transform().rotation(); }

// Without a body the call is dropped, not kept for later; the force calls below do the same.
void Rigidbody::setVelocity(Vec3 velocity) {
    if (body_) body_->setVelocity(velocity);
}

void Rigidbody::setAngularVelocity(Vec3 velocity) {
    if (body_) body_->setAngularVelocity(velocity);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (body_) body_->addForce(force, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (body_) body_->addForceAtPosition(force, worldPoint, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (body_) body_->addTorque(torque, mode);
}

// Turns the vector from the body's frame to world axes, since AddForce and AddTorque take world
// vectors.
void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }
void Rigidbody::AddRelativeTorque(Vec3 localTorque, ForceMode mode) { AddTorque(rotation() * localTorque, mode); }

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (body_) body_->addExplosionForce(force, centre, radius, upwardsModifier, mode);
}

// Only stores the target, so the last call before a step wins; beforeStep applies and clears it.
void Rigidbody::MovePosition(Vec3 position) { movePosition_ = position; }
void Rigidbody::MoveRotation(Quat rotation) { moveRotation_ = rotation.normalized(); }

void Rigidbody::Sleep() {
    if (body_) body_->sleep();
}

void Rigidbody::WakeUp() {
    if (body_) body_->wakeUp();
}

bool Rigidbody::IsSleeping() const { return body_ && body_->isSleeping(); }

// The first test makes a repeated call harmless. The pose is remembered last, so the first
// beforeStep does not take the starting pose for a move.
void Rigidbody::OnEnable() {
    if (body_) return;
    system_ = &PhysicsSystem::current();
    body_ = system_->world().createBody(settings_, transform().position(), transform().rotation());
    system_->add(*this);
    rememberPose();
}

void Rigidbody::OnDisable() { leave(); }

// Uses the stored system_, so the body leaves the same system it joined. Clearing the pointers
// makes a second call do nothing, and dropping the queued moves keeps them from acting on a later
// body.
void Rigidbody::leave() {
    if (!system_) return;
    system_->remove(*this);
    if (body_) system_->world().removeBody(body_);
    body_ = nullptr;
    system_ = nullptr;
    movePosition_.reset();
    moveRotation_.reset();
}

void Rigidbody::rememberPose() {
    syncedPosition_ = transform().position();
    syncedRotation_ = transform().rotation();
}

void Rigidbody::beforeStep() {
    Vec3 p = transform().position();
    Quat q = transform().rotation();
    // An exact comparison is enough, because rememberPose stores what the transform itself
    // returned. If only one of the two moves was asked for, the other half of the pose comes from
    // the transform.
    bool moved = p != syncedPosition_ || q != syncedRotation_;
    bool asked = movePosition_ || moveRotation_;
    if (!moved && !asked) return;
    // Game code placed the object, or asked for a move: the body goes there.
    body_->setPose(movePosition_.value_or(p), moveRotation_.value_or(q), !settings_.kinematic);
    movePosition_.reset();
    moveRotation_.reset();
    // Stores the transform's pose, not the requested one, so this change is not applied again next
    // step.
    syncedPosition_ = p;
    syncedRotation_ = q;
    // Lets afterStep write a kinematic body's pose back once. After MovePosition from x 0 to x 1,
    // the transform reads 1 when the step is over.
    if (asked) followBody_ = true;
}

void Rigidbody::afterStep() {
    if (!body_ || (settings_.kinematic && !followBody_)) return;
    followBody_ = false;
    transform().setPositionAndRotation(body_->position(), body_->rotation());
    // Reads the pose back from the transform, so rounding in the write is not mistaken for a move
    // by game code.
    rememberPose();
}

}  // namespace hv
