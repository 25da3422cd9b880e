#include "mission/OpponentRules.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/services/Random.h"
#include "mission/FinishLineController.h"
#include "state/PlayerDataController.h"

void OpponentRules::install() {
    hv::OpponentCarController::onEnabled = &OpponentRules::onEnabled;
    hv::OpponentCarController::onStarted = &OpponentRules::onStarted;
}

void OpponentRules::onEnabled(hv::OpponentCarController& car) {
    const float now = hv::Time::time();
    car.startTime = now;
    car.finishTime = now + static_cast<float>(hv::Random::Int(kUnfinishedMin, kUnfinishedMax));
}

void OpponentRules::onStarted(hv::OpponentCarController& car) {
    // Counted as the player's laps are: a car on the grid behind the lap line begins lap 1 at its
    // first crossing, one ahead of it is on lap 1 already.
    FinishLineController* finish = FinishLineController::instance.get();
    car.lap = finish ? finish->startingLap(car.transform().position()) : 1;
    if (PlayerDataController* owner = PlayerDataController::Instance.get())
        car.topSpeed = rankedTopSpeed(car.topSpeed, owner->playerData.Rank);
}

float OpponentRules::rankedTopSpeed(float top, int rank) {
    return std::min(kTopSpeedCap, top + top / 10 * static_cast<float>(rank));
}
