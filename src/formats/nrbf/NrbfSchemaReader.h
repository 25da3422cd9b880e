#pragma once
// Reads a record straight into its Schema's type from a file laid out exactly as SchemaWriter
// lays it out (the .NET formatter's layout for these records, whatever its library names), in
// one pass over the bytes with no object graph. Anything else (another writer's order, members
// it adds or moves, shared strings, a damaged file) makes read() return false: the caller then
// decodes through the object graph, which accepts every valid form and names each fault. So
// read() checks all that the graph decoder would refuse in this layout, and a file it accepts
// decodes to the same record either way.

#include "formats/nrbf/NrbfField.h"
#include "formats/nrbf/NrbfRecord.h"
#include "formats/nrbf/NrbfUtf8.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hv::nrbf {

template <class Root>
class SchemaReader {
public:
    explicit SchemaReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Fills `out` and returns true when the whole file is in the writer's layout; on false,
    // `out` holds a part of the record and is to be dropped.
    bool read(Root& out) {
        queue_.reserve(32);
        check(u8() == static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        check(i32() == 1);  // root id
        i32();              // header id
        check(i32() == 1 && i32() == 0);
        next_ = 2;
        readClass(out, 1);
        for (std::size_t i = 0; ok_ && i < queue_.size(); ++i) {
            const Job job = queue_[i];
            job.read(*this, job.data, job.id, job.size);
        }
        check(u8() == static_cast<std::uint8_t>(RecordType::MessageEnd));
        return ok_ && pos_ == bytes_.size();
    }

private:
    struct Job {
        void (*read)(SchemaReader&, void*, std::int32_t, std::int32_t);
        void* data;
        std::int32_t id;
        std::int32_t size;  // elements of a list's items
    };

    // ---- bytes: past a mismatch or the end, reads give zeros and the read has failed

    void check(bool good) { ok_ = ok_ && good; }
    std::size_t left() const { return bytes_.size() - pos_; }

    std::uint8_t peek() const { return ok_ && pos_ < bytes_.size() ? bytes_[pos_] : 0; }
    std::uint8_t u8() {
        if (!ok_ || pos_ >= bytes_.size()) return ok_ = false, 0;
        return bytes_[pos_++];
    }
    std::int32_t i32() {
        if (!ok_ || left() < 4) return ok_ = false, 0;
        const std::uint8_t* p = bytes_.data() + pos_;
        pos_ += 4;
        return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                         std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    }
    bool expect(RecordType t) {
        check(u8() == static_cast<std::uint8_t>(t));
        return ok_;
    }

    // A string's bytes, behind its 7-bit variable-length count; not yet checked as UTF-8.
    std::string_view rawString() {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = u8();
            if (shift == 28 && b > 0x07) ok_ = false;
            if (!ok_) return {};
            n |= std::uint32_t{b & 0x7Fu} << shift;
            if ((b & 0x80) == 0) break;
        }
        if (left() < n) return ok_ = false, std::string_view{};
        const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    std::string_view string() {
        const std::string_view s = rawString();
        check(validUtf8(s));
        return s;
    }
    // A string that must be the pieces given, one after the other.
    void name(std::initializer_list<std::string_view> pieces) {
        std::string_view s = rawString();
        for (std::string_view p : pieces) {
            check(s.starts_with(p));
            if (!ok_) return;
            s.remove_prefix(p.size());
        }
        check(s.empty());
    }
    void name(std::string_view s) { name({s}); }

    // ---- ids

    // The library of a BinaryLibrary record, which must come next and take the next id.
    std::int32_t library() {
        check(u8() == static_cast<std::uint8_t>(RecordType::BinaryLibrary) && i32() == next_);
        string();
        return ok_ ? next_++ : 0;
    }

    template <class K>
    std::int32_t& metadataId() { return metadata_.template of<K>(); }

    // A member referring to the next id, an object read later from the queue.
    void later(void (*reader)(SchemaReader&, void*, std::int32_t, std::int32_t), void* data, std::int32_t size = 0) {
        if (!expect(RecordType::MemberReference)) return;
        check(i32() == next_);
        if (ok_) queue_.push_back({reader, data, next_++, size});
    }

    // A string member: null, or a string of its own inline.
    std::optional<std::string_view> inlineString() {
        const std::uint8_t t = u8();
        if (t == static_cast<std::uint8_t>(RecordType::ObjectNull)) return std::nullopt;
        check(t == static_cast<std::uint8_t>(RecordType::BinaryObjectString) && i32() == next_++);
        return string();
    }

    // ---- objects

    // The record opening an object of class K: ClassWithId once K's metadata has been read,
    // else the metadata, which `full` reads after the id.
    template <class K, class Full>
    void classRecord(std::int32_t id, RecordType withMembers, Full&& full) {
        std::int32_t& first = metadataId<K>();
        if (first != 0) {
            check(u8() == static_cast<std::uint8_t>(RecordType::ClassWithId) && i32() == id && i32() == first);
            return;
        }
        first = id;
        check(u8() == static_cast<std::uint8_t>(withMembers) && i32() == id);
        full();
    }

    template <class T>
    void readClass(T& out, std::int32_t id) {
        if (classes_ == 0) classes_ = library();
        classRecord<T>(id, RecordType::ClassWithMembersAndTypes, [&] {
            const auto& fixed = kFixedMetadata<T>;
            check(left() >= fixed.size() && std::memcmp(bytes_.data() + pos_, fixed.data(), fixed.size()) == 0);
            if (ok_) pos_ += fixed.size();
            forEachField<T>([&](const auto& f) {
                using M = MemberOf<decltype(f)>;
                if constexpr (kPrimitive<M>) check(u8() == static_cast<std::uint8_t>(primitiveOf<M>()));
                else if constexpr (ListMember<M>) check(isListOf(string(), Schema<typename ListOf<M>::Element>::name));
            });
            check(i32() == classes_);
        });
        forEachField<T>([&](const auto& f) {
            using M = MemberOf<decltype(f)>;
            M& slot = out.*f.member;
            if constexpr (std::is_same_v<M, float>) slot = std::bit_cast<float>(i32());
            else if constexpr (std::is_same_v<M, bool>) slot = u8() != 0;
            else if constexpr (std::is_same_v<M, std::int32_t>) slot = i32();
            else if constexpr (kString<M>) {
                const auto s = inlineString();
                if constexpr (kNullableString<M>) slot = s ? std::optional<std::string>(*s) : std::nullopt;
                else slot = s.value_or(std::string_view{});
            } else {
                slot.reset();
                if (peek() == static_cast<std::uint8_t>(RecordType::ObjectNull)) {
                    ++pos_;
                } else {
                    slot.emplace();
                    later(&SchemaReader::readList<typename ListOf<M>::Element>, &*slot);
                }
            }
        });
    }

    template <class E>
    static void readList(SchemaReader& r, void* data, std::int32_t id, std::int32_t) {
        // Before the first list's metadata, the writer names the list types' library when it is
        // not the classes' one.
        if (r.types_ == 0)
            r.types_ = r.peek() == static_cast<std::uint8_t>(RecordType::BinaryLibrary) ? r.library() : r.classes_;
        r.classRecord<ListClass<E>>(id, RecordType::SystemClassWithMembersAndTypes, [&] {
            r.check(isListOf(r.string(), Schema<E>::name) && r.i32() == 3);
            r.name("_items");
            r.name("_size");
            r.name("_version");
            r.check(r.u8() == static_cast<std::uint8_t>(BinaryType::Class) &&
                    r.u8() == static_cast<std::uint8_t>(BinaryType::Primitive) &&
                    r.u8() == static_cast<std::uint8_t>(BinaryType::Primitive));
            r.name({Schema<E>::name, "[]"});
            r.check(r.i32() == r.types_ && r.u8() == static_cast<std::uint8_t>(PrimitiveType::Int32) &&
                    r.u8() == static_cast<std::uint8_t>(PrimitiveType::Int32));
        });
        // _items comes before _size: the size travels with the queued array.
        const std::size_t itemsAt = r.queue_.size();
        r.later(&SchemaReader::readItems<E>, data);
        const std::int32_t size = r.i32();
        r.i32();  // _version
        r.check(size >= 0);
        if (r.ok_) r.queue_[itemsAt].size = size;
    }

    template <class E>
    static void readItems(SchemaReader& r, void* data, std::int32_t id, std::int32_t size) {
        r.check(r.u8() == static_cast<std::uint8_t>(RecordType::BinaryArray) && r.i32() == id && r.u8() == 0 &&
                r.i32() == 1);
        const std::int32_t capacity = r.i32();
        r.check(capacity >= size && r.u8() == static_cast<std::uint8_t>(BinaryType::Class));
        r.name(Schema<E>::name);
        // Each element is a 5-byte reference: the bytes left bound what is made.
        r.check(r.i32() == r.classes_ && static_cast<std::size_t>(size) <= r.left() / 5);
        if (!r.ok_) return;
        auto& items = *static_cast<std::vector<E>*>(data);
        items.resize(static_cast<std::size_t>(size));
        for (E& item : items) {
            r.later(+[](SchemaReader& self, void* e, std::int32_t eid, std::int32_t) { self.readClass(*static_cast<E*>(e), eid); },
                    &item);
            if (!r.ok_) return;
        }
        const std::int32_t rest = capacity - size;
        if (rest == 1) {
            r.check(r.u8() == static_cast<std::uint8_t>(RecordType::ObjectNull));
        } else if (rest > 1 && rest < 256) {
            r.check(r.u8() == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256) && r.u8() == rest);
        } else if (rest >= 256) {
            r.check(r.u8() == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple) && r.i32() == rest);
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
    std::int32_t next_ = 1;
    std::int32_t classes_ = 0;  // id of the classes' library, 0 until read
    std::int32_t types_ = 0;    // id of the library the list types name
    std::vector<Job> queue_;    // objects to read, in order
    MetadataIds<Root> metadata_;
};

}  // namespace hv::nrbf
