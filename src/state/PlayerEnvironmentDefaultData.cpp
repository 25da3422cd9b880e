/*
 * Registers an environment's default id, price and lock under the names a scene sets them by.
 */
#include "state/PlayerEnvironmentDefaultData.h"

HV_REGISTER(PlayerEnvironmentDefaultData, hv::Behaviour) {
    t.field("ID", &PlayerEnvironmentDefaultData::ID)
        .field("UnlockPrice", &PlayerEnvironmentDefaultData::UnlockPrice)
        .field("isLocked", &PlayerEnvironmentDefaultData::isLocked);
}
