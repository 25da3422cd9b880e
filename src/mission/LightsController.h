#pragma once
// Brake lights: on while the vehicle's driving controller brakes, off when it does not.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/CarController.h"

class LightsController : public hv::Behaviour {
    HV_TYPE(LightsController)
public:
    std::vector<hv::Handle<hv::GameObject>> Lights;

    void Start() override;
    void FixedUpdate() override;

    bool lightOn() const { return isLightOn; }

private:
    void show(bool on);
    hv::Handle<hv::CarController> carController;
    bool isLightOn = false;
};
