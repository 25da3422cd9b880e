/*
 * Answers the garage screen's buttons, which reach these methods by their registered op names.
 * Opening the screen picks a panel from the profile, and both ways of switching run through one
 * swap with the panels in opposite order. The other buttons look up the menu controller at each
 * press and do nothing while there is none.
 */
#include "garage/GarageMenu.h"

#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"

HV_REGISTER(GarageMenu, hv::Behaviour) {
    t.field("cityGarage", &GarageMenu::cityGarage)
        .field("offRoadGarage", &GarageMenu::offRoadGarage)
        .field("offRoadEnvironment", &GarageMenu::offRoadEnvironment)
        .op("ShowCityGarage", &GarageMenu::ShowCityGarage)
        .op("ShowOffRoadGarage", &GarageMenu::ShowOffRoadGarage)
        .op("Play", &GarageMenu::Play)
        .op("BuyVehicle", &GarageMenu::BuyVehicle)
        .op("UpgradeVehicle", &GarageMenu::UpgradeVehicle)
        .op("Back", &GarageMenu::Back);
}

namespace {
// Hides one panel before showing the other, so only one garage shows a vehicle at a time.
void swapPanels(const hv::Handle<hv::GameObject>& hide, const hv::Handle<hv::GameObject>& show) {
    menus::setActive(hide, false);
    menus::setActive(show, true);
}
}  // namespace

void GarageMenu::OnEnable() {
    PlayerDataSerializeable* p = menus::profile();
    // Runs at each enable, so a panel chosen by hand is not remembered. Without a profile, or with
    // an environment other than offRoadEnvironment (2 by default), the city garage opens.
    if (p && p->CurrentEnvironment == offRoadEnvironment) ShowOffRoadGarage();
    else ShowCityGarage();
}

void GarageMenu::ShowCityGarage() { swapPanels(offRoadGarage, cityGarage); }

void GarageMenu::ShowOffRoadGarage() { swapPanels(cityGarage, offRoadGarage); }

void GarageMenu::Play() {
    if (MainMenuManager* m = MainMenuManager::Instance.get()) m->openGameModesMenu();
}

void GarageMenu::BuyVehicle() {
    if (MainMenuManager* m = MainMenuManager::Instance.get()) m->openCarUnlockPopup();
}

void GarageMenu::UpgradeVehicle() {
    if (MainMenuManager* m = MainMenuManager::Instance.get()) m->openCarUpGradePopup();
}

void GarageMenu::Back() {
    if (MainMenuManager* m = MainMenuManager::Instance.get()) m->BackToStartMenu();
}

