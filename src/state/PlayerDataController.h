#pragma once
// Owns the player profile: loads it from GameState.Gd when created (or builds the first profile
// from the scene's defaults), survives scene loads, and writes it back on Save.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "state/PlayerDataSerializeable.h"

class PlayerDataController : public hv::Behaviour {
    HV_TYPE(PlayerDataController)
public:
    static hv::Handle<PlayerDataController> Instance;

    PlayerDataSerializeable playerData;
    hv::Handle<hv::GameObject> defaultPlayerDataObject;

    void Awake() override;
    void Load();
    void LoadSaveDeafultData();
    void Save();

    std::string filePath() const;
    // Why the last Save failed, in a few words for the player ("disk full"); empty once a save
    // has worked. The next Save tries again.
    const std::string& saveProblem() const { return saveProblem_; }

private:
    std::string fileName = "/GameState.Gd";
    std::string saveProblem_;
    bool unreadable_ = false;  // the file could not be read: it must not be overwritten
};
