/*
 * Multiplies a car's tuning by the ratio of the player's saved stats to the stats that tuning was
 * made for. tune() finds this component on the vehicle, looks up its profile record and hands it
 * to ApplyUpgrades, which changes the CarController in place.
 */
#include "mission/GarageVehicle.h"

#include <algorithm>

#include "kits/CarController.h"
#include "state/PlayerDataController.h"

HV_REGISTER(GarageVehicle, hv::Behaviour) {
    t.field("carId", &GarageVehicle::carId)
        .field("baseSpeed", &GarageVehicle::baseSpeed)
        .field("baseAcceleration", &GarageVehicle::baseAcceleration)
        .field("baseControl", &GarageVehicle::baseControl)
        .field("baseN2O", &GarageVehicle::baseN2O);
}

namespace {

// A base or value of zero or less gives 1 and so changes nothing; 120 against a base of 100 gives
// 1.2.
float ratio(float value, float base) { return base > 0 && value > 0 ? value / base : 1.0f; }

// Steering lock grows with Control only this far: five upgrades would otherwise turn the front
// wheels past what a car can steer.
constexpr float kMaxSteerGain = 1.25f;

}  // namespace

const PlayerCar* GarageVehicle::profileRecord() const {
    PlayerDataController* owner = PlayerDataController::Instance.get();
    if (!owner || carId < 1 || !owner->playerData.CarsList) return nullptr;
    const auto& cars = *owner->playerData.CarsList;
    // With five records, carId 5 reads index 4 and carId 6 gives null.
    if (carId > static_cast<int>(cars.size())) return nullptr;
    return &cars[static_cast<size_t>(carId - 1)];
}

void GarageVehicle::tune(hv::GameObject& vehicle) {
    if (auto* garage = vehicle.GetComponent<GarageVehicle>())
        if (const PlayerCar* record = garage->profileRecord()) garage->ApplyUpgrades(*record);
}

void GarageVehicle::ApplyUpgrades(const PlayerCar& record) {
    auto* car = gameObject().GetComponent<hv::CarController>();
    // Without a CarController the flag stays unset, so a later call can still apply the record.
    if (!car || applied_) return;
    applied_ = true;
    car->topSpeed *= ratio(record.Speed, baseSpeed);
    car->motorTorque *= ratio(record.Acceleration, baseAcceleration);
    const float control = ratio(record.Control, baseControl);
    car->gripScale *= control;
    // A control ratio of 1.5 raises grip and steering speed by 1.5, but the lock only by 1.25.
    car->maxSteerAngle *= std::min(control, kMaxSteerGain);
    car->steerSpeed *= control;
    car->nitroDuration *= ratio(record.N2O, baseN2O);
}
