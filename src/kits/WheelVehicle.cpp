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
constexpr float kStandstill = 1;       // km/h either way: slower than this counts as standing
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
        .field("engineSound", &WheelVehicle::engineSound)
        .field("engineIdlePitch", &WheelVehicle::engineIdlePitch)
        .field("engineRevPitch", &WheelVehicle::engineRevPitch)
        .field("gearCount", &WheelVehicle::gearCount)
        .field("nitroFlames", &WheelVehicle::nitroFlames);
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

void WheelVehicle::pedals(float throttle, float brake, float dt, float& drive, float& braking) {
    drive = braking = 0;
    // The brake pedal holds the car at a standstill; held on a moment longer it drives backwards,
    // with the gas still down or not: a car nosed into a wall backs away without the player
    // having to let go of the gas first.
    bool standing = brake > 0 && forwardSpeed_ <= kStandstill;
    stoppedFor_ = standing ? stoppedFor_ + dt : 0;
    if (standing && brakeReverses_ && stoppedFor_ >= kReverseDelay) {
        drive = -brake;
        return;
    }
    if (throttle > 0) {
        drive = throttle;
        if (forwardSpeed_ < -kStandstill) braking = throttle;  // rolling backwards: stop first
    }
    if (brake > 0 && (forwardSpeed_ > kStandstill || throttle == 0)) braking = std::max(braking, brake);
}

float WheelVehicle::motor(float drive, bool burning) const {
    float limit = drive >= 0 ? topSpeed : reverseSpeed;
    // The motor fades out over the last 3 % below the speed limit.
    float margin = limit * 0.03f + 0.1f;
    float cap = clamp01((limit - std::fabs(forwardSpeed_)) / margin);
    return drive * motorTorque * cap * (burning ? nitroMultiplier : 1.0f);
}

float WheelVehicle::steerLimit() const {
    const VehicleSettings::Behavior& b = VehicleSettings::behavior();
    float speedShare = topSpeed > 0 ? clamp01(std::fabs(forwardSpeed_) / topSpeed) : 0;
    float limit = maxSteerAngle * lerpf(1.0f, b.highSpeedSteer, speedShare);
    // No sharper than the tyres can take at this speed (the turn's sideways acceleration).
    float vms = std::fabs(forwardSpeed_) / kMsToKmh;
    if (wheelbase_ > 0 && vms > 1) {
        float grip = 9.81f * 1.1f * (baseSideways_.empty() ? 1.0f : baseSideways_[0]) * b.sidewaysGrip * gripScale;
        limit = std::min(limit, std::max(2.0f, std::atan(wheelbase_ * grip / (vms * vms)) * kRad2Deg));
    }
    return limit;
}

float WheelVehicle::traction(const WheelCollider& w, const WheelHit& hit, float torque) const {
    const VehicleSettings::Behavior& b = VehicleSettings::behavior();
    // No more motor than the tyre can put down under its load (a little more with less help), so
    // the wheel does not just spin.
    float peak = w.forwardFriction.extremumValue * w.forwardFriction.stiffness * hit.force * w.radius;
    float allowed = peak * lerpf(3.0f, 1.1f, b.tractionHelper);
    // Past the grip peak the wheel only spins: cut the motor until it bites again.
    float beyond = std::fabs(hit.forwardSlip) - w.forwardFriction.extremumSlip;
    if (beyond > 0)
        allowed *= 1 - b.tractionHelper * clamp01(beyond / std::max(w.forwardFriction.extremumSlip, 0.05f));
    return std::clamp(torque, -allowed, allowed);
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
    burning_ = burning;
    throttle_ = throttle;
    if (burning) nitro_ = std::max(0.0f, nitro_ - dt / std::max(nitroDuration, 0.01f));
    else nitro_ = std::min(1.0f, nitro_ + dt / std::max(nitroRecharge, 0.01f));

    float drive = 0, braking = 0;
    pedals(throttle, brake, dt, drive, braking);
    float torque = motor(drive, burning);
    steerAngle_ = moveTowards(steerAngle_, steer * steerLimit(), steerSpeed * dt);

    float totalDrive = 0;
    for (size_t i = 0; i < wheels.size(); ++i) totalDrive += std::max(0.0f, factor(driveFactors, i));
    if (totalDrive <= 0) totalDrive = 1;

    applyGrip(handbrake);
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* w = wheel(i);
        if (!w) continue;
        float share = std::max(0.0f, factor(driveFactors, i)) / totalDrive;
        float wheelTorque = torque * share;
        WheelHit hit;
        bool onGround = w->GetGroundHit(hit);
        if (onGround && share > 0) wheelTorque = traction(*w, hit, wheelTorque);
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
    burning_ = false;
    throttle_ = 0;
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
    voice(Time::deltaTime());
}

float WheelVehicle::rpmFor(float kmh, float throttle) const {
    int gears = std::max(1, gearCount);
    float share = clamp01(std::fabs(kmh) / std::max(topSpeed, 1.0f)) * gears;
    int gear = std::min(gears - 1, static_cast<int>(share));
    float within = clamp01(share - gear);
    // First gear climbs from idle; each later gear starts where the shift drops the revs.
    float rpm = gear == 0 ? within : 0.45f + 0.55f * within;
    // Free revving: the throttle lifts the rpm before the wheels catch up.
    return std::max(rpm, 0.35f * clamp01(throttle));
}

void WheelVehicle::voice(float dt) {
    float k = 1 - std::exp(-8 * std::max(dt, 0.0f));
    rpm_ = lerpf(rpm_, rpmFor(speed_, throttle_), k);
    load_ = lerpf(load_, burning_ ? 1.0f : throttle_, k);
    if (AudioSource* s = engineSound.get()) {
        if (baseVolume_ < 0) baseVolume_ = s->volume;
        s->setPitch(lerpf(engineIdlePitch, engineRevPitch, rpm_) * (burning_ ? 1.08f : 1.0f));
        // Louder under load: a coasting engine is quieter than one pulling.
        s->setVolume(baseVolume_ * (0.55f + 0.45f * load_));
    }
    for (const auto& f : nitroFlames)
        if (ParticleSystem* p = f.get(); p && p->emission() != burning_) {
            if (burning_ && !p->isPlaying()) p->Play();
            p->setEmission(burning_);
        }
}

}  // namespace hv
