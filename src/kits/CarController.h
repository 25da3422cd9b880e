#pragma once
// The player's car: takes throttle, brake, steering, handbrake and nitro from the driving controls
// (or any code that sets the inputs) and drives its wheels. With canControl cleared it takes no
// input and brakes gently. The game can add rules for trigger contacts through onTriggerContact.

#include <functional>

#include "kits/WheelVehicle.h"

namespace hv {

class Collider;

class CarController : public WheelVehicle {
    HV_TYPE(CarController)
public:
    bool canControl = true;
    // Inputs of this physics step, set by the driving controls: 0..1, steering -1..1.
    float gasInput = 0;
    float brakeInput = 0;  // 0 when not braking
    float steerInput = 0;
    float handbrakeInput = 0;
    bool boostInput = false;
    bool reverseGear = false;   // the gear button: the gas pedal drives backwards
    float idleBrake = 0.15f;    // share of the brakes used while control is off

    // Kit-wide hook for the game's own rules on trigger contacts of any car.
    static std::function<void(CarController&, Collider&)> onTriggerContact;

    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    void SetCanControl(bool on);
    void ShiftGear();
    // Puts the car back on its wheels where it is (heading kept, 1 m up) and marks the reset in
    // the kit's settings until the game clears it.
    void ResetVehicle();
    // Clears all inputs.
    void ReleaseInputs();
};

}  // namespace hv
