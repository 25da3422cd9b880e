/*
 * Exercises the NRBF reader, the writer and the two decoders built on them with valid, damaged and
 * oversized input. Inputs come from two fixture files or are assembled record by record with a
 * chainable byte builder, so a test can produce layouts and lies about length that a normal
 * serializer would not. The hand-built valid streams serve twice: once compared with the entries
 * they should decode to, and again as raw material for the truncation and corruption tests.
 * Refusals must arrive as NrbfError. A memory meter bounds what reading deeply nested records may
 * hold.
 */
#include "monetisation/PromoCodec.h"
#include "formats/nrbf/NrbfError.h"
#include "formats/nrbf/NrbfReader.h"
#include "formats/nrbf/NrbfWriter.h"
#include "state/ProfileCodec.h"
#include "support/AllocationMeter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

using hv::nrbf::NrbfError;
using Bytes = std::vector<std::uint8_t>;

// Opens in binary mode so that no byte is translated. A file that can't be opened yields an empty
// vector, not an error.
Bytes readBytes(const std::string& name) {
    std::ifstream in(std::string(HV_TEST_DATA) + "/nrbf/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The list's full type name carries a library name of its own, so it stays "Other.Lib" even in
// streams whose library record says "L".
const std::string kList = "System.Collections.Generic.List`1[[PromoDataSerializeableScript, Other.Lib]]";

// Builds record streams by hand, byte by byte.
struct Stream {
    // Each method appends here and returns the stream, so the order of calls is the order of
    // bytes. Nothing is checked, which lets a test write counts and ids that don't match.
    Bytes bytes;

    Stream& u8(int v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Writes the low 32 bits, lowest byte first. The 64-bit parameter lets signed and unsigned
    // values share one method: -1 gives FF FF FF FF, and 4000000000 goes through without a
    // narrowing conversion.
    Stream& i32(std::int64_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<int>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // The low half goes first, which keeps the whole double little-endian.
    Stream& f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return i32(static_cast<std::uint32_t>(bits)).i32(static_cast<std::uint32_t>(bits >> 32));
    }
    // The length prefix holds seven bits a byte, lowest group first, with the high bit set while
    // more follow. A length of 300 becomes AC 02. The loop tests n after writing, so an empty
    // string still gets its single 0 byte.
    Stream& str(std::string_view s) {
        for (std::size_t n = s.size();; n >>= 7) {
            u8(static_cast<int>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            if (n <= 0x7F) break;
        }
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Takes 17 bytes: the record type, the root's object id, a header id of -1, then major version
    // 1 and minor version 0. The first record after it is therefore at offset 0x11.
    Stream& header(int root) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Stream& library(int id, std::string_view name) { return u8(12).i32(id).str(name); }
    Stream& ref(int id) { return u8(9).i32(id); }
    Stream& string(int id, std::string_view s) { return u8(6).i32(id).str(s); }
    Stream& end() { return u8(11); }

    // Record heads of the promo graph; the member values follow them.
    Stream& promoRoot(int id, int lib) {
        return u8(5).i32(id).str("PromoDataSrialized").i32(1).str("PromoListList").u8(3).str(kList).i32(lib);
    }
    // Complete with its values, unlike the other heads: the reference to the items array, then
    // `size` written twice, for _size and for _version. `size` is independent of the array's real
    // length, so a test can make them disagree.
    Stream& promoList(int id, int lib, int items, std::int64_t size) {
        return u8(4).i32(id).str(kList).i32(3).str("_items").str("_size").str("_version")
            .u8(4).u8(0).u8(0).str("PromoDataSerializeableScript[]").i32(lib).u8(8).u8(8)
            .ref(items).i32(size).i32(size);
    }
    // A one-dimensional array of the entry class. Exactly `length` elements must follow, where a
    // null run counts for as many as it covers.
    Stream& entryArray(int id, int lib, std::int64_t length) {
        return u8(7).i32(id).u8(0).i32(1).i32(length).u8(4).str("PromoDataSerializeableScript").i32(lib);
    }
    // The three values must follow in order: a 32-bit Id, a record for gameLink (a string, a
    // reference or a null) and one byte for isPromoClicked. The string member has no extra type
    // information, hence only the codes 8 and 1 for the two primitives.
    Stream& entryClass(int id, int lib) {
        return u8(5).i32(id).str("PromoDataSerializeableScript").i32(3).str("Id").str("gameLink")
            .str("isPromoClicked").u8(0).u8(1).u8(0).u8(8).u8(1).i32(lib);
    }
    // `meta` is the id of an earlier object of the same class; its names and types are reused, so
    // only the values follow.
    Stream& entryWithId(int id, int meta) { return u8(1).i32(id).i32(meta); }
};

using Entries = std::vector<PromoDataSerializeableScript>;

struct Acceptance {
    const char* name;
    Bytes bytes;
    // nullopt means that the list itself is null, while empty Entries means a list that is there
    // with no elements.
    std::optional<Entries> expected;
};

std::vector<Acceptance> acceptanceCases() {
    // The slot counts have to add up. In the second case 2 references and a run of 298 nulls fill
    // 300 slots; in the third, 2 inline entries and a run of 2 nulls fill 4. In the case without
    // member types the primitives are bare bytes, so the reader can only size them by knowing the
    // class's members.
    return {
        {"objects before the root, other ids and library names",
         Stream{}.header(50).library(1000, "Other.Lib")
             .entryArray(30, 1000, 2).ref(31).ref(32)
             .entryClass(31, 1000).i32(1).string(40, "a").u8(0)
             .entryWithId(32, 31).i32(2).string(41, "b").u8(1)
             .library(7, "Other.Lib, Version=2.0").promoList(20, 7, 30, 2)
             .promoRoot(50, 7).ref(20).end().bytes,
         Entries{{1, "a", false}, {2, "b", true}}},
        {"forward references, a shared string, a SingleOffset array with a long null run",
         Stream{}.header(1).library(2, "L").promoRoot(1, 2).ref(3).promoList(3, 2, 4, 2)
             .u8(7).i32(4).u8(3).i32(1).i32(300).i32(0).u8(4).str("PromoDataSerializeableScript").i32(2)
             .ref(5).ref(6).u8(14).i32(298)
             .entryClass(5, 2).i32(1).string(7, "same").u8(0)
             .entryWithId(6, 5).i32(2).ref(7).u8(1).end().bytes,
         Entries{{1, "same", false}, {2, "same", true}}},
        {"inline entries in an ArraySingleObject, typed primitives, a library between them",
         Stream{}.header(1).library(2, "L").promoRoot(1, 2).ref(3).promoList(3, 2, 4, 2)
             .u8(16).i32(4).i32(4)
             .u8(5).i32(5).str("PromoDataSerializeableScript").i32(3).str("Id").str("gameLink")
             .str("isPromoClicked").u8(2).u8(1).u8(0).u8(1).i32(2).u8(8).u8(8).i32(9).string(6, "x").u8(1)
             .library(9, "Late.Lib").entryClass(7, 9).i32(10).u8(10).u8(0)
             .u8(13).u8(2).end().bytes,
         Entries{{9, "x", true}, {10, std::nullopt, false}}},
        {"classes written without member types",
         Stream{}.header(1).library(2, "L")
             .u8(3).i32(1).str("PromoDataSrialized").i32(1).str("PromoListList").i32(2).ref(3)
             .u8(2).i32(3).str(kList).i32(3).str("_items").str("_size").str("_version").ref(4).i32(2).i32(2)
             .u8(16).i32(4).i32(2).ref(5).ref(6)
             .u8(3).i32(5).str("PromoDataSerializeableScript").i32(3).str("Id").str("gameLink")
             .str("isPromoClicked").i32(2).i32(4).string(8, "y").u8(1)
             .entryWithId(6, 5).i32(5).ref(8).u8(0).end().bytes,
         Entries{{4, "y", true}, {5, "y", false}}},
        {"an absent list", Stream{}.header(1).library(2, "L").promoRoot(1, 2).u8(10).end().bytes, std::nullopt},
        {"an empty list",
         Stream{}.header(1).library(2, "L").promoRoot(1, 2).ref(3).promoList(3, 2, 4, 0).entryArray(4, 2, 0).end().bytes,
         Entries{}},
    };
}

TEST(NrbfReader, AcceptsEveryRecordFormTheFormatterWrites) {
    for (const Acceptance& c : acceptanceCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hv::decodePromo(c.bytes).PromoListList, c.expected);
    }
}

// A graph using every primitive and the three single-array records, laid out as .NET does.
TEST(NrbfReader, ReadsEveryPrimitiveAndArrayFormAndWritesThemBackUnchanged) {
    // The order matters: a name's position here is its index in bag.members below, so "char" is 2,
    // "u32" is 13 and "things" is 18.
    const char* names[] = {"flag", "byte", "char", "dec", "dbl", "i16", "i32", "i64", "sb", "sgl",
                           "ts", "dt", "u16", "u32", "u64", "label", "ints", "names", "things"};
    Stream s;
    s.header(1).library(2, "Lab").u8(5).i32(1).str("Bag").i32(19);
    for (const char* n : names) s.str(n);
    // One kind code per member: 15 primitives, then a string, a primitive array, a string array
    // and an object array. The primitive types come after all the kinds, in member order; code 4
    // is skipped because the format assigns it to no type.
    for (int i = 0; i < 15; ++i) s.u8(0);
    s.u8(1).u8(7).u8(6).u8(5);
    for (int t : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) s.u8(t);
    s.u8(8).i32(2);
    // Values in member order. The char is the two UTF-8 bytes of é, the decimal is text, and
    // 64-bit integers are two i32 calls, low half first. The last array has 302 slots: one double,
    // 300 nulls and a reference.
    s.u8(1).u8(200).u8(0xC3).u8(0xA9).str("-12.5").f64(2.5).u8(0x34).u8(0x12).i32(-5).i32(1).i32(2)
        .u8(0x80).i32(0x40490FDB).i32(1).i32(0).i32(2).i32(0).u8(1).u8(0).i32(4000000000).i32(7).i32(0)
        .string(3, "hi").ref(4).ref(5).ref(6)
        .u8(15).i32(4).i32(3).u8(8).i32(1).i32(2).i32(3)
        .u8(17).i32(5).i32(3).string(7, "x").u8(10).ref(7)
        .u8(16).i32(6).i32(302).u8(8).u8(6).f64(-1.5).u8(14).i32(300).ref(3)
        .end();

    const hv::nrbf::Graph g = hv::nrbf::readGraph(s.bytes);
    const hv::nrbf::Object& bag = g.objects[g.root];
    EXPECT_EQ(bag.members[2].text, "é");
    EXPECT_EQ(bag.members[3].text, "-12.5");
    EXPECT_EQ(bag.members[13].bits, 4000000000u);
    // Null slots aren't stored: of 302 only two items remain, each with its index, and the
    // reference after the null run sits at 1 + 300 = 301.
    const hv::nrbf::Object& things = g.objects[bag.members[18].target];
    ASSERT_EQ(things.items.size(), 2u);
    EXPECT_EQ(things.items[1].index, 301);
    EXPECT_EQ(g.objects[things.items[1].value.target].text, "hi");
    EXPECT_EQ(hv::nrbf::writeGraph(g), s.bytes);
}

// Arrays nested inline 200000 deep: reading and writing them must not recurse.
TEST(NrbfReader, DeepNestingNeedsNoRecursion) {
    constexpr int depth = 200000;
    Stream s;
    s.header(1);
    for (int id = 1; id < depth; ++id) s.u8(16).i32(id).i32(1);
    // Each outer array has one slot, filled by the next array. The innermost has length 0, which
    // completes all the others at once.
    s.u8(16).i32(depth).i32(0).end();
    const hv::nrbf::Graph g = hv::nrbf::readGraph(s.bytes);
    EXPECT_EQ(g.objects.size(), std::size_t{depth});
    EXPECT_EQ(hv::nrbf::readGraph(hv::nrbf::writeGraph(g)).objects.size(), std::size_t{depth});
    // The stream is well-formed, but its root is an array and not the promo class.
    EXPECT_THROW(hv::decodePromo(s.bytes), NrbfError);
}

// A class of `members` object members, then `depth` records of it each opened as the first
// member of the one before: 9 bytes a record, each with room for all its members to come.
// With `filled`, every other member is null and the file is valid.
Bytes nestedRecords(int members, int depth, bool filled) {
    Stream s;
    s.header(1).library(2, "L").u8(5).i32(1).str("Wide").i32(members);
    for (int i = 0; i < members; ++i) s.str("");
    for (int i = 0; i < members; ++i) s.u8(2);
    s.i32(2);
    // Ids start at 3 because the root object and the library have taken 1 and 2. Metadata id 1
    // points back to the root's class.
    for (int id = 3; id < depth + 3; ++id) s.u8(1).i32(id).i32(1);
    // Each level but the deepest already has its first member, the nested record, and lacks
    // members - 1; the deepest lacks them all. With 2 members and depth 1 that makes 1 + 2 = 3
    // nulls. Only the total matters, since the null bytes are identical.
    if (filled)
        for (int level = 0; level <= depth; ++level)
            for (int i = level == depth ? 0 : 1; i < members; ++i) s.u8(10);
    return s.end().bytes;
}

constexpr std::size_t kMiB = 1024 * 1024;

// Records still open all wait for members: the room they ask for is counted together, so what
// the reader holds stays a small multiple of the file, however deep the records nest.
TEST(NrbfReader, NestedRecordsHoldNoMoreThanASmallMultipleOfTheFile) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool valid;
    };
    // Reserving full room per record would be ruinous here: 14500 members times 3200 records is
    // 46.4 million slots from a 58 KB file.
    const Case cases[] = {
        {"58 KB of wide records, cut short", nestedRecords(14500, 3200, false), false},
        {"174 KB of wide records, cut short", nestedRecords(43500, 9650, false), false},
        {"narrow records 20000 deep, cut short", nestedRecords(2, 20000, false), false},
        {"wide records 500 deep, every member there", nestedRecords(100, 500, true), true},
        {"narrow records 20000 deep, every member there", nestedRecords(2, 20000, true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t peak = 0;
        try {
            // Declared inside the outer try, so that going over the limit, seen as bad_alloc, is
            // reported as a failure of this case and the loop moves on.
            AllocationMeter meter(50 * kMiB);
            try {
                const hv::nrbf::Graph g = hv::nrbf::readGraph(c.bytes);
                EXPECT_TRUE(c.valid) << "accepted";
            } catch (const NrbfError& e) {
                EXPECT_FALSE(c.valid) << e.what();
            }
            // Even the valid streams must be refused here, as their root class is Wide. This runs
            // under the same meter, so the peak covers both calls.
            try {
                hv::decodeProfile(c.bytes);
                ADD_FAILURE() << "decoded as a profile";
            } catch (const NrbfError&) {
            }
            // Copied out because the meter is gone by the time the bound is checked.
            peak = meter.peakBytes();
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "more than 50 MB held";
            continue;
        }
        // Scales with the file: for the first case, 57843 bytes allow about 6.6 million, far below
        // the hard limit.
        EXPECT_LE(peak, 96 * c.bytes.size() + kMiB) << c.bytes.size() << " bytes of file";
    }
}

// Overwrites bytes in a copy and inserts nothing, so later offsets stay put. The patch must fit
// inside `base`; this isn't checked.
Bytes patched(const Bytes& base, std::size_t at, std::initializer_list<std::uint8_t> with) {
    Bytes b = base;
    std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
}

// The offsets belong to this exact fixture, so regenerating promo-three.Gd means finding them
// again. Most patches replace the low byte of a little-endian Int32: the reference record at 0x109
// has its id at 0x10a, and the record at 0x2f2 has its object id at 0x2f3 and its metadata id at
// 0x2f7.
TEST(NrbfReader, RefusesDamagedFilesNamingOffsetAndRecord) {
    const Bytes promo = readBytes("promo-three.Gd");
    Bytes trailing = promo;
    trailing.push_back(0);
    struct Refusal {
        const char* name;
        Bytes bytes;
        std::string message;  // a part of the message
    };
    // The hand-built cases claim sizes that their few bytes can't back. In the huge string case
    // the record starts at 0x11, and its type, id and five length bytes end at 0x1b, where the
    // text should begin. In the overlong one the fifth length byte, 0x10, would set bit 32, beyond
    // an Int32.
    const Refusal cases[] = {
        {"reference to a missing object", patched(promo, 0x10a, {99}),
         "offset 0x109: MemberReference: object id 99 is not in the file"},
        {"unknown metadata id", patched(promo, 0x2f7, {77}),
         "offset 0x2f2: ClassWithId: metadata id 77 is unknown"},
        {"cycle: the root's list is the root", patched(promo, 0x10a, {1}),
         "PromoListList is class PromoDataSrialized, expected a list of PromoDataSerializeableScript"},
        {"cycle: the list's items are the list", patched(promo, 0x216, {3}), "_items is class System"},
        {"cycle: an element is the list", patched(promo, 0x253, {3}), "_items[0] is class System"},
        {"wrong member type", patched(promo, 0x2a6, {11}), "PromoDataSerializeableScript.Id is Single, expected Int32"},
        {"duplicate object id", patched(promo, 0x2f3, {6}), "object id 6 is already used"},
        {"size beyond capacity", patched(promo, 0x21a, {5}), "_size 5 does not fit the capacity 4"},
        {"null element within the size", patched(promo, 0x21a, {4}), "element 3 of PromoDataSrialized.PromoListList is null"},
        {"rank 2 array", patched(promo, 0x228, {2}), "rank 2 arrays are not supported"},
        {"unknown record type", patched(promo, 0x261, {21}), "offset 0x261: unknown record: record type 21 is not valid here"},
        {"invalid UTF-8", patched(promo, 0x2ec, {0xFF}), "is not valid UTF-8"},
        {"format version", patched(promo, 9, {2}), "format version 2.0 is not 1.0"},
        {"bytes after the message end", trailing, "data follows the end of the message (1 bytes)"},
        {"huge member count", Stream{}.header(1).u8(5).i32(1).str("A").i32(0x7FFFFFFF).str("m").bytes,
         "member count 2147483647 exceeds the"},
        {"huge string length", Stream{}.header(1).u8(12).i32(2).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(7).bytes,
         "offset 0x11: BinaryLibrary: the file ends early (2147483647 bytes needed at 0x1b, 0 left)"},
        {"overlong string length", Stream{}.header(1).u8(12).i32(2).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x10).bytes,
         "not a valid 7-bit encoded Int32"},
        {"huge capacity of nulls", Stream{}.header(1).library(2, "L").promoRoot(1, 2).ref(3)
                                       .promoList(3, 2, 4, 0x7FFFFFFF).entryArray(4, 2, 0x7FFFFFFF)
                                       .u8(14).i32(0x7FFFFFFF).end().bytes,
         "element 0 of PromoDataSrialized.PromoListList is null"},
        {"null run past the array", Stream{}.header(1).library(2, "L").promoRoot(1, 2).ref(3)
                                        .promoList(3, 2, 4, 0).entryArray(4, 2, 2).u8(13).u8(3).end().bytes,
         "3 nulls do not fit the array's 2 remaining slots"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            hv::decodePromo(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const NrbfError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The undamaged promo file is well-formed, so only the check of the root's class can refuse
    // it. Here the whole message is compared, not a part.
    try {
        hv::decodeProfile(promo);
        ADD_FAILURE() << "accepted";
    } catch (const NrbfError& e) {
        EXPECT_STREQ(e.what(), "offset 0x5b: ClassWithMembersAndTypes: the root is class PromoDataSrialized, "
                               "expected class PlayerDataSerializeable");
    }
}

struct Sample {
    const char* name;
    Bytes bytes;
    // Lets the tests below run each sample through the decoder that accepts it undamaged.
    std::function<void(const Bytes&)> decode;
};

std::vector<Sample> samples() {
    std::vector<Sample> out{
        {"profile", readBytes("profile-first-run.Gd"), [](const Bytes& b) { hv::decodeProfile(b); }},
        {"promo", readBytes("promo-three.Gd"), [](const Bytes& b) { hv::decodePromo(b); }},
    };
    // Moving the bytes out is fine because the loop owns this temporary vector. The names are
    // string literals and outlive it.
    for (Acceptance& c : acceptanceCases())
        out.push_back({c.name, std::move(c.bytes), [](const Bytes& b) { hv::decodePromo(b); }});
    return out;
}

TEST(NrbfReader, EveryTruncationIsRefused) {
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        // Starts with the empty file and stops one byte short of the full one. For the hand-built
        // samples that last prefix lacks just the end record, so a complete graph without it must
        // still be refused.
        for (std::size_t n = 0; n < s.bytes.size(); ++n)
            EXPECT_THROW(s.decode(Bytes(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(n))), NrbfError)
                << "prefix of " << n << " bytes";
    }
}

// Corrupted files decode or throw NrbfError; anything else (or a crash) fails.
TEST(NrbfReader, RandomCorruptionsDecodeOrThrowCleanly) {
    // The fixed seed makes a failure repeatable. One generator serves all samples in turn, so
    // adding or reordering samples changes the corruptions of those after it.
    std::mt19937 rng(20240611);
    const std::uint8_t extremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        for (int round = 0; round < 1500; ++round) {
            Bytes b = s.bytes;
            // One to four writes a round. They may hit the same byte or write the value already
            // there, so a round can leave the file valid.
            for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips) {
                const std::size_t at = rng() % b.size();
                // Half of the writes use boundary values, such as 0x7F and 0x80 on either side of
                // the length prefix's continuation bit, which uniform random bytes would seldom
                // hit.
                b[at] = rng() % 2 ? extremes[rng() % 5] : static_cast<std::uint8_t>(rng());
            }
            try {
                // readGraph is reached only when the decoder accepted the bytes; an NrbfError from
                // either ends the round quietly.
                s.decode(b);
                hv::nrbf::readGraph(b);
            } catch (const NrbfError&) {
            }
        }
    }
}

}  // namespace
