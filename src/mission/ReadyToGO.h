#pragma once
// The start of a mission: the mission panel with its start button, and for a race a 3-2-1-GO
// countdown over the level's intro cameras; hands the driving controls to the player.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/DrivingControls.h"

class ReadyToGO : public hv::Behaviour {
    HV_TYPE(ReadyToGO)
public:
    // Countdown steps: the texts "3", "2", "1" and "GO" with intro cameras 1 to 4.
    static constexpr int kCountdownSteps = 4;
    // Real seconds each countdown text stays up (the pause does not slow the countdown).
    static constexpr float kStepSeconds = 1.0f;

    static int count;
    std::vector<hv::Handle<hv::GameObject>> TextArray;
    hv::Handle<hv::GameObject> blackImage;
    hv::Handle<hv::DrivingControls> drivingControls;
    hv::Handle<hv::GameObject> MissionInfo;

    void Awake() override;
    void Start() override;

    void StartGame();
    void readyToGo();
    void Counter();
    // Takes the GO text down after its step.
    void hideGo();

    // A race's countdown has not reached GO yet: the race's starts wait for it.
    static bool countdownRunning() { return holdStartsForGo_; }
    static void ResetStatics();

private:
    void showOnlyText(int step);
    void release();
    static bool holdStartsForGo_;
};
