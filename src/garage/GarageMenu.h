#pragma once
// The garage screen's own buttons: switches between the city garage and the off-road garage
// (it opens on the off-road one while the off-road environment is the current one) and hands
// play, buy, upgrade and back to the menu controller (MainMenuManager::Instance), which tests
// the balance before it opens a purchase popup.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class GarageMenu : public hv::Behaviour {
    HV_TYPE(GarageMenu)
public:
    hv::Handle<hv::GameObject> cityGarage;    // panel with the VehicleMenuManager
    hv::Handle<hv::GameObject> offRoadGarage;  // panel with the VehicleMenuManagerOffRoad
    int offRoadEnvironment = 2;                // the profile's CurrentEnvironment of the off-road scene

    void OnEnable() override;

    void ShowCityGarage();
    void ShowOffRoadGarage();
    void Play();           // MainMenuManager::openGameModesMenu
    void BuyVehicle();     // MainMenuManager::openCarUnlockPopup
    void UpgradeVehicle(); // MainMenuManager::openCarUpGradePopup
    void Back();           // MainMenuManager::BackToStartMenu
};
