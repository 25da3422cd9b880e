#include "mission/VehicleSwitcher.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/services/Log.h"
#include "kits/BikeController.h"
#include "mission/HudMenuManager.h"
#include "mission/PlayerVehicleManager.h"

HV_REGISTER(VehicleSwitcher, hv::Behaviour) {
    t.field("currentCarController", &VehicleSwitcher::currentCarController)
        .field("vehicletype", &VehicleSwitcher::vehicletype);
}

void VehicleSwitcher::OnTriggerEnter(hv::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerCollider")) return;
    // Several colliders of one body may enter in the same step: the hand-over happens once.
    if (!gameObject().activeInHierarchy()) return;
    if (!currentCarController.get()) {
        // Without a vehicle to hand over, the player keeps the one being driven.
        hv::Log::Warning(gameObject().path() + ": VehicleSwitcher.currentCarController is not set; no vehicle is handed over");
        return;
    }
    hv::GameObject* next = currentCarController.get();
    hv::World* w = gameObject().world();
    hv::GameObject* current = w ? w->findWithTag("PlayerMain") : nullptr;
    // A vehicle parked in view carries a tag of its own until it is the player's.
    next->setTag("PlayerMain");
    if (auto* bike = next->GetComponent<hv::BikeController>()) bike->canControl = true;
    MConstants::CurrentVehicleType = vehicletype;
    if (current && current != next) current->SetActive(false);
    if (PlayerVehicleManager* manager = PlayerVehicleManager::instance.get())
        manager->switchVehicle(currentCarController.get());
    if (HudMenuManager* hud = HudMenuManager::instance.get())
        if (hv::GameObject* black = hud->blackImage.get()) {
            black->SetActive(false);
            black->SetActive(true);
        }
    gameObject().SetActive(false);
}
