#pragma once
// The hood view of a vehicle: its body parts hidden and the hood-view objects shown, and back.
// The view starts off; a camera button switches it.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"

class HoodCameraManager : public hv::Behaviour {
    HV_TYPE(HoodCameraManager)
public:
    std::vector<hv::Handle<hv::MeshRenderer>> VehicleMain;
    std::vector<hv::Handle<hv::GameObject>> hoodCameraEntities;

    void Start() override;
    void showHoodCamera();
    void HideHoodCamera();

private:
    void show(bool hood);
};
