#pragma once
// One mission of a gameplay scene, on the root object of its content: its parameters, its intro
// cameras, and the opponents it starts one after another. A race level keeps the scene's
// traffic off its roads.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/OpponentCarController.h"
#include "state/MConstants.h"

class Level : public hv::Behaviour {
    HV_TYPE(Level)
public:
    // Seconds between two opponents' starts.
    static constexpr float kOpponentStagger = 1.5f;

    std::vector<hv::Handle<hv::OpponentCarController>> smartCarList;
    int noLaps = 0;
    hv::Handle<hv::GameObject> LastKnownPosition;
    std::vector<hv::Handle<hv::GameObject>> CamerasList;
    std::vector<float> timesList;
    bool isTimedMission = false;
    bool isSurvivalMission = false;
    float time = 0;
    MConstants::GOODS_TYPES goodType = MConstants::GAS_GOODS;
    bool isPickUpLevel = false;
    std::string MissionInfo = "Mission Statement";
    bool showUpperVehicles = false;
    bool showVehicles = false;
    std::vector<MConstants::VEHICLE_TYPE> upperVehicleType;
    std::vector<MConstants::VEHICLE_TYPE> vehicleType;
    MConstants::LVL_ENV lvlEnv = MConstants::SUMMER_04;
    hv::Handle<hv::GameObject> levelCar;
    MConstants::VEHICLE vehicle = MConstants::CAR;
    // A race's own laps per rank band; when it has entries it stands in for the catalogue's
    // ranksList, so a later race of the same scene can be longer.
    std::vector<int> ranksList;

    void OnEnable() override;

    // Shows intro camera number `index` (counted from 1) and hides the others.
    void ActiveCamera(int index);
    // Hides the intro cameras and starts the opponents one after another. While the start
    // countdown runs, the start waits for its GO.
    void DeActiveCameras();
    // Starts the next opponent.
    void activeCars();
    // The opponents' race durations, shortest first.
    void setTimesList();

    // A race level: it has opponents to start.
    bool isRace() const { return !smartCarList.empty(); }
    // Runs a start that DeActiveCameras left for the countdown's GO; answers whether there was one.
    bool runStartLeftForGo();
    // The next opponent to start.
    int nextOpponent() const { return index; }

private:
    // Switches off the scene's traffic while a race is in play.
    void closeRoadsToTraffic();

    int index = 0;
    bool startLeftForGo_ = false;
};
