#pragma once
// An object shown only in missions: in free drive it hides itself when it first runs.

#include "engine/core/Behaviour.h"

class IndicatorController : public hv::Behaviour {
    HV_TYPE(IndicatorController)
public:
    // The profile's CurrentMode of free drive.
    static constexpr int kFreeDriveMode = 1;

    void Start() override;
};
