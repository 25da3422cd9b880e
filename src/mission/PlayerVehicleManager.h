#pragma once
// Owner of the player's vehicle in a gameplay scene: hands the driving controls, the camera rig
// and the minimap to the vehicle the mission gives the player next.

#include "engine/animation/FollowTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/BikeCamera.h"
#include "kits/MiniMap.h"

class PlayerVehicleManager : public hv::Behaviour {
    HV_TYPE(PlayerVehicleManager)
public:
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

    void Awake() override;

    // Makes `vehicle`, standing where the scene put it, the player's vehicle; the kind it is comes
    // from CurrentVehicleType, which the caller sets first. The previous vehicle is left alone.
    void switchVehicle(hv::GameObject* vehicle);
    void PauseGame();
};
