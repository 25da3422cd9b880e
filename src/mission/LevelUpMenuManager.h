#pragma once
// The rank-up popup of the menu scene: shows the rank the player reaches and the gold it pays,
// and pays both when collected.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "state/PlayerDataSerializeable.h"

class LevelUpMenuManager : public hv::Behaviour {
    HV_TYPE(LevelUpMenuManager)
public:
    int Reward = 50;
    hv::Handle<hv::Text> requiredCoins;
    hv::Handle<hv::Text> rankText;

    void OnEnable() override;
    void giveReward();

private:
    PlayerDataSerializeable* playerData = nullptr;
};
