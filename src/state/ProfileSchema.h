/*
 * Maps each stored member name to a pointer to the C++ member holding it, for the profile and the
 * two record types its lists contain. The generic functions pick the specialization by record
 * type, so adding a stored member means extending both the struct and its table here.
 */
#pragma once
// The profile's members as GameState.Gd stores them, in file order: one table that decoding,
// encoding and the JSON view all follow.

#include "formats/nrbf/NrbfField.h"
#include "state/PlayerDataSerializeable.h"

#include <tuple>

namespace hv::nrbf {

template <>
struct Schema<PlayerCar> {
    using T = PlayerCar;
    static constexpr const char* name = "PlayerCar";
    // The tuple's type is deduced from its entries, which lets int, float and bool members share
    // one table. Entry order is the file order, and the compiler does not compare it with the
    // struct's.
    static constexpr auto fields = std::tuple{
        field("ID", &T::ID), field("UnlockPrice", &T::UnlockPrice),
        field("UpgradePrice", &T::UpgradePrice), field("UpgradeLevel", &T::UpgradeLevel),
        field("Speed", &T::Speed), field("Acceleration", &T::Acceleration),
        field("Control", &T::Control), field("N2O", &T::N2O), field("isLocked", &T::isLocked),
        field("isFullyUpgraded", &T::isFullyUpgraded)};
};

template <>
struct Schema<PlayerEnvironment> {
    using T = PlayerEnvironment;
    static constexpr const char* name = "PlayerEnvironment";
    // The string is the stored name and the pointer is the C++ side, so renaming a member in code
    // changes only the pointer.
    static constexpr auto fields = std::tuple{
        field("ID", &T::ID), field("UnlockPrice", &T::UnlockPrice), field("isLocked", &T::isLocked)};
};

template <>
struct Schema<PlayerDataSerializeable> {
    using T = PlayerDataSerializeable;
    static constexpr const char* name = "PlayerDataSerializeable";
    // The two list entries point at optionals, which is how an absent list stays distinct from an
    // empty one.
    static constexpr auto fields = std::tuple{
        field("PlayerGold", &T::PlayerGold), field("PlayerCash", &T::PlayerCash),
        field("Rank", &T::Rank), field("xpoints", &T::xpoints), field("CarsList", &T::CarsList),
        field("envioronmentList", &T::envioronmentList),
        field("CurrentSelectedVehicle", &T::CurrentSelectedVehicle),
        field("LastUnlockedVehicle", &T::LastUnlockedVehicle), field("CurrentMode", &T::CurrentMode),
        field("CurrentEnvironment", &T::CurrentEnvironment),
        field("SelectedControl", &T::SelectedControl), field("isSoundOn", &T::isSoundOn),
        field("isPromoClicked", &T::isPromoClicked),
        field("currentSelectLevel", &T::currentSelectLevel), field("isRateUSDone", &T::isRateUSDone),
        field("LastUnlockedLevel", &T::LastUnlockedLevel), field("BestTime", &T::BestTime),
        field("isNotFirstTime", &T::isNotFirstTime), field("isHighQuality", &T::isHighQuality)};
};

}  // namespace hv::nrbf
