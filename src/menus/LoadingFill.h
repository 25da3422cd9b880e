#pragma once
// The loading bar: fills by the frame time, full after one second of game time.

#include "platform/Behaviour.h"
#include "platform/ui/Image.h"

class LoadingFill : public hv::Behaviour {
    HV_TYPE(LoadingFill)
public:
    hv::Handle<hv::Image> fillSprite;

    void Update() override;
};
