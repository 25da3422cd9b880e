#pragma once
// Opens and closes the hidden developer panel with Ctrl+Shift+D. Opening it also switches on the
// developer keys, which stay on for the rest of the run.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class DeveloperPanelOpener : public hv::Behaviour {
    HV_TYPE(DeveloperPanelOpener)
public:
    hv::Handle<hv::GameObject> panel;
    hv::Handle<hv::GameObject> developerKeys;

    void Update() override;
    void Toggle();
};
