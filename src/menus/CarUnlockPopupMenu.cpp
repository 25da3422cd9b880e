#include "menus/CarUnlockPopupMenu.h"

#include "garage/VehicleMenuManager.h"
#include "garage/VehicleMenuManagerOffRoad.h"
#include "menus/MenuProfile.h"
#include "engine/core/Engine.h"

HV_REGISTER(CarUnlockPopupMenu, hv::Behaviour) {
    t.field("requiredCoins", &CarUnlockPopupMenu::requiredCoins)
        .field("isUpgrade", &CarUnlockPopupMenu::isUpgrade)
        .op("Confirm", &CarUnlockPopupMenu::Confirm);
}

void CarUnlockPopupMenu::OnEnable() {
    playerData = menus::profile();
    PlayerCar* car = playerData ? menus::selectedVehicle(*playerData) : nullptr;
    if (!car) return;
    menus::setText(requiredCoins, std::to_string(isUpgrade ? car->UpgradePrice : car->UnlockPrice));
}

void CarUnlockPopupMenu::Confirm() {
    // Only the garage that is shown acts, so a purchase is paid once.
    hv::World& world = hv::Engine::current().world();
    if (auto* garage = world.FindObjectOfType<VehicleMenuManager>()) {
        if (isUpgrade) garage->upgrade();
        else garage->Unlock();
    } else if (auto* offRoad = world.FindObjectOfType<VehicleMenuManagerOffRoad>(); offRoad && !isUpgrade) {
        offRoad->Unlock();
    }
}
