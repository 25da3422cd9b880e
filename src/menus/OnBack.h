#pragma once
// Hides `back` when enabled; the back key ends the application.

#include "platform/Behaviour.h"
#include "platform/GameObject.h"

class OnBack : public hv::Behaviour {
    HV_TYPE(OnBack)
public:
    hv::Handle<hv::GameObject> back;

    void OnEnable() override;
    void Update() override;
};
