#pragma once
// Blinks a text label: 0.3 s shown, 0.3 s hidden, while its object is active.

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class BlinkText : public hv::Behaviour {
    HV_TYPE(BlinkText)
public:
    hv::Handle<hv::Text> flashingText;

    void OnEnable() override;

private:
    hv::Routine Blink();
};
