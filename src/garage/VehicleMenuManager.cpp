#include "garage/VehicleMenuManager.h"

#include <string>

#include "garage/VehicleArrivalAnimation.h"
#include "menus/MainMenuManager.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"
#include "engine/core/Time.h"
#include "state/Money.h"
#include "state/PlayerDataController.h"

HV_REGISTER(VehicleMenuManager, hv::Behaviour) {
    t.field("back", &VehicleMenuManager::back)
        .field("GarageCars", &VehicleMenuManager::GarageCars)
        .field("menuManger", &VehicleMenuManager::menuManger)
        .field("carLock", &VehicleMenuManager::carLock)
        .field("target", &VehicleMenuManager::target)
        .field("speed", &VehicleMenuManager::speed)
        .field("BuyButton", &VehicleMenuManager::BuyButton)
        .field("UpgradeButton", &VehicleMenuManager::UpgradeButton)
        .field("FullyUpgradedButton", &VehicleMenuManager::FullyUpgradedButton)
        .field("BuyPrice", &VehicleMenuManager::BuyPrice)
        .field("UpgradePrice", &VehicleMenuManager::UpgradePrice)
        .field("SpeedBars", &VehicleMenuManager::SpeedBars)
        .field("AccBars", &VehicleMenuManager::AccBars)
        .field("CtrlBars", &VehicleMenuManager::CtrlBars)
        .field("N2oBars", &VehicleMenuManager::N2oBars)
        .op("loadNextCar", &VehicleMenuManager::loadNextCar)
        .op("loadPreviousCar", &VehicleMenuManager::loadPreviousCar)
        .op("makeMoveAble", &VehicleMenuManager::makeMoveAble)
        .op("refreshContent", &VehicleMenuManager::refreshContent)
        .op("Unlock", &VehicleMenuManager::Unlock)
        .op("upgrade", &VehicleMenuManager::upgrade)
        .op("ShowRewardedAdd", &VehicleMenuManager::ShowRewardedAdd);
}

float VehicleMenuManager::MAX_SPEED = 220;
float VehicleMenuManager::MAX_ACC = 50;
float VehicleMenuManager::MAX_CTRL = 100;
float VehicleMenuManager::MAX_N2O = 100;

namespace {

hv::GameObject* carObject(const std::vector<hv::Handle<hv::GameObject>>& cars, int n) {
    if (n < 1 || n > static_cast<int>(cars.size())) return nullptr;
    return cars[static_cast<size_t>(n - 1)].get();
}

// The selected vehicle's record, or null when the profile has none for it.
PlayerCar* selectedCar(PlayerDataSerializeable* data) {
    if (!data || !data->CarsList) return nullptr;
    int n = data->CurrentSelectedVehicle;
    if (n < 1 || n > static_cast<int>(data->CarsList->size())) return nullptr;
    return &(*data->CarsList)[static_cast<size_t>(n - 1)];
}

void setActive(const hv::Handle<hv::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// One more upgrade step: +10 %, in single precision in this order.
float upgraded(float value) { return value + value * 10.0f / 100.0f; }

void fillBars(const std::vector<hv::Handle<hv::Image>>& bars, float stat, float full) {
    for (size_t i = 0; i < bars.size(); ++i) {
        hv::Image* bar = bars[i].get();
        if (!bar) continue;
        // Bar 1 shows the value now; the others preview the value after the next upgrade.
        bar->setFillAmount(i == 1 ? stat / full : upgraded(stat) / full);
    }
}

void sendEvent(const char* name, const AnalyticsDictionary& params) {
    if (AnalyticsScript* a = AnalyticsScript::instance.get()) a->AddAnalyticsEvent(name, params);
}

void arrive(hv::GameObject* car) {
    if (!car) return;
    if (auto* anim = car->GetComponent<VehicleArrivalAnimation>()) anim->setEnabled(true);
    car->SetActive(true);
}

}  // namespace

MainMenuManager* VehicleMenuManager::menu() const {
    return menuManger ? menuManger.get() : MainMenuManager::Instance.get();
}

PlayerDataSerializeable* VehicleMenuManager::playerData() const {
    return profileOwner ? &profileOwner->playerData : nullptr;
}

void VehicleMenuManager::OnEnable() {
    isMoveAble = true;
    profileOwner = PlayerDataController::Instance;
    PlayerDataSerializeable* data = playerData();
    if (!data) return;
    currentCar = data->CurrentSelectedVehicle;
    arrive(carObject(GarageCars, data->CurrentSelectedVehicle));
    refreshContent();
}

void VehicleMenuManager::OnDisable() {
    // A drive-away still under way ends here: the leaving vehicle goes back to the spot, hidden.
    if (move) {
        move = false;
        if (hv::GameObject* leaving = carObject(GarageCars, previousCar)) {
            leaving->transform().setPosition(displaySpot);
            leaving->SetActive(false);
        }
    }
    PlayerDataSerializeable* data = playerData();
    if (!data) return;
    if (hv::GameObject* car = carObject(GarageCars, data->CurrentSelectedVehicle)) {
        if (target) car->transform().setPosition(target->position());
        car->SetActive(false);
    }
}

void VehicleMenuManager::Update() {
    if (!move) return;
    hv::GameObject* leaving = carObject(GarageCars, previousCar);
    if (!leaving || !target) return;
    hv::Vec3 to = target->position();
    hv::Vec3 at = leaving->transform().position();
    float d = hv::distance(at, to);
    if (d < 2.0f && !isReset) {
        isReset = true;
        move = false;
        leaving->transform().setPosition(displaySpot);
        leaving->SetActive(false);
        arrive(carObject(GarageCars, currentCar));
        return;
    }
    float stepLength = speed * hv::Time::deltaTime();
    leaving->transform().setPosition(stepLength >= d ? to : at + (to - at) * (stepLength / d));
}

void VehicleMenuManager::loadNextCar() { step(currentCar == maxCars ? minCars : currentCar + 1); }

void VehicleMenuManager::loadPreviousCar() { step(currentCar == minCars ? maxCars : currentCar - 1); }

void VehicleMenuManager::step(int next) {
    PlayerDataSerializeable* data = playerData();
    if (!isMoveAble || !data) return;
    isMoveAble = false;
    Invoke("makeMoveAble", 1.5f);
    // While a vehicle is still driving away it stays the leaving one; the new choice arrives
    // when it reaches the target.
    if (!move) {
        previousCar = currentCar;
        // A vehicle still rolling in stops there and drives away.
        if (hv::GameObject* leaving = carObject(GarageCars, previousCar))
            if (auto* anim = leaving->GetComponent<VehicleArrivalAnimation>()) anim->setEnabled(false);
    }
    currentCar = next;
    data->CurrentSelectedVehicle = currentCar;
    move = true;
    isReset = false;
    refreshContent();
}

void VehicleMenuManager::makeMoveAble() { isMoveAble = true; }

void VehicleMenuManager::refreshContent() {
    PlayerCar* car = selectedCar(playerData());
    if (!car) return;
    bool locked = car->isLocked;
    setActive(BuyButton, locked);
    setActive(UpgradeButton, !locked && !car->isFullyUpgraded);
    setActive(FullyUpgradedButton, !locked && car->isFullyUpgraded);
    setActive(carLock, locked);
    if (BuyPrice) BuyPrice->text = std::to_string(car->UnlockPrice);
    if (UpgradePrice) UpgradePrice->text = std::to_string(car->UpgradePrice);
    fillBars(SpeedBars, car->Speed, MAX_SPEED);
    fillBars(AccBars, car->Acceleration, MAX_ACC);
    fillBars(CtrlBars, car->Control, MAX_CTRL);
    fillBars(N2oBars, car->N2O, MAX_N2O);
}

void VehicleMenuManager::Unlock() {
    PlayerCar* car = selectedCar(playerData());
    if (!car || !Money::pay(playerData()->PlayerGold, car->UnlockPrice)) return;
    car->isLocked = false;
    profileOwner->Save();
    if (MainMenuManager* m = menu()) m->RefreshData();
    refreshContent();
    sendEvent("Unlock", {{"CarId", std::to_string(car->ID)}});
}

void VehicleMenuManager::upgrade() {
    PlayerCar* car = selectedCar(playerData());
    if (!car || !Money::pay(playerData()->PlayerCash, car->UpgradePrice)) return;
    car->UpgradeLevel += 1;
    car->Speed = upgraded(car->Speed);
    car->Acceleration = upgraded(car->Acceleration);
    car->Control = upgraded(car->Control);
    car->N2O = upgraded(car->N2O);
    if (car->UpgradeLevel >= 5) car->isFullyUpgraded = true;
    profileOwner->Save();
    if (MainMenuManager* m = menu()) m->RefreshData();
    refreshContent();
    sendEvent("Upgrade", {{"CarId", std::to_string(car->ID)}});
}

void VehicleMenuManager::ShowRewardedAdd() {
    // A finished video pays the free-gold reward, not a level.
    AdsManager::isUnLockLevel = false;
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowRewardedAdd();
    sendEvent("ShowRewardedAdd", {{"Positon", "Garage"}});
}
