/*
 * Describes a promotion entry and the list to the nrbf templates as tables of names and members,
 * and hands decoding, encoding and the JSON view to those templates.
 */
#include "monetisation/PromoCodec.h"

#include "formats/nrbf/NrbfSchema.h"

namespace hv::nrbf {

template <>
struct Schema<PromoDataSerializeableScript> {
    using T = PromoDataSerializeableScript;
    static constexpr const char* name = "PromoDataSerializeableScript";
    // Keep these in the order of the struct's members, which is the file order.
    static constexpr auto fields = std::tuple{
        field("Id", &T::Id), field("gameLink", &T::gameLink), field("isPromoClicked", &T::isPromoClicked)};
};

template <>
struct Schema<PromoDataSrialized> {
    // The spelling matches the struct and must stay the same in both directions, reading and
    // writing.
    static constexpr const char* name = "PromoDataSrialized";
    static constexpr auto fields = std::tuple{field("PromoListList", &PromoDataSrialized::PromoListList)};
};

}  // namespace hv::nrbf

namespace hv {

PromoDataSrialized decodePromo(std::span<const std::uint8_t> bytes) {
    return nrbf::decodeRoot<PromoDataSrialized>(bytes);
}

std::vector<std::uint8_t> encodePromo(const PromoDataSrialized& promo, const nrbf::Libraries& libraries) {
    return nrbf::encodeRoot(promo, libraries);
}

nlohmann::ordered_json promoToJson(const PromoDataSrialized& promo) { return nrbf::toJson(promo); }

}  // namespace hv
