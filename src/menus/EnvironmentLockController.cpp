/*
 * Writes the environment's price on its button and takes the lock overlay away once the profile
 * lists that environment as unlocked.
 */
#include "menus/EnvironmentLockController.h"

#include "menus/MenuProfile.h"

HV_REGISTER(EnvironmentLockController, hv::Behaviour) {
    t.field("EnvironmentId", &EnvironmentLockController::EnvironmentId)
        .field("lockOverLay", &EnvironmentLockController::lockOverLay)
        .field("priceText", &EnvironmentLockController::priceText);
}

void EnvironmentLockController::OnEnable() {
    PlayerDataSerializeable* p = menus::profile();
    if (!p) return;
    if (PlayerEnvironment* record = menus::environment(*p, EnvironmentId))
        menus::setText(priceText, std::to_string(record->UnlockPrice));
    if (!p->envioronmentList) return;
    // The overlay is only hidden here, not shown, so it must already be active for a locked
    // environment.
    for (const auto& e : *p->envioronmentList)
        if (e.ID == EnvironmentId && !e.isLocked) menus::setActive(lockOverLay, false);
}
