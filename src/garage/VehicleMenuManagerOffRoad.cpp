#include "garage/VehicleMenuManagerOffRoad.h"

#include <string>

#include "menus/MainMenuManager.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"
#include "state/PlayerDataController.h"

HV_REGISTER(VehicleMenuManagerOffRoad, hv::Behaviour) {
    t.field("menuManger", &VehicleMenuManagerOffRoad::menuManger)
        .field("carLock", &VehicleMenuManagerOffRoad::carLock)
        .field("BuyPrice", &VehicleMenuManagerOffRoad::BuyPrice)
        .field("GarageCars", &VehicleMenuManagerOffRoad::GarageCars)
        .field("BuyButton", &VehicleMenuManagerOffRoad::BuyButton)
        .op("loadNextCar", &VehicleMenuManagerOffRoad::loadNextCar)
        .op("loadPreviousCar", &VehicleMenuManagerOffRoad::loadPreviousCar)
        .op("makeMoveAble", &VehicleMenuManagerOffRoad::makeMoveAble)
        .op("refreshContent", &VehicleMenuManagerOffRoad::refreshContent)
        .op("Unlock", &VehicleMenuManagerOffRoad::Unlock)
        .op("ShowRewardedAdd", &VehicleMenuManagerOffRoad::ShowRewardedAdd);
}

namespace {

PlayerCar* carRecord(PlayerDataSerializeable* data, int n) {
    if (!data || !data->CarsList || n < 1 || n > static_cast<int>(data->CarsList->size())) return nullptr;
    return &(*data->CarsList)[static_cast<size_t>(n - 1)];
}

void setActive(const hv::Handle<hv::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void sendEvent(const char* name, const AnalyticsDictionary& params) {
    if (AnalyticsScript* a = AnalyticsScript::instance.get()) a->AddAnalyticsEvent(name, params);
}

}  // namespace

MainMenuManager* VehicleMenuManagerOffRoad::menu() const {
    return menuManger ? menuManger.get() : MainMenuManager::Instance.get();
}

PlayerDataSerializeable* VehicleMenuManagerOffRoad::playerData() const {
    return profileOwner ? &profileOwner->playerData : nullptr;
}

hv::GameObject* VehicleMenuManagerOffRoad::carObject(int n) const {
    if (n < 1 || n > static_cast<int>(GarageCars.size())) return nullptr;
    return GarageCars[static_cast<size_t>(n - 1)].get();
}

void VehicleMenuManagerOffRoad::OnEnable() {
    profileOwner = PlayerDataController::Instance;
    maxCars = static_cast<int>(GarageCars.size());
    if (restHeight.size() != GarageCars.size()) {
        restHeight.clear();
        for (const auto& car : GarageCars) restHeight.push_back(car ? car->transform().localPosition().y : 0.0f);
    }
    PlayerDataSerializeable* data = playerData();
    if (!data) return;
    currentCar = data->CurrentSelectedVehicle;
    if (PlayerCar* car = carRecord(data, data->CurrentSelectedVehicle); car && car->isLocked) {
        currentCar = data->LastUnlockedVehicle;
        data->CurrentSelectedVehicle = data->LastUnlockedVehicle;
    }
    if (hv::GameObject* car = carObject(data->CurrentSelectedVehicle)) car->SetActive(true);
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
    data->CurrentSelectedVehicle = currentCar;
    show(currentCar);
    refreshContent();
}

// Swaps the previous vehicle for this one and lifts it above its rest height.
void VehicleMenuManagerOffRoad::show(int car) {
    if (hv::GameObject* old = carObject(previousCar)) old->SetActive(false);
    hv::GameObject* shown = carObject(car);
    if (!shown || car > static_cast<int>(restHeight.size())) return;
    shown->SetActive(true);
    hv::Vec3 p = shown->transform().localPosition();
    p.y = restHeight[static_cast<size_t>(car - 1)] + lift;
    shown->transform().setLocalPosition(p);
}

void VehicleMenuManagerOffRoad::makeMoveAble() { isMoveAble = true; }

void VehicleMenuManagerOffRoad::refreshContent() {
    PlayerDataSerializeable* data = playerData();
    PlayerCar* car = carRecord(data, data ? data->CurrentSelectedVehicle : 0);
    if (!car) return;
    setActive(BuyButton, car->isLocked);
    setActive(carLock, car->isLocked);
    if (!car->isLocked) data->LastUnlockedVehicle = data->CurrentSelectedVehicle;
    if (BuyPrice) BuyPrice->text = std::to_string(car->UnlockPrice);
}

void VehicleMenuManagerOffRoad::Unlock() {
    PlayerDataSerializeable* data = playerData();
    PlayerCar* car = carRecord(data, data ? data->CurrentSelectedVehicle : 0);
    if (!car) return;
    data->PlayerGold -= car->UnlockPrice;
    car->isLocked = false;
    profileOwner->Save();
    if (MainMenuManager* m = menu()) m->RefreshData();
    refreshContent();
    sendEvent("Unlock", {{"CarId", std::to_string(car->ID)}});
}

void VehicleMenuManagerOffRoad::ShowRewardedAdd() {
    AdsManager::isUnLockLevel = false;
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowRewardedAdd();
    sendEvent("ShowRewardedAdd", {{"Positon", "Garage"}});
}
