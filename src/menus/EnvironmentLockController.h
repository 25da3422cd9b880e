#pragma once
// One environment button's lock overlay and price.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class EnvironmentLockController : public hv::Behaviour {
    HV_TYPE(EnvironmentLockController)
public:
    int EnvironmentId = 1;  // from 1; the profile record is envioronmentList[EnvironmentId - 1]
    hv::Handle<hv::GameObject> lockOverLay;
    hv::Handle<hv::Text> priceText;

    void OnEnable() override;
};
