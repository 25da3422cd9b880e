#pragma once
// A toggle: isOn, a checkmark object shown while on, and change bindings run whenever the value
// changes, by a click or by code.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/UiBinding.h"

namespace hv {

class Toggle : public Behaviour {
    HV_TYPE(Toggle)
public:
    bool interactable = true;
    Handle<GameObject> graphic;  // shown while on
    std::vector<UiBinding> onValueChanged;

    bool isOn() const { return isOn_; }
    // Changes the value; the change bindings run when it differs.
    void setIsOn(bool on);
    // Shows a value without running the change bindings (a value nobody chose, only shown).
    void setIsOnWithoutNotify(bool on);

    void Awake() override;

private:
    friend void hvDescribeToggle(TypeBuilder<Toggle>&);
    bool getOn() const { return isOn_; }
    void loadOn(bool on) { isOn_ = on; }
    void showGraphic();

    bool isOn_ = false;
};

}  // namespace hv
