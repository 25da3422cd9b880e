#include "mission/PlayerVehicleManager.h"

#include "engine/core/World.h"
#include "kits/CarController.h"
#include "kits/ChaseCamera.h"
#include "kits/DrivingControls.h"
#include "mission/DrivingControlsRules.h"
#include "state/MConstants.h"

HV_REGISTER(PlayerVehicleManager, hv::Behaviour) {
    t.field("selectedBehaviorIndex", &PlayerVehicleManager::selectedBehaviorIndex)
        .field("PlayerFollower", &PlayerVehicleManager::PlayerFollower)
        .field("PauseMenu", &PlayerVehicleManager::PauseMenu)
        .field("miniMap", &PlayerVehicleManager::miniMap)
        .field("bikeCam", &PlayerVehicleManager::bikeCam)
        .field("BikeControls", &PlayerVehicleManager::BikeControls)
        .field("CarCamera", &PlayerVehicleManager::CarCamera)
        .field("BikeCameraRoot", &PlayerVehicleManager::BikeCameraRoot)
        .field("trafficSystem", &PlayerVehicleManager::trafficSystem)
        .op("switchVehicle", &PlayerVehicleManager::switchVehicle)
        .op("PauseGame", &PlayerVehicleManager::PauseGame);
}

hv::Handle<PlayerVehicleManager> PlayerVehicleManager::instance;

namespace {

void setActive(const hv::Handle<hv::GameObject>& object, bool on) {
    if (hv::GameObject* g = object.get()) g->SetActive(on);
}

void enableControls(bool refresh) {
    hv::DrivingControls* dc = hv::DrivingControls::Instance.get();
    if (!dc) return;
    DrivingControlsRules::enableControlles(*dc);
    if (refresh) dc->RefreshVehicleList();
}

}  // namespace

void PlayerVehicleManager::Awake() { instance = this; }

void PlayerVehicleManager::switchVehicle(hv::GameObject* vehicle) {
    if (!vehicle) return;
    hv::World* w = gameObject().world();
    if (MConstants::CurrentVehicleType == MConstants::BIKE) {
        setActive(CarCamera, false);
        setActive(BikeCameraRoot, true);
        if (hv::BikeCamera* cam = bikeCam.get()) {
            cam->SwitchToStartView();
            cam->target = &vehicle->transform();
            cam->BindRider();
        }
        vehicle->SetActive(true);
        enableControls(false);
    } else {
        setActive(CarCamera, true);
        setActive(BikeCameraRoot, false);
        hv::ChaseCamera* chase = w ? w->FindObjectOfType<hv::ChaseCamera>() : nullptr;
        if (chase) chase->ResetCamera();
        if (hv::FollowTarget* follow = PlayerFollower.get()) {
            follow->target = vehicle;
            follow->setEnabled(true);
        }
        if (auto* car = vehicle->GetComponent<hv::CarController>()) car->canControl = true;
        if (chase) chase->SetPlayerCar(vehicle);
        enableControls(true);
        vehicle->SetActive(true);
    }
    if (hv::GameObject* traffic = trafficSystem.get())
        if (hv::GameObject* camera = w ? w->findWithTag("MainCamera") : nullptr) {
            traffic->transform().SetParent(&camera->transform(), false);
            traffic->transform().setLocalPosition(hv::Vec3{0, 0, 0});
        }
    if (hv::DrivingControls* dc = hv::DrivingControls::Instance.get()) dc->RefreshVehicleList();
    if (hv::MiniMap* map = miniMap.get()) map->SetTarget(vehicle);
}

void PlayerVehicleManager::PauseGame() { setActive(PauseMenu, true); }
