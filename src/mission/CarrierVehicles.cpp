/*
 * Turns the level's lists of vehicle kinds into active and inactive models, using a kind's numeric
 * value as the index into the deck's list. Start does this for each deck the level enables and
 * leaves the other deck as placed.
 */
#include "mission/CarrierVehicles.h"

#include "mission/LevelsManager.h"

HV_REGISTER(CarrierVehicles, hv::Behaviour) {
    t.field("VehiclesList", &CarrierVehicles::VehiclesList)
        .field("UpperVehiclesList", &CarrierVehicles::UpperVehiclesList)
        .op("ShowVehicle", &CarrierVehicles::ShowVehicle)
        .op("ShowUpperVehicle", &CarrierVehicles::ShowUpperVehicle);
}

void CarrierVehicles::Start() {
    Level* level = LevelsManager::current();
    if (!level) return;
    if (level->showVehicles) ShowVehicle();
    if (level->showUpperVehicles) ShowUpperVehicle();
}

void CarrierVehicles::showOnly(const std::vector<hv::Handle<hv::GameObject>>& deck,
                               const std::vector<MConstants::VEHICLE_TYPE>& kinds) {
    // Flags are collected first, so repeated kinds do no harm and an index outside the deck is
    // ignored: four models with kinds 2, 2 and 7 give false, false, true, false.
    std::vector<bool> shown(deck.size(), false);
    for (MConstants::VEHICLE_TYPE kind : kinds) {
        const int i = static_cast<int>(kind);
        if (i >= 0 && i < static_cast<int>(deck.size())) shown[static_cast<size_t>(i)] = true;
    }
    for (size_t i = 0; i < deck.size(); ++i)
        if (hv::GameObject* model = deck[i].get()) model->SetActive(shown[i]);
}

void CarrierVehicles::ShowVehicle() {
    if (Level* level = LevelsManager::current()) showOnly(VehiclesList, level->vehicleType);
}

void CarrierVehicles::ShowUpperVehicle() {
    if (Level* level = LevelsManager::current()) showOnly(UpperVehiclesList, level->upperVehicleType);
}
