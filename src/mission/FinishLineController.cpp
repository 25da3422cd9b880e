/*
 * Keeps the player's race state for the scene: laps counted, live place, wrong-way warning and the
 * outcome of entering a finish zone. The lap-line triggers reach it through the static instance
 * and feed crossings into the shared standings, while each physics step feeds in the player's
 * position and reads back a place. The standings begin on demand, from startingLap or FixedUpdate,
 * whichever comes first. playerFinished freezes the place by ending the work done per step.
 */
#include "mission/FinishLineController.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "mission/ExplosionController.h"
#include "mission/FinishPointMechanism.h"
#include "mission/HudMenuManager.h"
#include "mission/LevelsManager.h"
#include "mission/MissionFailure.h"
#include "mission/OpponentRules.h"
#include "state/MConstants.h"

HV_REGISTER(FinishLineController, hv::Behaviour) {
    t.field("isValidFinishLineCrossing", &FinishLineController::isValidFinishLineCrossing)
        .field("currentRountLaps", &FinishLineController::currentRountLaps)
        .field("cylinder", &FinishLineController::cylinder)
        .op("IncreamentRoundLaps", &FinishLineController::IncreamentRoundLaps)
        .op("gameOver", &FinishLineController::gameOver);
}

hv::Handle<FinishLineController> FinishLineController::instance;

namespace {

// raceOpponents returns a reference, so the empty case needs a list that outlives the call.
const std::vector<hv::Handle<hv::OpponentCarController>>& noOpponents() {
    static const std::vector<hv::Handle<hv::OpponentCarController>> none;
    return none;
}

const std::vector<hv::Handle<hv::OpponentCarController>>& raceOpponents() {
    Level* level = LevelsManager::current();
    return level ? level->smartCarList : noOpponents();
}

}  // namespace

void FinishLineController::Awake() {
    instance = this;
    // The race's opponents start under the game's rules.
    OpponentRules::install();
}

void FinishLineController::Start() {
    // The race's laps are known now (the rank rule ran when the catalogue was created).
    showLaps();
}

void FinishLineController::showLaps() const {
    HudMenuManager* hud = HudMenuManager::instance.get();
    if (!hud) return;
    LevelsManager* m = LevelsManager::instance.get();
    const int laps = m ? m->currentLevelsNumbersOfLaps : 0;
    // The crossing that ends the race reads as the last lap, not one past it.
    const int shown = laps > 0 ? std::min(currentRountLaps, laps) : currentRountLaps;
    // With 3 laps and a counter of 4 the label reads 3/3 Lap; without a lap total the counter goes
    // out unclamped, as in 2/0 Lap.
    const std::string text = std::to_string(shown) + "/" + std::to_string(laps) + " Lap";
    for (const auto& label : hud->lapText)
        if (hv::Text* t = label.get()) t->text = text;
}

void FinishLineController::IncreamentRoundLaps() {
    currentRountLaps += 1;
    standings_.playerCrossed();
    showLaps();
    if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->LapComplete();
}

void FinishLineController::gameOver() {
    if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->GameOver();
}

void FinishLineController::opponentLapCounted(const hv::OpponentCarController& car) { standings_.opponentCrossed(car); }

// Beginning the standings here as well lets a racer be given its lap before the first physics
// step.
int FinishLineController::startingLap(hv::Vec3 at) { return beginStandings() ? standings_.startingLap(at) : 1; }

void FinishLineController::playerFinished(int place) {
    // FixedUpdate stops on this flag, so no later step would take down a warning still showing or
    // overwrite the final place; both are settled here.
    finished_ = true;
    setWrongWay(false);
    shownPlace_ = place;
    if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->updatePos(place);
}

bool FinishLineController::beginStandings() {
    if (measuring_ || triedStandings_) return measuring_;
    // Looked for once: a finish zone without a lap line measures no race.
    triedStandings_ = true;
    hv::World* w = gameObject().world();
    if (!w) return false;
    const FinishPointMechanism* line = nullptr;
    // The route checker is the same component with its flag set, so the lap line is one with the
    // flag clear, on an active object.
    w->forEachObject([&](hv::GameObject& g) {
        if (!g.activeInHierarchy()) return true;
        for (auto* p : g.GetComponents<FinishPointMechanism>())
            if (!p->isfinishLineCorectChecker) line = p;
        return line == nullptr;
    });
    if (!line) return false;
    const auto& opponents = raceOpponents();
    hv::WaypointCircuit* circuit = nullptr;
    // The first opponent that has a circuit decides which one is measured; the scene search below
    // is the fallback, for a race without opponents for example.
    for (const auto& car : opponents)
        if (const hv::OpponentCarController* c = car.get(); c && !circuit) circuit = c->circuit.get();
    if (!circuit) circuit = w->FindObjectOfType<hv::WaypointCircuit>();
    if (!circuit || circuit->count() < 2 || circuit->length() <= 0) return false;
    standings_.begin(*circuit, line->transform().position(), opponents);
    measuring_ = true;
    return true;
}

void FinishLineController::followPlayer() {
    hv::GameObject* p = player_.get();
    // A cached player that is gone or inactive is looked up again by tag; while none is found, the
    // standings keep the last position they were given.
    if (!p || !p->activeInHierarchy()) {
        p = hv::GameObject::FindWithTag("PlayerMain");
        player_ = p;
    }
    if (p) standings_.trackPlayer(p->transform().position());
}

void FinishLineController::updatePlace() {
    const int place = standings_.playerPlace();
    if (place == shownPlace_) return;
    shownPlace_ = place;
    if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->updatePos(place);
}

void FinishLineController::setWrongWay(bool on) {
    // Repeated calls with the same state end here, so the HUD hears only of changes. The timer is
    // left alone too, which is why updateWrongWay clears it itself when the player drives the
    // right way.
    if (on == wrongWayShown_) return;
    wrongWayShown_ = on;
    wrongWayFor_ = 0;
    if (HudMenuManager* hud = HudMenuManager::instance.get()) {
        if (on)
            hud->WrongWay();
        else
            hud->RightWay();
    }
}

void FinishLineController::updateWrongWay(bool racing) {
    hv::GameObject* p = player_.get();
    hv::Rigidbody* body = p ? p->GetComponent<hv::Rigidbody>() : nullptr;
    if (!racing || !body || !standings_.circuit()) {
        setWrongWay(false);
        return;
    }
    // The signed speed along the route. Between -2 and 1 m/s neither branch below runs, so the
    // warning and the time gathered stay as they are and a brief stop does not make it flicker. At
    // -5 m/s with a step of 0.02 s, the warning takes about 50 steps to appear.
    const float along = hv::dot(body->velocity(), standings_.circuit()->routeDirection(standings_.playerDistance()));
    if (along > kRightWaySpeed) {
        setWrongWay(false);
        wrongWayFor_ = 0;
    } else if (along < -kWrongWaySpeed) {
        wrongWayFor_ += hv::Time::fixedDeltaTime();
        if (wrongWayFor_ >= kWrongWaySeconds) setWrongWay(true);
    }
}

void FinishLineController::FixedUpdate() {
    if (finished_ || !beginStandings()) return;
    followPlayer();
    updatePlace();
    updateWrongWay(MConstants::isGameStarted && !MConstants::isGameOver);
}

void FinishLineController::OnTriggerEnter(hv::Collider& other) {
    const hv::GameObject& g = other.gameObject();
    if (g.CompareTag("PlayerCollider") && isValidFinishLineCrossing) {
        // OnTriggerStay counts the marker's two seconds from here: an entry at 10.0 hides it on
        // the first stay call after 12.0.
        enterTime = hv::Time::time();
        if (HudMenuManager* hud = HudMenuManager::instance.get())
            if (hv::GameObject* progress = hud->parkingProgress.get()) progress->SetActive(true);
        MConstants::isGameOver = true;
    }
    if (g.CompareTag("PlayerTrigger") && !isValidFinishLineCrossing) explodeOrEnd();
}

void FinishLineController::explodeOrEnd() {
    hv::World* w = gameObject().world();
    if (ExplosionController* explosion = w ? w->FindObjectOfType<ExplosionController>() : nullptr) {
        explosion->Explode();
        MConstants::isPlayerWin = false;
        MConstants::isPassengerMissed = false;
        // The string is the name gameOver is registered under above, so the two must change
        // together.
        Invoke("gameOver", kExplosionDelay);
        return;
    }
    MConstants::isPassengerMissed = false;
    MissionFailure::Fail(MissionFailure::kWrongWay);
}

void FinishLineController::OnTriggerStay(hv::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerCollider")) return;
    if (hv::Time::time() > enterTime + kCylinderSeconds && isValidFinishLineCrossing)
        if (hv::GameObject* marker = cylinder.get()) marker->SetActive(false);
}
