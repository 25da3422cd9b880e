#include "mission/HudMenuManager.h"

#include <string>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "mission/LevelsManager.h"
#include "mission/PickPassengers.h"
#include "state/MConstants.h"

HV_REGISTER(HudMenuManager, hv::Behaviour) {
    t.field("gameOverMenu", &HudMenuManager::gameOverMenu)
        .field("wrongWay", &HudMenuManager::wrongWay)
        .field("LapCompleteGo", &HudMenuManager::LapCompleteGo)
        .field("lapText", &HudMenuManager::lapText)
        .field("posText", &HudMenuManager::posText)
        .field("parkingProgress", &HudMenuManager::parkingProgress)
        .field("pickProgress", &HudMenuManager::pickProgress)
        .field("loading", &HudMenuManager::loading)
        .field("blackImage", &HudMenuManager::blackImage)
        .field("fireWorks", &HudMenuManager::fireWorks)
        .op("updatePos", &HudMenuManager::updatePos)
        .op("GameOver", &HudMenuManager::GameOver)
        .op("FreezVehicle", &HudMenuManager::FreezVehicle)
        .op("WrongWay", &HudMenuManager::WrongWay)
        .op("RightWay", &HudMenuManager::RightWay)
        .op("LapComplete", &HudMenuManager::LapComplete)
        .op("LapCompleteRemove", &HudMenuManager::LapCompleteRemove)
        .op("GameComplete", &HudMenuManager::GameComplete);
}

hv::Handle<HudMenuManager> HudMenuManager::instance;

namespace {

void setActive(const hv::Handle<hv::GameObject>& object, bool on) {
    if (hv::GameObject* g = object.get()) g->SetActive(on);
}

}  // namespace

void HudMenuManager::Awake() {
    instance = this;
    MConstants::isGameOver = false;
    MConstants::failReason.clear();
    updatePos(1);
}

void HudMenuManager::updatePos(int pos) {
    HudMenuManager* hud = instance.get();
    if (!hud) return;
    // The catalogue may come after the HUD in the scene: count the racers of the chosen level.
    int racers = 1;
    if (Level* level = LevelsManager::current()) racers += static_cast<int>(level->smartCarList.size());
    const std::string text = std::to_string(pos) + "/" + std::to_string(racers) + " Pos";
    for (const auto& label : hud->posText)
        if (hv::Text* t = label.get()) t->text = text;
}

void HudMenuManager::GameOver() {
    MConstants::isGameOver = true;
    setActive(gameOverMenu, true);
    Invoke("FreezVehicle", kFreezeDelay);
}

void HudMenuManager::FreezVehicle() {
    hv::World* w = gameObject().world();
    hv::GameObject* player = w ? w->findWithTag("PlayerMain") : nullptr;
    if (!player) return;
    if (auto* body = player->GetComponent<hv::Rigidbody>()) body->setIsKinematic(true);
}

void HudMenuManager::WrongWay() { setActive(wrongWay, true); }
void HudMenuManager::RightWay() { setActive(wrongWay, false); }

void HudMenuManager::LapComplete() {
    setActive(LapCompleteGo, true);
    Invoke("LapCompleteRemove", kLapBannerSeconds);
}

void HudMenuManager::LapCompleteRemove() { setActive(LapCompleteGo, false); }

void HudMenuManager::GameComplete() {
    Level* level = LevelsManager::current();
    if (!MConstants::isPassengerPicked && level && level->isPickUpLevel) {
        MConstants::isPlayerWin = false;
        MConstants::isPassengerMissed = true;
        MConstants::failReason = PickPassengers::missedReason(*level);
    } else {
        MConstants::isPlayerWin = true;
    }
    setActive(parkingProgress, false);
    setActive(fireWorks, true);
    Invoke("FreezVehicle", kFreezeDelay);
    Invoke("GameOver", kGameOverDelay);
}
