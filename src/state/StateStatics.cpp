// The statics of the global game state and the profile owner, for GameStatics::ResetAll.

#include "state/GameStatics.h"
#include "state/LevelRecords.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace {

void resetStateStatics() {
    MConstants::ResetForNewRun();
    PlayerDataController::Instance = nullptr;
    LevelRecords::resetCurrent();
}

[[maybe_unused]] const bool added = GameStatics::add("state", &resetStateStatics);

}  // namespace
