/*
 * Fills the HUD's labels and banners and carries a mission from its end to the results menu.
 * Reaching the end runs GameComplete, which settles the result in MConstants and calls GameOver
 * after a delay; GameOverLost records a loss and calls GameOver at once. GameOver opens the menu
 * and schedules the vehicle's freeze. The delayed steps are started by name, so renaming one of
 * those methods means changing its Invoke string too.
 */
#include "mission/HudMenuManager.h"

#include <string>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "mission/LevelsManager.h"
#include "mission/MissionFailure.h"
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

std::string ordinal(int n) {
    // 11 to 13 take "th" whatever their last digit: 12 gives "12th" and 112 gives "112th", but 22
    // gives "22nd".
    const int tens = n % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

}  // namespace

void HudMenuManager::Awake() {
    // Set first, because updatePos below works through instance and would write nothing without
    // it.
    instance = this;
    // The end flag and the loss line live outside this object, so without this the previous
    // mission's values would carry over.
    MConstants::isGameOver = false;
    MConstants::failReason.clear();
    updatePos(1);
}

void HudMenuManager::Start() {
    // Outside LEVEL mode the level stays null, so race is false and both sets of labels are
    // hidden.
    Level* level = MConstants::CurrentGameMode == MConstants::LEVEL ? LevelsManager::current() : nullptr;
    const bool race = level && level->isRace();
    for (const auto* labels : {&lapText, &posText})
        for (const auto& label : *labels)
            if (hv::Text* t = label.get()) t->gameObject().SetActive(race);
}

// Writes to the labels of the HUD held in instance, whichever object it is called on.
void HudMenuManager::updatePos(int pos) {
    HudMenuManager* hud = instance.get();
    if (!hud) return;
    // The catalogue may come after the HUD in the scene: count the racers of the chosen level.
    int racers = 1;
    // With three opponents, second place reads "2/4 Pos"; with no current level the total stays 1.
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

void HudMenuManager::GameOverLost(LossReason reason) {
    // The reason and the result are written before GameOver activates the menu, so whatever wakes
    // with it can already read them.
    MConstants::failReason = reasonText(reason);
    MConstants::isPlayerWin = false;
    GameOver();
}

std::string HudMenuManager::reasonText(LossReason reason) {
    switch (reason) {
        case LossReason::TimeOut: return "Time Out!";
        case LossReason::PickupMissed: return "Passenger or cargo missed!";
        case LossReason::Water: return MissionFailure::kWater;
        case LossReason::CargoLost: return MissionFailure::kCargoLost;
        case LossReason::Explosion: return MissionFailure::kExplosion;
        case LossReason::RaceLost: {
            // A known third place gives "Race lost! You finished 3rd"; an empty place leaves the
            // short line.
            const std::string place = finishedText();
            return place.empty() ? "Race lost!" : "Race lost! " + place;
        }
    }
    // Each listed reason returns above, so only a value outside the enum gets here.
    return "Mission failed!";
}

std::string HudMenuManager::lossText() const {
    // A recorded reason comes before the time flag: a loss stored as lost cargo keeps that line
    // even if isTimeOver is set as well.
    if (!MConstants::failReason.empty()) return MConstants::failReason;
    if (MConstants::isTimeOver) return reasonText(LossReason::TimeOut);
    return "Mission failed!";
}

std::string HudMenuManager::finishedText() {
    LevelsManager* m = LevelsManager::instance.get();
    Level* level = LevelsManager::current();
    // A position below 1 counts as no known place, so no "0th" is ever shown.
    if (!m || !level || !level->isRace() || m->PlayerPosition < 1) return "";
    return "You finished " + ordinal(m->PlayerPosition);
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
    // The end is reached: the clock stops now, so a timed mission cannot run out during the
    // two seconds before the results.
    MConstants::isGameOver = true;
    Level* level = LevelsManager::current();
    // Only a pickup level with nobody picked up turns the finish into a loss. On other levels the
    // flag is ignored, and with no current level the finish counts as a win.
    if (!MConstants::isPassengerPicked && level && level->isPickUpLevel) {
        MConstants::isPlayerWin = false;
        MConstants::isPassengerMissed = true;
        MConstants::failReason = PickPassengers::missedReason(*level);
    } else {
        MConstants::isPlayerWin = true;
    }
    setActive(parkingProgress, false);
    setActive(fireWorks, true);
    // The vehicle freezes at 1 second and GameOver follows at 2. GameOver schedules the freeze
    // again for 3 seconds, which just sets the same kinematic state once more.
    Invoke("FreezVehicle", kFreezeDelay);
    Invoke("GameOver", kGameOverDelay);
}
