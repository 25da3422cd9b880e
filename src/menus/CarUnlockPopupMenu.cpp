/*
 * Writes the selected vehicle's upgrade or unlock price on the label when the popup is enabled,
 * and hands a confirm press to a shared callback.
 */
#include "menus/CarUnlockPopupMenu.h"

#include "menus/MenuProfile.h"

HV_REGISTER(CarUnlockPopupMenu, hv::Behaviour) {
    t.field("requiredCoins", &CarUnlockPopupMenu::requiredCoins)
        .field("isUpgrade", &CarUnlockPopupMenu::isUpgrade)
        .op("Confirm", &CarUnlockPopupMenu::Confirm);
}

// One callback serves both popups; the flag passed to it tells an upgrade from a purchase.
std::function<void(bool)> CarUnlockPopupMenu::confirmPurchase;

void CarUnlockPopupMenu::OnEnable() {
    playerData = menus::profile();
    PlayerCar* car = playerData ? menus::selectedVehicle(*playerData) : nullptr;
    if (!car) return;
    menus::setText(requiredCoins, std::to_string(isUpgrade ? car->UpgradePrice : car->UnlockPrice));
}

void CarUnlockPopupMenu::Confirm() {
    if (confirmPurchase) confirmPurchase(isUpgrade);
}
