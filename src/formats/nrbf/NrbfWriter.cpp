/*
 * Serializes an object graph into .NET binary format bytes. A Writer starts at the root and works
 * through a queue: writing a class or array passes its values to value(), which queues each object
 * it meets for the first time and leaves a reference in its place, so objects come out
 * breadth-first. Strings met this way go inline instead. Objects, strings and libraries draw ids
 * from one counter, so the order of calls decides the numbers in the file.
 */
#include "formats/nrbf/NrbfWriter.h"

#include "formats/nrbf/NrbfRecord.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hv::nrbf {
namespace {

// Good for one run only: ids, queue, libraries and metadata carry over from object to object, and
// run() moves the output away.
class Writer {
public:
    explicit Writer(const Graph& graph) : graph_(graph), ids_(graph.objects.size(), 0) {
        // Most objects of a stored record take a few dozen bytes.
        out_.reserve(64 + 48 * graph.objects.size());
        queue_.reserve(graph.objects.size());
    }

    std::vector<std::uint8_t> run() {
        record(RecordType::SerializedStreamHeader);
        i32(1);   // root id
        i32(-1);  // header id
        i32(1);   // major version
        i32(0);   // minor version
        // next_ is still 1 here, which matches the root id put in the header. An empty graph or a
        // bad root index makes at() throw.
        ids_.at(graph_.root) = next_++;
        queue_.push_back(graph_.root);
        // The queue grows while its objects are written, so the size is tested again on each turn;
        // iterators taken at the start would miss later entries.
        for (std::size_t next = 0; next < queue_.size(); ++next) {
            const std::uint32_t index = queue_[next];
            const Object& o = graph_.objects[index];
            if (o.kind == Object::Kind::Class) writeClass(o, ids_[index]);
            else if (o.kind == Object::Kind::Array) writeArray(o, ids_[index]);
            else writeString(o, ids_[index]);
        }
        record(RecordType::MessageEnd);
        return std::move(out_);
    }

private:
    // n more bytes at the end of the output, to be written.
    std::uint8_t* grow(std::size_t n) {
        // Kept as an offset because resize may move the buffer; for the same reason the returned
        // pointer holds only until the next append.
        const std::size_t at = out_.size();
        out_.resize(at + n);
        return out_.data() + at;
    }
    void u8(std::uint8_t v) { out_.push_back(v); }
    void record(RecordType t) { u8(static_cast<std::uint8_t>(t)); }

    // Writes the low n bytes of v, lowest first whatever the host's byte order: 300 in 4 bytes
    // gives 2C 01 00 00.
    void fixed(std::uint64_t v, std::size_t n) {
        std::uint8_t* p = grow(n);
        for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    void i32(std::int32_t v) { fixed(static_cast<std::uint32_t>(v), 4); }

    // The byte count goes first, 7 bits at a time from the lowest, with the high bit set while
    // more follow: 300 gives AC 02. An empty string is a single 0 byte.
    void string(std::string_view s) {
        for (std::size_t n = s.size();; n >>= 7) {
            u8(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            if (n <= 0x7F) break;
        }
        if (!s.empty()) std::memcpy(grow(s.size()), s.data(), s.size());
    }

    // The id of a library, writing its BinaryLibrary record when it is new.
    std::int32_t library(std::string_view name) {
        for (const auto& [known, id] : libraries_)
            if (known == name) return id;
        // A new library puts a whole record into the output at once. Callers about to open a
        // record therefore call this first for each library it names; the calls inside the record
        // then only look up the id.
        const std::int32_t id = next_++;
        libraries_.emplace_back(name, id);
        record(RecordType::BinaryLibrary);
        i32(id);
        string(name);
        return id;
    }

    void additionalInfo(const MemberType& t) {
        switch (t.kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: u8(static_cast<std::uint8_t>(t.primitive)); break;
        case BinaryType::SystemClass: string(t.className); break;
        case BinaryType::Class:
            string(t.className);
            i32(library(t.library));
            break;
        default: break;
        }
    }

    // Decimal is text behind its length, Char is its bare UTF-8 bytes with no length, and the rest
    // are fixed-size numbers taken from bits.
    void primitive(const Value& v) {
        if (v.primitive == PrimitiveType::Decimal) string(v.text);
        else if (v.primitive == PrimitiveType::Char) out_.insert(out_.end(), v.text.begin(), v.text.end());
        else fixed(v.bits, primitiveSize(v.primitive));
    }

    void value(const Value& v, const MemberType& slot) {
        // Such a slot holds bare bytes with no record type, since the type was declared
        // beforehand. A value of another type could shift all that follows, so it throws.
        if (slot.kind == BinaryType::Primitive) {
            if (v.kind != Value::Kind::Primitive || v.primitive != slot.primitive)
                throw std::invalid_argument("writeGraph: a primitive slot holds another kind of value");
            primitive(v);
            return;
        }
        switch (v.kind) {
        case Value::Kind::Null: record(RecordType::ObjectNull); break;
        case Value::Kind::Primitive:
            // The slot does not declare a primitive type, so the value carries its own.
            record(RecordType::MemberPrimitiveTyped);
            u8(static_cast<std::uint8_t>(v.primitive));
            primitive(v);
            break;
        case Value::Kind::Reference: {
            std::int32_t& id = ids_.at(v.target);
            const Object& target = graph_.objects[v.target];
            // The first mention of a string is the string's own record in place of a reference;
            // later mentions refer back to its id.
            if (id == 0 && target.kind == Object::Kind::String) {
                id = next_++;
                writeString(target, id);
                break;
            }
            // The id is given out now although the object is written later. Marking it at first
            // mention queues it once only, which also lets cycles end.
            if (id == 0) {
                id = next_++;
                queue_.push_back(v.target);
            }
            record(RecordType::MemberReference);
            i32(id);
            break;
        }
        }
    }

    void writeString(const Object& o, std::int32_t id) {
        record(RecordType::BinaryObjectString);
        i32(id);
        string(o.text);
    }

    void writeClass(const Object& o, std::int32_t id) {
        const ClassInfo& c = *o.cls;
        if (!c.system) library(c.library);
        const std::int32_t* first = nullptr;
        // Two ClassInfo objects with equal name and library count as one class, so they must agree
        // on their members: the second object refers to the first one's metadata but its values
        // follow its own memberTypes.
        for (const Metadata& m : metadata_)
            if (m.info == &c || (m.name == c.name && m.library == c.library)) first = &m.id;
        if (first) {
            record(RecordType::ClassWithId);
            i32(id);
            i32(*first);
        } else {
            metadata_.push_back({&c, c.name, c.library, id});
            // Must come before the class record is opened, or a BinaryLibrary record would land in
            // the middle of its metadata.
            for (const MemberType& t : c.memberTypes)
                if (t.kind == BinaryType::Class) library(t.library);
            record(c.system ? RecordType::SystemClassWithMembersAndTypes
                            : RecordType::ClassWithMembersAndTypes);
            i32(id);
            string(c.name);
            i32(static_cast<std::int32_t>(c.memberNames.size()));
            for (const std::string& name : c.memberNames) string(name);
            for (const MemberType& t : c.memberTypes) u8(static_cast<std::uint8_t>(t.kind));
            for (const MemberType& t : c.memberTypes) additionalInfo(t);
            if (!c.system) i32(library(c.library));
        }
        // Values carry no names, so members must follow the order of memberTypes, with a type for
        // each.
        for (std::size_t i = 0; i < o.members.size(); ++i) value(o.members[i], c.memberTypes[i]);
    }

    void nulls(std::int64_t n) {
        std::uint8_t run[kNullRunMax];
        const std::size_t size = writeNullRun(run, n);
        if (size) std::memcpy(grow(size), run, size);
    }

    void writeArray(const Object& o, std::int32_t id) {
        const MemberType& e = o.element;
        if (e.kind == BinaryType::Class) library(e.library);
        // Primitive elements are bare bytes, which leaves no way to mark a null slot.
        if (e.kind == BinaryType::Primitive && o.items.size() != static_cast<std::size_t>(o.length))
            throw std::invalid_argument("writeGraph: a primitive array has empty slots");
        const bool zeroBased = o.lowerBound == 0;
        // These zero-based arrays have shorter records of their own; other element kinds, or a
        // nonzero lower bound, need the general BinaryArray.
        if (zeroBased && (e.kind == BinaryType::Primitive || e.kind == BinaryType::Object ||
                          e.kind == BinaryType::String)) {
            record(e.kind == BinaryType::Primitive ? RecordType::ArraySinglePrimitive
                   : e.kind == BinaryType::Object  ? RecordType::ArraySingleObject
                                                   : RecordType::ArraySingleString);
            i32(id);
            i32(o.length);
            if (e.kind == BinaryType::Primitive) u8(static_cast<std::uint8_t>(e.primitive));
        } else {
            record(RecordType::BinaryArray);
            i32(id);
            u8(zeroBased ? 0 : 3);  // Single or SingleOffset
            i32(1);                 // rank
            i32(o.length);
            if (!zeroBased) i32(o.lowerBound);
            u8(static_cast<std::uint8_t>(e.kind));
            additionalInfo(e);
        }
        // slot is the next position to write, counted from 0 whatever the lower bound. With length
        // 5 and items at 1 and 3, one null goes before each item and one after the last. Items
        // must ascend by index, or a gap would turn negative. 64 bits keep index + 1 from
        // overflowing.
        std::int64_t slot = 0;
        for (const ArrayItem& item : o.items) {
            nulls(item.index - slot);
            value(item.value, e);
            slot = std::int64_t{item.index} + 1;
        }
        nulls(o.length - slot);
    }

    const Graph& graph_;
    std::vector<std::int32_t> ids_;  // id written for each object; 0 until it is first mentioned
    // Starts at 1 because 0 in ids_ means not yet mentioned.
    std::int32_t next_ = 1;
    std::vector<std::uint32_t> queue_;  // objects to write, in order; written up to its end
    // Names point into the graph, which outlives the writer. A record names a handful of each.
    std::vector<std::pair<std::string_view, std::int32_t>> libraries_;
    struct Metadata {
        const ClassInfo* info;
        std::string_view name, library;
        std::int32_t id;  // of the first object written with it
    };
    std::vector<Metadata> metadata_;
    std::vector<std::uint8_t> out_;
};

}  // namespace

std::vector<std::uint8_t> writeGraph(const Graph& graph) { return Writer(graph).run(); }

}  // namespace hv::nrbf
