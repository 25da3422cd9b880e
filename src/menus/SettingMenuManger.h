#pragma once
// The settings popup: control scheme (buttons, tilt, steering wheel), sound and graphics quality,
// each applied at once and saved.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

class SettingMenuManger : public hv::Behaviour {
    HV_TYPE(SettingMenuManger)
public:
    hv::Handle<hv::Image> Tilt;
    hv::Handle<hv::Image> Steering;
    hv::Handle<hv::Image> buttons;
    std::vector<std::string> TiltSprite;      // [0] not selected, [1] selected
    std::vector<std::string> SteeringSprite;  // [0] not selected, [1] selected
    std::vector<std::string> buttonsSprite;   // [0] not selected, [1] selected
    hv::Handle<hv::Toggle> toggleSound;
    hv::Handle<hv::Toggle> toggleQuality;  // may be absent
    hv::Handle<hv::GameObject> qualityDialog;
    hv::Handle<hv::GameObject> highQualityWarning;

    void OnEnable() override;

    // 0 buttons, 1 tilt, 2 steering wheel.
    void ChangeController(int index);
    void ToggleSound();
    void ToggleQuality();
    void changeQuality();

private:
    hv::Routine waitThenChangeQuality();
};
