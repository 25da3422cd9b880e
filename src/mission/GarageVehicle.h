#pragma once
// Marks a vehicle template as one of the garage's five vehicles and carries the stats its tuning
// was made for; when the player drives it, the upgrades bought in the garage (the profile
// record's Speed, Acceleration, Control and N2O) scale that tuning: top speed, engine force,
// grip and steering, nitro.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

struct PlayerCar;

class GarageVehicle : public hv::Behaviour {
    HV_TYPE(GarageVehicle)
public:
    // Number (from 1) of the vehicle's record in the profile's CarsList.
    int carId = 0;
    // The record's stats the template's own tuning stands for (its values before any upgrade).
    float baseSpeed = 0;
    float baseAcceleration = 0;
    float baseControl = 0;
    float baseN2O = 0;

    // Scales the tuning of the car on this object by `record` against the base stats, once: a
    // vehicle handed over twice is not tuned twice. A base of 0 leaves that part as it is.
    void ApplyUpgrades(const PlayerCar& record);
    // The profile's record of this vehicle, or null (no profile owner, no such record).
    const PlayerCar* profileRecord() const;
    // Applies the profile's record when there is one.
    static void tune(hv::GameObject& vehicle);

private:
    bool applied_ = false;
};
