/*
 * Steps through a garage's display vehicles and keeps the profile's selection in line with the one
 * shown. OnEnable has to run first, since it takes the profile owner, counts the display objects
 * and records their heights. A step moves currentCar, swaps the objects through show and writes
 * the new number to the profile. It ends in refreshContent, which reads the vehicle back from the
 * profile, not from currentCar.
 */
#include "garage/VehicleMenuManagerOffRoad.h"

#include <string>

#include "garage/GarageHelpers.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"
#include "monetisation/AdsManager.h"
#include "state/PlayerDataController.h"

HV_REGISTER(VehicleMenuManagerOffRoad, hv::Behaviour) {
    t.field("menuManger", &VehicleMenuManagerOffRoad::menuManger)
        .field("carLock", &VehicleMenuManagerOffRoad::carLock)
        .field("BuyPrice", &VehicleMenuManagerOffRoad::BuyPrice)
        .field("GarageCars", &VehicleMenuManagerOffRoad::GarageCars)
        .field("vehicleNames", &VehicleMenuManagerOffRoad::vehicleNames)
        .field("nameText", &VehicleMenuManagerOffRoad::nameText)
        .field("BuyButton", &VehicleMenuManagerOffRoad::BuyButton)
        .field("viewCamera", &VehicleMenuManagerOffRoad::viewCamera)
        .op("loadNextCar", &VehicleMenuManagerOffRoad::loadNextCar)
        .op("loadPreviousCar", &VehicleMenuManagerOffRoad::loadPreviousCar)
        .op("makeMoveAble", &VehicleMenuManagerOffRoad::makeMoveAble)
        .op("refreshContent", &VehicleMenuManagerOffRoad::refreshContent)
        .op("Unlock", &VehicleMenuManagerOffRoad::Unlock)
        .op("ShowRewardedAdd", &VehicleMenuManagerOffRoad::ShowRewardedAdd);
}

PlayerDataSerializeable* VehicleMenuManagerOffRoad::playerData() const { return garage::profileOf(profileOwner); }

hv::GameObject* VehicleMenuManagerOffRoad::carObject(int n) const { return garage::displayVehicle(GarageCars, n); }

void VehicleMenuManagerOffRoad::OnEnable() {
    profileOwner = PlayerDataController::Instance;
    garage::answerPurchasePopups();
    maxCars = static_cast<int>(GarageCars.size());
    // Heights are taken only when the number of objects has changed. show leaves a vehicle lifted,
    // so measuring at every enable would take the lifted height as rest and the vehicle would
    // climb. An empty slot gets 0 to keep the indexes in line.
    if (restHeight.size() != GarageCars.size()) {
        restHeight.clear();
        for (const auto& car : GarageCars) restHeight.push_back(car ? car->transform().localPosition().y : 0.0f);
    }
    PlayerDataSerializeable* data = playerData();
    if (!data) return;
    currentCar = data->CurrentSelectedVehicle;
    // A locked selection falls back in currentCar and the profile alike, so stepping and
    // refreshContent start from the same number.
    if (PlayerCar* car = menus::selectedVehicle(*data); car && car->isLocked) {
        currentCar = data->LastUnlockedVehicle;
        data->CurrentSelectedVehicle = data->LastUnlockedVehicle;
    }
    if (hv::GameObject* car = carObject(data->CurrentSelectedVehicle)) {
        car->SetActive(true);
        garage::frameOnCamera(viewCamera, car, car->transform().position());
    }
    refreshContent();
    if (AdsManager* ads = AdsManager::instance.get()) ads->RequestBanner();
}

void VehicleMenuManagerOffRoad::OnDisable() {
    PlayerDataSerializeable* data = playerData();
    if (!data) return;
    if (hv::GameObject* car = carObject(data->CurrentSelectedVehicle)) car->SetActive(false);
}

void VehicleMenuManagerOffRoad::loadNextCar() {
    PlayerDataSerializeable* data = playerData();
    // Refuses steps until the makeMoveAble scheduled by the last one has run. An empty garage is
    // refused too, as the wrap below could never match a maxCars of 0.
    if (!isMoveAble || !data || maxCars < 1) return;
    isMoveAble = false;
    Invoke("makeMoveAble", 0.25f);
    previousCar = currentCar;
    currentCar = currentCar == maxCars ? minCars : currentCar + 1;
    show(currentCar);
    data->CurrentSelectedVehicle = currentCar;
    refreshContent();
}

void VehicleMenuManagerOffRoad::loadPreviousCar() {
    PlayerDataSerializeable* data = playerData();
    if (!isMoveAble || !data || maxCars < 1) return;
    isMoveAble = false;
    Invoke("makeMoveAble", 0.2f);
    previousCar = currentCar;
    currentCar = currentCar == minCars ? maxCars : currentCar - 1;
    // The profile needs the new number before refreshContent runs, or the panel would describe the
    // vehicle just left.
    data->CurrentSelectedVehicle = currentCar;
    show(currentCar);
    refreshContent();
}

// Swaps the previous vehicle for this one and lifts it above its rest height.
void VehicleMenuManagerOffRoad::show(int car) {
    // Hiding comes first because in a garage of one vehicle both numbers are equal, and the
    // reverse order would leave it hidden.
    if (hv::GameObject* old = carObject(previousCar)) old->SetActive(false);
    hv::GameObject* shown = carObject(car);
    if (!shown || car > static_cast<int>(restHeight.size())) return;
    shown->SetActive(true);
    hv::Vec3 p = shown->transform().localPosition();
    // Built on the recorded height, not the current one, so visits do not add up: a rest height of
    // 1.0 gives 1.2 every time.
    p.y = restHeight[static_cast<size_t>(car - 1)] + lift;
    shown->transform().setLocalPosition(p);
    garage::frameOnCamera(viewCamera, shown, shown->transform().position());
}

void VehicleMenuManagerOffRoad::makeMoveAble() { isMoveAble = true; }

void VehicleMenuManagerOffRoad::refreshContent() {
    PlayerCar* car = garage::selectedVehicle(profileOwner);
    if (!car) return;
    menus::setActive(BuyButton, car->isLocked);
    menus::setActive(carLock, car->isLocked);
    PlayerDataSerializeable* data = playerData();
    // Stepping from unlocked vehicle 2 to locked vehicle 3 keeps 2 here, the number OnEnable falls
    // back to.
    if (!car->isLocked) data->LastUnlockedVehicle = data->CurrentSelectedVehicle;
    menus::setText(BuyPrice, std::to_string(car->UnlockPrice));
    int n = data->CurrentSelectedVehicle;
    if (n >= 1 && n <= static_cast<int>(vehicleNames.size())) menus::setText(nameText, vehicleNames[static_cast<size_t>(n - 1)]);
}

void VehicleMenuManagerOffRoad::Unlock() {
    PlayerCar* car = garage::selectedVehicle(profileOwner);
    if (!car || !garage::payUnlock(*profileOwner, *car, garage::menuOf(menuManger))) return;
    refreshContent();
    garage::sendVehicleEvent("Unlock", *car);
}

void VehicleMenuManagerOffRoad::ShowRewardedAdd() { garage::showFreeGoldVideo(); }
