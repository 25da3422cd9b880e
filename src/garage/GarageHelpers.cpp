/*
 * Carries out the steps both garages need, as free functions that keep no state of their own: they
 * work on the profile, the menu controller and two statics of other classes. Registering the popup
 * answer stores a function pointer; a later confirm runs through it, looks up the garage in the
 * scene and calls its unlock or upgrade. The city garage's unlock then comes back here to pay,
 * save and refresh the menu.
 */
#include "garage/GarageHelpers.h"

#include <string>

#include "engine/core/Engine.h"
#include "garage/OrbitCameraMenu.h"
#include "garage/VehicleMenuManager.h"
#include "garage/VehicleMenuManagerOffRoad.h"
#include "menus/CarUnlockPopupMenu.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"
#include "monetisation/AdsManager.h"
#include "state/Money.h"
#include "state/PlayerDataController.h"

namespace garage {

namespace {

// Only the garage that is shown acts, so a purchase is paid once; the city garage comes first,
// and the off-road garage sells vehicles but has no upgrades.
void confirmPurchase(bool isUpgrade) {
    hv::World& world = hv::Engine::current().world();
    if (auto* city = world.FindObjectOfType<VehicleMenuManager>()) {
        if (isUpgrade) city->upgrade();
        else city->Unlock();
    } else if (auto* offRoad = world.FindObjectOfType<VehicleMenuManagerOffRoad>(); offRoad && !isUpgrade) {
        offRoad->Unlock();
    }
}

}  // namespace

void frameOnCamera(const hv::Handle<hv::Transform>& camera, const hv::GameObject* vehicle, hv::Vec3 standsAt) {
    if (!camera || !vehicle) return;
    if (auto* orbit = camera->GetComponent<OrbitCameraMenu>()) orbit->frame(*vehicle, standsAt);
}

hv::GameObject* displayVehicle(const std::vector<hv::Handle<hv::GameObject>>& cars, int n) {
    // Vehicle numbers start at 1, so 1 reads cars[0]; with three cars, 0 and 4 both give null.
    if (n < 1 || n > static_cast<int>(cars.size())) return nullptr;
    return cars[static_cast<size_t>(n - 1)].get();
}

MainMenuManager* menuOf(const hv::Handle<MainMenuManager>& set) {
    return set ? set.get() : MainMenuManager::Instance.get();
}

PlayerDataSerializeable* profileOf(const hv::Handle<PlayerDataController>& owner) {
    return owner ? &owner->playerData : nullptr;
}

PlayerCar* selectedVehicle(const hv::Handle<PlayerDataController>& owner) {
    PlayerDataSerializeable* data = profileOf(owner);
    return data ? menus::selectedVehicle(*data) : nullptr;
}

bool payUnlock(PlayerDataController& owner, PlayerCar& car, MainMenuManager* menu) {
    // Payment comes first because it is the only step that can refuse. The lock opens before Save,
    // so the lower balance and the unlocked vehicle are stored together.
    if (!Money::pay(owner.playerData.PlayerGold, car.UnlockPrice)) return false;
    car.isLocked = false;
    owner.Save();
    if (menu) menu->RefreshData();
    return true;
}

void sendVehicleEvent(const char* name, const PlayerCar& car) {
    menus::sendEvent(name, {{"CarId", std::to_string(car.ID)}});
}

void showFreeGoldVideo() {
    // Cleared before the ad is asked for, so a value left by another use of the flag does not
    // decide this reward.
    AdsManager::isUnLockLevel = false;
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowRewardedAdd();
    menus::sendEvent("ShowRewardedAdd", {{"Positon", "Garage"}});
}

void answerPurchasePopups() { CarUnlockPopupMenu::confirmPurchase = &confirmPurchase; }

}  // namespace garage
