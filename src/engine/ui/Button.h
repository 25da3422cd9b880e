#pragma once
// A button: when clicked (pointer, touch or script, all through UiEvents) it runs its bindings.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/UiBinding.h"

namespace hv {

class Button : public Behaviour {
    HV_TYPE(Button)
public:
    bool interactable = true;
    std::vector<UiBinding> onClick;
    // Run instead when a click lands while the button is not interactable (to say why it is
    // locked); with none, such a click is simply refused.
    std::vector<UiBinding> onRefusedClick;
    // Multiplied into the button's colour while the pointer is over it, and while it is held.
    Color hoverTint{1.2f, 1.2f, 1.2f, 1};
    Color pressTint{0.7f, 0.7f, 0.7f, 1};
    std::string clickSound = "click";  // clip played by an accepted click; empty for none

    // Runs the bindings; UiEvents decides whether a click is accepted.
    void press();
    // Runs the refusal bindings; false when there are none.
    bool refuse();
};

}  // namespace hv
