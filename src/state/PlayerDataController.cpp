/*
 * Keeps the one live profile in step with its file. Awake publishes the instance, loads, then
 * marks the object to outlive scene changes. A load ends in the decoded profile, in defaults built
 * from the scene and saved at once, or in a blocked state where Save does nothing.
 */
#include "state/PlayerDataController.h"

#include "engine/services/Application.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "state/PlayerData.h"
#include "state/ProfileCodec.h"
#include "state/StoredFile.h"

HV_REGISTER(PlayerDataController, hv::Behaviour) {
    t.field("defaultPlayerDataObject", &PlayerDataController::defaultPlayerDataObject)
        .op("Save", &PlayerDataController::Save);
}

hv::Handle<PlayerDataController> PlayerDataController::Instance;

void PlayerDataController::Awake() {
    Instance = this;
    Load();
    hv::Engine::current().world().DontDestroyOnLoad(gameObject());
}

std::string PlayerDataController::filePath() const { return hv::Application::persistentDataPath() + fileName; }

void PlayerDataController::Load() {
    unreadable_ = true;  // until the load has ended: no save may replace a file not yet read
    auto result = StoredFile::load(filePath(), "profile", [this](const std::vector<std::uint8_t>& bytes) {
        playerData = hv::decodeProfile(bytes);
    });
    // Must be settled before the defaults are built: their closing Save returns early while the
    // flag is set, so a first profile would never reach the disk.
    unreadable_ = result == StoredFile::LoadResult::Failed;
    if (result == StoredFile::LoadResult::Missing || result == StoredFile::LoadResult::Damaged) LoadSaveDeafultData();
}

void PlayerDataController::LoadSaveDeafultData() {
    // Starts from the record's own initial values, which remain wherever the scene supplies
    // nothing: Rank stays 1, while PlayerCash goes from 100000 to the scene's figure.
    playerData = PlayerDataSerializeable{};
    PlayerData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->GetComponent<PlayerData>() : nullptr;
    if (!defaults) {
        hv::Log::Error("PlayerDataController on " + gameObject().path() +
                       ": defaultPlayerDataObject has no PlayerData; the first profile has no vehicles");
    } else {
        playerData.PlayerCash = defaults->PlayerCash;
        playerData.PlayerGold = defaults->PlayerGold;
    }
    // Both lists become present but empty even without scene defaults, so a first profile is never
    // stored with absent lists.
    playerData.CarsList.emplace();
    playerData.envioronmentList.emplace();
    if (defaults) {
        for (const auto& h : defaults->CarsList) {
            const DataContainerCar* d = h.get();
            if (!d) continue;
            // Filled by position in PlayerCar's member order; swapping two ints here would still
            // compile.
            playerData.CarsList->push_back({d->ID, d->UnlockPrice, d->UpgradePrice, d->UpgradeLevel, d->Speed,
                                            d->Acceleration, d->Control, d->N2O, d->isLocked, d->isFullyUpgraded});
        }
        for (const auto& h : defaults->envioronmentList) {
            const PlayerEnvironmentDefaultData* d = h.get();
            if (!d) continue;
            playerData.envioronmentList->push_back({d->ID, d->UnlockPrice, d->isLocked});
        }
    }
    Save();
}

void PlayerDataController::Save() {
    if (unreadable_) return;
    std::string reason;
    saveProblem_ = StoredFile::save(filePath(), "profile", hv::encodeProfile(playerData), &reason) ? "" : reason;
}
