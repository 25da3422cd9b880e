/*
 * Ties a wheel object to the car body above it. While enabled, the component is listed with the
 * physics system, and beforeStep looks up the car, then creates, replaces or drops the Bullet
 * wheel as the car or the settings change. The wheel may therefore be missing while the component
 * is enabled, and the queries answer with false, zero or the object's own pose.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/services/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelFrictionCodec.h"

namespace hv {

HV_REGISTER(WheelCollider, Behaviour) {
    t.field("center", &WheelCollider::center)
        .field<float>("radius", &WheelCollider::radius)
        .field<float>("suspensionDistance", &WheelCollider::suspensionDistance)
        .field<float>("spring", &WheelCollider::spring)
        .field<float>("damper", &WheelCollider::damper)
        .field<float>("targetPosition", &WheelCollider::targetPosition)
        .field<float>("mass", &WheelCollider::mass)
        .field<float>("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .field<float>("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .field<WheelFrictionCurve>("forwardFriction", &WheelCollider::forwardFriction)
        .field<WheelFrictionCurve>("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field<float>("motorTorque", &WheelCollider::motorTorque)
        .field<float>("brakeTorque", &WheelCollider::brakeTorque)
        .field<float>("steerAngle", &WheelCollider::steerAngle);
}

WheelCollider::~WheelCollider() { leave(); }

void WheelCollider::OnEnable() {
    if (system_) return;
    system_ = &PhysicsSystem::current();
    system_->add(*this);
}

void WheelCollider::OnDisable() { leave(); }

// The wheel goes first, while system_ can still reach its world. Forgetting the lookup and the
// complaint makes the next enable search and report afresh.
void WheelCollider::leave() {
    if (!system_) return;
    if (wheel_) system_->world().removeWheel(wheel_);
    system_->remove(*this);
    system_ = nullptr;
    wheel_ = nullptr;
    rigidbody_.reset();
    body_.forget();
    complaint_.clear();
}

// Runs from the step, so a message equal to the last one is not logged again.
void WheelCollider::complain(const std::string& why) {
    std::string text = "WheelCollider on " + gameObject().path() + ": " + why;
    if (text == complaint_) return;
    complaint_ = text;
    Log::Error(text);
}

// The wheel can outlast its body until the next beforeStep, so the body is tested as well.
Rigidbody* WheelCollider::attachedRigidbody() const { return wheel_ && wheel_->body() ? rigidbody_.get() : nullptr; }

void WheelCollider::beforeStep() {
    Rigidbody* rb = body_.find(gameObject(), system_->bodiesVersion());
    bool ok = valid();
    if (!ok) complain("radius and mass must be positive, suspensionDistance not negative");
    // Drops a wheel that has no car, has bad settings or hangs on another body; a new one can
    // follow below in the same step.
    if (wheel_ && (!rb || !ok || wheel_->body() != rb->body())) {
        system_->world().removeWheel(wheel_);
        wheel_ = nullptr;
        rigidbody_.reset();
    }
    if (!rb || !ok) return;

    const Transform& car = rb->transform();
    // The conjugate undoes the car's rotation, giving an offset without the car's scale. With an
    // unrotated car at (10, 0, 0), a wheel centre at (11, 0.5, 2) gives (1, 0.5, 2).
    Vec3 local = car.rotation().conjugate() * (transform().TransformPoint(center) - car.position());
    if (!wheel_) {
        wheel_ = system_->world().createWheel(*rb->body(), *this, local, instanceId());
        rigidbody_ = rb;
    }
    wheel_->setLocalPosition(local);
    // Keeps the layer within 32 values: 40 becomes 31 and -1 becomes 0.
    wheel_->setLayer(std::clamp(gameObject().layer(), 0, 31));
}

bool WheelCollider::isGrounded() const { return wheel_ && wheel_->body() && wheel_->isGrounded(); }

// On false, hit is left as the caller passed it.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    BulletWheelHit h;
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

void WheelCollider::StopSpin() {
    if (wheel_) wheel_->stopSpin();
}

}  // namespace hv
