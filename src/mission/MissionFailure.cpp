/*
 * Records the lost result in the globals first, so GameOver already finds it there.
 */
#include "mission/MissionFailure.h"

#include "mission/HudMenuManager.h"
#include "state/MConstants.h"

void MissionFailure::Fail(const std::string& reason) {
    MConstants::isPlayerWin = false;
    MConstants::failReason = reason;
    if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->GameOver();
}
