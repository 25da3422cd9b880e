#pragma once
// A button: when clicked (pointer, touch or script, all through UiEvents) it runs its bindings.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/UiBinding.h"

namespace hv {

class Button : public Behaviour {
    HV_TYPE(Button)
public:
    bool interactable = true;
    std::vector<UiBinding> onClick;

    // Runs the bindings; UiEvents decides whether a click is accepted.
    void press();
};

}  // namespace hv
