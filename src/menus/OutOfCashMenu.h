#pragma once
// The not-enough-money popup: how much is missing and how much the player has, for a vehicle or
// an environment (gold) or a vehicle upgrade (cash).

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

struct PlayerDataSerializeable;

class OutOfCashMenu : public hv::Behaviour {
    HV_TYPE(OutOfCashMenu)
public:
    hv::Handle<hv::Text> totalCoins;
    hv::Handle<hv::Text> requiredCoins;
    hv::Handle<hv::Text> titleText;  // optional: names the missing currency

    // Set before the popup opens: true = a vehicle's gold price, false = an environment's.
    static bool isCarBuy;
    // Set before the popup opens for an upgrade: the missing money is cash for the selected
    // vehicle's upgrade; cleared by the purchase paths.
    static bool isUpgrade;

    void OnEnable() override;

private:
    PlayerDataSerializeable* playerData = nullptr;
};
