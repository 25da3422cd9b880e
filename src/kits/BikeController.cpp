#include "kits/BikeController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace hv {

HV_REGISTER(BikeController, WheelVehicle) {
    t.field("canControl", &BikeController::canControl)
        .field("maxLeanAngle", &BikeController::maxLeanAngle)
        .field("uprightStrength", &BikeController::uprightStrength)
        .field("uprightDamping", &BikeController::uprightDamping)
        .field("rider", &BikeController::rider)
        .field("cameraViews", &BikeController::cameraViews)
        .field("gasInput", &BikeController::gasInput)
        .field("brakeInput", &BikeController::brakeInput)
        .field("steerInput", &BikeController::steerInput);
}

void BikeController::Awake() {
    WheelVehicle::Awake();
    brakeReverses_ = false;  // a bike's brake only stops it
}

float BikeController::lean() const {
    // Roll of the body about its heading: how far its up leans towards its right.
    const Transform& t = transform();
    Vec3 up = t.up(), fwd = t.forward();
    Vec3 flatRight = cross(Vec3::up(), fwd).normalized();
    return std::atan2(dot(up, flatRight), dot(up, Vec3::up())) * kRad2Deg;
}

void BikeController::stabilise(float targetLean) {
    Rigidbody* rb = rigidbody();
    if (!rb) return;
    Vec3 fwd = transform().forward();
    Vec3 axis = Vec3{fwd.x, 0, fwd.z}.normalized();
    if (axis.sqrLength() < 0.5f) return;
    // Leaning right is a negative turn about the heading (left-handed axes).
    float error = (lean() - targetLean) * kDeg2Rad;
    float rate = dot(rb->angularVelocity(), axis);
    float accel = error * uprightStrength - rate * uprightDamping;
    rb->AddTorque(axis * accel, ForceMode::Acceleration);
    // Pitch is held level too, so the bike does not flip over its wheels.
    Vec3 side = transform().right();
    float pitch = std::asin(std::clamp(-fwd.y, -1.0f, 1.0f));
    float pitchRate = dot(rb->angularVelocity(), side);
    if (std::fabs(pitch) > 0.35f)
        rb->AddTorque(side * (-(pitch - std::copysign(0.35f, pitch)) * uprightStrength - pitchRate * uprightDamping * 0.5f),
                      ForceMode::Acceleration);
}

void BikeController::FixedUpdate() {
    float speedShare = topSpeed > 0 ? clamp01(std::fabs(forwardSpeed()) / (topSpeed * 0.5f)) : 0;
    if (!canControl) {
        gasInput = brakeInput = steerInput = 0;
        hold(0.3f);
        stabilise(0);
        return;
    }
    drive(gasInput, brakeInput, steerInput, false, false);
    stabilise(steerInput * maxLeanAngle * speedShare);
}

}  // namespace hv
