#pragma once
// The cross-promotion list (Promodata.Gd) in the .NET binary serialization format, and its
// JSON view.

#include "monetisation/PromoDataSrialized.h"
#include "state/GameLibrary.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace hv {

// Throws nrbf::NrbfError (naming the offset and record) for a damaged or foreign file.
PromoDataSrialized decodePromo(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodePromo(const PromoDataSrialized& promo,
                                      const nrbf::Libraries& libraries = gameLibraries());
nlohmann::ordered_json promoToJson(const PromoDataSrialized& promo);

// The record's stored file, for its owner (StoredRecordOwner).
struct PromoCodec {
    using Record = PromoDataSrialized;
    static constexpr const char* fileName = "/Promodata.Gd";
    static constexpr const char* what = "promotion list";
    static Record decode(std::span<const std::uint8_t> bytes) { return decodePromo(bytes); }
    static std::vector<std::uint8_t> encode(const Record& promo) { return encodePromo(promo); }
};

}  // namespace hv
