/*
 * Keeps driving settings in static members shared by the whole program, with a constant table of
 * handling presets whose row order is the meaning of behaviorIndex. SetBehavior refuses an index
 * out of range, while preset clamps it, so reading stays within the table even if behaviorIndex
 * was written directly: 9 gives the last row, -1 the first.
 */
#include "kits/VehicleSettings.h"

#include <algorithm>

namespace hv {

int VehicleSettings::behaviorIndex = 0;
bool VehicleSettings::useAccelerometerForSteering = false;
bool VehicleSettings::useSteeringWheelForSteering = false;
bool VehicleSettings::isResetting = false;

namespace {
// name, forward grip, sideways grip, steer helper, traction helper, high-speed steer, angular drag,
// anti-roll, ABS
constexpr VehicleSettings::Behavior kPresets[VehicleSettings::kBehaviorCount] = {
    {"Arcade", 1.15f, 1.25f, 0.6f, 0.6f, 0.45f, 1.5f, 1.0f, true},
    {"Simulator", 1.0f, 1.0f, 0.05f, 0.1f, 0.6f, 0.3f, 0.5f, false},
    {"Racing", 1.1f, 1.15f, 0.35f, 0.4f, 0.35f, 1.0f, 1.2f, true},
    {"SemiArcade", 1.1f, 1.15f, 0.45f, 0.5f, 0.45f, 1.2f, 1.0f, true},
    {"Drift", 1.0f, 0.7f, 0.15f, 0.0f, 0.7f, 0.4f, 0.6f, false},
    {"OffRoad", 1.25f, 1.1f, 0.35f, 0.8f, 0.5f, 1.0f, 0.4f, true},
};
}  // namespace

const VehicleSettings::Behavior& VehicleSettings::preset(int index) {
    return kPresets[std::clamp(index, 0, kBehaviorCount - 1)];
}

bool VehicleSettings::SetBehavior(int index) {
    if (index < 0 || index >= kBehaviorCount) return false;
    behaviorIndex = index;
    return true;
}

void VehicleSettings::ResetToDefaults() {
    // The same values as the static initialisers above; the two have to be changed together.
    behaviorIndex = 0;
    useAccelerometerForSteering = false;
    useSteeringWheelForSteering = false;
    isResetting = false;
}

}  // namespace hv
