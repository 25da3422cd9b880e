#pragma once
// The player profile (GameState.Gd) in the .NET binary serialization format, and its JSON view.

#include "state/GameLibrary.h"
#include "state/PlayerDataSerializeable.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace hv {

// Throws nrbf::NrbfError (naming the offset and record) for a damaged or foreign file.
PlayerDataSerializeable decodeProfile(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodeProfile(const PlayerDataSerializeable& profile,
                                        const nrbf::Libraries& libraries = gameLibraries());
nlohmann::ordered_json profileToJson(const PlayerDataSerializeable& profile);

// The record's stored file, for its owner (StoredRecordOwner).
struct ProfileCodec {
    using Record = PlayerDataSerializeable;
    static constexpr const char* fileName = "/GameState.Gd";
    static constexpr const char* what = "profile";
    static Record decode(std::span<const std::uint8_t> bytes) { return decodeProfile(bytes); }
    static std::vector<std::uint8_t> encode(const Record& profile) { return encodeProfile(profile); }
};

}  // namespace hv
