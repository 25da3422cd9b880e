#include "kits/WheelVehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "kits/VehicleSettings.h"

namespace hv {

namespace {
constexpr float kMsToKmh = 3.6f;
constexpr float kReverseDelay = 0.4f;  // seconds at a standstill before the brake pedal reverses
}  // namespace

HV_REGISTER(WheelVehicle, Behaviour) {
    t.field("wheels", &WheelVehicle::wheels)
        .field("wheelModels", &WheelVehicle::wheelModels)
        .field("steerFactors", &WheelVehicle::steerFactors)
        .field("driveFactors", &WheelVehicle::driveFactors)
        .field("topSpeed", &WheelVehicle::topSpeed)
        .field("reverseSpeed", &WheelVehicle::reverseSpeed)
        .field("motorTorque", &WheelVehicle::motorTorque)
        .field("brakeTorque", &WheelVehicle::brakeTorque)
        .field("handbrakeTorque", &WheelVehicle::handbrakeTorque)
        .field("maxSteerAngle", &WheelVehicle::maxSteerAngle)
        .field("steerSpeed", &WheelVehicle::steerSpeed)
        .field("downforce", &WheelVehicle::downforce)
        .field("nitroMultiplier", &WheelVehicle::nitroMultiplier)
        .field("nitroDuration", &WheelVehicle::nitroDuration)
        .field("nitroRecharge", &WheelVehicle::nitroRecharge)
        .field("gripScale", &WheelVehicle::gripScale)
        .field("engineSound", &WheelVehicle::engineSound);
}

void WheelVehicle::Awake() {
    rigidbody_ = GetComponent<Rigidbody>();
    baseForward_.clear();
    baseSideways_.clear();
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* w = wheel(i);
        baseForward_.push_back(w ? w->forwardFriction.stiffness : 1.0f);
        baseSideways_.push_back(w ? w->sidewaysFriction.stiffness : 1.0f);
    }
    findAxles();
}

void WheelVehicle::Start() {
    if (!rigidbody_) rigidbody_ = GetComponent<Rigidbody>();
}

void WheelVehicle::OnEnable() {
    if (AudioSource* s = engineSound.get()) {
        s->loop = true;
        if (!s->isPlaying()) s->Play();
    }
}

void WheelVehicle::OnDisable() {
    if (AudioSource* s = engineSound.get()) s->Stop();
}

bool WheelVehicle::grounded() const {
    for (const auto& w : wheels)
        if (w && !w->isGrounded()) return false;
    return !wheels.empty();
}

void WheelVehicle::findAxles() {
    // Pairs of wheels side by side (same place along the car, opposite sides) share an anti-roll bar.
    axles_.clear();
    std::vector<bool> used(wheels.size(), false);
    const Transform& root = transform();
    float front = -1e9f, rear = 1e9f;
    for (size_t i = 0; i < wheels.size(); ++i)
        if (WheelCollider* w = wheel(i)) {
            float z = root.InverseTransformPoint(w->transform().position()).z;
            front = std::max(front, z);
            rear = std::min(rear, z);
        }
    wheelbase_ = front > rear ? front - rear : 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (used[i] || !wheel(i)) continue;
        Vec3 a = root.InverseTransformPoint(wheel(i)->transform().position());
        for (size_t j = i + 1; j < wheels.size(); ++j) {
            if (used[j] || !wheel(j)) continue;
            Vec3 b = root.InverseTransformPoint(wheel(j)->transform().position());
            if (std::fabs(a.z - b.z) < 0.3f && a.x * b.x < 0) {
                used[i] = used[j] = true;
                axles_.push_back(a.x < 0 ? Axle{int(i), int(j)} : Axle{int(j), int(i)});
                break;
            }
        }
    }
}

void WheelVehicle::measure() {
    Rigidbody* rb = rigidbody_.get();
    if (!rb) return;
    Vec3 v = rb->velocity();
    forwardSpeed_ = dot(v, transform().forward()) * kMsToKmh;
    speed_ = v.length() * kMsToKmh;
}

void WheelVehicle::applyGrip(bool handbrake) {
    const VehicleSettings::Behavior& b = VehicleSettings::behavior();
    for (size_t i = 0; i < wheels.size() && i < baseForward_.size(); ++i) {
        WheelCollider* w = wheel(i);
        if (!w) continue;
        bool rear = factor(steerFactors, i) == 0;
        w->forwardFriction.stiffness = baseForward_[i] * b.forwardGrip * gripScale;
        w->sidewaysFriction.stiffness = baseSideways_[i] * b.sidewaysGrip * gripScale * (handbrake && rear ? 0.55f : 1.0f);
    }
    if (Rigidbody* rb = rigidbody_.get(); rb && rb->angularDrag() != b.angularDrag) rb->setAngularDrag(b.angularDrag);
}

void WheelVehicle::antiRoll(float stiffness) {
    Rigidbody* rb = rigidbody_.get();
    if (!rb || stiffness <= 0) return;
    Vec3 up = transform().up();
    auto compression = [&](WheelCollider& w, Vec3& at) {
        Vec3 pos;
        Quat rot;
        w.GetWorldPose(pos, rot);
        at = pos;
        Vec3 top = w.transform().TransformPoint(w.center);
        // Metres the spring is pushed in: 0 hanging free.
        return w.isGrounded() ? std::max(0.0f, w.suspensionDistance - dot(top - pos, up)) : 0.0f;
    };
    for (const Axle& a : axles_) {
        WheelCollider* l = wheel(size_t(a.left));
        WheelCollider* r = wheel(size_t(a.right));
        if (!l || !r) continue;
        Vec3 pl, pr;
        // The bar works like a spring of `stiffness` times the wheels' own between the two sides.
        float force = (compression(*l, pl) - compression(*r, pr)) * stiffness * 0.5f * (l->spring + r->spring);
        if (l->isGrounded()) rb->AddForceAtPosition(up * force, pl);
        if (r->isGrounded()) rb->AddForceAtPosition(up * -force, pr);
    }
}

void WheelVehicle::steerHelp(float strength) {
    Rigidbody* rb = rigidbody_.get();
    if (!rb) return;
    float yaw = transform().eulerAngles().y;
    if (hadYaw_ && grounded()) {
        float turn = std::remainder(yaw - lastYaw_, 360.0f);
        // Part of the body's turn also turns its velocity, so the car goes where it points.
        if (std::fabs(turn) < 10) rb->setVelocity(Quat::axisAngle(Vec3::up(), turn * strength) * rb->velocity());
    }
    lastYaw_ = yaw;
    hadYaw_ = true;
}

void WheelVehicle::drive(float throttle, float brake, float steer, bool handbrake, bool boost) {
    Rigidbody* rb = rigidbody_.get();
    if (!rb) return;
    const VehicleSettings::Behavior& b = VehicleSettings::behavior();
    float dt = Time::deltaTime();
    measure();
    throttle = clamp01(throttle);
    brake = clamp01(brake);
    steer = std::clamp(steer, -1.0f, 1.0f);

    // Nitro burns while held and the throttle is down, and fills again slowly.
    bool burning = boost && throttle > 0 && nitro_ > 0;
    if (burning) nitro_ = std::max(0.0f, nitro_ - dt / std::max(nitroDuration, 0.01f));
    else nitro_ = std::min(1.0f, nitro_ + dt / std::max(nitroRecharge, 0.01f));

    // Motor: forward with the throttle; the brake pedal at a standstill drives backwards.
    float drive = 0, braking = 0;
    if (throttle > 0) {
        drive = throttle;
        if (forwardSpeed_ < -1) braking = throttle;  // rolling backwards: stop first
    }
    // The brake pedal holds the car at a standstill; held on a moment longer, it reverses.
    bool standing = brake > 0 && throttle == 0 && forwardSpeed_ <= 1;
    stoppedFor_ = standing ? stoppedFor_ + dt : 0;
    if (brake > 0) {
        if (forwardSpeed_ > 1) braking = std::max(braking, brake);
        else if (standing && brakeReverses_ && stoppedFor_ >= kReverseDelay) drive = -brake;
        else if (throttle == 0) braking = brake;
    }
    float limit = drive >= 0 ? topSpeed : reverseSpeed;
    // The motor fades out over the last 3 % below the speed limit.
    float margin = limit * 0.03f + 0.1f;
    float cap = clamp01((limit - std::fabs(forwardSpeed_)) / margin);
    float torque = drive * motorTorque * cap * (burning ? nitroMultiplier : 1.0f);

    float totalDrive = 0;
    for (size_t i = 0; i < wheels.size(); ++i) totalDrive += std::max(0.0f, factor(driveFactors, i));
    if (totalDrive <= 0) totalDrive = 1;

    float speedShare = topSpeed > 0 ? clamp01(std::fabs(forwardSpeed_) / topSpeed) : 0;
    float steerLimit = maxSteerAngle * lerpf(1.0f, b.highSpeedSteer, speedShare);
    // No sharper than the tyres can take at this speed (the turn's sideways acceleration).
    float vms = std::fabs(forwardSpeed_) / kMsToKmh;
    if (wheelbase_ > 0 && vms > 1) {
        float grip = 9.81f * 1.1f * (baseSideways_.empty() ? 1.0f : baseSideways_[0]) * b.sidewaysGrip * gripScale;
        steerLimit = std::min(steerLimit, std::max(2.0f, std::atan(wheelbase_ * grip / (vms * vms)) * kRad2Deg));
    }
    steerAngle_ = moveTowards(steerAngle_, steer * steerLimit, steerSpeed * dt);

    applyGrip(handbrake);
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* w = wheel(i);
        if (!w) continue;
        float share = std::max(0.0f, factor(driveFactors, i)) / totalDrive;
        float wheelTorque = torque * share;
        WheelHit hit;
        bool onGround = w->GetGroundHit(hit);
        // Traction help: no more motor than the tyre can put down under its load (a little
        // more with less help), so the wheel does not just spin.
        if (onGround && share > 0) {
            float peak = w->forwardFriction.extremumValue * w->forwardFriction.stiffness * hit.force * w->radius;
            float allowed = peak * lerpf(3.0f, 1.1f, b.tractionHelper);
            // Past the grip peak the wheel only spins: cut the motor until it bites again.
            float beyond = std::fabs(hit.forwardSlip) - w->forwardFriction.extremumSlip;
            if (beyond > 0) allowed *= 1 - b.tractionHelper * clamp01(beyond / std::max(w->forwardFriction.extremumSlip, 0.05f));
            wheelTorque = std::clamp(wheelTorque, -allowed, allowed);
        }
        float wheelBrake = braking * brakeTorque;
        // ABS: a wheel about to lock gets its brake eased.
        if (b.abs && onGround && wheelBrake > 0 && hit.forwardSlip > 0.3f) wheelBrake *= 0.35f;
        bool steers = factor(steerFactors, i) != 0;
        if (handbrake && !steers) {
            wheelBrake = std::max(wheelBrake, handbrakeTorque);
            wheelTorque = 0;
        }
        w->motorTorque = wheelTorque;
        w->brakeTorque = wheelBrake;
        w->steerAngle = steerAngle_ * factor(steerFactors, i);
    }

    antiRoll(b.antiRoll);
    steerHelp(b.steerHelper);
    float v = rb->velocity().length();
    if (downforce > 0 && grounded()) rb->AddForce(transform().up() * (-downforce * v * v));
}

void WheelVehicle::hold(float share) {
    measure();
    steerAngle_ = moveTowards(steerAngle_, 0, steerSpeed * Time::deltaTime());
    for (size_t i = 0; i < wheels.size(); ++i)
        if (WheelCollider* w = wheel(i)) {
            w->motorTorque = 0;
            w->brakeTorque = brakeTorque * share;
            w->steerAngle = steerAngle_ * factor(steerFactors, i);
        }
}

void WheelVehicle::LateUpdate() {
    for (size_t i = 0; i < wheels.size() && i < wheelModels.size(); ++i) {
        WheelCollider* w = wheel(i);
        Transform* m = wheelModels[i].get();
        if (!w || !m || !w->attachedRigidbody()) continue;
        Vec3 pos;
        Quat rot;
        w->GetWorldPose(pos, rot);
        m->setPositionAndRotation(pos, rot);
    }
    if (AudioSource* s = engineSound.get()) s->setPitch(0.7f + 1.3f * clamp01(speed_ / std::max(topSpeed, 1.0f)));
}

}  // namespace hv
