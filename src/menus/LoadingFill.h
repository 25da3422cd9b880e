#pragma once
// The loading bar: fills by the frame time, full after one second of game time.

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"

class LoadingFill : public hv::Behaviour {
    HV_TYPE(LoadingFill)
public:
    hv::Handle<hv::Image> fillSprite;

    void Update() override;
};
