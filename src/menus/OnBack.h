#pragma once
// Hides `back` when enabled; the back key ends the application.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class OnBack : public hv::Behaviour {
    HV_TYPE(OnBack)
public:
    hv::Handle<hv::GameObject> back;

    void OnEnable() override;
    void Update() override;
};
