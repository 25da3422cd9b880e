#pragma once
// Gameplay screens: the back key hides the banner and returns to the menu scene.

#include "engine/core/Behaviour.h"

class BackController : public hv::Behaviour {
    HV_TYPE(BackController)
public:
    void Update() override;
};
