/*
 * Keeps the toggle's value and its graphic in step, and tells the bindings of changes made through
 * setIsOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace hv {

void hvDescribeToggle(TypeBuilder<Toggle>& t) {
    // Loading a scene sets the value without running the change bindings.
    t.field("interactable", &Toggle::interactable)
        .property("isOn", &Toggle::getOn, &Toggle::loadOn)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("SetIsOn", &Toggle::setIsOn);
}

HV_REGISTER(Toggle, Behaviour) { hvDescribeToggle(t); }

// loadOn sets only the value, so the graphic is brought into line here.
void Toggle::Awake() { showGraphic(); }

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the bindings run, so one that reads isOn sees the new value.
    isOn_ = on;
    showGraphic();
    Arg value = on;
    invokeBindings(onValueChanged, &value);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showGraphic();
}

void Toggle::showGraphic() {
    if (GameObject* g = graphic.get()) g->SetActive(isOn_);
}

}  // namespace hv
