/*
 * Chooses the visible controls from the current vehicle type and the steering input from the saved
 * profile. enableControlles ends either with the bike panel or in ChangeController, which sets the
 * kit's two global steering flags; frameRule answers the kit's per-frame hook from the same
 * vehicle type.
 */
#include "mission/DrivingControlsRules.h"

#include "kits/VehicleSettings.h"
#include "mission/PlayerVehicleManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace {

void setActive(const hv::Handle<hv::GameObject>& object, bool on) {
    if (hv::GameObject* g = object.get()) g->SetActive(on);
}

void showBikePanel(bool on) {
    if (PlayerVehicleManager* m = PlayerVehicleManager::instance.get()) setActive(m->BikeControls, on);
}

}  // namespace

void DrivingControlsRules::install() { hv::DrivingControls::frameRule = &DrivingControlsRules::frameRule; }

bool DrivingControlsRules::frameRule(hv::DrivingControls&) {
    return MConstants::CurrentVehicleType != MConstants::BIKE;
}

void DrivingControlsRules::disableControlles(hv::DrivingControls& c) {
    showBikePanel(false);
    for (const auto* button : {&c.gasButton, &c.leftButton, &c.rightButton, &c.brakeButton, &c.steeringWheel,
                               &c.handbrakeButton, &c.NOSButton, &c.gearButton, &c.cameraBtn})
        setActive(*button, false);
}

void DrivingControlsRules::enableControlles(hv::DrivingControls& c) {
    // Shows fewer controls than disableControlles hides: the handbrake and gear buttons are not
    // touched here, so they stay hidden after a disable.
    for (const auto* button : {&c.gasButton, &c.leftButton, &c.rightButton, &c.brakeButton, &c.steeringWheel,
                               &c.cameraBtn})
        setActive(*button, true);
    setActive(c.NOSButton, false);
    if (MConstants::CurrentVehicleType == MConstants::BIKE) {
        // This undoes the showing above and hides the bike panel too, so the panel has to be shown
        // after it.
        disableControlles(c);
        showBikePanel(true);
        return;
    }
    showBikePanel(false);
    // Without a profile object the steering flags keep their last values.
    if (PlayerDataController* owner = PlayerDataController::Instance.get())
        ChangeController(owner->playerData.SelectedControl);
}

void DrivingControlsRules::ChangeController(int choice) {
    switch (choice) {
        case BUTTONS:
            hv::VehicleSettings::useAccelerometerForSteering = false;
            hv::VehicleSettings::useSteeringWheelForSteering = false;
            break;
        case TILT:
            hv::VehicleSettings::useAccelerometerForSteering = true;
            hv::VehicleSettings::useSteeringWheelForSteering = false;
            break;
        case WHEEL:
            hv::VehicleSettings::useAccelerometerForSteering = false;
            hv::VehicleSettings::useSteeringWheelForSteering = true;
            break;
        // An unknown choice leaves both flags as they were; each known one sets both, so tilt and
        // wheel are never on together after it.
        default: break;
    }
}
