#pragma once
// The race's finish zone: entered after a valid crossing it shows the parking progress; entered
// the wrong way by the player's trigger collider it ends the mission as lost, with the vehicle's
// explosion when the scene has one.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

class FinishLineController : public hv::Behaviour {
    HV_TYPE(FinishLineController)
public:
    // Seconds from the explosion to the results screen.
    static constexpr float kExplosionGameOverDelay = 5;

    static hv::Handle<FinishLineController> instance;

    bool isValidFinishLineCrossing = false;

    void Awake() override;
    void OnTriggerEnter(hv::Collider& other) override;
    void gameOver();

private:
    float enterTime = 0;
};
