/*
 * Start finds the driving controller among the parents and darkens the lights; each physics step
 * then compares its brake input with isLightOn.
 */
#include "mission/LightsController.h"

HV_REGISTER(LightsController, hv::Behaviour) { t.field("Lights", &LightsController::Lights); }

void LightsController::Start() {
    carController = GetComponentInParent<hv::CarController>();
    show(false);
}

void LightsController::FixedUpdate() {
    hv::CarController* car = carController.get();
    const float brake = car ? car->brakeInput : 0.0f;
    // Both tests include the current state, so the light objects are touched only on a change.
    if (brake > 0 && !isLightOn) show(true);
    else if (brake == 0 && isLightOn) show(false);
}

void LightsController::show(bool on) {
    isLightOn = on;
    for (const auto& light : Lights)
        if (hv::GameObject* g = light.get()) g->SetActive(on);
}
