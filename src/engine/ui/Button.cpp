/*
 * Registers the button's fields by name and runs its click bindings. refuse() returns whether
 * there were refusal bindings to run, so a caller can tell a handled refusal from an unhandled
 * one.
 */
#include "engine/ui/Button.h"

namespace hv {

HV_REGISTER(Button, Behaviour) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("onRefusedClick", &Button::onRefusedClick)
        .field("hoverTint", &Button::hoverTint)
        .field("pressTint", &Button::pressTint)
        .field("clickSound", &Button::clickSound);
}

void Button::press() { invokeBindings(onClick); }

bool Button::refuse() {
    if (onRefusedClick.empty()) return false;
    invokeBindings(onRefusedClick);
    return true;
}

}  // namespace hv
