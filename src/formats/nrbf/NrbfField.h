#pragma once
// The table of one stored record type: its class name and its fields in file order, as a Schema
// specialisation. The graph decoder, the direct reader and writer and the JSON view all walk it.
// Members are Int32, Single, Boolean, String (std::string, where a null reads as empty, or
// std::optional<std::string>, which keeps a null), or a List`1 of another record
// (std::optional<std::vector<E>>, null when absent).

#include "formats/nrbf/NrbfLibraries.h"
#include "formats/nrbf/NrbfValue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <tuple>
#include <type_traits>
#include <vector>

namespace hv::nrbf {

template <class T, class M>
struct Field {
    using Member = M;
    const char* name;
    M T::*member;
};

template <class T, class M>
constexpr Field<T, M> field(const char* name, M T::*member) { return {name, member}; }

// Specialised per record: `static constexpr const char* name` and `static constexpr auto fields`.
template <class T>
struct Schema;

template <class M>
struct ListOf {};
template <class E>
struct ListOf<std::optional<std::vector<E>>> { using Element = E; };
template <class M>
concept ListMember = requires { typename ListOf<M>::Element; };

template <class M>
constexpr PrimitiveType primitiveOf() {
    if constexpr (std::is_same_v<M, float>) return PrimitiveType::Single;
    else if constexpr (std::is_same_v<M, bool>) return PrimitiveType::Boolean;
    else return PrimitiveType::Int32;
}
template <class M>
inline constexpr bool kPrimitive = std::is_same_v<M, std::int32_t> || std::is_same_v<M, float> ||
                                   std::is_same_v<M, bool>;
template <class M>
inline constexpr bool kNullableString = std::is_same_v<M, std::optional<std::string>>;
template <class M>
inline constexpr bool kString = std::is_same_v<M, std::string> || kNullableString<M>;

// How a member of type M is declared in its class's metadata.
template <class M>
constexpr BinaryType binaryTypeOf() {
    if constexpr (kPrimitive<M>) return BinaryType::Primitive;
    else if constexpr (kString<M>) return BinaryType::String;
    else return BinaryType::SystemClass;
}

template <class T, class F>
constexpr void forEachField(F&& f) {
    std::apply([&](const auto&... fields) { (f(fields), ...); }, Schema<T>::fields);
}
template <class F>
using MemberOf = typename std::remove_cvref_t<F>::Member;

template <class T>
constexpr std::size_t fieldCount() {
    return std::tuple_size_v<std::remove_cvref_t<decltype(Schema<T>::fields)>>;
}

// The record types a T holds, T among them, each list counted with its List`1 class (an upper
// bound: a type held twice counts twice).
template <class T>
constexpr std::size_t classCount() {
    std::size_t n = 1;
    forEachField<T>([&](const auto& f) {
        using M = MemberOf<decltype(f)>;
        if constexpr (ListMember<M>) n += 1 + classCount<typename ListOf<M>::Element>();
    });
    return n;
}

// The part of a class record's metadata that the schema alone decides, as the file holds it:
// the class name, the member count, the member names, then each member's binary type.
// Bytes of the 7-bit variable-length count of an n-byte string.
constexpr std::size_t countBytes(std::size_t n) {
    std::size_t bytes = 1;
    for (; n > 0x7F; n >>= 7) ++bytes;
    return bytes;
}

template <class T>
constexpr std::size_t fixedMetadataSize() {
    const auto string = [](std::string_view s) { return countBytes(s.size()) + s.size(); };
    std::size_t n = string(Schema<T>::name) + 4 + fieldCount<T>();
    forEachField<T>([&](const auto& f) { n += string(f.name); });
    return n;
}

template <class T>
inline constexpr auto kFixedMetadata = [] {
    std::array<std::uint8_t, fixedMetadataSize<T>()> out{};
    std::size_t at = 0;
    const auto string = [&](std::string_view s) {
        for (std::size_t n = s.size();; n >>= 7) {
            out[at++] = static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
            if (n <= 0x7F) break;
        }
        for (char c : s) out[at++] = static_cast<std::uint8_t>(c);
    };
    string(Schema<T>::name);
    for (std::size_t n = fieldCount<T>(), i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(n >> (8 * i));
    forEachField<T>([&](const auto& f) { string(f.name); });
    forEachField<T>([&](const auto& f) { out[at++] = static_cast<std::uint8_t>(binaryTypeOf<MemberOf<decltype(f)>>()); });
    return out;
}();

// Stands for List`1 of E where a class needs a type of its own.
template <class E>
struct ListClass {};

inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

inline std::string listClassName(std::string_view element, const Libraries& libs) {
    return std::string(kListPrefix) + std::string(element) + ", " + libs.types + "]]";
}

// "System.Collections.Generic.List`1[[element," and more.
inline bool isListOf(std::string_view name, std::string_view element) {
    return name.starts_with(kListPrefix) && name.substr(kListPrefix.size()).starts_with(element) &&
           name.size() > kListPrefix.size() + element.size() && name[kListPrefix.size() + element.size()] == ',';
}

// The capacity appending `size` items gives a .NET List.
inline std::int32_t listCapacity(std::size_t size) {
    return size == 0 ? 0 : static_cast<std::int32_t>(std::max<std::size_t>(4, std::bit_ceil(size)));
}

// The object id that first carried each class's metadata in one file (0 until one has), for the
// records of a root type: a file names a class's members once and points back to it after.
template <class Root>
class MetadataIds {
public:
    template <class K>
    std::int32_t& of() {
        static constexpr char key = 0;
        for (std::size_t i = 0; i < count_; ++i)
            if (ids_[i].first == &key) return ids_[i].second;
        ids_[count_] = {&key, 0};
        return ids_[count_++].second;
    }

private:
    std::array<std::pair<const char*, std::int32_t>, classCount<Root>()> ids_{};
    std::size_t count_ = 0;
};

}  // namespace hv::nrbf
