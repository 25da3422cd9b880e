#include "engine/physics/WheelCollider.h"

#include "engine/core/GameObject.h"
#include "engine/services/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelFrictionCodec.h"

namespace hv {

HV_REGISTER(WheelCollider, Behaviour) {
    t.field("center", &WheelCollider::center)
        .field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("spring", &WheelCollider::spring)
        .field("damper", &WheelCollider::damper)
        .field("targetPosition", &WheelCollider::targetPosition)
        .field("mass", &WheelCollider::mass)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle);
}

WheelCollider::~WheelCollider() { leave(); }

void WheelCollider::OnEnable() {
    if (system_) return;
    system_ = &PhysicsSystem::current();
    system_->add(*this);
}

void WheelCollider::OnDisable() { leave(); }

void WheelCollider::leave() {
    if (!system_) return;
    if (wheel_) system_->world().removeWheel(wheel_);
    system_->remove(*this);
    system_ = nullptr;
    wheel_ = nullptr;
    rigidbody_.reset();
    complaint_.clear();
}

void WheelCollider::complain(const std::string& why) {
    std::string text = "WheelCollider on " + gameObject().path() + ": " + why;
    if (text == complaint_) return;
    complaint_ = text;
    Log::Error(text);
}

Rigidbody* WheelCollider::attachedRigidbody() const { return wheel_ && wheel_->body() ? rigidbody_.get() : nullptr; }

void WheelCollider::beforeStep() {
    Rigidbody* rb = nullptr;
    for (const GameObject* g = &gameObject(); g && !rb; g = g->parent())
        if (auto* r = g->GetComponent<Rigidbody>(); r && r->body()) rb = r;
    bool valid = radius > 0 && mass > 0 && suspensionDistance >= 0;
    if (!valid) complain("radius and mass must be positive, suspensionDistance not negative");
    if (wheel_ && (!rb || !valid || wheel_->body() != rb->body())) {
        system_->world().removeWheel(wheel_);
        wheel_ = nullptr;
        rigidbody_.reset();
    }
    if (!rb || !valid) return;

    WheelDesc d;
    if (wheel_) d = wheel_->settings();
    const Transform& car = rb->transform();
    d.localPosition = car.rotation().conjugate() * (transform().TransformPoint(center) - car.position());
    d.radius = radius;
    d.suspensionDistance = suspensionDistance;
    d.spring = spring;
    d.damper = damper;
    d.targetPosition = targetPosition;
    d.mass = mass;
    d.dampingRate = wheelDampingRate;
    d.forceAppPointDistance = forceAppPointDistance;
    d.forwardFriction = forwardFriction;
    d.sidewaysFriction = sidewaysFriction;
    d.userId = instanceId();
    if (!wheel_) {
        wheel_ = system_->world().createWheel(*rb->body(), d);
        rigidbody_ = rb;
    } else {
        wheel_->settings() = d;
    }
    wheel_->setMotorTorque(motorTorque);
    wheel_->setBrakeTorque(brakeTorque);
    wheel_->setSteerAngle(steerAngle);
}

bool WheelCollider::isGrounded() const { return wheel_ && wheel_->body() && wheel_->isGrounded(); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    PhysicsWheelHit h;
    if (!wheel_ || !wheel_->body() || !wheel_->getGroundHit(h)) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.forwardDir = h.forwardDir;
    hit.sidewaysDir = h.sidewaysDir;
    hit.forwardSlip = h.forwardSlip;
    hit.sidewaysSlip = h.sidewaysSlip;
    hit.force = h.force;
    hit.collider = system_->collider(h.colliderId);
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    if (wheel_ && wheel_->body()) {
        wheel_->getWorldPose(position, rotation);
        return;
    }
    position = transform().TransformPoint(center);
    rotation = transform().rotation();
}

float WheelCollider::rpm() const { return wheel_ ? wheel_->rpm() : 0.0f; }

}  // namespace hv
