#pragma once
// The environment purchase popup: shows the current environment's price.

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

struct PlayerDataSerializeable;

class EnvironmentPopupManager : public hv::Behaviour {
    HV_TYPE(EnvironmentPopupManager)
public:
    hv::Handle<hv::Text> requiredCoins;

    void OnEnable() override;

private:
    PlayerDataSerializeable* playerData = nullptr;
};
