#pragma once
// What every car of the kit shares: wheels on WheelColliders driven by a motor, brakes and
// steering, the current driving-behaviour preset applied to grip and handling, wheel models that
// follow the wheels, nitro flames, and an engine sound that follows a simulated gearbox's rpm
// and the throttle's load. CarController (the player's input) and
// OpponentCarController (driving a circuit) decide the inputs. Speeds are in km/h.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"

namespace hv {

class WheelVehicle : public Behaviour {
    HV_TYPE(WheelVehicle)
public:
    std::vector<Handle<WheelCollider>> wheels;
    std::vector<Handle<Transform>> wheelModels;  // same order as wheels; each may be absent
    std::vector<float> steerFactors;  // per wheel: 1 steers fully, 0 not at all (missing: 0)
    std::vector<float> driveFactors;  // per wheel: share of the motor (missing: 0)
    float topSpeed = 160;             // km/h
    float reverseSpeed = 30;          // km/h
    float motorTorque = 2400;         // N·m over all driven wheels at full throttle
    float brakeTorque = 4000;         // N·m per wheel at full brake
    float handbrakeTorque = 6000;     // N·m per wheel that does not steer
    float maxSteerAngle = 32;         // degrees
    float steerSpeed = 120;           // degrees per second the front wheels turn
    float downforce = 1.5f;           // N per (m/s)^2
    float nitroMultiplier = 1.6f;     // motor torque while the nitro burns
    float nitroDuration = 5;          // seconds of nitro when full
    float nitroRecharge = 12;         // seconds from empty to full
    float gripScale = 1;              // multiplies the tyres' grip (a tuned car holds the road better)
    Handle<AudioSource> engineSound;
    // The engine's voice for this kind of vehicle: its pitch at idle and at the rev limit (a
    // truck's is low, a bike's high), and the gears its rpm climbs through.
    float engineIdlePitch = 0.7f;
    float engineRevPitch = 2.0f;
    int gearCount = 5;
    // Emitting while the nitro burns (flames from the exhausts).
    std::vector<Handle<ParticleSystem>> nitroFlames;

    // Signed speed along the car's heading and the unsigned speed, km/h.
    float forwardSpeed() const { return forwardSpeed_; }
    float speed() const { return speed_; }
    float nitroLeft() const { return nitro_; }
    bool nitroBurning() const { return burning_; }
    // The engine's rpm as a share of its range (0 idle, 1 the limit) and the throttle's load 0..1.
    float rpm() const { return rpm_; }
    float engineLoad() const { return load_; }
    // The rpm share the gearbox gives for a speed and a throttle (a car held at a standstill
    // revs with the throttle).
    float rpmFor(float kmh, float throttle) const;
    Rigidbody* rigidbody() const { return rigidbody_.get(); }
    // Every wheel on the ground.
    bool grounded() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    // One physics step of driving: throttle, brake (both 0..1), steer -1..1.
    void drive(float throttle, float brake, float steer, bool handbrake, bool boost);
    // What the pedals ask of this step: drive -1..1 (negative: backwards) and braking 0..1.
    void pedals(float throttle, float brake, float dt, float& drive, float& braking);
    // Holds the car: no motor, brakes on at `share` of full.
    void hold(float share);
    void measure();
    // The engine sound's pitch and volume and the flames, for this frame.
    void voice(float dt);
    // The brake pedal at a standstill drives backwards (the player's cars).
    bool brakeReverses_ = true;

private:
    struct Axle {
        int left = -1, right = -1;
    };
    WheelCollider* wheel(size_t i) const { return i < wheels.size() ? wheels[i].get() : nullptr; }
    float factor(const std::vector<float>& list, size_t i) const { return i < list.size() ? list[i] : 0.0f; }
    void findAxles();
    // Motor torque over all driven wheels for a drive of -1..1, faded out near the speed limit.
    float motor(float drive, bool burning) const;
    // The front wheels' steering angle at this speed, degrees.
    float steerLimit() const;
    // A driven wheel's torque, kept to what its tyre can put down (traction help).
    float traction(const WheelCollider& w, const WheelHit& hit, float torque) const;
    void applyGrip(bool handbrake);
    void antiRoll(float stiffness);
    void steerHelp(float strength);

    Handle<Rigidbody> rigidbody_;
    std::vector<float> baseForward_, baseSideways_;
    std::vector<Axle> axles_;
    float forwardSpeed_ = 0, speed_ = 0;
    float steerAngle_ = 0;
    float stoppedFor_ = 0;
    float wheelbase_ = 0;
    float lastYaw_ = 0;
    bool hadYaw_ = false;
    float nitro_ = 1;
    bool burning_ = false;
    float throttle_ = 0;  // the last step's
    float rpm_ = 0, load_ = 0;
    float baseVolume_ = -1;  // the engine sound's volume as set in the scene
};

}  // namespace hv
