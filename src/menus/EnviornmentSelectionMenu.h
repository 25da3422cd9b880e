#pragma once
// The environment buttons: choose an unlocked environment, or buy a locked one with gold.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

class MainMenuManager;

class EnviornmentSelectionMenu : public hv::Behaviour {
    HV_TYPE(EnviornmentSelectionMenu)
public:
    hv::Handle<MainMenuManager> menuManger;

    // Bound to each environment button with its number (1 to 3).
    void SelectEnviornMent(int id);
    // The confirm button of the purchase popup.
    void UnlockEnviornment();
};
