/*
 * Writes the price of the profile's CurrentEnvironment on the label when enabled, so that number
 * must be set before the popup is shown.
 */
#include "menus/EnvironmentPopupManager.h"

#include "menus/MenuProfile.h"

HV_REGISTER(EnvironmentPopupManager, hv::Behaviour) {
    t.field("requiredCoins", &EnvironmentPopupManager::requiredCoins);
}

void EnvironmentPopupManager::OnEnable() {
    playerData = menus::profile();
    if (!playerData) return;
    if (PlayerEnvironment* record = menus::environment(*playerData, playerData->CurrentEnvironment))
        menus::setText(requiredCoins, std::to_string(record->UnlockPrice));
}
