/*
 * Switches on the content of the chosen game mode when the scene wakes and picks the race's lap
 * count from the player's rank. Awake stores this component in instance, and current() goes
 * through that handle to find the Level in play, so it answers null until Awake has run. Start
 * times take a second path: SetStartTime stamps the game time at once, or only raises a flag while
 * the countdown runs, and runStartLeftForGo later turns that flag into the stamp.
 */
#include "mission/LevelsManager.h"

#include "engine/core/Time.h"
#include "engine/services/Log.h"
#include "mission/OpponentRules.h"
#include "mission/ReadyToGO.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

HV_REGISTER(LevelsManager, hv::Behaviour) {
    t.field("Levels", &LevelsManager::Levels)
        .field("currentLevelsNumbersOfLaps", &LevelsManager::currentLevelsNumbersOfLaps)
        .field("totalVehicleReachedBeforePlayer", &LevelsManager::totalVehicleReachedBeforePlayer)
        .field("PlayerPosition", &LevelsManager::PlayerPosition)
        .field("PlayerLaps", &LevelsManager::PlayerLaps)
        .field("startTime", &LevelsManager::startTime)
        .field("endTime", &LevelsManager::endTime)
        .field("currentLevel", &LevelsManager::currentLevel)
        .field("ranksList", &LevelsManager::ranksList)
        .field("greenCheckPointMaterial", &LevelsManager::greenCheckPointMaterial)
        .field("Bot", &LevelsManager::Bot)
        .field("Env", &LevelsManager::Env)
        .field("skyMats", &LevelsManager::skyMats)
        .field("freeModeSpawnPoints", &LevelsManager::freeModeSpawnPoints)
        .field("freeMode", &LevelsManager::freeMode)
        .op("SetStartTime", &LevelsManager::SetStartTime)
        .op("SetEndTime", &LevelsManager::SetEndTime);
}

hv::Handle<LevelsManager> LevelsManager::instance;

namespace {

// Fewer entries than this: the laps keep the scene's value.
constexpr size_t kMinRankEntries = 3;

}  // namespace

// The result is an index into a rank list, not a number of laps: rank 2 gives entry 0, rank 5
// entry 1, rank 8 entry 3 and rank 9 or more entry 4. Zero and negative ranks fall into the first
// band.
int LevelsManager::lapsEntryForRank(int rank) {
    if (rank <= 2) return 0;
    if (rank <= 5) return 1;
    if (rank <= 8) return 3;
    return 4;
}

// Number 1 reads Levels[0]. The range is tested before the cast, because 0 or a negative number
// would turn into a huge unsigned index.
Level* LevelsManager::levelNumber(int number) const {
    if (number < 1 || number > static_cast<int>(Levels.size())) return nullptr;
    return Levels[static_cast<size_t>(number - 1)].get();
}

Level* LevelsManager::current() {
    LevelsManager* m = instance.get();
    if (!m) return nullptr;
    // Free drive plays the free-drive content's own Level when it has one, whatever level number
    // the menus chose last (it may be another world's).
    if (MConstants::CurrentGameMode == MConstants::FREE)
        if (hv::GameObject* free = m->freeMode.get())
            if (Level* own = free->GetComponent<Level>()) return own;
    return m->levelNumber(MConstants::CurrentLevelNumber);
}

void LevelsManager::Awake() {
    instance = this;
    // The hooks are static pointers of the kit's car class, so one call serves each opponent, and
    // the next scene's call just assigns the same pointers again.
    OpponentRules::install();
    // The scene's list is the default; a level's own list takes its place only when it has
    // entries.
    const std::vector<int>* ranks = &ranksList;
    if (MConstants::CurrentGameMode == MConstants::LEVEL) {
        if (Level* level = levelNumber(MConstants::CurrentLevelNumber)) {
            level->gameObject().SetActive(true);
            if (!level->ranksList.empty()) ranks = &level->ranksList;
        } else {
            hv::Log::Error("LevelsManager on " + gameObject().path() + ": Levels has no level " +
                           std::to_string(MConstants::CurrentLevelNumber) + " (it lists " +
                           std::to_string(Levels.size()) + "); no level is switched on");
        }
    } else if (MConstants::CurrentGameMode == MConstants::FREE) {
        if (hv::GameObject* free = freeMode.get()) free->SetActive(true);
    }
    PlayerDataController* owner = PlayerDataController::Instance.get();
    // Without player data there is no rank to go by. A list of three passes this test but serves
    // ranks up to 5 only, since rank 6 asks for entry 3.
    if (!owner || ranks->size() < kMinRankEntries) return;
    // A list too short for the player's rank band keeps the scene's laps rather than reading past it.
    const size_t entry = static_cast<size_t>(lapsEntryForRank(owner->playerData.Rank));
    if (entry < ranks->size()) currentLevelsNumbersOfLaps = (*ranks)[entry];
}

void LevelsManager::SetStartTime() {
    if (ReadyToGO::countdownRunning()) {
        startLeftForGo_ = true;
        return;
    }
    startTime = hv::Time::time();
}

bool LevelsManager::runStartLeftForGo() {
    if (!startLeftForGo_) return false;
    // Cleared before the call, because SetStartTime raises the flag again if the countdown is
    // still running; clearing it afterwards would lose that request.
    startLeftForGo_ = false;
    SetStartTime();
    return true;
}

void LevelsManager::SetEndTime() { endTime = hv::Time::time(); }
