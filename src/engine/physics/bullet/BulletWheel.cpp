#include "engine/physics/bullet/BulletWheel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/BulletWorld.h"

namespace hv {
namespace {

// Below this speed slip is measured against it, so a car at rest does not see huge slip ratios.
constexpr float kSlipSpeedFloor = 0.1f;

}  // namespace

float WheelFrictionCurve::evaluate(float slip) const {
    slip = std::fabs(slip);
    float grip;
    if (slip <= extremumSlip) grip = extremumSlip > 0 ? extremumValue * slip / extremumSlip : extremumValue;
    else if (slip < asymptoteSlip)
        grip = lerpf(extremumValue, asymptoteValue, (slip - extremumSlip) / (asymptoteSlip - extremumSlip));
    else grip = asymptoteValue;
    return grip * stiffness;
}

BulletWheel::BulletWheel(BulletWorld& world, BulletBody& body, const WheelSettings& settings, Vec3 localPosition,
                         std::uint64_t userId)
    : world_(world), body_(&body), settings_(settings), localPosition_(localPosition), userId_(userId),
      extension_(settings.suspensionDistance) {
    if (!settings.valid())
        throw std::invalid_argument("wheel: radius and mass must be positive, suspension distance not negative");
}

bool BulletWheel::getGroundHit(BulletWheelHit& hit) const {
    if (grounded_) hit = hit_;
    return grounded_;
}

float BulletWheel::rpm() const { return omega_ * 60.0f / (2 * kPi); }

void BulletWheel::getWorldPose(Vec3& position, Quat& rotation) const {
    if (!body_) return;
    Quat q = body_->rotation();
    position = body_->position() + q * (localPosition_ - Vec3::up() * extension_);
    rotation = (q * Quat::axisAngle(Vec3::up(), settings_.steerAngle) * Quat::axisAngle(Vec3::right(), angle_))
                   .normalized();
}

void BulletWheel::spin(float dt, float brakeTorque) {
    const WheelSettings& d = settings_;
    float inertia = 0.5f * d.mass * d.radius * d.radius;
    float loss = (brakeTorque + d.wheelDampingRate * std::fabs(omega_)) * dt / inertia;
    omega_ = moveTowards(omega_, 0, loss);
    angle_ = std::fmod(angle_ + omega_ * dt * kRad2Deg, 360.0f);
}

void BulletWheel::rayEnds(Vec3& top, Vec3& bottom) const {
    const WheelSettings& d = settings_;
    Quat q = body_->rotation();
    Vec3 up = q * Vec3::up();
    top = body_->position() + q * localPosition_;
    bottom = top - up * (d.suspensionDistance + d.radius);
}

bool BulletWheel::castToGround(BulletRayHit& ray, BulletCollider*& ground) const {
    Vec3 top, bottom;
    rayEnds(top, bottom);
    return world_.castWheelRay(*body_, top, bottom, world_.layerMask(layer_), ray, &ground);
}

void BulletWheel::update(float dt, int wheelsOnBody) {
    const WheelSettings& d = settings_;
    if (!body_ || body_->kinematic() || !d.valid()) {
        grounded_ = false;
        return;
    }
    btRigidBody& rb = *body_->rb_;
    // A motor that pushes keeps the car awake; otherwise the last contact stays while it sleeps.
    if (!rb.isActive()) {
        if (d.motorTorque == 0) return;
        body_->wakeUp();
    }
    float brakeTorque = std::max(0.0f, d.brakeTorque);
    float inertia = 0.5f * d.mass * d.radius * d.radius;
    omega_ += d.motorTorque / inertia * dt;

    Quat q = body_->rotation();
    Vec3 up = q * Vec3::up();
    BulletRayHit ray;
    BulletCollider* ground = nullptr;
    grounded_ = castToGround(ray, ground);
    if (!grounded_) {
        extension_ = d.suspensionDistance;
        spin(dt, brakeTorque);
        return;
    }
    extension_ = std::clamp(ray.distance - d.radius, 0.0f, d.suspensionDistance);
    BulletBody* groundBody = ground->body();
    Vec3 p = ray.point, n = ray.normal;
    Vec3 v = body_->pointVelocity(p) - (groundBody ? groundBody->pointVelocity(p) : Vec3{});

    // Suspension: the spring holds the sprung mass at the target position, the damper resists travel.
    float compression = d.suspensionDistance - extension_;
    float sprungMass = body_->settings().mass / float(std::max(wheelsOnBody, 1));
    float load = d.spring * (compression - d.targetPosition * d.suspensionDistance) - d.damper * dot(v, up) +
                 sprungMass * world_.gravity().length();
    load = std::max(0.0f, load);

    // Tyre frame on the ground.
    Vec3 heading = q * Quat::axisAngle(Vec3::up(), d.steerAngle) * Vec3::forward();
    Vec3 fwd = (heading - n * dot(heading, n)).normalized();
    Vec3 side = cross(n, fwd);
    float vLong = dot(v, fwd), vLat = dot(v, side);

    // Mass the contact point presents along dir, shared with the other wheels.
    btVector3 r = toBt(p) - rb.getCenterOfMassPosition();
    auto sharedMass = [&](Vec3 dir) {
        btVector3 rxd = r.cross(toBt(dir));
        float k = rb.getInvMass() + rxd.dot(rb.getInvInertiaTensorWorld() * rxd);
        return k > 0 ? 1 / (k * float(std::max(wheelsOnBody, 1))) : 0.0f;
    };

    // Brake first: a wheel it can hold still acts as locked, with no spin of its own to give.
    float brakeStep = brakeTorque * dt / inertia;
    float braked = moveTowards(omega_, 0, brakeStep);
    brakeStep -= std::fabs(omega_ - braked);
    omega_ = braked;
    bool locked = brakeTorque > 0 && omega_ == 0;

    // Each force is what the slip curve allows, but never more than brings the slip to zero
    // within this step: that keeps a car at rest still and a stiff tyre stable.
    float slipSpeed = omega_ * d.radius - vLong;
    float refSpeed = std::max(std::fabs(vLong), kSlipSpeedFloor);
    float forwardSlip = -slipSpeed / refSpeed;
    float sidewaysSlip = std::atan2(vLat, refSpeed);
    float mLong = sharedMass(fwd), mLat = sharedMass(side);
    float spinGive = locked ? 0.0f : d.radius * d.radius / inertia;
    float fxStop = mLong > 0 ? slipSpeed / (dt * (1 / mLong + spinGive)) : 0.0f;
    float fyStop = -vLat * mLat / dt;
    float fxMax = d.forwardFriction.evaluate(forwardSlip) * load;
    float fyMax = d.sidewaysFriction.evaluate(sidewaysSlip) * load;
    float fx = std::clamp(fxStop, -fxMax, fxMax);
    float fy = std::clamp(fyStop, -fyMax, fyMax);
    float limit = load * std::max(d.forwardFriction.extremumValue * d.forwardFriction.stiffness,
                                  d.sidewaysFriction.extremumValue * d.sidewaysFriction.stiffness);
    float total = std::hypot(fx, fy);
    if (total > limit && total > 0) {
        fx *= limit / total;
        fy *= limit / total;
    }
    // The road turns the wheel; what is left of the brake holds against it.
    omega_ = moveTowards(omega_ - fx * d.radius / inertia * dt, 0, brakeStep);
    spin(dt, 0);

    // Applied straight to Bullet: the wheel's own push must not keep the car from sleeping.
    Vec3 force = up * load + fwd * fx + side * fy;
    Vec3 at = p + up * d.forceAppPointDistance;
    rb.applyForce(toBt(force), toBt(at) - rb.getCenterOfMassPosition());
    if (groundBody) groundBody->addForceAtPosition(-force, at);

    hit_ = {p, n, fwd, side, forwardSlip, sidewaysSlip, load, ray.colliderId};
}

}  // namespace hv
