#pragma once
// Owns the player profile: loads it from GameState.Gd when created (or builds the first profile
// from the scene's defaults), survives scene loads, and writes it back on Save.

#include "state/ProfileCodec.h"
#include "state/StoredRecordOwner.h"

class PlayerDataController : public StoredRecordOwner<PlayerDataController, hv::ProfileCodec> {
    HV_TYPE(PlayerDataController)
private:
    friend StoredRecordOwner;
    // The first profile: the money, vehicles and environments of the PlayerData on
    // defaultPlayerDataObject; the rest are the record's own defaults.
    void buildDefaults();
};
