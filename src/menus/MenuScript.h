#pragma once
// The developer panel: a plain panel switcher for test screens (start screen and garage,
// settings, unlock and modes) and the autopilot toggle.

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/core/GameObject.h"

class MenuScript : public hv::Behaviour {
    HV_TYPE(MenuScript)
public:
    hv::Handle<hv::GameObject> StartMenu;
    hv::Handle<hv::GameObject> GarageMenu;
    hv::Handle<hv::GameObject> SettingsMenu;
    hv::Handle<hv::GameObject> CarUnlockMenu;
    hv::Handle<hv::GameObject> GameModesMenu;
    // The autopilot toggle: its button (hidden when the run offers no autopilot) and its label.
    hv::Handle<hv::GameObject> autopilotButton;
    hv::Handle<hv::Text> autopilotLabel;

    void Start() override;
    void Update() override;
    // The autopilot takes over the driving (from the next level on, START included) or gives it back.
    void toggleAutopilot();
    void StartMenuDrive();
    void BackToStartMenu();
    void openSettings();
    void closeSettings();
    void openCarUnlockPopup();
    void closeCarUnlockPopup();
    void openGameModesMenu();
    void closeGameModesMenu();
};
