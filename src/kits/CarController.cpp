/*
 * Turns the car's input fields into one drive call per physics step, or into a light hold while
 * control is off. Inputs stay as set until something overwrites or releases them.
 */
#include "kits/CarController.h"

#include <utility>

#include "kits/VehicleSettings.h"

namespace hv {

std::function<void(CarController&, Collider&)> CarController::onTriggerContact;

HV_REGISTER(CarController, WheelVehicle) {
    t.field("canControl", &CarController::canControl)
        .field("gasInput", &CarController::gasInput)
        .field("brakeInput", &CarController::brakeInput)
        .field("steerInput", &CarController::steerInput)
        .field("handbrakeInput", &CarController::handbrakeInput)
        .field("boostInput", &CarController::boostInput)
        .field("reverseGear", &CarController::reverseGear)
        .field("idleBrake", &CarController::idleBrake)
        .op("SetCanControl", &CarController::SetCanControl)
        .op("ShiftGear", &CarController::ShiftGear)
        .op("ResetVehicle", &CarController::ResetVehicle)
        .op("ReleaseInputs", &CarController::ReleaseInputs);
}

void CarController::FixedUpdate() {
    if (!canControl) {
        // Cleared on each step without control, so that old inputs do not act when control
        // returns.
        ReleaseInputs();
        hold(idleBrake);
        return;
    }
    float gas = gasInput, brake = brakeInput;
    // Swaps local copies only: gasInput 1 and brakeInput 0 reach drive as gas 0 and brake 1, while
    // the fields stay unchanged.
    if (reverseGear) std::swap(gas, brake);
    drive(gas, brake, steerInput, handbrakeInput > 0.5f, boostInput);
}

void CarController::OnTriggerEnter(Collider& other) {
    if (onTriggerContact) onTriggerContact(*this, other);
}

void CarController::SetCanControl(bool on) { canControl = on; }

void CarController::ShiftGear() { reverseGear = !reverseGear; }

void CarController::ReleaseInputs() {
    gasInput = brakeInput = steerInput = handbrakeInput = 0;
    boostInput = false;
}

void CarController::ResetVehicle() {
    // The flag is shared by all cars, and without this test repeated calls would raise the car
    // another metre each time.
    if (VehicleSettings::isResetting) return;
    VehicleSettings::isResetting = true;
    Vec3 e = transform().eulerAngles();
    Vec3 p = transform().position() + Vec3{0, 1, 0};
    transform().setPositionAndRotation(p, Quat::euler(0, e.y, 0));
    // Otherwise the righted car would carry on with its old motion and spin.
    if (Rigidbody* rb = rigidbody()) {
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
}

}  // namespace hv
