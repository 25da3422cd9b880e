#include "engine/ui/Button.h"

namespace hv {

HV_REGISTER(Button, Behaviour) {
    t.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

void Button::press() { invokeBindings(onClick); }

}  // namespace hv
