/*
 * Runs a mission's start: what leaves the world when the level is enabled, which intro camera
 * shows and when each opponent is let go. DeActiveCameras ends the intro and schedules one
 * activeCars call per opponent, and index moves on with each call. During the countdown it only
 * sets startLeftForGo_, and runStartLeftForGo makes the call again later.
 */
#include "mission/Level.h"

#include <algorithm>

#include "engine/core/World.h"
#include "kits/TrafficSystem.h"
#include "mission/ReadyToGO.h"
#include "state/PlayerDataController.h"

HV_REGISTER(Level, hv::Behaviour) {
    t.field("smartCarList", &Level::smartCarList)
        .field("noLaps", &Level::noLaps)
        .field("LastKnownPosition", &Level::LastKnownPosition)
        .field("CamerasList", &Level::CamerasList)
        .field("timesList", &Level::timesList)
        .field("isTimedMission", &Level::isTimedMission)
        .field("isSurvivalMission", &Level::isSurvivalMission)
        .field("time", &Level::time)
        .field("goodType", &Level::goodType)
        .field("isPickUpLevel", &Level::isPickUpLevel)
        .field("MissionInfo", &Level::MissionInfo)
        .field("showUpperVehicles", &Level::showUpperVehicles)
        .field("showVehicles", &Level::showVehicles)
        .field("upperVehicleType", &Level::upperVehicleType)
        .field("vehicleType", &Level::vehicleType)
        .field("lvlEnv", &Level::lvlEnv)
        .field("levelCar", &Level::levelCar)
        .field("vehicle", &Level::vehicle)
        .field("ranksList", &Level::ranksList)
        .op("ActiveCamera", &Level::ActiveCamera)
        .op("DeActiveCameras", &Level::DeActiveCameras)
        .op("activeCars", &Level::activeCars)
        .op("setTimesList", &Level::setTimesList);
}

namespace {

// Free drive in the profile: the level's opponents stay out of the world.
constexpr int kFreeDriveMode = 1;

void setActive(const hv::Handle<hv::GameObject>& object, bool on) {
    if (hv::GameObject* g = object.get()) g->SetActive(on);
}

}  // namespace

void Level::OnEnable() {
    PlayerDataController* owner = PlayerDataController::Instance.get();
    if (owner && owner->playerData.CurrentMode == kFreeDriveMode) {
        for (const auto& car : smartCarList)
            if (hv::OpponentCarController* c = car.get()) c->gameObject().SetActive(false);
        // Returns before the roads are closed, so free drive keeps its traffic even on a level
        // with opponents.
        return;
    }
    if (isRace()) closeRoadsToTraffic();
}

void Level::closeRoadsToTraffic() {
    // A race is run on closed roads: the scene's traffic would stand in the racers' way.
    hv::World* w = gameObject().world();
    if (!w) return;
    // Collected first and switched off after the walk, so no object changes its active state while
    // the world is still being gone through.
    std::vector<hv::GameObject*> traffic;
    w->forEachObject([&](hv::GameObject& g) {
        if (g.GetComponent<hv::TrafficSystem>()) traffic.push_back(&g);
        return true;
    });
    for (hv::GameObject* g : traffic) g->SetActive(false);
}

void Level::ActiveCamera(int number) {
    for (const auto& camera : CamerasList) setActive(camera, false);
    // With three cameras, number 3 shows index 2; 0 or 4 leaves them all hidden.
    if (number >= 1 && number <= static_cast<int>(CamerasList.size()))
        setActive(CamerasList[static_cast<size_t>(number - 1)], true);
}

void Level::DeActiveCameras() {
    // Every level's DeActiveCameras may sit on the one start button: only the level in play starts.
    if (!isActiveAndEnabled()) return;
    if (ReadyToGO::countdownRunning()) {
        // The intro cameras stay up and the opponents wait until GO.
        startLeftForGo_ = true;
        return;
    }
    for (const auto& camera : CamerasList) setActive(camera, false);
    // Four opponents get their calls at 0, 1.5, 3 and 4.5 seconds. The calls carry no argument, so
    // index and not j decides who starts.
    for (size_t j = 0; j < smartCarList.size(); ++j) Invoke("activeCars", static_cast<float>(j) * kOpponentStagger);
}

bool Level::runStartLeftForGo() {
    if (!startLeftForGo_) return false;
    // Cleared before the call, because DeActiveCameras sets it again if the countdown is still
    // running; cleared afterwards, that waiting start would be lost.
    startLeftForGo_ = false;
    DeActiveCameras();
    return true;
}

void Level::activeCars() {
    if (index >= 0 && index < static_cast<int>(smartCarList.size()))
        if (hv::OpponentCarController* c = smartCarList[static_cast<size_t>(index)].get()) c->setEnabled(true);
    // Moves on even when the handle is empty, so a missing car uses up its turn and the next call
    // reaches the car after it.
    index += 1;
}

void Level::setTimesList() {
    timesList.clear();
    // Empty handles are skipped, so timesList can be shorter than smartCarList and its positions
    // do not match the cars'.
    for (const auto& car : smartCarList)
        if (hv::OpponentCarController* c = car.get()) timesList.push_back(c->finishTime - c->startTime);
    std::sort(timesList.begin(), timesList.end());
}
