#include "state/PlayerDataController.h"

#include "engine/services/Log.h"
#include "state/PlayerData.h"

HV_REGISTER(PlayerDataController, hv::Behaviour) { PlayerDataController::describeOwner(t); }

void PlayerDataController::buildDefaults() {
    PlayerData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->GetComponent<PlayerData>() : nullptr;
    if (!defaults) {
        hv::Log::Error("PlayerDataController on " + gameObject().path() +
                       ": defaultPlayerDataObject has no PlayerData; the first profile has no vehicles");
    } else {
        playerData.PlayerCash = defaults->PlayerCash;
        playerData.PlayerGold = defaults->PlayerGold;
    }
    playerData.CarsList.emplace();
    playerData.envioronmentList.emplace();
    if (!defaults) return;
    for (const auto& h : defaults->CarsList) {
        const DataContainerCar* d = h.get();
        if (!d) continue;
        playerData.CarsList->push_back({d->ID, d->UnlockPrice, d->UpgradePrice, d->UpgradeLevel, d->Speed,
                                        d->Acceleration, d->Control, d->N2O, d->isLocked, d->isFullyUpgraded});
    }
    for (const auto& h : defaults->envioronmentList) {
        const PlayerEnvironmentDefaultData* d = h.get();
        if (!d) continue;
        playerData.envioronmentList->push_back({d->ID, d->UnlockPrice, d->isLocked});
    }
}
