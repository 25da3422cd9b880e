#include "monetisation/PromoDataController.h"

#include "engine/services/Log.h"
#include "monetisation/PromoData.h"

HV_REGISTER(PromoDataController, hv::Behaviour) { PromoDataController::describeOwner(t); }

void PromoDataController::buildDefaults() {
    playerData.PromoListList.emplace();
    PromoData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->GetComponent<PromoData>() : nullptr;
    if (!defaults) {
        hv::Log::Error("PromoDataController on " + gameObject().path() +
                       ": defaultPlayerDataObject has no PromoData; the promotion list is empty");
        return;
    }
    for (const auto& h : defaults->PromoListList)
        if (const PromoDataScript* d = h.get()) playerData.PromoListList->push_back({d->Id, d->gameLink, d->isPromoClicked});
}
