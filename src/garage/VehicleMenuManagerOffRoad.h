#pragma once
// The off-road garage: a simpler vehicle menu that swaps the shown vehicle at once, sells locked
// vehicles for gold, and remembers the last unlocked vehicle shown so that it reopens on it when
// the selection is locked. Vehicle n is GarageCars[n - 1] and the profile's CarsList[n - 1].

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

class MainMenuManager;
class PlayerDataController;
struct PlayerDataSerializeable;

class VehicleMenuManagerOffRoad : public hv::Behaviour {
    HV_TYPE(VehicleMenuManagerOffRoad)
public:
    hv::Handle<MainMenuManager> menuManger;  // null: MainMenuManager::Instance
    hv::Handle<hv::GameObject> carLock;
    hv::Handle<hv::Text> BuyPrice;
    std::vector<hv::Handle<hv::GameObject>> GarageCars;  // vehicle n at index n - 1
    hv::Handle<hv::GameObject> BuyButton;
    std::vector<std::string> vehicleNames;  // shown in nameText: vehicle n at n - 1
    hv::Handle<hv::Text> nameText;
    hv::Handle<hv::Transform> viewCamera;  // the garage camera, which frames the shown vehicle

    static constexpr int minCars = 1;
    static constexpr float lift = 0.2f;  // a vehicle brought up stands this much above its rest height

    void OnEnable() override;
    void OnDisable() override;

    void loadNextCar();
    void loadPreviousCar();
    void makeMoveAble();
    void refreshContent();
    void Unlock();
    void ShowRewardedAdd();

    int carCount() const { return maxCars; }

private:
    void show(int car);
    hv::GameObject* carObject(int n) const;
    PlayerDataSerializeable* playerData() const;

    hv::Handle<PlayerDataController> profileOwner;  // the profile owner taken when enabled
    bool isMoveAble = true;
    int currentCar = 1;
    int previousCar = 1;
    int maxCars = 5;
    std::vector<float> restHeight;  // local height of each display object when first seen
};
