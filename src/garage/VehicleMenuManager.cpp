/*
 * Runs the city garage: browsing vehicles, showing their price, lock and stats, and paying for
 * unlocks and upgrades. The selection lives in the profile and is mirrored in currentCar, while
 * previousCar is the vehicle driving away. A step changes the selection and the texts at once and
 * raises move; Update then drives the old vehicle to the target, hides it and brings in whichever
 * vehicle is current by then. OnEnable has to come first, since it takes the profile owner without
 * which steps, refreshes and purchases do nothing.
 */
#include "garage/VehicleMenuManager.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "garage/GarageHelpers.h"
#include "garage/VehicleArrivalAnimation.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"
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
        .field("vehicleNames", &VehicleMenuManager::vehicleNames)
        .field("nameText", &VehicleMenuManager::nameText)
        .field("levelText", &VehicleMenuManager::levelText)
        .field("statValues", &VehicleMenuManager::statValues)
        .field("viewCamera", &VehicleMenuManager::viewCamera)
        .op("loadNextCar", &VehicleMenuManager::loadNextCar)
        .op("loadPreviousCar", &VehicleMenuManager::loadPreviousCar)
        .op("makeMoveAble", &VehicleMenuManager::makeMoveAble)
        .op("refreshContent", &VehicleMenuManager::refreshContent)
        .op("Unlock", &VehicleMenuManager::Unlock)
        .op("upgrade", &VehicleMenuManager::upgrade)
        .op("ShowRewardedAdd", &VehicleMenuManager::ShowRewardedAdd);
}

namespace {
// Stat values that fill a bar, as a run starts.
constexpr float kMaxSpeed = 220;
constexpr float kMaxAcc = 50;
constexpr float kMaxCtrl = 100;
constexpr float kMaxN2o = 100;
}  // namespace

float VehicleMenuManager::MAX_SPEED = kMaxSpeed;
float VehicleMenuManager::MAX_ACC = kMaxAcc;
float VehicleMenuManager::MAX_CTRL = kMaxCtrl;
float VehicleMenuManager::MAX_N2O = kMaxN2o;

// Takes the same constants as the definitions above, so a reset gives exactly the starting values.
// A new static of this class needs a line here too.
void VehicleMenuManager::ResetStatics() {
    MAX_SPEED = kMaxSpeed;
    MAX_ACC = kMaxAcc;
    MAX_CTRL = kMaxCtrl;
    MAX_N2O = kMaxN2o;
}

namespace {

// One more upgrade step: +10 %, in single precision in this order.
float upgraded(float value) { return value + value * 10.0f / 100.0f; }

// A stat of 110 with 220 as full fills bar 1 to 0.5 and the others to 121 / 220 = 0.55. Empty
// entries are skipped but still count, so the bar at index 1 keeps its role.
void fillBars(const std::vector<hv::Handle<hv::Image>>& bars, float stat, float full) {
    for (size_t i = 0; i < bars.size(); ++i) {
        hv::Image* bar = bars[i].get();
        if (!bar) continue;
        // Bar 1 shows the value now; the others preview the value after the next upgrade.
        bar->setFillAmount(i == 1 ? stat / full : upgraded(stat) / full);
    }
}

// How far from the display spot the leaving vehicle drives.
constexpr float kDriveAwayDistance = 26;  // inside the showroom's walls

}  // namespace

void VehicleMenuManager::arrive(hv::GameObject* car) {
    if (!car) return;
    auto* anim = car->GetComponent<VehicleArrivalAnimation>();
    // Switched on before the object is shown, so the animation has moved the vehicle to its start
    // offset by the time it appears.
    if (anim) anim->setEnabled(true);
    car->SetActive(true);
    // Aims at the stopping place, since the vehicle has only just started to roll in. A vehicle
    // without the animation is framed at displaySpot.
    garage::frameOnCamera(viewCamera, car, anim ? anim->endPosition : displaySpot);
}

PlayerDataSerializeable* VehicleMenuManager::playerData() const { return garage::profileOf(profileOwner); }

void VehicleMenuManager::OnEnable() {
    // Lifts a hold that a step may have left behind when the garage was last hidden.
    isMoveAble = true;
    // Taken once per showing, so browsing, paying and saving all work on the same owner until the
    // next enable.
    profileOwner = PlayerDataController::Instance;
    garage::answerPurchasePopups();
    PlayerDataSerializeable* data = playerData();
    if (!data) return;
    currentCar = data->CurrentSelectedVehicle;
    arrive(garage::displayVehicle(GarageCars, data->CurrentSelectedVehicle));
    refreshContent();
}

void VehicleMenuManager::OnDisable() {
    // A drive-away still under way ends here: the leaving vehicle goes back to the spot, hidden.
    if (move) {
        move = false;
        if (hv::GameObject* leaving = garage::displayVehicle(GarageCars, previousCar)) {
            leaving->transform().setPosition(displaySpot);
            leaving->SetActive(false);
        }
    }
    PlayerDataSerializeable* data = playerData();
    if (!data) return;
    // Comes after the leaving vehicle has been dealt with, because stepping away and back can make
    // both the same one; its place at the target then wins.
    if (hv::GameObject* car = garage::displayVehicle(GarageCars, data->CurrentSelectedVehicle)) {
        if (target) car->transform().setPosition(target->position());
        car->SetActive(false);
    }
}

void VehicleMenuManager::Update() {
    if (!move) return;
    hv::GameObject* leaving = garage::displayVehicle(GarageCars, previousCar);
    if (!leaving || !target) return;
    hv::Vec3 to = target->position();
    hv::Vec3 at = leaving->transform().position();
    float d = hv::distance(at, to);
    // Within 2 units counts as gone. The old vehicle is put back and hidden before the new one
    // arrives: after a step away and back they are the same vehicle, and hiding it last would
    // leave the spot empty.
    if (d < 2.0f && !isReset) {
        isReset = true;
        move = false;
        leaving->transform().setPosition(displaySpot);
        leaving->SetActive(false);
        arrive(garage::displayVehicle(GarageCars, currentCar));
        return;
    }
    float stepLength = speed * hv::Time::deltaTime();
    // Covers stepLength of the remaining distance d: with 10 units left and a step of 0.5 it moves
    // 1/20 of the gap. A step at least as long as the gap lands on the target, so the vehicle
    // cannot overshoot.
    leaving->transform().setPosition(stepLength >= d ? to : at + (to - at) * (stepLength / d));
}

// Browsing wraps round at both ends. The range is minCars to maxCars, not the length of
// GarageCars, so a change to the list has to keep the two in step.
void VehicleMenuManager::loadNextCar() { step(currentCar == maxCars ? minCars : currentCar + 1); }

void VehicleMenuManager::loadPreviousCar() { step(currentCar == minCars ? maxCars : currentCar - 1); }

void VehicleMenuManager::step(int next) {
    PlayerDataSerializeable* data = playerData();
    if (!isMoveAble || !data) return;
    // Ignores further presses for 1.5 seconds. The method that lifts the hold is named by a
    // string, so renaming it means changing the string too.
    isMoveAble = false;
    Invoke("makeMoveAble", 1.5f);
    // While a vehicle is still driving away it stays the leaving one; the new choice arrives
    // when it reaches the target.
    if (!move) {
        previousCar = currentCar;
        // A vehicle still rolling in stops there and drives away.
        if (hv::GameObject* leaving = garage::displayVehicle(GarageCars, previousCar))
            if (auto* anim = leaving->GetComponent<VehicleArrivalAnimation>()) anim->setEnabled(false);
        // Aimed once, as the drive begins, so turning the camera or choosing again does not bend
        // the path of a vehicle already leaving.
        aimDriveAway();
    }
    // Going from 1 to 2 and then to 3 while 1 is still leaving keeps previousCar at 1; vehicle 2
    // is skipped and 3 arrives. The choice goes into the profile here, but this method does not
    // save it.
    currentCar = next;
    data->CurrentSelectedVehicle = currentCar;
    move = true;
    isReset = false;
    refreshContent();
}

// Puts the target on the far side of the display spot from the camera, so the leaving vehicle
// drives away from the viewer whichever way the camera has been turned.
void VehicleMenuManager::aimDriveAway() {
    hv::Transform* cam = viewCamera.get();
    hv::Transform* to = target.get();
    if (!cam || !to) return;
    hv::Vec3 away = displaySpot - cam->position();
    // Height is dropped so that the target lies level with the display spot.
    away.y = 0;
    float length = std::sqrt(away.x * away.x + away.z * away.z);
    // A camera straight above or below gives no direction, and dividing by its length would blow
    // up, so the target stays where it was. Otherwise a camera 6 units away on the ground plane
    // scales the offset by 26 / 6, putting the target 26 units beyond the spot.
    if (length < 1e-3f) return;
    to->setPosition(displaySpot + away * (kDriveAwayDistance / length));
}

void VehicleMenuManager::makeMoveAble() { isMoveAble = true; }

void VehicleMenuManager::refreshContent() {
    PlayerCar* car = garage::selectedVehicle(profileOwner);
    if (!car) return;
    bool locked = car->isLocked;
    // Exactly one of the three conditions holds: locked offers buying, unlocked offers upgrading,
    // and a fully upgraded vehicle shows the badge. A locked vehicle hides both upgrade objects
    // even if its upgraded flag is set.
    menus::setActive(BuyButton, locked);
    menus::setActive(UpgradeButton, !locked && !car->isFullyUpgraded);
    menus::setActive(FullyUpgradedButton, !locked && car->isFullyUpgraded);
    menus::setActive(carLock, locked);
    menus::setText(BuyPrice, std::to_string(car->UnlockPrice));
    menus::setText(UpgradePrice, std::to_string(car->UpgradePrice));
    fillBars(SpeedBars, car->Speed, MAX_SPEED);
    fillBars(AccBars, car->Acceleration, MAX_ACC);
    fillBars(CtrlBars, car->Control, MAX_CTRL);
    fillBars(N2oBars, car->N2O, MAX_N2O);
    int n = playerData() ? playerData()->CurrentSelectedVehicle : 0;
    // Names follow the vehicle numbers, from 1. A number without a name leaves the previous text
    // standing.
    if (n >= 1 && n <= static_cast<int>(vehicleNames.size())) menus::setText(nameText, vehicleNames[static_cast<size_t>(n - 1)]);
    menus::setText(levelText, "UPGRADES " + std::to_string(car->UpgradeLevel) + "/5");
    const float stats[] = {car->Speed, car->Acceleration, car->Control, car->N2O};
    // Stops at whichever ends first, the text slots or the four stats. Upgrades leave fractions,
    // so values are rounded for display: 55 raised by a tenth is 60.5 and reads 61.
    for (size_t i = 0; i < statValues.size() && i < 4; ++i)
        menus::setText(statValues[i], std::to_string(static_cast<int>(std::lround(stats[i]))));
}

void VehicleMenuManager::Unlock() {
    PlayerCar* car = garage::selectedVehicle(profileOwner);
    // A selected vehicle is found only through an owner, so profileOwner can be dereferenced once
    // car is known. A refused payment leaves before the refresh and the event, which therefore
    // report completed unlocks only.
    if (!car || !garage::payUnlock(*profileOwner, *car, garage::menuOf(menuManger))) return;
    refreshContent();
    garage::sendVehicleEvent("Unlock", *car);
}

void VehicleMenuManager::upgrade() {
    PlayerCar* car = garage::selectedVehicle(profileOwner);
    // Upgrades cost cash, whereas unlocking costs gold. Nothing below may run unless the payment
    // succeeds.
    if (!car || !Money::pay(playerData()->PlayerCash, car->UpgradePrice)) return;
    car->UpgradeLevel += 1;
    // Each step builds on the last result, so gains compound: 100 becomes 110, then 121. The
    // preview bars use the same function and so match what the purchase gives.
    car->Speed = upgraded(car->Speed);
    car->Acceleration = upgraded(car->Acceleration);
    car->Control = upgraded(car->Control);
    car->N2O = upgraded(car->N2O);
    if (car->UpgradeLevel >= 5) car->isFullyUpgraded = true;
    // Saved after the level, stats and flag are all set, so they are stored together with the
    // reduced cash. The menu and this screen are redrawn from the finished state afterwards.
    profileOwner->Save();
    if (MainMenuManager* m = garage::menuOf(menuManger)) m->RefreshData();
    refreshContent();
    garage::sendVehicleEvent("Upgrade", *car);
}

void VehicleMenuManager::ShowRewardedAdd() { garage::showFreeGoldVideo(); }
