#pragma once
// What the city garage and the off-road garage do alike: finding a display vehicle and their
// menu controller, paying for a vehicle, the rewarded video they offer, and answering the
// purchase popups' confirm button, and framing the shown vehicle with the garage camera.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class MainMenuManager;
class PlayerDataController;
struct PlayerCar;
struct PlayerDataSerializeable;

namespace garage {

// Turns the garage camera (its OrbitCameraMenu) to frame this vehicle, standing with its root at
// `standsAt`; nothing without either.
void frameOnCamera(const hv::Handle<hv::Transform>& camera, const hv::GameObject* vehicle, hv::Vec3 standsAt);

// Display vehicle n (from 1) of a garage's list, or null outside the list.
hv::GameObject* displayVehicle(const std::vector<hv::Handle<hv::GameObject>>& cars, int n);

// The menu controller set on the garage in the scene, or else MainMenuManager::Instance.
MainMenuManager* menuOf(const hv::Handle<MainMenuManager>& set);

// The profile of the owner a garage took when it was shown, and its selected vehicle (null when
// there is no owner or the selection is outside the vehicle list).
PlayerDataSerializeable* profileOf(const hv::Handle<PlayerDataController>& owner);
PlayerCar* selectedVehicle(const hv::Handle<PlayerDataController>& owner);

// Pays the vehicle's gold price, unlocks it, stores the profile and refreshes the menu's header;
// false, changing nothing, when the balance cannot pay (the menu controller tested it before its
// popup confirmed, but a stored negative balance never pays).
bool payUnlock(PlayerDataController& owner, PlayerCar& car, MainMenuManager* menu);

// Sends a garage event ("Unlock", "Upgrade") that names the vehicle.
void sendVehicleEvent(const char* name, const PlayerCar& car);

// The garage's rewarded video: a finished one pays the free gold, not a level.
void showFreeGoldVideo();

// Lets the purchase popups' confirm button reach the garage on show; called by each garage when
// it is shown.
void answerPurchasePopups();

}  // namespace garage
