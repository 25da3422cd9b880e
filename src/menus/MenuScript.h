#pragma once
// A plain panel switcher for test screens: start screen and garage, settings, unlock and modes.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class MenuScript : public hv::Behaviour {
    HV_TYPE(MenuScript)
public:
    hv::Handle<hv::GameObject> StartMenu;
    hv::Handle<hv::GameObject> GarageMenu;
    hv::Handle<hv::GameObject> SettingsMenu;
    hv::Handle<hv::GameObject> CarUnlockMenu;
    hv::Handle<hv::GameObject> GameModesMenu;

    void Start() override;
    void StartMenuDrive();
    void BackToStartMenu();
    void openSettings();
    void closeSettings();
    void openCarUnlockPopup();
    void closeCarUnlockPopup();
    void openGameModesMenu();
    void closeGameModesMenu();
};
