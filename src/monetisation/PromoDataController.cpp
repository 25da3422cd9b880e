/*
 * Awake publishes the controller as Instance, loads the list and then keeps its object across
 * scene loads. Load fills playerData from the file; when the file is missing or damaged, it builds
 * the list from the scene defaults and saves it at once.
 */
#include "monetisation/PromoDataController.h"

#include "monetisation/PromoCodec.h"
#include "monetisation/PromoData.h"
#include "engine/services/Application.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "state/StoredFile.h"

HV_REGISTER(PromoDataController, hv::Behaviour) {
    t.field("defaultPlayerDataObject", &PromoDataController::defaultPlayerDataObject)
        .op("Save", &PromoDataController::Save);
}

hv::Handle<PromoDataController> PromoDataController::Instance;

void PromoDataController::Awake() {
    Instance = this;
    Load();
    hv::Engine::current().world().DontDestroyOnLoad(gameObject());
}

std::string PromoDataController::filePath() const { return hv::Application::persistentDataPath() + fileName; }

void PromoDataController::Load() {
    unreadable_ = true;  // until the load has ended: no save may replace a file not yet read
    auto result = StoredFile::load(filePath(), "promotion list", [this](const std::vector<std::uint8_t>& bytes) {
        playerData = hv::decodePromo(bytes);
    });
    unreadable_ = result == StoredFile::LoadResult::Failed;
    // This must come after unreadable_ is updated: LoadSaveDeafultData ends in Save, which writes
    // nothing while the flag is true.
    if (result == StoredFile::LoadResult::Missing || result == StoredFile::LoadResult::Damaged) LoadSaveDeafultData();
}

void PromoDataController::LoadSaveDeafultData() {
    playerData = PromoDataSrialized{};
    // Makes the list present but empty, so that even without defaults the saved list is not null.
    playerData.PromoListList.emplace();
    PromoData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->GetComponent<PromoData>() : nullptr;
    if (!defaults) {
        hv::Log::Error("PromoDataController on " + gameObject().path() +
                       ": defaultPlayerDataObject has no PromoData; the promotion list is empty");
    } else {
        // Handles that give no object are skipped, so the list may be shorter than the scene's.
        for (const auto& h : defaults->PromoListList)
            if (const PromoDataScript* d = h.get()) playerData.PromoListList->push_back({d->Id, d->gameLink, d->isPromoClicked});
    }
    Save();
}

void PromoDataController::Save() {
    if (!unreadable_) StoredFile::save(filePath(), "promotion list", hv::encodePromo(playerData));
}
