/*
 * Ranks the racers on a closed circuit by one number each: lap count times circuit length, plus
 * the distance covered since the last counted crossing of the lap line. A call to begin fixes the
 * line and the opponents' baselines; the player's baseline waits for the first trackPlayer. After
 * that, counted crossings raise the lap and move the baseline, and playerPlace compares the
 * scores.
 */
#include "mission/RaceStandings.h"

#include <algorithm>
#include <cmath>

void RaceStandings::begin(hv::WaypointCircuit& circuit, hv::Vec3 lapLine,
                          const std::vector<hv::Handle<hv::OpponentCarController>>& opponents) {
    circuit_ = &circuit;
    // Set before the loop, because crossingBehind and startingLap both measure from line_.
    line_ = circuit.closestDistance(lapLine);
    player_ = hv::RouteProgress{};
    racers_.clear();
    for (const auto& car : opponents) {
        Racer r;
        r.car = car;
        if (const hv::OpponentCarController* c = car.get()) {
            r.crossed = crossingBehind(opponentDistance(*c));
            r.lap = startingLap(c->transform().position());
        }
        racers_.push_back(r);
    }
}

int RaceStandings::startingLap(hv::Vec3 at) const {
    if (!circuit_) return 1;
    const float length = circuit_->length();
    if (length <= 0) return 1;
    // The remainder keeps the sign of its input, so a spot before the line is wrapped forward.
    // With length 1000 and the line at 200, a racer at 100 gives -100, then 900, and starts on lap
    // 0; one at 250 gives 50 and starts on lap 1.
    float past = std::fmod(circuit_->closestDistance(at) - line_, length);
    if (past < 0) past += length;
    return past < length * 0.5f ? 1 : 0;
}

float RaceStandings::crossingBehind(float d) const {
    const float length = circuit_->length();
    if (length <= 0) return d;
    float since = std::fmod(d - line_, length);
    if (since < 0) since += length;
    return d - since;
}

void RaceStandings::trackPlayer(hv::Vec3 pos) {
    if (!circuit_) return;
    if (!player_.started()) {
        player_.reset(*circuit_, pos);
        playerCrossed_ = crossingBehind(player_.distance());
        playerLap_ = startingLap(pos);
        return;
    }
    player_.update(*circuit_, pos);
}

void RaceStandings::playerCrossed() {
    // Without a tracked position there is no baseline to move, so the crossing is not counted.
    if (!player_.started()) return;
    playerCrossed_ = player_.distance();
    playerLap_ += 1;
}

float RaceStandings::opponentDistance(const hv::OpponentCarController& car) const {
    // A car that has not been started yet keeps no route progress of its own.
    if (car.progress().started()) return car.progress().distance();
    return circuit_->closestDistance(car.transform().position());
}

void RaceStandings::opponentCrossed(const hv::OpponentCarController& car) {
    if (!circuit_) return;
    for (Racer& r : racers_)
        if (r.car.get() == &car) {
            r.crossed = opponentDistance(car);
            r.lap += 1;
        }
}

float RaceStandings::playerScore() const {
    if (!circuit_) return 0;
    return static_cast<float>(playerLap_) * circuit_->length() + (player_.distance() - playerCrossed_);
}

float RaceStandings::opponentScore(size_t i) const {
    const hv::OpponentCarController* car = i < racers_.size() ? racers_[i].car.get() : nullptr;
    if (!circuit_ || !car) return 0;
    return static_cast<float>(racers_[i].lap) * circuit_->length() + (opponentDistance(*car) - racers_[i].crossed);
}

int RaceStandings::playerPlace() const {
    if (!circuit_) return 1;
    const float mine = playerScore();
    int place = 1;
    for (size_t i = 0; i < racers_.size(); ++i) {
        const hv::OpponentCarController* car = racers_[i].car.get();
        // A tie leaves the player in front, since only a strictly higher score counts.
        if (car && car->gameObject().activeInHierarchy() && opponentScore(i) > mine) ++place;
    }
    return place;
}
