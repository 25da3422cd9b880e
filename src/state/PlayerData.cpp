/*
 * Registers the first profile's starting money, vehicles and environments under fixed field names,
 * so a scene can set them.
 */
#include "state/PlayerData.h"

HV_REGISTER(PlayerData, hv::Behaviour) {
    t.field("PlayerGold", &PlayerData::PlayerGold)
        .field("PlayerCash", &PlayerData::PlayerCash)
        .field("CurrentPlayerLevel", &PlayerData::CurrentPlayerLevel)
        .field("CurrentMode", &PlayerData::CurrentMode)
        .field("CarsList", &PlayerData::CarsList)
        .field("envioronmentList", &PlayerData::envioronmentList);
}
