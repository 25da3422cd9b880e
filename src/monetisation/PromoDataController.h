#pragma once
// Owns the list of promoted games: loads Promodata.Gd when created (or builds it from the
// scene's defaults), survives scene loads, and writes it back on Save.

#include <string>

#include "monetisation/PromoDataSrialized.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class PromoDataController : public hv::Behaviour {
    HV_TYPE(PromoDataController)
public:
    static hv::Handle<PromoDataController> Instance;

    PromoDataSrialized playerData;
    hv::Handle<hv::GameObject> defaultPlayerDataObject;

    void Awake() override;
    void Load();
    void LoadSaveDeafultData();
    void Save();

    std::string filePath() const;

private:
    std::string fileName = "/Promodata.Gd";
    bool unreadable_ = false;  // the file could not be read: it must not be overwritten
};
