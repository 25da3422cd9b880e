#pragma once
// The race's scene singleton: the valid-crossing flag set by the route checker, the lap counter
// shown on the HUD, the live race position and the wrong-way warning; and a finish zone, which
// shows the parking progress after a valid crossing and ends the mission in failure (with an
// explosion when the scene has one) when the player's trigger enters it without one.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "mission/RaceStandings.h"

namespace hv {
class Collider;
}

class FinishLineController : public hv::Behaviour {
    HV_TYPE(FinishLineController)
public:
    // Game seconds in the finish zone before its marker goes.
    static constexpr float kCylinderSeconds = 2.0f;
    // Game seconds from an explosion to the results screen.
    static constexpr float kExplosionDelay = 5.0f;
    // Driving against the circuit faster than this (m/s) for kWrongWaySeconds shows the warning;
    // driving along it faster than kRightWaySpeed takes it down.
    static constexpr float kWrongWaySpeed = 2.0f;
    static constexpr float kWrongWaySeconds = 1.0f;
    static constexpr float kRightWaySpeed = 1.0f;

    static hv::Handle<FinishLineController> instance;

    bool isValidFinishLineCrossing = false;
    int currentRountLaps = 0;
    hv::Handle<hv::GameObject> cylinder;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(hv::Collider& other) override;
    void OnTriggerStay(hv::Collider& other) override;

    void IncreamentRoundLaps();
    void gameOver();

    // The lap line counted a lap of this opponent.
    void opponentLapCounted(const hv::OpponentCarController& car);
    // The lap a racer standing at `at` starts the race on, the same for the player and the
    // opponents: 1 just past the lap line, 0 behind it (see RaceStandings::startingLap); 1 in a
    // scene with no lap line or circuit to tell by.
    int startingLap(hv::Vec3 at);
    // The player finished the race in `place`: the position labels keep it from now on.
    void playerFinished(int place);
    bool raceFinished() const { return finished_; }
    // The player's live place, as the position labels show it (0 before the race is measured).
    int livePlace() const { return shownPlace_; }
    bool wrongWayShown() const { return wrongWayShown_; }
    const RaceStandings& standings() const { return standings_; }

private:
    // The lap labels: the laps counted (at most the race's) of the race's laps.
    void showLaps() const;
    bool beginStandings();
    void followPlayer();
    void updatePlace();
    void updateWrongWay(bool racing);
    void setWrongWay(bool on);
    void explodeOrEnd();

    float enterTime = 0;
    RaceStandings standings_;
    bool measuring_ = false;
    bool triedStandings_ = false;
    bool finished_ = false;
    int shownPlace_ = 0;
    bool wrongWayShown_ = false;
    float wrongWayFor_ = 0;
    hv::Handle<hv::GameObject> player_;
};
