#pragma once
// A two-step rating panel: "do you enjoy the game?", then "rate us".

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class RateUIMenuManager : public hv::Behaviour {
    HV_TYPE(RateUIMenuManager)
public:
    hv::Handle<hv::GameObject> UI1;
    hv::Handle<hv::GameObject> UI2;

    void OnEnable() override;
    void enjoyingGame();
    void closeRateUs();
    void RateUSURL();
    void NeverShoRateUS();
};
