#pragma once
// The gameplay scene's head-up display and the place where a mission ends: GameComplete decides
// win or loss at the end point, GameOver (every ending runs it) opens the results screen and
// freezes the player's vehicle.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class HudMenuManager : public hv::Behaviour {
    HV_TYPE(HudMenuManager)
public:
    // The ways a mission is lost, each with the line the results screen shows for it.
    enum class LossReason { TimeOut, PickupMissed, Water, CargoLost, Explosion, RaceLost };

    static hv::Handle<HudMenuManager> instance;

    hv::Handle<hv::GameObject> gameOverMenu;
    hv::Handle<hv::GameObject> wrongWay;
    hv::Handle<hv::GameObject> LapCompleteGo;
    std::vector<hv::Handle<hv::Text>> lapText;
    std::vector<hv::Handle<hv::Text>> posText;
    hv::Handle<hv::GameObject> parkingProgress;
    hv::Handle<hv::GameObject> pickProgress;
    hv::Handle<hv::GameObject> loading;
    hv::Handle<hv::GameObject> blackImage;
    hv::Handle<hv::GameObject> fireWorks;

    // Seconds from GameComplete to GameOver, and from either to freezing the vehicle.
    static constexpr float kGameOverDelay = 2.0f;
    static constexpr float kFreezeDelay = 1.0f;
    static constexpr float kLapBannerSeconds = 2.0f;

    void Awake() override;
    // Lap and position texts show only in a race.
    void Start() override;

    // The position labels read "pos/racers Pos", racers counting the player and the level's opponents.
    void updatePos(int pos);
    void GameOver();
    void FreezVehicle();
    void WrongWay();
    void RightWay();
    void LapComplete();
    void LapCompleteRemove();
    void GameComplete();

    // Ends the mission as a loss for `reason`: isPlayerWin false, MConstants::failReason its line,
    // then GameOver.
    void GameOverLost(LossReason reason);
    static std::string reasonText(LossReason reason);
    // The results screen's line for the mission just lost.
    std::string lossText() const;
    // "You finished 2nd" after a race the catalogue kept the player's place of; empty otherwise.
    static std::string finishedText();
};
