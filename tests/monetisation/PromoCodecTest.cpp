#include "monetisation/PromoCodec.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readData(const std::string& name) {
    std::ifstream in(std::string(HV_TEST_DATA) + "/nrbf/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PromoCodec, GoldenFileDecodesToItsJsonAndReencodesByteForByte) {
    const std::string file = readData("promo-three.Gd");
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const PromoDataSrialized promo = hv::decodePromo(bytes);
    std::string json = readData("promo-three.json");
    while (!json.empty() && std::isspace(static_cast<unsigned char>(json.back()))) json.pop_back();
    EXPECT_EQ(hv::promoToJson(promo).dump(), json);
    const hv::nrbf::Libraries golden{hv::kGameLibrary,
                                     "peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"};
    EXPECT_EQ(hv::encodePromo(promo, golden), bytes);
}

TEST(PromoCodec, RoundTripsAbsentEmptyAndUnusualLinks) {
    const std::string longLink = "https://example.org/" + std::string(300, 'a');  // 2-byte length
    const std::string hugeLink(20000, 'z');                                     // 3-byte length
    const PromoDataSrialized cases[] = {
        {},
        {std::vector<PromoDataSerializeableScript>{}},
        {std::vector<PromoDataSerializeableScript>{{1, "", false},
                                                   {-2, "https://例え.jp/straße?q=ñ🚗", true},
                                                   {3, longLink, false},
                                                   {4, hugeLink, true},
                                                   {5, longLink, true}}},
    };
    for (const PromoDataSrialized& promo : cases) EXPECT_EQ(hv::decodePromo(hv::encodePromo(promo)), promo);
}

}  // namespace
