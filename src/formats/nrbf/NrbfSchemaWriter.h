#pragma once
// Writes a record straight from its Schema into one output buffer, byte for byte as writeGraph
// lays out the record's object graph (as the .NET BinaryFormatter does): header, then the objects
// breadth-first from the root with ids in order of first mention (libraries share the count),
// each BinaryLibrary just before its first use, a class's metadata once and ClassWithId after,
// strings inline where met, a list's unused capacity as folded null runs, MessageEnd. No graph is
// built: objects still to write wait in a queue as (writer, member, id).

#include "formats/nrbf/NrbfField.h"
#include "formats/nrbf/NrbfLibraries.h"
#include "formats/nrbf/NrbfRecord.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace hv::nrbf {

template <class Root>
class SchemaWriter {
public:
    explicit SchemaWriter(const Libraries& libs) : libs_(libs) {}

    std::vector<std::uint8_t> run(const Root& root) {
        out_.resize(2048);  // a stored profile takes under 2 KB
        queue_.reserve(32);
        record(RecordType::SerializedStreamHeader);
        i32(1);   // root id
        i32(-1);  // header id
        i32(1);   // major version
        i32(0);   // minor version
        next_ = 2;
        writeClass(root, 1);
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            const Job job = queue_[i];
            job.write(*this, job.data, job.id);
        }
        record(RecordType::MessageEnd);
        out_.resize(used_);
        return std::move(out_);
    }

private:
    struct Job {
        void (*write)(SchemaWriter&, const void*, std::int32_t);
        const void* data;
        std::int32_t id;
    };

    // ---- bytes: written at `used_` into out_, which grows by doubling

    std::uint8_t* room(std::size_t n) {
        if (out_.size() - used_ < n) [[unlikely]]
            grow(n);
        std::uint8_t* p = out_.data() + used_;
        used_ += n;
        return p;
    }
    [[gnu::noinline]] void grow(std::size_t n) { out_.resize(std::max(2 * out_.size(), used_ + n)); }
    void u8(std::uint8_t v) { *room(1) = v; }
    void record(RecordType t) { u8(static_cast<std::uint8_t>(t)); }
    void i32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        std::uint8_t* p = room(4);
        for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    // A string made of pieces, behind its 7-bit variable-length byte count.
    void string(std::initializer_list<std::string_view> pieces) {
        std::size_t size = 0;
        for (std::string_view p : pieces) size += p.size();
        std::uint8_t* at = room(5 + size);
        for (std::size_t n = size;; n >>= 7) {
            *at++ = static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
            if (n <= 0x7F) break;
        }
        for (std::string_view p : pieces) {
            if (!p.empty()) std::memcpy(at, p.data(), p.size());
            at += p.size();
        }
        used_ = static_cast<std::size_t>(at - out_.data());
    }
    void string(std::string_view s) { string({s}); }

    // ---- ids

    // The id of a library, writing its BinaryLibrary record when it is new. A record names two
    // libraries at most: its classes' and the one its list types name.
    std::int32_t library(std::string_view name) {
        for (std::size_t i = 0; i < libraryCount_; ++i)
            if (libraries_[i].first == name) return libraries_[i].second;
        const std::int32_t id = next_++;
        libraries_[libraryCount_++] = {name, id};
        record(RecordType::BinaryLibrary);
        i32(id);
        string(name);
        return id;
    }

    std::int32_t classesLibrary() { return classes_ != 0 ? classes_ : classes_ = library(libs_.classes); }
    std::int32_t typesLibrary() { return types_ != 0 ? types_ : types_ = library(libs_.types); }

    template <class K>
    std::int32_t& metadataId() { return metadata_.template of<K>(); }

    // A member referring to an object written later, from the queue.
    template <class D>
    void later(void (*write)(SchemaWriter&, const void*, std::int32_t), const D* data) {
        const std::int32_t id = next_++;
        queue_.push_back({write, data, id});
        record(RecordType::MemberReference);
        i32(id);
    }

    // ---- objects

    template <class T>
    void writeClass(const T& r, std::int32_t id) {
        const std::int32_t lib = classesLibrary();
        std::int32_t& first = metadataId<T>();
        if (first != 0) {
            record(RecordType::ClassWithId);
            i32(id);
            i32(first);
        } else {
            first = id;
            record(RecordType::ClassWithMembersAndTypes);
            i32(id);
            const auto& fixed = kFixedMetadata<T>;
            std::memcpy(room(fixed.size()), fixed.data(), fixed.size());
            forEachField<T>([&](const auto& f) {
                using M = MemberOf<decltype(f)>;
                if constexpr (kPrimitive<M>) u8(static_cast<std::uint8_t>(primitiveOf<M>()));
                else if constexpr (ListMember<M>)
                    string({kListPrefix, Schema<typename ListOf<M>::Element>::name, ", ", libs_.types, "]]"});
            });
            i32(lib);
        }
        forEachField<T>([&](const auto& f) {
            using M = MemberOf<decltype(f)>;
            const M& v = r.*f.member;
            if constexpr (std::is_same_v<M, float>) i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v)));
            else if constexpr (std::is_same_v<M, bool>) u8(v ? 1 : 0);
            else if constexpr (std::is_same_v<M, std::int32_t>) i32(v);
            else if constexpr (std::is_same_v<M, std::string>) inlineString(v);
            else if constexpr (kNullableString<M>) v ? inlineString(*v) : record(RecordType::ObjectNull);
            else if (v) later(&SchemaWriter::writeList<typename ListOf<M>::Element>, &*v);
            else record(RecordType::ObjectNull);
        });
    }

    void inlineString(std::string_view s) {
        record(RecordType::BinaryObjectString);
        i32(next_++);
        string(s);
    }

    // A List`1 of E as .NET keeps it: `_items` sized to the capacity, `_size`, `_version`.
    template <class E>
    static void writeList(SchemaWriter& w, const void* data, std::int32_t id) {
        const auto& items = *static_cast<const std::vector<E>*>(data);
        std::int32_t& first = w.metadataId<ListClass<E>>();
        if (first != 0) {
            w.record(RecordType::ClassWithId);
            w.i32(id);
            w.i32(first);
        } else {
            first = id;
            const std::int32_t lib = w.typesLibrary();
            w.record(RecordType::SystemClassWithMembersAndTypes);
            w.i32(id);
            w.string({kListPrefix, Schema<E>::name, ", ", w.libs_.types, "]]"});
            w.i32(3);
            w.string("_items");
            w.string("_size");
            w.string("_version");
            w.u8(static_cast<std::uint8_t>(BinaryType::Class));
            w.u8(static_cast<std::uint8_t>(BinaryType::Primitive));
            w.u8(static_cast<std::uint8_t>(BinaryType::Primitive));
            w.string({Schema<E>::name, "[]"});
            w.i32(lib);
            w.u8(static_cast<std::uint8_t>(PrimitiveType::Int32));
            w.u8(static_cast<std::uint8_t>(PrimitiveType::Int32));
        }
        w.later(&SchemaWriter::writeItems<E>, &items);
        const auto size = static_cast<std::int32_t>(items.size());
        w.i32(size);  // _size
        w.i32(size);  // _version: one change for each item appended
    }

    template <class E>
    static void writeItems(SchemaWriter& w, const void* data, std::int32_t id) {
        const auto& items = *static_cast<const std::vector<E>*>(data);
        const std::int32_t lib = w.classesLibrary();
        const std::int32_t capacity = listCapacity(items.size());
        w.record(RecordType::BinaryArray);
        w.i32(id);
        w.u8(0);  // single dimension, zero-based
        w.i32(1);  // rank
        w.i32(capacity);
        w.u8(static_cast<std::uint8_t>(BinaryType::Class));
        w.string(Schema<E>::name);
        w.i32(lib);
        for (const E& item : items)
            w.later(+[](SchemaWriter& self, const void* e, std::int32_t eid) { self.writeClass(*static_cast<const E*>(e), eid); },
                    &item);
        w.nulls(capacity - static_cast<std::int32_t>(items.size()));
    }

    void nulls(std::int32_t n) {
        std::uint8_t run[kNullRunMax];
        const std::size_t size = writeNullRun(run, n);
        if (size) std::memcpy(room(size), run, size);
    }

    const Libraries& libs_;
    std::vector<std::uint8_t> out_;
    std::size_t used_ = 0;
    std::vector<Job> queue_;  // objects to write, in order; written up to its end
    std::int32_t next_ = 1;
    std::array<std::pair<std::string_view, std::int32_t>, 2> libraries_{};
    std::size_t libraryCount_ = 0;
    std::int32_t classes_ = 0;  // ids of the two libraries once written
    std::int32_t types_ = 0;
    MetadataIds<Root> metadata_;
};

}  // namespace hv::nrbf
