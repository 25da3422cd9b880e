/*
 * Checks the promotion list's binary codec from three sides: against a stored golden file, against
 * a graph edited to hold a null link, and by round trips of hand-made lists. Decoding goes from
 * bytes to PromoDataSrialized, which can be dumped as JSON or encoded again. The rule behind most
 * checks is that null, empty and absent stay distinct all the way through.
 */
#include "monetisation/PromoCodec.h"
#include "formats/nrbf/NrbfReader.h"
#include "formats/nrbf/NrbfWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Opened in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string readData(const std::string& name) {
    std::ifstream in(std::string(HV_TEST_DATA) + "/nrbf/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PromoCodec, GoldenFileDecodesToItsJsonAndReencodesByteForByte) {
    const std::string file = readData("promo-three.Gd");
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const PromoDataSrialized promo = hv::decodePromo(bytes);
    // dump() ends without a newline, so white space at the end of the stored JSON is trimmed
    // before the two are compared.
    std::string json = readData("promo-three.json");
    while (!json.empty() && std::isspace(static_cast<unsigned char>(json.back()))) json.pop_back();
    EXPECT_EQ(hv::promoToJson(promo).dump(), json);
    // The library names are part of the encoded bytes, so the golden file's own names must be
    // passed in for an exact match.
    const hv::nrbf::Libraries golden{hv::kGameLibrary,
                                     "peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"};
    EXPECT_EQ(hv::encodePromo(promo, golden), bytes);
}

TEST(PromoCodec, ANullLinkStaysNullThroughDecodeDumpAndReencode) {
    // The golden file with the second entry's link set to null, as the formatter writes a null
    // string member.
    const std::string file = readData("promo-three.Gd");
    hv::nrbf::Graph graph = hv::nrbf::readGraph(std::vector<std::uint8_t>(file.begin(), file.end()));
    int entries = 0;
    for (hv::nrbf::Object& o : graph.objects) {
        // The graph also holds objects other than the list entries, so entries are picked by class
        // name. The counter reaches 1 at the second entry, and its member 1 is the link.
        if (o.kind != hv::nrbf::Object::Kind::Class || o.cls->name != "PromoDataSerializeableScript") continue;
        if (entries++ == 1) o.members.at(1) = hv::nrbf::Value{};
    }
    ASSERT_EQ(entries, 3);
    const std::vector<std::uint8_t> bytes = hv::nrbf::writeGraph(graph);

    const PromoDataSrialized promo = hv::decodePromo(bytes);
    ASSERT_TRUE(promo.PromoListList);
    const auto& list = *promo.PromoListList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].gameLink, "https://example.org/store/apps/details?id=org.example.first");
    EXPECT_EQ(list[1].gameLink, std::nullopt);
    EXPECT_EQ(list[1].Id, 2);
    EXPECT_TRUE(list[1].isPromoClicked);
    EXPECT_EQ(list[2].gameLink, "https://example.org/store/apps/details?id=org.example.third");

    const nlohmann::ordered_json dump = hv::promoToJson(promo);
    EXPECT_TRUE(dump["PromoListList"][1]["gameLink"].is_null()) << dump.dump();
    EXPECT_EQ(dump["PromoListList"][0]["gameLink"], "https://example.org/store/apps/details?id=org.example.first");

    const PromoDataSrialized again = hv::decodePromo(hv::encodePromo(promo));
    EXPECT_EQ(again, promo);
    EXPECT_EQ(again.PromoListList->at(1).gameLink, std::nullopt);
}

TEST(PromoCodec, RoundTripsAbsentEmptyAndUnusualLinks) {
    // A string's length prefix carries 7 bits per byte: 20 + 300 = 320 is over 127 and takes two
    // bytes, 20000 is over 16383 and takes three.
    const std::string longLink = "https://example.org/" + std::string(300, 'a');  // 2-byte length
    const std::string hugeLink(20000, 'z');                                     // 3-byte length
    // The first case has no list and the second an empty one; entries 1 and 6 set an empty link
    // against an absent one. Each has to come back as itself.
    const PromoDataSrialized cases[] = {
        {},
        {std::vector<PromoDataSerializeableScript>{}},
        {std::vector<PromoDataSerializeableScript>{{1, "", false},
                                                   {-2, "https://例え.jp/straße?q=ñ🚗", true},
                                                   {3, longLink, false},
                                                   {4, hugeLink, true},
                                                   {5, longLink, true},
                                                   {6, std::nullopt, false},
                                                   {7, std::nullopt, true}}},
    };
    for (const PromoDataSrialized& promo : cases) EXPECT_EQ(hv::decodePromo(hv::encodePromo(promo)), promo);
}

}  // namespace
