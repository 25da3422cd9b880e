#include "mission/LevelUpMenuManager.h"

#include <string>

#include "menus/MenuProfile.h"
#include "state/Money.h"

HV_REGISTER(LevelUpMenuManager, hv::Behaviour) {
    t.field("Reward", &LevelUpMenuManager::Reward)
        .field("requiredCoins", &LevelUpMenuManager::requiredCoins)
        .field("rankText", &LevelUpMenuManager::rankText)
        .op("giveReward", &LevelUpMenuManager::giveReward);
}

void LevelUpMenuManager::OnEnable() {
    playerData = menus::profile();
    menus::setText(requiredCoins, std::to_string(Reward));
    if (playerData) menus::setText(rankText, std::to_string(playerData->Rank + 1));
}

void LevelUpMenuManager::giveReward() {
    // The profile owner may have changed since the popup opened (a new run of the menu scene).
    playerData = menus::profile();
    if (!playerData) return;
    Money::add(playerData->PlayerGold, Reward);
    playerData->Rank += 1;
    menus::saveProfile();
}
