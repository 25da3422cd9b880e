/*
 * Turns colliders entering a race trigger into lap counts and, in the end, into a result. The
 * route checker sets the controller's crossing flag and the lap line uses it up, so a player's lap
 * needs both triggers in that order, while an opponent's lap needs only the lap line. The player's
 * place comes from a shared count of the cars that finished earlier.
 */
#include "mission/FinishPointMechanism.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "kits/OpponentCarController.h"
#include "mission/FinishLineController.h"
#include "mission/HudMenuManager.h"
#include "mission/LevelsManager.h"
#include "state/MConstants.h"

HV_REGISTER(FinishPointMechanism, hv::Behaviour) {
    t.field("isfinishLineCorectChecker", &FinishPointMechanism::isfinishLineCorectChecker)
        .field("hurdle", &FinishPointMechanism::hurdle);
}

void FinishPointMechanism::OnTriggerEnter(hv::Collider& other) {
    hv::GameObject& g = other.gameObject();
    if (g.CompareTag("PlayerCollider")) {
        playerReached();
    } else if (g.CompareTag("AICarCollider") && !isfinishLineCorectChecker) {
        if (auto* car = g.GetComponentInParent<hv::OpponentCarController>()) opponentReached(*car);
    }
}

void FinishPointMechanism::playerReached() {
    FinishLineController* finish = FinishLineController::instance.get();
    if (!finish) return;
    if (isfinishLineCorectChecker) {
        finish->isValidFinishLineCrossing = true;
        if (hv::GameObject* barrier = hurdle.get()) barrier->SetActive(false);
        return;
    }
    // Back and forth over the line counts nothing: a lap needs the route checker in between.
    if (!finish->isValidFinishLineCrossing) return;
    finish->isValidFinishLineCrossing = false;
    finish->IncreamentRoundLaps();
    LevelsManager* m = LevelsManager::instance.get();
    if (!m) return;
    m->PlayerLaps += 1;
    // The count must pass the race's laps: in a race of 3 the crossing that makes it 4 ends it,
    // and with two cars already in, the place is 3. Crossings after the finish stop here.
    if (m->PlayerLaps <= m->currentLevelsNumbersOfLaps || finish->raceFinished()) return;
    m->PlayerPosition = m->totalVehicleReachedBeforePlayer + 1;
    // Only a first place wins the race.
    MConstants::isPlayerWin = m->PlayerPosition == 1;
    finish->playerFinished(m->PlayerPosition);
    m->SetEndTime();
    if (HudMenuManager* hud = HudMenuManager::instance.get()) {
        if (MConstants::isPlayerWin) hud->GameOver();
        else hud->GameOverLost(HudMenuManager::LossReason::RaceLost);
    }
}

void FinishPointMechanism::opponentReached(hv::OpponentCarController& car) {
    LevelsManager* m = LevelsManager::instance.get();
    if (!m) return;
    // Read before the increment, to tell the finishing crossing from later ones: with 3 laps,
    // going from 3 to 4 finishes and going from 4 to 5 does not.
    const bool finishedBefore = car.lap > m->currentLevelsNumbersOfLaps;
    car.lap += 1;
    if (FinishLineController* finish = FinishLineController::instance.get()) finish->opponentLapCounted(car);
    // A car's finish counts once, however often it crosses the line afterwards.
    if (finishedBefore || car.lap <= m->currentLevelsNumbersOfLaps) return;
    FinishLineController* finish = FinishLineController::instance.get();
    // Once the player has finished, this count stays put, but the car still gets its brake flag
    // and finish time.
    if (!finish || !finish->raceFinished()) m->totalVehicleReachedBeforePlayer += 1;
    car.inBrakeZone = true;
    car.finishTime = hv::Time::time();
}
