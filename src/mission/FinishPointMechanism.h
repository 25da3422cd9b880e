#pragma once
// A race trigger on the circuit: the route checker (which makes the player's next lap-line
// crossing valid and removes its barrier) or the lap line, which counts the laps of the player
// and of the opponents and ends the race when the player has driven them all.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace hv {
class Collider;
class OpponentCarController;
}

class FinishPointMechanism : public hv::Behaviour {
    HV_TYPE(FinishPointMechanism)
public:
    bool isfinishLineCorectChecker = false;
    hv::Handle<hv::GameObject> hurdle;

    void OnTriggerEnter(hv::Collider& other) override;

private:
    void playerReached();
    void opponentReached(hv::OpponentCarController& car);
};
