// The one-pass reader and writer of schema records, on a record with every member kind: strings
// (plain, nullable, shared, long, non-ASCII), two lists of one element type, a list in an element.

#include "formats/nrbf/NrbfError.h"
#include "formats/nrbf/NrbfReader.h"
#include "formats/nrbf/NrbfSchema.h"
#include "formats/nrbf/NrbfWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The innermost element type. It reaches a record only through Tag::leaves, which puts a list
// inside an element of another list.
struct Leaf {
    std::int32_t n = 0;
    bool operator==(const Leaf&) const = default;
};

struct Tag {
    std::optional<std::string> label;
    float weight = 0;
    std::optional<std::vector<Leaf>> leaves;
    // Equality goes member by member, so a tag whose weight is NaN is unequal even to its own
    // copy. Records decoded from damaged bytes are therefore compared by their encoding.
    bool operator==(const Tag&) const = default;
};

struct Note {
    std::int32_t id = 0;
    std::string title;
    std::optional<std::vector<Tag>> tags;
    bool done = false;
    std::optional<std::string> link;
    std::optional<std::vector<Tag>> oldTags;
    bool operator==(const Note&) const = default;
};

}  // namespace

namespace hv::nrbf {

// The specialisations have to stand in hv::nrbf and before the first encode or decode of these
// types, which would otherwise use the unspecialised template.
template <>
struct Schema<Leaf> {
    static constexpr const char* name = "Leaf";
    static constexpr auto fields = std::tuple{field("n", &Leaf::n)};
};

template <>
struct Schema<Tag> {
    static constexpr const char* name = "Tag";
    static constexpr auto fields =
        std::tuple{field("label", &Tag::label), field("weight", &Tag::weight), field("leaves", &Tag::leaves)};
};

template <>
struct Schema<Note> {
    static constexpr const char* name = "Note";
    // The order here is the order of the members in the record. The shared string test counts on
    // it: it finds tags at members[2] of the note and label at members[0] of a tag.
    static constexpr auto fields =
        std::tuple{field("id", &Note::id),     field("title", &Note::title), field("tags", &Note::tags),
                   field("done", &Note::done), field("link", &Note::link),   field("oldTags", &Note::oldTags)};
};

}  // namespace hv::nrbf

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both names are equal here and differ in kTwo, so the round trip covers records with one library
// and with two.
const hv::nrbf::Libraries kOne{"Notes, Version=1.0.0.0", "Notes, Version=1.0.0.0"};
const hv::nrbf::Libraries kTwo{"Notes, Version=1.0.0.0", "Elsewhere, Version=2.0.0.0"};

std::vector<std::pair<const char*, Note>> notes() {
    // The tags list starts out present but empty so that the loop can append through it. Tag 0
    // gets neither label nor leaves, tag 1 gets "t1" and one leaf, tag 2 gets "t2" and no leaves,
    // tag 3 no label and three leaves.
    Note full{7, "Éclair à la crème", std::vector<Tag>{}, true, "https://example.invalid/a", std::nullopt};
    for (int i = 0; i < 6; ++i)
        full.tags->push_back({i % 3 == 0 ? std::nullopt : std::optional<std::string>("t" + std::to_string(i)), 0.5f * i,
                              i % 2 ? std::optional<std::vector<Leaf>>(std::vector<Leaf>(i, Leaf{i})) : std::nullopt});
    // An empty string and an empty list must come back as present, not as nullopt.
    full.oldTags = std::vector<Tag>{{"", -1.0f, std::vector<Leaf>{}}};
    // The 300 character title is over 127 bytes, so its length prefix takes more than one byte.
    return {
        {"empty", Note{}},
        {"everything", full},
        {"a long title and empty strings", Note{1, std::string(300, 'x'), std::vector<Tag>{}, false, "", std::vector<Tag>{}}},
    };
}

TEST(NrbfSchema, RecordsRoundTripInOnePassAsTheGraphLaysThemOut) {
    for (const auto& libs : {kOne, kTwo}) {
        for (const auto& [name, note] : notes()) {
            SCOPED_TRACE(name);
            const Bytes bytes = hv::nrbf::encodeRoot(note, libs);
            // The graph writer lays out what it reads just as the one-pass writer did.
            EXPECT_EQ(hv::nrbf::writeGraph(hv::nrbf::readGraph(bytes)), bytes);
            // The one-pass reader is called directly, since decodeRoot could hide its refusal by
            // going through the graph.
            Note direct;
            EXPECT_TRUE(hv::nrbf::SchemaReader<Note>(bytes).read(direct));
            EXPECT_EQ(direct, note);
            EXPECT_EQ(hv::nrbf::decodeRootFromGraph<Note>(bytes), note);
        }
    }
}

// The one-pass reader declines a reference to an earlier string by returning false, and decodeRoot
// must still give the right record.
TEST(NrbfSchema, ASharedStringIsReadThroughTheGraph) {
    Note note = notes()[1].second;
    const Bytes bytes = hv::nrbf::encodeRoot(note, kTwo);
    hv::nrbf::Graph g = hv::nrbf::readGraph(bytes);
    // The second tag's label refers to the first labelled tag's string, as a formatter writes a
    // string met twice.
    const hv::nrbf::Object& tags = g.objects[g.objects[g.objects[g.root].members[2].target].members[0].target];
    const hv::nrbf::Value first = g.objects[tags.items[1].value.target].members[0];
    // Items 1 and 2 held "t1" and "t2"; now both refer to "t1". Item 0 is no use here because its
    // label is null.
    g.objects[tags.items[2].value.target].members[0] = first;
    const Bytes shared = hv::nrbf::writeGraph(g);
    // If the edit left the bytes as they were, the checks below would prove nothing about sharing.
    ASSERT_NE(shared, bytes);
    Note direct;
    EXPECT_FALSE(hv::nrbf::SchemaReader<Note>(shared).read(direct));
    (*note.tags)[2].label = (*note.tags)[1].label;
    EXPECT_EQ(hv::nrbf::decodeRoot<Note>(shared), note);
}

TEST(NrbfSchema, EveryDamagedByteDecodesOrIsRefusedAsTheGraphDecoderDoes) {
    const Bytes file = hv::nrbf::encodeRoot(notes()[1].second, kTwo);
    // The note encoded again (a NaN compares as its bits), or the refusal's message.
    const auto decode = [](const auto& fn) -> std::pair<Bytes, std::string> {
        // One half of the pair stays empty: a decoded record gives bytes, a refusal gives a
        // message. Any exception other than NrbfError escapes and fails the test.
        try {
            return {hv::nrbf::encodeRoot(fn(), kTwo), {}};
        } catch (const hv::nrbf::NrbfError& e) {
            return {{}, e.what()};
        }
    };
    for (std::size_t at = 0; at < file.size(); ++at) {
        // A byte of 0x01 becomes 0x00, 0x81, 0x00 and 0xFF in turn. A substitute may equal the
        // original byte; both decoders must agree on that too.
        for (const std::uint8_t with : {std::uint8_t(file[at] ^ 0x01), std::uint8_t(file[at] ^ 0x80), std::uint8_t{0x00},
                                        std::uint8_t{0xFF}}) {
            Bytes b = file;
            b[at] = with;
            const auto direct = decode([&] { return hv::nrbf::decodeRoot<Note>(b); });
            const auto graph = decode([&] { return hv::nrbf::decodeRootFromGraph<Note>(b); });
            ASSERT_EQ(direct, graph) << "byte " << at << " set to " << int(with) << ": " << direct.second << " / "
                                     << graph.second;
        }
    }
    // Each proper prefix, the empty one included, must be refused. The full length is left out
    // because it decodes.
    for (std::size_t n = 0; n < file.size(); ++n)
        EXPECT_THROW(hv::nrbf::decodeRoot<Note>(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n))),
                     hv::nrbf::NrbfError);
}

}  // namespace
