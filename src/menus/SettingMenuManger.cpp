/*
 * Carries the panel's choices into the profile and the engine. OnEnable first goes the other way
 * and sets the pictures and toggles from the profile; the handlers then store each change and
 * save. Controls and sound take effect at once. Quality passes through a dialog: ToggleQuality
 * opens it and starts a coroutine, which a second later calls changeQuality to apply the level and
 * close it.
 */
#include "menus/SettingMenuManger.h"

#include "menus/MenuProfile.h"
#include "engine/services/Log.h"
#include "engine/services/QualitySettings.h"
#include "engine/core/Time.h"
#include "kits/VehicleSettings.h"
#include "engine/ui/Button.h"
#include "state/MConstants.h"
#include "state/QualityChoice.h"

HV_REGISTER(SettingMenuManger, hv::Behaviour) {
    t.field("Tilt", &SettingMenuManger::Tilt)
        .field("Steering", &SettingMenuManger::Steering)
        .field("buttons", &SettingMenuManger::buttons)
        .field("TiltSprite", &SettingMenuManger::TiltSprite)
        .field("SteeringSprite", &SettingMenuManger::SteeringSprite)
        .field("buttonsSprite", &SettingMenuManger::buttonsSprite)
        .field("toggleSound", &SettingMenuManger::toggleSound)
        .field("toggleQuality", &SettingMenuManger::toggleQuality)
        .field("qualityDialog", &SettingMenuManger::qualityDialog)
        .field("highQualityWarning", &SettingMenuManger::highQualityWarning)
        .op("ChangeController", &SettingMenuManger::ChangeController)
        .op("ToggleSound", &SettingMenuManger::ToggleSound)
        .op("ToggleQuality", &SettingMenuManger::ToggleQuality)
        .op("changeQuality", &SettingMenuManger::changeQuality);
}

namespace {
// One control scheme: the two steering flags handed to the vehicle settings, a picture index for
// each of the three images, and the name sent with the analytics event.
struct Scheme {
    bool accelerometer;
    bool steeringWheel;
    int tilt, steering, buttons;  // which picture each scheme image shows
    const char* name;
};
// By control index: 0 on-screen buttons, 1 tilt, 2 steering wheel.
constexpr Scheme kSchemes[3] = {
    {false, false, 0, 0, 1, "Buttons"},
    {true, false, 1, 0, 0, "Tilt"},
    {false, true, 0, 1, 0, "Steering"},
};

// An index past the end of the list leaves the current picture in place, so a short or empty list
// does no harm.
void showPicture(const hv::Handle<hv::Image>& image, const std::vector<std::string>& pictures, int which) {
    hv::Image* i = image.get();
    if (i && which < static_cast<int>(pictures.size())) i->sprite = pictures[static_cast<size_t>(which)];
}

void setSchemeImageEnabled(const hv::Handle<hv::Image>& image, bool on) {
    hv::Image* i = image.get();
    if (!i) return;
    i->setEnabled(on);
    // The scheme's button goes with its image.
    if (auto* b = i->gameObject().GetComponentInParent<hv::Button>()) b->interactable = on;
}
}  // namespace

void SettingMenuManger::OnEnable() {
    PlayerDataSerializeable* p = menus::profile();
    if (!p) return;
    // Runs the whole change and not just the drawing, so the saved scheme also reaches the vehicle
    // settings when the panel opens.
    ChangeController(p->SelectedControl);
    if (hv::Toggle* t = toggleSound.get()) t->setIsOn(p->isSoundOn);
    // The machine's level is shown without notifying, because a notification could run the
    // toggle's handler and record that level as the player's own choice.
    if (hv::Toggle* t = toggleQuality.get()) {
        // Until the player chooses, the toggle shows the level this machine was given.
        if (QualityChoice::chosen() || p->isHighQuality) t->setIsOn(p->isHighQuality);
        else t->setIsOnWithoutNotify(QualityChoice::level(p) >= 3);
        // Setting the toggle above can run its handler, which opens this dialog; it is closed
        // again here so that it does not appear just because the settings were opened.
        menus::setActive(qualityDialog, false);
    }
    // On a bike all three scheme images and their buttons are switched off; every other vehicle
    // type counts as a car.
    bool car = MConstants::CurrentVehicleType != MConstants::BIKE;
    setSchemeImageEnabled(Tilt, car);
    setSchemeImageEnabled(Steering, car);
    setSchemeImageEnabled(buttons, car);
}

// The index picks a row of kSchemes. Index 1 gives Tilt picture 1 and the other two picture 0, and
// turns accelerometer steering on and wheel steering off. An index outside 0 to 2 leaves the
// scheme as it was. Without a profile the scheme still applies, but is not remembered.
void SettingMenuManger::ChangeController(int index) {
    PlayerDataSerializeable* p = menus::profile();
    if (index >= 0 && index <= 2) {
        const Scheme& s = kSchemes[index];
        showPicture(Tilt, TiltSprite, s.tilt);
        showPicture(Steering, SteeringSprite, s.steering);
        showPicture(buttons, buttonsSprite, s.buttons);
        hv::VehicleSettings::useAccelerometerForSteering = s.accelerometer;
        hv::VehicleSettings::useSteeringWheelForSteering = s.steeringWheel;
        if (p) p->SelectedControl = index;
        menus::sendEvent("ChangeController", {{"ControllerType", s.name}});
    }
    menus::saveProfile();
}

// Takes the new state from the toggle itself, so it has to run after the toggle has changed.
void SettingMenuManger::ToggleSound() {
    hv::Toggle* t = toggleSound.get();
    PlayerDataSerializeable* p = menus::profile();
    if (!t || !p) return;
    hv::AudioListener::setVolume(t->isOn() ? 1.0f : 0.0f);
    p->isSoundOn = t->isOn();
    menus::saveProfile();
}

// Opens the dialog, with the warning only when high quality is being turned on, and leaves the
// level alone for now. changeQuality reads the toggle when the wait ends, so switching on and
// quickly off again ends with off.
void SettingMenuManger::ToggleQuality() {
    hv::Toggle* t = toggleQuality.get();
    if (!t) return;
    menus::setActive(qualityDialog, true);
    menus::setActive(highQualityWarning, t->isOn());
    StartCoroutine(waitThenChangeQuality());
}

hv::Routine SettingMenuManger::waitThenChangeQuality() {
    // Real time, so that the panel also closes while the game is paused.
    float until = hv::Time::realtimeSinceStartup() + 1.0f;
    co_await hv::WaitUntil{[until] { return hv::Time::realtimeSinceStartup() >= until; }};
    changeQuality();
}

void SettingMenuManger::changeQuality() {
    hv::Toggle* t = toggleQuality.get();
    PlayerDataSerializeable* p = menus::profile();
    if (!t) return;
    // OnEnable shows a level of 3 or more as on, so 5 reads back as on and 1 as off.
    int level = t->isOn() ? 5 : 1;
    hv::QualitySettings::SetQualityLevel(level, true);
    menus::setActive(qualityDialog, false);
    if (p) p->isHighQuality = t->isOn();
    menus::saveProfile();
    // The choice is the player's from now on, over the level chosen for the machine.
    std::string error;
    // By now the level is applied and the profile flag is set, so a failure to keep the choice is
    // logged and undoes neither.
    if (!QualityChoice::choose(level, error)) hv::Log::Warning("graphics quality could not be kept: " + error);
}
