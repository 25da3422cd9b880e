/*
 * Holds the state of the current run as statics shared across scenes: level, outcome flags, mode,
 * vehicle, scene names and the store page. The values below apply at program start; ResetForNewRun
 * puts them back, and ApplySettings replaces only the store page.
 */
#include "state/MConstants.h"

// No fields are registered, as the state here is static and belongs to no scene object.
HV_REGISTER(MConstants, hv::Behaviour) {}

namespace {
// The same values as the shipped settings file.
const char* const kDefaultStoreBase = "https://play.google.com";
const char* const kDefaultPackageId = "com.haulvane.transporter";
}  // namespace

int MConstants::CurrentLevelNumber = 1;
bool MConstants::isPlayerWin = false;
bool MConstants::isGameOver = false;
std::string MConstants::Env_1 = "MegaCity";
std::string MConstants::Env_2 = "Offroad5Day";
std::string MConstants::Env_3 = "MegaCity";
std::string MConstants::RATE_US = MConstants::StorePage(kDefaultStoreBase, kDefaultPackageId);
bool MConstants::isPassengerPicked = false;
bool MConstants::isPassengerMissed = false;
bool MConstants::isGameStarted = false;
bool MConstants::isTimeOver = false;
std::string MConstants::failReason;
MConstants::GAME_MODES MConstants::CurrentGameMode = MConstants::LEVEL;
MConstants::VEHICLE MConstants::CurrentVehicleType = MConstants::CAR;

// Environments count from 1; by default 1 and 3 share a scene. Other numbers give an empty name,
// which callers must handle.
std::string MConstants::SceneForEnvironment(int environment) {
    switch (environment) {
        case 1: return Env_1;
        case 2: return Env_2;
        case 3: return Env_3;
        default: return "";
    }
}

std::string MConstants::StorePage(const std::string& storeBase, const std::string& packageId) {
    return storeBase + "/store/apps/details?id=" + packageId;
}

void MConstants::ApplySettings(const hv::Settings& s) {
    RATE_US = StorePage(s.getString("storeBase", kDefaultStoreBase), s.getString("packageId", kDefaultPackageId));
}

// Repeats the initial values above, so change both together. RATE_US returns to the built-in page,
// so settings applied earlier must be applied again.
void MConstants::ResetForNewRun() {
    CurrentLevelNumber = 1;
    isPlayerWin = false;
    isGameOver = false;
    Env_1 = "MegaCity";
    Env_2 = "Offroad5Day";
    Env_3 = "MegaCity";
    isPassengerPicked = false;
    isPassengerMissed = false;
    isGameStarted = false;
    isTimeOver = false;
    failReason.clear();
    CurrentGameMode = LEVEL;
    CurrentVehicleType = CAR;
    RATE_US = StorePage(kDefaultStoreBase, kDefaultPackageId);
}
