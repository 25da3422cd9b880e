// The statics of the garages, for GameStatics::ResetAll.

#include "garage/VehicleMenuManager.h"
#include "state/GameStatics.h"

namespace {

[[maybe_unused]] const bool added = GameStatics::add("garage", &VehicleMenuManager::ResetStatics);

}  // namespace
