#pragma once
// Owner of the player's vehicle in a gameplay scene: creates the level's vehicle at its start
// place (or a free-drive spawn point) with the matching camera rig, hands the driving controls,
// the camera and the minimap to the vehicle the mission gives the player next, sets a slow bike
// upright again, and pauses the game when the window loses the focus.

#include <vector>

#include "engine/animation/FollowTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kits/BikeCamera.h"
#include "kits/MiniMap.h"

class Level;

class PlayerVehicleManager : public hv::Behaviour {
    HV_TYPE(PlayerVehicleManager)
public:
    // Bike recovery acts at this speed (km/h) or below.
    static constexpr float kRecoverySpeed = 2.0f;
    // Bike recovery lifts the bike this far.
    static constexpr float kRecoveryLift = 4.0f;
    // A new vehicle is placed this far above its start place.
    static constexpr float kSpawnLift = 1.0f;

    static hv::Handle<PlayerVehicleManager> instance;

    int selectedBehaviorIndex = 0;
    hv::Handle<hv::FollowTarget> PlayerFollower;
    hv::Handle<hv::GameObject> PauseMenu;
    hv::Handle<hv::MiniMap> miniMap;
    hv::Handle<hv::BikeCamera> bikeCam;
    hv::Handle<hv::GameObject> BikeControls;
    hv::Handle<hv::GameObject> CarCamera;
    hv::Handle<hv::GameObject> BikeCameraRoot;
    hv::Handle<hv::GameObject> trafficSystem;
    // The garage's five vehicles (templates), vehicle n at n - 1: free drive spawns the one
    // selected in the garage.
    std::vector<hv::Handle<hv::GameObject>> garageVehicles;

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;

    // Creates the level's vehicle; called once when the component first runs.
    void Spawn();
    // Makes `vehicle`, standing where the scene put it, the player's vehicle; the kind it is comes
    // from CurrentVehicleType, which the caller sets first. The previous vehicle is left alone.
    void switchVehicle(hv::GameObject* vehicle);
    // The bike recovery under its three button names: a bike at 2 km/h or less is set upright
    // (heading kept) and lifted 4 units.
    void ReAdjustBike();
    void ResetCar();
    void RespawnBike();
    // Clears the kit's flag that marks a vehicle reset in progress.
    void isReset();
    void PauseGame();
    void RestartScene();
    void Quit();
    void SelectBehavior(int index);
    void InitBehavior();

    hv::GameObject* spawnedVehicle() const { return newVehicle.get(); }
    // The start place: position and a heading-only rotation (x and z of the quaternion cleared,
    // then renormalised so it stays a pure rotation about the vertical axis).
    static hv::Quat headingOnly(hv::Quat q);
    // Index of the free-drive spawn point for a uniform draw over all n points.
    static int drawSpawnPoint(int n);
    // Bike recovery acts at this speed (km/h).
    static bool recovers(float bikeSpeed) { return bikeSpeed <= kRecoverySpeed; }

private:
    // The template to create: the garage's selected vehicle in free drive, else the level's.
    hv::GameObject* vehicleTemplate(Level& level) const;
    // The garage's selected vehicle when free drive uses it, else null.
    hv::GameObject* garageVehicleFor() const;
    void attachTraffic() const;
    void recoverBike();

    hv::Handle<hv::GameObject> newVehicle;
    // InitBehavior's reload keeps the preset it chose instead of going back to the first.
    static bool keepBehaviorOnce_;
public:
    static void ResetStatics() { keepBehaviorOnce_ = false; }
};
