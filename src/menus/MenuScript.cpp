/*
 * Switches panels by activating and deactivating their objects. The start screen and the garage
 * swap as a pair, while the settings, unlock and modes panels open and close on their own over
 * whatever is showing. The autopilot state lives in the developer switches, not here:
 * toggleAutopilot writes it and Update reads it back every frame, so the button and label also
 * follow a change made elsewhere.
 */
#include "menus/MenuScript.h"

#include "engine/services/DevSwitches.h"
#include "menus/MenuProfile.h"

HV_REGISTER(MenuScript, hv::Behaviour) {
    t.field("StartMenu", &MenuScript::StartMenu)
        .field("GarageMenu", &MenuScript::GarageMenu)
        .field("SettingsMenu", &MenuScript::SettingsMenu)
        .field("CarUnlockMenu", &MenuScript::CarUnlockMenu)
        .field("GameModesMenu", &MenuScript::GameModesMenu)
        .field("autopilotButton", &MenuScript::autopilotButton)
        .field("autopilotLabel", &MenuScript::autopilotLabel)
        .op("toggleAutopilot", &MenuScript::toggleAutopilot)
        .op("StartMenuDrive", &MenuScript::StartMenuDrive)
        .op("BackToStartMenu", &MenuScript::BackToStartMenu)
        .op("openSettings", &MenuScript::openSettings)
        .op("closeSettings", &MenuScript::closeSettings)
        .op("openCarUnlockPopup", &MenuScript::openCarUnlockPopup)
        .op("closeCarUnlockPopup", &MenuScript::closeCarUnlockPopup)
        .op("openGameModesMenu", &MenuScript::openGameModesMenu)
        .op("closeGameModesMenu", &MenuScript::closeGameModesMenu);
}

// Puts the start screen and the garage into a known state, whichever of them the scene had active.
void MenuScript::Start() { BackToStartMenu(); }

void MenuScript::Update() {
    const bool offered = hv::DevSwitches::Has("autopilot");
    // Compares with the current state first, so SetActive is called on a change and not every
    // frame.
    if (hv::GameObject* b = autopilotButton.get(); b && b->activeSelf() != offered) b->SetActive(offered);
    if (hv::Text* label = autopilotLabel.get()) {
        const char* text = hv::DevSwitches::IsOn("autopilot") ? "AUTOPILOT: ON" : "AUTOPILOT: OFF";
        if (label->text != text) label->text = text;
    }
}

// Flips the switch and leaves the label alone; the text follows when Update next runs.
void MenuScript::toggleAutopilot() { hv::DevSwitches::Set("autopilot", !hv::DevSwitches::IsOn("autopilot")); }

void MenuScript::StartMenuDrive() {
    menus::setActive(StartMenu, false);
    menus::setActive(GarageMenu, true);
}

void MenuScript::BackToStartMenu() {
    menus::setActive(StartMenu, true);
    menus::setActive(GarageMenu, false);
}

void MenuScript::openSettings() { menus::setActive(SettingsMenu, true); }
void MenuScript::closeSettings() { menus::setActive(SettingsMenu, false); }
void MenuScript::openCarUnlockPopup() { menus::setActive(CarUnlockMenu, true); }
void MenuScript::closeCarUnlockPopup() { menus::setActive(CarUnlockMenu, false); }
void MenuScript::openGameModesMenu() { menus::setActive(GameModesMenu, true); }
void MenuScript::closeGameModesMenu() { menus::setActive(GameModesMenu, false); }
