#include "mission/HoodCameraManager.h"

#include "engine/core/World.h"

HV_REGISTER(HoodCameraManager, hv::Behaviour) {
    t.field("VehicleMain", &HoodCameraManager::VehicleMain)
        .field("hoodCameraEntities", &HoodCameraManager::hoodCameraEntities)
        .op("showHoodCamera", &HoodCameraManager::showHoodCamera)
        .op("HideHoodCamera", &HoodCameraManager::HideHoodCamera);
}

void HoodCameraManager::Start() {
    HideHoodCamera();
    // Looked up once: every vehicle of a scene has this component.
    if (hv::World* w = gameObject().world()) chase_ = w->FindObjectOfType<hv::ChaseCamera>();
    cameraWasInHood_ = cameraInHoodView();
}

bool HoodCameraManager::cameraInHoodView() const {
    const hv::ChaseCamera* cam = chase_.get();
    return cam && cam->playerCar.get() == &gameObject() && cam->cameraMode == hv::ChaseCamera::kHoodView;
}

void HoodCameraManager::LateUpdate() {
    // Only the camera's changes switch the view, so a button's choice holds until the next one.
    const bool inHood = cameraInHoodView();
    if (inHood == cameraWasInHood_) return;
    cameraWasInHood_ = inHood;
    show(inHood);
}
void HoodCameraManager::showHoodCamera() { show(true); }
void HoodCameraManager::HideHoodCamera() { show(false); }

void HoodCameraManager::show(bool hood) {
    for (const auto& part : VehicleMain)
        if (hv::MeshRenderer* r = part.get()) r->setEnabled(!hood);
    for (const auto& entity : hoodCameraEntities)
        if (hv::GameObject* g = entity.get()) g->SetActive(hood);
}
