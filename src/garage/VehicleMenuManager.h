#pragma once
// The garage: shows one vehicle at a time on the display spot, steps through the five vehicles
// (the leaving one drives away to `target`, then the new one arrives), shows its stat bars and
// prices, and buys (gold) or upgrades (cash) the shown vehicle. The shown vehicle is the
// profile's selected vehicle. Balances are tested by the menu controller before its popups
// confirm a purchase; Unlock and upgrade do not test them again.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class MainMenuManager;
class PlayerDataController;
struct PlayerDataSerializeable;

class VehicleMenuManager : public hv::Behaviour {
    HV_TYPE(VehicleMenuManager)
public:
    hv::Handle<hv::GameObject> back;
    std::vector<hv::Handle<hv::GameObject>> GarageCars;  // vehicle n at index n - 1
    hv::Handle<MainMenuManager> menuManger;              // null: MainMenuManager::Instance
    hv::Handle<hv::GameObject> carLock;
    hv::Handle<hv::Transform> target;  // where the leaving vehicle drives to
    float speed = 20;                  // drive-away speed, units per second
    hv::Handle<hv::GameObject> BuyButton;
    hv::Handle<hv::GameObject> UpgradeButton;
    hv::Handle<hv::GameObject> FullyUpgradedButton;
    hv::Handle<hv::Text> BuyPrice;
    hv::Handle<hv::Text> UpgradePrice;
    std::vector<hv::Handle<hv::Image>> SpeedBars;
    std::vector<hv::Handle<hv::Image>> AccBars;
    std::vector<hv::Handle<hv::Image>> CtrlBars;
    std::vector<hv::Handle<hv::Image>> N2oBars;
    // What the panel says of the shown vehicle: its name (vehicle n at n - 1), its upgrade
    // level ("UPGRADES 2/5") and the four stat values (speed, acceleration, control, nitro).
    std::vector<std::string> vehicleNames;
    hv::Handle<hv::Text> nameText;
    hv::Handle<hv::Text> levelText;
    std::vector<hv::Handle<hv::Text>> statValues;
    // The garage's camera: a leaving vehicle drives away from it, never through it; it frames
    // each arriving vehicle.
    hv::Handle<hv::Transform> viewCamera;

    static constexpr int maxCars = 5;
    static constexpr int minCars = 1;
    // Stat values that fill a bar.
    static float MAX_SPEED;
    static float MAX_ACC;
    static float MAX_CTRL;
    static float MAX_N2O;
    // Puts the stat values above back to their first values.
    static void ResetStatics();
    // Every vehicle is put back here after it has driven away.
    static constexpr hv::Vec3 displaySpot{-24.36f, 1.51f, 13.45f};

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void loadNextCar();
    void loadPreviousCar();
    void makeMoveAble();
    void refreshContent();
    void Unlock();
    void upgrade();
    void ShowRewardedAdd();

    // The vehicle leaving, whether it is still driving away, whether steps are accepted.
    int leavingCar() const { return previousCar; }
    bool isDrivingAway() const { return move; }
    bool acceptsSteps() const { return isMoveAble; }

private:
    void step(int next);
    void aimDriveAway();
    // Brings this vehicle in and frames it with the garage camera.
    void arrive(hv::GameObject* car);
    PlayerDataSerializeable* playerData() const;

    bool move = false;
    int currentCar = 1;
    int previousCar = 1;
    hv::Handle<PlayerDataController> profileOwner;  // the profile owner taken when enabled
    bool isMoveAble = true;
    bool isReset = false;
};
