// The statics of the mission components, for GameStatics::ResetAll.

#include "mission/CheckPointController.h"
#include "mission/FinishLineController.h"
#include "mission/HudMenuManager.h"
#include "mission/LevelsManager.h"
#include "mission/PlayerVehicleManager.h"
#include "mission/ReadyToGO.h"
#include "mission/Timer.h"
#include "state/GameStatics.h"

namespace {

// Clears the handles and statics that outlive a scene, so nothing from the previous run is found
// through them after a full reset.
void resetMissionStatics() {
    LevelsManager::instance = nullptr;
    HudMenuManager::instance = nullptr;
    CheckPointController::instance = nullptr;
    FinishLineController::instance = nullptr;
    PlayerVehicleManager::instance = nullptr;
    PlayerVehicleManager::ResetStatics();
    Timer::Instance = nullptr;
    ReadyToGO::ResetStatics();
    FinishLineController::instance = nullptr;
}

// The variable exists for its initialiser, which registers the reset function before main code
// needs it; nothing reads the value.
[[maybe_unused]] const bool added = GameStatics::add("mission", &resetMissionStatics);

}  // namespace
