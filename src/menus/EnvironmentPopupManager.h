#pragma once
// The environment purchase popup: shows the current environment's price.

#include "platform/Behaviour.h"
#include "platform/ui/Text.h"

struct PlayerDataSerializeable;

class EnvironmentPopupManager : public hv::Behaviour {
    HV_TYPE(EnvironmentPopupManager)
public:
    hv::Handle<hv::Text> requiredCoins;

    void OnEnable() override;

private:
    PlayerDataSerializeable* playerData = nullptr;
};
