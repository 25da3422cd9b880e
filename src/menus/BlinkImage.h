#pragma once
// Blinks an image: 0.3 s shown, 0.3 s hidden, while its object is active.

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"

class BlinkImage : public hv::Behaviour {
    HV_TYPE(BlinkImage)
public:
    hv::Handle<hv::Image> flashingText;

    void OnEnable() override;

private:
    hv::Routine Blink();
};
