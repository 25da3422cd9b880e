#pragma once
// The hood view of a vehicle: its body parts hidden and the hood-view objects shown, and back.
// The view starts off; a camera button switches it, and so does the chase camera's own view
// button when it steps the camera following this vehicle into its hood view or out of it.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"
#include "kits/ChaseCamera.h"

class HoodCameraManager : public hv::Behaviour {
    HV_TYPE(HoodCameraManager)
public:
    std::vector<hv::Handle<hv::MeshRenderer>> VehicleMain;
    std::vector<hv::Handle<hv::GameObject>> hoodCameraEntities;

    void Start() override;
    void LateUpdate() override;
    void showHoodCamera();
    void HideHoodCamera();

private:
    void show(bool hood);
    // Whether the scene's chase camera looks from this vehicle's hood now.
    bool cameraInHoodView() const;

    hv::Handle<hv::ChaseCamera> chase_;
    bool cameraWasInHood_ = false;
};
