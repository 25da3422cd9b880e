#pragma once
// Scene-side defaults of one vehicle, read only when the first profile is built.

#include "engine/core/Behaviour.h"

class DataContainerCar : public hv::Behaviour {
    HV_TYPE(DataContainerCar)
public:
    int ID = 0;
    int UnlockPrice = 0;
    int UpgradePrice = 0;
    int UpgradeLevel = 0;
    float Speed = 0;
    float Acceleration = 0;
    float Control = 0;
    float N2O = 0;
    bool isLocked = false;
    bool isFullyUpgraded = false;
};
