#pragma once
// Scene-side defaults of one environment, read only when the first profile is built.

#include "engine/core/Behaviour.h"

class PlayerEnvironmentDefaultData : public hv::Behaviour {
    HV_TYPE(PlayerEnvironmentDefaultData)
public:
    int ID = 0;
    int UnlockPrice = 0;
    bool isLocked = false;
};
