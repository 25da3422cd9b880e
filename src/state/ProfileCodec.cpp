/*
 * Passes the profile to the generic record functions. ProfileSchema.h is included here because
 * those templates need its Schema specializations visible when they are instantiated for the
 * profile.
 */
#include "state/ProfileCodec.h"

#include "formats/nrbf/NrbfSchema.h"
#include "state/ProfileSchema.h"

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
