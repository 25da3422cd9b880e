#pragma once
// Owns the list of promoted games: loads Promodata.Gd when created (or builds it from the
// scene's defaults), survives scene loads, and writes it back on Save.

#include "monetisation/PromoCodec.h"
#include "state/StoredRecordOwner.h"

class PromoDataController : public StoredRecordOwner<PromoDataController, hv::PromoCodec> {
    HV_TYPE(PromoDataController)
private:
    friend StoredRecordOwner;
    // The list of the PromoData on defaultPlayerDataObject (empty without one).
    void buildDefaults();
};
