#include "state/ProfileCodec.h"

#include "formats/nrbf/NrbfSchema.h"

namespace hv::nrbf {

template <>
struct Schema<PlayerCar> {
    using T = PlayerCar;
    static constexpr const char* name = "PlayerCar";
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
    static constexpr auto fields = std::tuple{
        field("ID", &T::ID), field("UnlockPrice", &T::UnlockPrice), field("isLocked", &T::isLocked)};
};

template <>
struct Schema<PlayerDataSerializeable> {
    using T = PlayerDataSerializeable;
    static constexpr const char* name = "PlayerDataSerializeable";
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

namespace hv {

PlayerDataSerializeable decodeProfile(std::span<const std::uint8_t> bytes) {
    return nrbf::decodeRoot<PlayerDataSerializeable>(bytes);
}

std::vector<std::uint8_t> encodeProfile(const PlayerDataSerializeable& profile,
                                        const nrbf::Libraries& libraries) {
    return nrbf::encodeRoot(profile, libraries);
}

nlohmann::ordered_json profileToJson(const PlayerDataSerializeable& profile) {
    return nrbf::toJson(profile);
}

}  // namespace hv
