#pragma once
// A wheel that shows a splash model instead of the normal one while it is in water (a collider
// tagged "Water"); the splash model turns with the wheel.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

class WaterWheel : public hv::Behaviour {
    HV_TYPE(WaterWheel)
public:
    hv::Handle<hv::Transform> WheelTransform;
    hv::Handle<hv::Transform> WaterWheelTransform;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay(hv::Collider& other) override;
    void OnTriggerExit(hv::Collider& other) override;

private:
    void showSplash(bool inWater);
    hv::Handle<hv::MeshRenderer> WheelMeshRendrer;
    hv::Handle<hv::MeshRenderer> WaterWheelMeshRendrer;
};
