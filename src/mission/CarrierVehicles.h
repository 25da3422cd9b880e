#pragma once
// The vehicle models on the decks of a carrier truck: the current level says whether each deck
// carries vehicles and which of the deck's models they are.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "state/MConstants.h"

class CarrierVehicles : public hv::Behaviour {
    HV_TYPE(CarrierVehicles)
public:
    std::vector<hv::Handle<hv::GameObject>> VehiclesList;
    std::vector<hv::Handle<hv::GameObject>> UpperVehiclesList;

    void Start() override;
    // Shows the lower deck's models the level names in vehicleType and hides the others.
    void ShowVehicle();
    // The same for the upper deck and upperVehicleType.
    void ShowUpperVehicle();

private:
    static void showOnly(const std::vector<hv::Handle<hv::GameObject>>& deck,
                         const std::vector<MConstants::VEHICLE_TYPE>& kinds);
};
