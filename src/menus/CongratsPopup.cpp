/*
 * Shows the reward when enabled and, on collecting, adds it to the player's gold and saves; the
 * profile is fetched again then, and without one nothing is paid.
 */
#include "menus/CongratsPopup.h"

#include "menus/MenuProfile.h"
#include "state/Money.h"

HV_REGISTER(CongratsPopup, hv::Behaviour) {
    t.field("Reward", &CongratsPopup::Reward)
        .field("requiredCoins", &CongratsPopup::requiredCoins)
        .op("giveReward", &CongratsPopup::giveReward);
}

void CongratsPopup::OnEnable() {
    playerData = menus::profile();
    menus::setText(requiredCoins, std::to_string(Reward));
}

void CongratsPopup::giveReward() {
    playerData = menus::profile();
    if (!playerData) return;
    Money::add(playerData->PlayerGold, Reward);
    menus::saveProfile();
}
