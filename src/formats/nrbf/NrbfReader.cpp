/*
 * Turns the bytes of a .NET binary-serialized stream into a flat list of objects that refer to
 * each other by index. A loop reads one record or primitive slot at a time and keeps unfinished
 * classes and arrays on an explicit stack, so nesting does not deepen the call stack. Each
 * finished slot advances the innermost open object, and a nested object goes into the list while
 * its parent gets a reference to it. References are bound to indices only after the end record,
 * because they may point forward. A shared tally of bytes still owed to open objects limits what a
 * new record may claim.
 */
#include "formats/nrbf/NrbfReader.h"

#include "formats/nrbf/NrbfError.h"
#include "formats/nrbf/NrbfRecord.h"
#include "formats/nrbf/NrbfUtf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hv::nrbf {
namespace {

// Object ids to indices into the graph. Writers number objects 1, 2, 3...: those go in a table;
// other ids (a foreign writer's, or a damaged file's) in a map.
class ObjectIds {
public:
    // Ids up to limit (the file's size: every object takes bytes) use the table.
    explicit ObjectIds(std::size_t limit) : limit_(static_cast<std::int32_t>(std::min<std::size_t>(limit, 1 << 20))) {}
    // False means the id is already taken, in the table or in the map; the caller turns that into
    // an error.
    bool add(std::int32_t id, std::uint32_t index) {
        if (id > 0 && id <= limit_) {
            const auto at = static_cast<std::size_t>(id);
            // Doubling keeps growth cheap for consecutive ids: id 1 makes 2 entries, id 2 makes 4,
            // id 4 makes 8. Slot 0 stays unused, as id 0 goes to the map.
            if (at >= table_.size()) table_.resize(std::max(at + 1, table_.size() * 2), kNone);
            if (table_[at] != kNone) return false;
            table_[at] = index;
            return true;
        }
        return others_.emplace(id, index).second;
    }
    // Null when the id is unknown. The pointer is into the table or the map, so read it before the
    // next add().
    const std::uint32_t* find(std::int32_t id) const {
        if (id > 0 && id <= limit_) {
            const auto at = static_cast<std::size_t>(id);
            return at < table_.size() && table_[at] != kNone ? &table_[at] : nullptr;
        }
        const auto it = others_.find(id);
        return it == others_.end() ? nullptr : &it->second;
    }

private:
    // Marks a table entry without an object; it could never be a real index in a file that fits
    // the table.
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    std::int32_t limit_;
    std::vector<std::uint32_t> table_;
    std::unordered_map<std::int32_t, std::uint32_t> others_;
};

// Single use: run() moves the graph out. pos_ never passes the end of bytes_, which keeps left()
// from wrapping below zero.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, PrimitiveHint hint) : bytes_(bytes), hint_(hint), ids_(bytes.size()) {
        // About what a file of this size holds, so that the list rarely grows.
        graph_.objects.reserve(std::min<std::size_t>(bytes.size() / 24, 4096));
    }

    // at_ and record_ still have their initial values while the header is read, so its faults are
    // reported at offset 0.
    Graph run() {
        if (u8() != 0) fail("not a .NET binary serialization stream (no header record)");
        const std::int32_t rootId = i32();
        i32();  // header id
        const std::int32_t major = i32();
        const std::int32_t minor = i32();
        if (major != 1 || minor != 0) fail(fmt::format("format version {}.{} is not 1.0", major, minor));
        while (step()) {}
        if (pos_ != bytes_.size())
            fail(fmt::format("data follows the end of the message ({} bytes)", bytes_.size() - pos_));
        // Must wait until the loop has ended: an object may be referred to before its own record
        // appears.
        resolve();
        const std::uint32_t* root = ids_.find(rootId);
        if (!root)
            throw NrbfError(0, "SerializedStreamHeader",
                            fmt::format("root object id {} is not in the file", rootId));
        graph_.root = *root;
        // The explicit move is needed because a member is not moved out on return by itself.
        return std::move(graph_);
    }

private:
    // An object whose members or elements are still being read.
    struct Frame {
        // An index, not a pointer, because graph_.objects reallocates as nested objects are added.
        std::uint32_t object;
        // The slot to fill next; the frame is complete once this equals count.
        std::int32_t next;
        std::int32_t count;
        // With record, names the owner in faults of raw primitive slots, which have no record of
        // their own.
        std::size_t offset;
        const char* record;
        std::size_t slotBytes;  // the fewest bytes each remaining slot can take
    };

    [[noreturn]] void fail(std::string_view what) const { throw NrbfError(at_, record_, what); }

    std::size_t left() const { return bytes_.size() - pos_; }

    // Bytes left once the open objects' other slots have their fewest bytes: what the record
    // being read may claim for its own members and elements.
    std::size_t room() const { return left() > owed_ ? left() - owed_ : 0; }

    // Compares with what is left rather than adding n to pos_, so a huge n cannot overflow the
    // sum.
    void need(std::size_t n) const {
        if (left() < n)
            fail(fmt::format("the file ends early ({} bytes needed at {:#x}, {} left)", n, pos_, left()));
    }

    // Little-endian, for n up to 8: 2C 01 00 00 gives 0x12C, which is 300. The upper bits stay
    // zero, so an Int32 of -1 is held as 0xFFFFFFFF.
    std::uint64_t fixed(std::size_t n) {
        need(n);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += n;
        return v;
    }

    std::uint8_t u8() { return static_cast<std::uint8_t>(fixed(1)); }
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(fixed(4))); }

    // Refusing negatives here lets callers cast the result to size_t without getting an enormous
    // value.
    std::int32_t count(std::string_view what) {
        const std::int32_t n = i32();
        if (n < 0) fail(fmt::format("{} {} is negative", what, n));
        return n;
    }

    std::string text(std::size_t n) {
        need(n);
        const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        // Checked before pos_ moves, so the message gives the start of the text.
        if (!validUtf8(s)) fail(fmt::format("text at {:#x} is not valid UTF-8", pos_));
        pos_ += n;
        return std::string(s);
    }

    // A string with its 7-bit variable-length byte count.
    std::string string() {
        // Seven bits a byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = u8();
            // The fifth byte has room for bits 28 to 30 only. A larger value would set the sign
            // bit or beyond, or ask for a sixth byte, so this test also ends the loop.
            if (shift == 28 && b > 0x07) fail("a string length is not a valid 7-bit encoded Int32");
            n |= std::uint32_t{b & 0x7Fu} << shift;
            if ((b & 0x80) == 0) break;
        }
        return text(n);
    }

    PrimitiveType primitiveType() {
        const std::uint8_t t = u8();
        // primitiveSize gives 0 both for invalid codes and for the variable-length Char (3) and
        // Decimal (5), so those two are let through by number.
        if (primitiveSize(PrimitiveType{t}) == 0 && t != 3 && t != 5)
            fail(fmt::format("primitive type {} is not valid here", t));
        return PrimitiveType{t};
    }

    Value primitive(PrimitiveType type) {
        Value v = primitiveValue(type, 0);
        v.offset = pos_;
        if (type == PrimitiveType::Decimal) {
            // A Decimal is stored as its text, with a length prefix.
            v.text = string();
        } else if (type == PrimitiveType::Char) {
            need(1);
            const std::size_t n = utf8Length(bytes_[pos_]);
            // The first byte tells the length. A .NET Char is one UTF-16 unit, so a four-byte
            // character, which needs two, cannot be one.
            if (n == 0 || n == 4) fail(fmt::format("Char at {:#x} is not a UTF-8 character", pos_));
            v.text = text(n);
        } else {
            v.bits = fixed(primitiveSize(type));
        }
        return v;
    }

    // A library has to be declared before the class or member type that names it, since the lookup
    // happens while reading.
    const std::string& library(std::int32_t id) const {
        for (const auto& [known, name] : libraries_)
            if (known == id) return name;
        fail(fmt::format("library id {} is unknown", id));
    }

    // Reads only the extra information that follows the kinds; the kind byte itself is passed in
    // because all of a class's kinds are stored ahead of it. Kinds that fall to the default have
    // none.
    MemberType memberType(std::uint8_t kind) {
        if (kind > 7) fail(fmt::format("binary type {} is unknown", kind));
        MemberType t;
        t.kind = BinaryType{kind};
        switch (t.kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: t.primitive = primitiveType(); break;
        case BinaryType::SystemClass: t.className = string(); break;
        case BinaryType::Class:
            t.className = string();
            t.library = library(i32());
            break;
        default: break;
        }
        return t;
    }

    // The id is handed back separately because it belongs to this one object, while the class
    // description is shared with later ClassWithId objects.
    std::shared_ptr<const ClassInfo> classInfo(RecordType type, std::int32_t& id) {
        auto info = std::make_shared<ClassInfo>();
        id = i32();
        info->name = string();
        const std::int32_t n = count("member count");
        // A member name takes at least its length byte, so a count above the room cannot be
        // honest, and is refused before memory is reserved for it.
        if (static_cast<std::size_t>(n) > room())
            fail(fmt::format("member count {} exceeds the {} bytes left for it", n, room()));
        info->memberNames.reserve(n);
        for (std::int32_t i = 0; i < n; ++i) info->memberNames.push_back(string());
        info->system = type == RecordType::SystemClassWithMembers ||
                       type == RecordType::SystemClassWithMembersAndTypes;
        if (type == RecordType::SystemClassWithMembersAndTypes ||
            type == RecordType::ClassWithMembersAndTypes) {
            need(n);
            // The kinds come first, then each one's extra information.
            const std::size_t kinds = pos_;
            // Skips the kinds so that memberType() reads the extras in member order. With kinds
            // Primitive and String at k and k + 1, the primitive's type code is at k + 2.
            pos_ += n;
            info->memberTypes.reserve(n);
            for (std::int32_t i = 0; i < n; ++i) info->memberTypes.push_back(memberType(bytes_[kinds + i]));
        } else {
            info->memberTypes.reserve(n);
            for (const std::string& member : info->memberNames) {
                MemberType t;
                // Without types in the file, a raw primitive looks like any other byte. If the
                // hint misses one, its first byte is taken for a record type and reading goes
                // astray.
                if (const auto p = hint_ ? hint_(info->name, member) : std::nullopt) {
                    t.kind = BinaryType::Primitive;
                    t.primitive = *p;
                }
                info->memberTypes.push_back(t);
            }
        }
        // The library id comes after the type information, so it can be read only now; system
        // classes have none.
        if (!info->system) info->library = library(i32());
        return info;
    }

    Value reference(std::int32_t id) {
        Value v;
        v.kind = Value::Kind::Reference;
        v.id = id;
        v.offset = at_;
        return v;
    }

    // Fills the current slot and gives back the bytes it was owed. Class members were sized
    // beforehand and are assigned by position. Array items are stored with their index and nulls
    // are left out: an array of a, null, b holds items 0 and 2.
    void put(Frame* f, Value v) {
        if (f == nullptr) fail("this record is only valid as a member or an array element");
        pending_ -= f->slotBytes;
        Object& o = graph_.objects[f->object];
        if (o.kind == Object::Kind::Class)
            o.members[f->next] = std::move(v);
        else if (v.kind != Value::Kind::Null)
            o.items.push_back({f->next, std::move(v)});
        ++f->next;
    }

    void nulls(Frame* f, std::int64_t n) {
        if (f == nullptr || graph_.objects[f->object].kind != Object::Kind::Array)
            fail("null runs are only valid inside arrays");
        // With 10 slots and next at 4, runs of 1 to 6 are accepted. A zero run is refused, so a
        // run always makes progress.
        if (n < 1 || n > f->count - f->next)
            fail(fmt::format("{} nulls do not fit the array's {} remaining slots", n, f->count - f->next));
        f->next += static_cast<std::int32_t>(n);
        pending_ -= f->slotBytes * static_cast<std::size_t>(n);
    }

    // A class, array or string record; a member or element of `parent` when there is one.
    void object(RecordType type, Frame* parent) {
        Object o;
        o.offset = at_;
        o.record = record_;
        switch (type) {
        case RecordType::ClassWithId: {
            o.id = i32();
            const std::int32_t meta = i32();
            const std::uint32_t* it = ids_.find(meta);
            // The id must belong to an earlier class object. That object may itself be a
            // ClassWithId, since it holds the same shared description.
            if (!it || graph_.objects[*it].kind != Object::Kind::Class)
                fail(fmt::format("metadata id {} is unknown", meta));
            o.cls = graph_.objects[*it].cls;
            break;
        }
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: o.cls = classInfo(type, o.id); break;
        case RecordType::BinaryObjectString:
            o.kind = Object::Kind::String;
            o.id = i32();
            o.text = string();
            break;
        case RecordType::BinaryArray: {
            o.kind = Object::Kind::Array;
            o.id = i32();
            const std::uint8_t shape = u8();  // Single, Jagged, Rectangular, and their Offset forms
            // Shapes 2 and 5 are the rectangular ones; 3 and 4 are the offset forms, which add a
            // lower bound after the length.
            if (shape > 5 || shape == 2 || shape == 5)
                fail(fmt::format("array shape {} is not a single-dimension array", shape));
            const std::int32_t rank = i32();
            if (rank != 1) fail(fmt::format("rank {} arrays are not supported", rank));
            o.length = count("array length");
            if (shape >= 3) o.lowerBound = i32();
            o.element = memberType(u8());
            break;
        }
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            o.kind = Object::Kind::Array;
            o.id = i32();
            o.length = count("array length");
            o.element.kind = type == RecordType::ArraySingleObject ? BinaryType::Object
                           : type == RecordType::ArraySingleString ? BinaryType::String
                                                                   : BinaryType::Primitive;
            if (type == RecordType::ArraySinglePrimitive) o.element.primitive = primitiveType();
            break;
        default: fail(fmt::format("record type {} is not valid here", static_cast<int>(type)));
        }
        // Room is claimed only for what cannot be shorter than a byte a slot: class members
        // (a primitive or a record each) and primitive elements. The claims of every open
        // object are counted together, so what is held stays within a multiple of the file
        // whatever the nesting. Object and string elements may come as null runs.
        std::int32_t slots = o.length;
        std::size_t slotBytes = 0;
        if (o.kind == Object::Kind::Class) {
            const std::size_t n = o.cls->memberNames.size();
            // Needed even though classInfo() checked the count: a short ClassWithId record can
            // reuse a class with many members, whose names were paid for only once.
            if (n > room()) fail(fmt::format("{} members do not fit the {} bytes left for them", n, room()));
            o.members.resize(n);
            slots = static_cast<std::int32_t>(n);
            slotBytes = 1;
        } else if (o.kind == Object::Kind::Array && o.element.kind == BinaryType::Primitive) {
            // Char and Decimal have size 0 here and count as one byte, which also keeps the
            // division below from dividing by zero.
            slotBytes = std::max<std::size_t>(1, primitiveSize(o.element.primitive));
            // Dividing avoids an overflowing product. 100 Int32 elements with 399 bytes of room:
            // 399 / 4 is 99, so they are refused.
            if (static_cast<std::size_t>(o.length) > room() / slotBytes)
                fail(fmt::format("{} {} elements do not fit the {} bytes left for them", o.length,
                                 primitiveName(o.element.primitive), room()));
            o.items.reserve(static_cast<std::size_t>(o.length));
        }
        const std::int32_t id = o.id;
        const auto index = static_cast<std::uint32_t>(graph_.objects.size());
        if (!ids_.add(id, index)) fail(fmt::format("object id {} is already used", id));
        graph_.objects.push_back(std::move(o));
        // Must come before the push below, which may reallocate stack_ and leave parent dangling.
        // It also releases the parent's slot before this object's own slots are added to pending_.
        if (parent != nullptr) put(parent, reference(id));
        if (slots > 0) {
            stack_.push_back({index, 0, slots, at_, record_, slotBytes});
            pending_ += slotBytes * static_cast<std::size_t>(slots);
        }
    }

    // Reads one member, element or top-level record; false once the message has ended.
    bool step() {
        // Finished frames are popped one a call, so a parent that its last child completed is
        // closed on the next call.
        if (!stack_.empty() && stack_.back().next == stack_.back().count) {
            stack_.pop_back();
            return true;
        }
        Frame* f = stack_.empty() ? nullptr : &stack_.back();
        if (f != nullptr) {
            const Object& o = graph_.objects[f->object];
            const MemberType& slot = o.kind == Object::Kind::Class ? o.cls->memberTypes[f->next] : o.element;
            // A primitive slot holds bare bytes with no record type in front, so it has to be
            // recognised from the declared type before a type byte is read.
            if (slot.kind == BinaryType::Primitive) {
                at_ = f->offset;
                record_ = f->record;
                put(f, primitive(slot.primitive));
                return true;
            }
        }
        at_ = pos_;
        // The slot being filled is left out, as this record's own bytes pay for it. With 5
        // pending, 1 for this slot and 100 bytes left, the record has room for 96.
        owed_ = pending_ - (f != nullptr ? f->slotBytes : 0);
        record_ = "record type";
        const std::uint8_t type = u8();
        record_ = recordName(type);
        switch (RecordType{type}) {
        // Fills no slot, so it may stand between members; the open object still waits for the same
        // one.
        case RecordType::BinaryLibrary: {
            const std::int32_t id = i32();
            std::string name = string();
            for (const auto& known : libraries_)
                if (known.first == id) fail(fmt::format("library id {} is already used", id));
            libraries_.emplace_back(id, std::move(name));
            return true;
        }
        case RecordType::MessageEnd:
            // Frames that are full were popped by earlier calls, so an open frame here still lacks
            // members or elements.
            if (f != nullptr) fail("the message ends inside an object");
            return false;
        case RecordType::ObjectNull: put(f, Value{}); return true;
        case RecordType::ObjectNullMultiple256: nulls(f, u8()); return true;
        case RecordType::ObjectNullMultiple: nulls(f, i32()); return true;
        // The id is not looked up yet, as its object may come later.
        case RecordType::MemberReference: put(f, reference(i32())); return true;
        case RecordType::MemberPrimitiveTyped: put(f, primitive(primitiveType())); return true;
        // Unknown type bytes also end up here and are refused by the default case in object().
        default: object(RecordType{type}, f); return true;
        }
    }

    // Walks the flat object list without following references, so cycles do no harm. Targets are
    // indices and stay valid when the graph is moved.
    void resolve() {
        const auto fix = [this](Value& v) {
            if (v.kind != Value::Kind::Reference) return;
            const std::uint32_t* it = ids_.find(v.id);
            if (!it)
                throw NrbfError(v.offset, "MemberReference",
                                fmt::format("object id {} is not in the file", v.id));
            v.target = *it;
        };
        for (Object& o : graph_.objects) {
            for (Value& v : o.members) fix(v);
            for (ArrayItem& item : o.items) fix(item.value);
        }
    }

    // Only a view: the caller's bytes must outlive run().
    std::span<const std::uint8_t> bytes_;
    PrimitiveHint hint_;
    std::size_t pos_ = 0;
    std::size_t at_ = 0;  // offset of the record being read
    const char* record_ = "SerializedStreamHeader";
    Graph graph_;
    ObjectIds ids_;
    std::vector<std::pair<std::int32_t, std::string>> libraries_;  // a file names a handful
    // Innermost open object last.
    std::vector<Frame> stack_;
    // Equals the sum of slotBytes * (count - next) over stack_; code that advances next has to
    // lower this too.
    std::size_t pending_ = 0;  // the fewest bytes the open objects' remaining slots can take
    std::size_t owed_ = 0;     // the same, less the slot the record being read fills
};

}  // namespace

Graph readGraph(std::span<const std::uint8_t> bytes, PrimitiveHint hint) {
    return Reader(bytes, hint).run();
}

}  // namespace hv::nrbf
