#pragma once
// The vehicle purchase and upgrade popups' price label.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

struct PlayerDataSerializeable;

class CarUnlockPopupMenu : public hv::Behaviour {
    HV_TYPE(CarUnlockPopupMenu)
public:
    hv::Handle<hv::Text> requiredCoins;
    bool isUpgrade = false;  // false on the purchase popup (gold), true on the upgrade popup (cash)

    void OnEnable() override;
    // The confirm button: the garage on show buys (or upgrades) the selected vehicle.
    void Confirm();

    // What confirming does, with isUpgrade of the popup: set by the garages when they are shown;
    // empty while no garage has been shown, and then a confirm does nothing.
    static std::function<void(bool isUpgrade)> confirmPurchase;

private:
    PlayerDataSerializeable* playerData = nullptr;
};
