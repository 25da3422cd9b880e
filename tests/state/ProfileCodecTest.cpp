/*
 * Checks the profile codec by moving player profiles between struct, NRBF bytes, object graph and
 * JSON. Input comes from a golden file in the test data or from withLists, which builds profiles
 * with chosen list sizes. Layouts that the encoder does not write are made by editing the golden
 * file's graph and writing it again, or by overwriting single bytes. Each such input is decoded
 * through decodeProfile, and several tests also run the one-pass reader or the graph decoder on
 * its own, because the two must agree. The last test counts heap allocations instead of comparing
 * values.
 */
#include "formats/nrbf/NrbfError.h"
#include "formats/nrbf/NrbfReader.h"
#include "formats/nrbf/NrbfSchema.h"
#include "formats/nrbf/NrbfWriter.h"
#include "state/ProfileCodec.h"
#include "state/ProfileSchema.h"
#include "support/AllocationMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::string readData(const std::string& name) {
    // Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string,
    // not an error, so a missing data file shows up as a failure in the test that uses it.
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
    // The text file may end in a newline, which dump() does not produce, so trailing whitespace is
    // cut before the exact text comparison.
    std::string json = readData("profile-first-run.json");
    while (!json.empty() && std::isspace(static_cast<unsigned char>(json.back()))) json.pop_back();
    EXPECT_EQ(hv::profileToJson(profile).dump(), json);
    EXPECT_EQ(hv::encodeProfile(profile, kGoldenLibraries), bytes);
}

// nullopt leaves a list absent, while 0 makes one that is present but empty; the codec has to keep
// the two apart.
PlayerDataSerializeable withLists(std::optional<int> cars, std::optional<int> environments) {
    PlayerDataSerializeable p;
    // A negative number and the largest 32-bit signed value show that sign and full range survive.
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
        // Creating the list before the loop is what makes a count of 0 an empty list and not an
        // absent one.
        p.CarsList.emplace();
        // Values vary with i so that swapped or shifted elements are noticed. For i = 3 the car
        // starts 4, 3000, 53, 3 and ends false, true, since 3 is odd and divisible by 3.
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
    // A target is an index into g.objects. The root member leads to the list object, whose member
    // 0 leads to the backing array. The root member must refer to a list, so callers check that
    // the list is present first.
    const hv::nrbf::Object& list = g.objects[g.objects[g.root].members[member].target];
    return {g.objects[list.members[0].target].length, list.members[2].bits};
}

TEST(ProfileCodec, NonDefaultValuesRoundTripWithListsOfEveryShape) {
    struct Case {
        const char* name;
        std::optional<int> cars, environments;
        // Expected backing array lengths; -1 stands beside an absent list and is not compared.
        std::int32_t carCapacity, environmentCapacity;
    };
    // Capacity starts at 4 and doubles until the elements fit: 9 cars need 4, 8, 16. The unused
    // slots are nulls, so 513 of 1024 leaves 511 and 300 of 512 leaves 212.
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
            // Root member 4 is the car list and member 5 the environment list. The expected
            // version equals the element count, as if each element had been added singly.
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
    // Widened to double, 0.1f would print as 0.10000000149011612, so this holds only if the
    // shortest text for the float itself is used.
    EXPECT_EQ(hv::profileToJson(p)["CarsList"][0]["Speed"].dump(), "0.1");
    EXPECT_TRUE(j["envioronmentList"].is_null());
}

// Calls the one-pass reader without the graph decoder behind it; false means that it did not take
// the layout.
bool readsInOnePass(const std::vector<std::uint8_t>& bytes, PlayerDataSerializeable& out) {
    return hv::nrbf::SchemaReader<PlayerDataSerializeable>(bytes).read(out);
}

// What the graph decoder makes of a file and what the one-pass reader does must never differ.
TEST(ProfileCodec, FilesInTheWritersLayoutAreReadInOnePassToWhatTheGraphGives) {
    std::vector<std::vector<std::uint8_t>> files{readBytes("profile-first-run.Gd")};
    // Spelling out the pair type on the first element fixes the type for the braced pairs after
    // it.
    for (const auto& [cars, environments] : {std::pair<std::optional<int>, std::optional<int>>{std::nullopt, std::nullopt},
                                             {0, 0}, {1, std::nullopt}, {std::nullopt, 2}, {9, 5}, {513, 300}})
        files.push_back(hv::encodeProfile(withLists(cars, environments)));
    for (const auto& bytes : files) {
        SCOPED_TRACE(bytes.size());
        PlayerDataSerializeable direct;
        ASSERT_TRUE(readsInOnePass(bytes, direct));
        EXPECT_EQ(direct, hv::nrbf::decodeRootFromGraph<PlayerDataSerializeable>(bytes));
    }
}

// The golden file's graph, changed by `change`, laid out again.
std::vector<std::uint8_t> goldenChanged(const std::function<void(hv::nrbf::Graph&)>& change) {
    // The file is read afresh on each call, so one case's change cannot carry over into the next.
    hv::nrbf::Graph g = hv::nrbf::readGraph(readBytes("profile-first-run.Gd"));
    change(g);
    return hv::nrbf::writeGraph(g);
}

// A copy of an object's class metadata that the change may edit.
hv::nrbf::ClassInfo& ownClass(hv::nrbf::Object& o) {
    // The metadata is held through a shared pointer, so editing it in place could alter other
    // objects that use it. The object is pointed at its copy first, and the returned reference
    // lives as long as the object keeps that copy.
    auto info = std::make_shared<hv::nrbf::ClassInfo>(*o.cls);
    o.cls = info;
    return *info;
}

// Another writer's layouts (what a later version of the game or another formatter may write):
// the graph decoder takes them, to the same profile.
TEST(ProfileCodec, OtherLayoutsOfTheSameProfileDecodeThroughTheGraph) {
    using hv::nrbf::Graph;
    struct Case {
        const char* name;
        bool onePass;  // the one-pass reader takes it too
        std::function<void(Graph&)> change;
    };
    const Case cases[] = {
        {"members out of order", false,
         [](Graph& g) {
             hv::nrbf::Object& root = g.objects[g.root];
             hv::nrbf::ClassInfo& c = ownClass(root);
             // Names, types and values are parallel arrays matched by index, so all three must be
             // swapped together.
             std::swap(c.memberNames[0], c.memberNames[16]);  // PlayerGold and BestTime
             std::swap(c.memberTypes[0], c.memberTypes[16]);
             std::swap(root.members[0], root.members[16]);
         }},
        {"an unknown member", false,
         [](Graph& g) {
             hv::nrbf::Object& root = g.objects[g.root];
             hv::nrbf::ClassInfo& c = ownClass(root);
             // Inserting at index 2 in all three arrays shifts the later members, lists included,
             // by one. The value 7 must leave no trace in the decoded profile.
             c.memberNames.insert(c.memberNames.begin() + 2, "addedLater");
             c.memberTypes.insert(c.memberTypes.begin() + 2, {hv::nrbf::BinaryType::Primitive, hv::nrbf::PrimitiveType::Int32, {}, {}});
             root.members.insert(root.members.begin() + 2, hv::nrbf::primitiveValue(hv::nrbf::PrimitiveType::Int32, 7));
         }},
        {"a list changed since it was filled", true,
         [](Graph& g) { g.objects[g.objects[g.root].members[4].target].members[2].bits = 9; }},
        {"a list with room for more", true,
         [](Graph& g) {
             const hv::nrbf::Object& list = g.objects[g.objects[g.root].members[5].target];
             // Only the array's length grows; the list object's own members stay as they were, so
             // the extra slots must not turn into environments.
             g.objects[list.members[0].target].length = 600;
         }},
    };
    const PlayerDataSerializeable golden = hv::decodeProfile(readBytes("profile-first-run.Gd"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = goldenChanged(c.change);
        PlayerDataSerializeable direct;
        // When the reader is expected to decline, the contents of direct are not looked at;
        // decodeProfile must still give the golden profile.
        EXPECT_EQ(readsInOnePass(bytes, direct), c.onePass);
        EXPECT_EQ(hv::decodeProfile(bytes), golden);
    }
}

// Outcome of a decode: the profile (encoded, so that a NaN compares as its bits), or the
// refusal's message.
struct Outcome {
    std::vector<std::uint8_t> profile;
    std::string refusal;
    bool operator==(const Outcome&) const = default;
};

Outcome outcome(const std::function<PlayerDataSerializeable()>& decode) {
    try {
        // Encoding happens inside the try too, so an NrbfError from it also counts as a refusal.
        // Other exception types pass through and fail the test.
        return {hv::encodeProfile(decode()), {}};
    } catch (const hv::nrbf::NrbfError& e) {
        return {{}, e.what()};
    }
}

TEST(ProfileCodec, EveryDamagedByteDecodesOrIsRefusedAsTheGraphDecoderDoes) {
    const std::vector<std::uint8_t> files[] = {readBytes("profile-first-run.Gd"),
                                               hv::encodeProfile(withLists(2, 0))};
    for (const auto& file : files) {
        std::size_t refused = 0;
        for (std::size_t at = 0; at < file.size(); ++at) {
            // Flips the lowest bit, flips the highest, then clears and fills the byte. For 0x01
            // that gives 0x00, 0x81, 0x00 and 0xFF. Where the byte already is 0x00 or 0xFF, one
            // variant leaves the file intact and both decoders should accept it.
            for (const std::uint8_t with : {std::uint8_t(file[at] ^ 0x01), std::uint8_t(file[at] ^ 0x80),
                                            std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
                std::vector<std::uint8_t> b = file;
                b[at] = with;
                const Outcome direct = outcome([&] { return hv::decodeProfile(b); });
                const Outcome graph = outcome([&] { return hv::nrbf::decodeRootFromGraph<PlayerDataSerializeable>(b); });
                ASSERT_EQ(direct, graph) << "byte " << at << " set to " << int(with) << ": " << direct.refusal
                                         << " / " << graph.refusal;
                refused += !direct.refusal.empty();
            }
        }
        // Four variants per byte are tried, so this asks for more than a quarter to be refused: at
        // least 1001 of 4000 for a 1000-byte file.
        EXPECT_GT(refused, file.size());  // the damage reaches the checks
    }
}

TEST(ProfileCodec, AMemberOfTheWrongTypeIsRefusedNamingIt) {
    std::vector<std::uint8_t> bytes = readBytes("profile-first-run.Gd");
    // The name is 13 characters long, so the byte overwritten below lies 32 past its start: 13 for
    // the name and 19 for the binary types.
    const std::string_view last = "isHighQuality";
    const auto name = std::search(bytes.begin(), bytes.end(), last.begin(), last.end());
    ASSERT_NE(name, bytes.end());
    // The 19 members' binary types follow the last name, then PlayerGold's primitive type.
    name[static_cast<std::ptrdiff_t>(last.size()) + 19] = 11;  // Single
    try {
        hv::decodeProfile(bytes);
        // Without this, a decode that throws nothing would let the test pass.
        ADD_FAILURE() << "accepted";
    } catch (const hv::nrbf::NrbfError& e) {
        EXPECT_STREQ(e.what(), "offset 0x5b: ClassWithMembersAndTypes: PlayerDataSerializeable.PlayerGold is "
                               "Single, expected Int32");
    }
}

// Decoding makes the two lists and a work queue; encoding the output and a work queue.
TEST(ProfileCodec, DecodingAndEncodingAllocateOnlyTheirResultAndAQueue) {
    const auto bytes = readBytes("profile-first-run.Gd");
    const PlayerDataSerializeable profile = hv::decodeProfile(bytes);
    // Fetched before a meter starts, so anything this call allocates stays out of the count.
    const auto& libraries = hv::gameLibraries();
    {
        // The block ends this meter before the next one starts, as meters share their counters.
        AllocationMeter meter;
        const PlayerDataSerializeable again = hv::decodeProfile(bytes);
        EXPECT_EQ(meter.allocations(), 3u);
    }
    {
        AllocationMeter meter;
        const auto written = hv::encodeProfile(profile, libraries);
        EXPECT_EQ(meter.allocations(), 2u);
    }
}

}  // namespace
