#pragma once
// Scene-side defaults of the first profile: starting money and the vehicles and environments.

#include <vector>

#include "engine/core/Behaviour.h"
#include "state/DataContainerCar.h"
#include "state/PlayerEnvironmentDefaultData.h"

class PlayerData : public hv::Behaviour {
    HV_TYPE(PlayerData)
public:
    int PlayerGold = 100;
    int PlayerCash = 100;
    int CurrentPlayerLevel = 1;  // not used
    int CurrentMode = 1;         // not used
    std::vector<hv::Handle<DataContainerCar>> CarsList;
    std::vector<hv::Handle<PlayerEnvironmentDefaultData>> envioronmentList;
};
