#pragma once
// The reward popup after a finished rewarded video: collecting pays Reward gold.

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

struct PlayerDataSerializeable;

class CongratsPopup : public hv::Behaviour {
    HV_TYPE(CongratsPopup)
public:
    int Reward = 50;
    hv::Handle<hv::Text> requiredCoins;  // shows the reward

    void OnEnable() override;
    void giveReward();

private:
    PlayerDataSerializeable* playerData = nullptr;
};
