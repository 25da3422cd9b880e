/*
 * Deactivates its object on Start when the profile's CurrentMode is free drive; without a profile
 * owner the object is left as it is.
 */
#include "mission/IndicatorController.h"

#include "engine/core/GameObject.h"
#include "state/PlayerDataController.h"

HV_REGISTER(IndicatorController, hv::Behaviour) {}

void IndicatorController::Start() {
    PlayerDataController* owner = PlayerDataController::Instance.get();
    if (owner && owner->playerData.CurrentMode == kFreeDriveMode) gameObject().SetActive(false);
}
