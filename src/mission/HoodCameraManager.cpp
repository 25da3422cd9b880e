#include "mission/HoodCameraManager.h"

HV_REGISTER(HoodCameraManager, hv::Behaviour) {
    t.field("VehicleMain", &HoodCameraManager::VehicleMain)
        .field("hoodCameraEntities", &HoodCameraManager::hoodCameraEntities)
        .op("showHoodCamera", &HoodCameraManager::showHoodCamera)
        .op("HideHoodCamera", &HoodCameraManager::HideHoodCamera);
}

void HoodCameraManager::Start() { HideHoodCamera(); }
void HoodCameraManager::showHoodCamera() { show(true); }
void HoodCameraManager::HideHoodCamera() { show(false); }

void HoodCameraManager::show(bool hood) {
    for (const auto& part : VehicleMain)
        if (hv::MeshRenderer* r = part.get()) r->setEnabled(!hood);
    for (const auto& entity : hoodCameraEntities)
        if (hv::GameObject* g = entity.get()) g->SetActive(hood);
}
