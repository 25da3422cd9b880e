/*
 * Registers one vehicle's defaults as named fields for scene data to fill; a member added to the
 * class needs an entry here too, or it is not among the registered fields.
 */
#include "state/DataContainerCar.h"

HV_REGISTER(DataContainerCar, hv::Behaviour) {
    t.field("ID", &DataContainerCar::ID)
        .field("UnlockPrice", &DataContainerCar::UnlockPrice)
        .field("UpgradePrice", &DataContainerCar::UpgradePrice)
        .field("UpgradeLevel", &DataContainerCar::UpgradeLevel)
        .field("Speed", &DataContainerCar::Speed)
        .field("Acceleration", &DataContainerCar::Acceleration)
        .field("Control", &DataContainerCar::Control)
        .field("N2O", &DataContainerCar::N2O)
        .field("isLocked", &DataContainerCar::isLocked)
        .field("isFullyUpgraded", &DataContainerCar::isFullyUpgraded);
}
