#include "formats/nrbf/NrbfReader.h"
#include "state/ProfileCodec.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

std::string readData(const std::string& name) {
    std::ifstream in(std::string(HV_TEST_DATA) + "/nrbf/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> readBytes(const std::string& name) {
    const std::string s = readData(name);
    return {s.begin(), s.end()};
}

// The golden file names the element types' own assembly inside the generic list type.
const hv::nrbf::Libraries kGoldenLibraries{
    hv::kGameLibrary, "peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"};

TEST(ProfileCodec, GoldenFileDecodesToItsJsonAndReencodesByteForByte) {
    const auto bytes = readBytes("profile-first-run.Gd");
    const PlayerDataSerializeable profile = hv::decodeProfile(bytes);
    std::string json = readData("profile-first-run.json");
    while (!json.empty() && std::isspace(static_cast<unsigned char>(json.back()))) json.pop_back();
    EXPECT_EQ(hv::profileToJson(profile).dump(), json);
    EXPECT_EQ(hv::encodeProfile(profile, kGoldenLibraries), bytes);
}

PlayerDataSerializeable withLists(std::optional<int> cars, std::optional<int> environments) {
    PlayerDataSerializeable p;
    p.PlayerGold = -7;
    p.PlayerCash = 2147483647;
    p.Rank = 12;
    p.xpoints = 345;
    p.CurrentSelectedVehicle = 3;
    p.LastUnlockedVehicle = 4;
    p.CurrentMode = 2;
    p.CurrentEnvironment = 3;
    p.SelectedControl = 2;
    p.isSoundOn = false;
    p.isPromoClicked = true;
    p.currentSelectLevel = 9;
    p.isRateUSDone = true;
    p.LastUnlockedLevel = 10;
    p.BestTime = 83.25f;
    p.isNotFirstTime = true;
    p.isHighQuality = true;
    if (cars) {
        p.CarsList.emplace();
        for (int i = 0; i < *cars; ++i)
            p.CarsList->push_back({i + 1, 1000 * i, 50 + i, i % 6, 0.1f * i, -2.5f, 1e-3f * i, 7.75f,
                                   i % 2 == 0, i % 3 == 0});
    }
    if (environments) {
        p.envioronmentList.emplace();
        for (int i = 0; i < *environments; ++i) p.envioronmentList->push_back({i + 1, 1500 * i, i % 2 == 1});
    }
    return p;
}

// Capacity and _version of the list a root member refers to.
std::pair<std::int32_t, std::uint64_t> listShape(const hv::nrbf::Graph& g, std::size_t member) {
    const hv::nrbf::Object& list = g.objects[g.objects[g.root].members[member].target];
    return {g.objects[list.members[0].target].length, list.members[2].bits};
}

TEST(ProfileCodec, NonDefaultValuesRoundTripWithListsOfEveryShape) {
    struct Case {
        const char* name;
        std::optional<int> cars, environments;
        std::int32_t carCapacity, environmentCapacity;
    };
    const Case cases[] = {
        {"both lists absent", std::nullopt, std::nullopt, -1, -1},
        {"both lists empty", 0, 0, 0, 0},
        {"one car, environments absent", 1, std::nullopt, 4, -1},
        {"full capacity and one ObjectNull", 4, 3, 4, 4},
        {"capacity doubles past four", 9, 5, 16, 8},
        {"null runs of 511 and 212", 513, 300, 1024, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerDataSerializeable profile = withLists(c.cars, c.environments);
        const auto bytes = hv::encodeProfile(profile);
        EXPECT_EQ(hv::decodeProfile(bytes), profile);
        const hv::nrbf::Graph g = hv::nrbf::readGraph(bytes);
        if (c.cars) {
            EXPECT_EQ(listShape(g, 4), std::make_pair(c.carCapacity, std::uint64_t(*c.cars)));
        }
        if (c.environments) {
            EXPECT_EQ(listShape(g, 5), std::make_pair(c.environmentCapacity, std::uint64_t(*c.environments)));
        }
    }
}

TEST(ProfileCodec, JsonPrintsFractionsShortestAndAbsentListsAsNull) {
    PlayerDataSerializeable p = withLists(1, std::nullopt);
    const auto j = hv::profileToJson(p);
    EXPECT_EQ(j["BestTime"].dump(), "83.25");
    EXPECT_EQ(j["CarsList"][0]["Acceleration"].dump(), "-2.5");
    EXPECT_EQ(j["CarsList"][0]["Speed"].dump(), "0");
    p.CarsList->front().Speed = 0.1f;
    EXPECT_EQ(hv::profileToJson(p)["CarsList"][0]["Speed"].dump(), "0.1");
    EXPECT_TRUE(j["envioronmentList"].is_null());
}

}  // namespace
