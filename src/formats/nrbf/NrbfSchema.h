#pragma once
// Maps the game's stored records onto the object graph and back. Each record type has a
// Schema specialisation (its class name and its fields in file order); decoding, encoding, the
// JSON view and the member-type hints are all driven by it. Members are Int32, Single, Boolean,
// String (std::string, where a null reads as empty, or std::optional<std::string>, which keeps a
// null), or a List`1 of another record (std::optional<std::vector<E>>, null when absent).

#include "formats/nrbf/NrbfClassView.h"
#include "formats/nrbf/NrbfLibraries.h"
#include "formats/nrbf/NrbfReader.h"
#include "formats/nrbf/NrbfValue.h"
#include "formats/nrbf/NrbfWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

template <class T, class F>
void forEachField(F&& f) {
    std::apply([&](const auto&... fields) { (f(fields), ...); }, Schema<T>::fields);
}
template <class F>
using MemberOf = typename std::remove_cvref_t<F>::Member;

inline std::string listClassName(std::string_view element, const Libraries& libs) {
    return "System.Collections.Generic.List`1[[" + std::string(element) + ", " + libs.types + "]]";
}

// The capacity appending `size` items gives a .NET List.
inline std::int32_t listCapacity(std::size_t size) {
    return size == 0 ? 0 : static_cast<std::int32_t>(std::max<std::size_t>(4, std::bit_ceil(size)));
}

// ---- decoding

template <class T>
T decodeClass(const ClassView& view) {
    T out{};
    std::size_t at = 0;  // where the member sits when the file follows the schema
    forEachField<T>([&](const auto& f) {
        using M = MemberOf<decltype(f)>;
        M& slot = out.*f.member;
        if constexpr (std::is_same_v<M, float>) slot = view.single(f.name, at);
        else if constexpr (std::is_same_v<M, bool>) slot = view.boolean(f.name, at);
        else if constexpr (std::is_same_v<M, std::int32_t>) slot = view.int32(f.name, at);
        else if constexpr (std::is_same_v<M, std::string>) slot = view.string(f.name, at);
        else if constexpr (kNullableString<M>) slot = view.nullableString(f.name, at);
        else {
            using E = typename ListOf<M>::Element;
            slot.reset();
            if (const auto elements = view.list(f.name, Schema<E>::name, at)) {
                slot.emplace();
                slot->reserve(elements->size());
                for (const ClassView& e : *elements) slot->push_back(decodeClass<E>(e));
            }
        }
        ++at;
    });
    return out;
}

// Raw primitive members of T and of the records its lists hold, for classes without types.
template <class T>
std::optional<PrimitiveType> primitiveHint(std::string_view className, std::string_view member) {
    if (className.starts_with("System.Collections.Generic.List`1")) {
        if (member == "_size" || member == "_version") return PrimitiveType::Int32;
        return std::nullopt;
    }
    std::optional<PrimitiveType> hint;
    forEachField<T>([&](const auto& f) {
        using M = MemberOf<decltype(f)>;
        if constexpr (ListMember<M>) {
            if (!hint) hint = primitiveHint<typename ListOf<M>::Element>(className, member);
        } else if constexpr (kPrimitive<M>) {
            if (className == Schema<T>::name && member == f.name) hint = primitiveOf<M>();
        }
    });
    return hint;
}

template <class T>
T decodeRoot(std::span<const std::uint8_t> bytes) {
    const Graph graph = readGraph(bytes, &primitiveHint<T>);
    return decodeClass<T>(ClassView::root(graph, Schema<T>::name));
}

// ---- encoding

inline std::uint32_t addObject(Graph& graph, Object o) {
    graph.objects.push_back(std::move(o));
    return static_cast<std::uint32_t>(graph.objects.size() - 1);
}

inline Value int32Value(std::int32_t v) {
    return primitiveValue(PrimitiveType::Int32, static_cast<std::uint32_t>(v));
}

inline Value encodeString(Graph& graph, const std::string& text) {
    Object s;
    s.kind = Object::Kind::String;
    s.text = text;
    return referenceTo(addObject(graph, std::move(s)));
}

template <class M>
MemberType memberTypeOf(const Libraries& libs) {
    if constexpr (kPrimitive<M>) return {BinaryType::Primitive, primitiveOf<M>(), {}, {}};
    else if constexpr (std::is_same_v<M, std::string> || kNullableString<M>) return {BinaryType::String, {}, {}, {}};
    else return {BinaryType::SystemClass, {}, listClassName(Schema<typename ListOf<M>::Element>::name, libs), {}};
}

// The class metadata of one record type, made once per thread for the libraries last asked for
// (the game asks for one set): encoding a record then copies no names.
template <class T, class Make>
const std::shared_ptr<const ClassInfo>& cachedClassInfo(const Libraries& libs, Make&& make) {
    struct Cache {
        Libraries libs;
        std::shared_ptr<const ClassInfo> info;
    };
    thread_local Cache cache;
    if (!cache.info || cache.libs.classes != libs.classes || cache.libs.types != libs.types) {
        cache.info = make();
        cache.libs = libs;
    }
    return cache.info;
}

template <class T>
const std::shared_ptr<const ClassInfo>& classInfoOf(const Libraries& libs) {
    return cachedClassInfo<T>(libs, [&] {
        auto info = std::make_shared<ClassInfo>();
        info->name = Schema<T>::name;
        info->library = libs.classes;
        forEachField<T>([&](const auto& f) {
            info->memberNames.emplace_back(f.name);
            info->memberTypes.push_back(memberTypeOf<MemberOf<decltype(f)>>(libs));
        });
        return std::shared_ptr<const ClassInfo>(std::move(info));
    });
}

template <class E>
struct ListClass {};

// The metadata of List`1 of E.
template <class E>
const std::shared_ptr<const ClassInfo>& listInfoOf(const Libraries& libs) {
    return cachedClassInfo<ListClass<E>>(libs, [&] {
        auto info = std::make_shared<ClassInfo>();
        info->name = listClassName(Schema<E>::name, libs);
        info->system = true;
        info->memberNames = {"_items", "_size", "_version"};
        info->memberTypes = {{BinaryType::Class, {}, std::string(Schema<E>::name) + "[]", libs.types},
                             {BinaryType::Primitive, PrimitiveType::Int32, {}, {}},
                             {BinaryType::Primitive, PrimitiveType::Int32, {}, {}}};
        return std::shared_ptr<const ClassInfo>(std::move(info));
    });
}

template <class T>
constexpr std::size_t fieldCount() {
    return std::tuple_size_v<std::remove_cvref_t<decltype(Schema<T>::fields)>>;
}

template <class T>
std::uint32_t encodeClass(Graph& graph, const Libraries& libs, const std::shared_ptr<const ClassInfo>& info,
                          const T& record);

// A List`1 object as .NET keeps it: `_items` sized to the capacity, `_size`, `_version`.
template <class E>
Value encodeList(Graph& graph, const Libraries& libs, const std::vector<E>& items) {
    const auto size = static_cast<std::int32_t>(items.size());
    const auto& info = classInfoOf<E>(libs);
    Object array;
    array.kind = Object::Kind::Array;
    array.element = {BinaryType::Class, {}, Schema<E>::name, libs.classes};
    array.length = listCapacity(items.size());
    array.items.reserve(items.size());
    for (std::int32_t i = 0; i < size; ++i)
        array.items.push_back({i, referenceTo(encodeClass(graph, libs, info, items[i]))});
    const std::uint32_t arrayIndex = addObject(graph, std::move(array));

    Object list;
    list.cls = listInfoOf<E>(libs);
    list.members.reserve(3);
    list.members.push_back(referenceTo(arrayIndex));
    list.members.push_back(int32Value(size));
    list.members.push_back(int32Value(size));
    return referenceTo(addObject(graph, std::move(list)));
}

template <class T>
std::uint32_t encodeClass(Graph& graph, const Libraries& libs, const std::shared_ptr<const ClassInfo>& info,
                          const T& record) {
    Object o;
    o.cls = info;
    o.members.reserve(fieldCount<T>());
    forEachField<T>([&](const auto& f) {
        using M = MemberOf<decltype(f)>;
        const M& v = record.*f.member;
        if constexpr (std::is_same_v<M, float>) {
            o.members.push_back(primitiveValue(PrimitiveType::Single, std::bit_cast<std::uint32_t>(v)));
        } else if constexpr (std::is_same_v<M, bool>) {
            o.members.push_back(primitiveValue(PrimitiveType::Boolean, v ? 1 : 0));
        } else if constexpr (std::is_same_v<M, std::int32_t>) {
            o.members.push_back(int32Value(v));
        } else if constexpr (std::is_same_v<M, std::string>) {
            o.members.push_back(encodeString(graph, v));
        } else if constexpr (kNullableString<M>) {
            o.members.push_back(v ? encodeString(graph, *v) : Value{});
        } else {
            o.members.push_back(v ? encodeList(graph, libs, *v) : Value{});
        }
    });
    return addObject(graph, std::move(o));
}

template <class T>
std::vector<std::uint8_t> encodeRoot(const T& record, const Libraries& libs) {
    Graph graph;
    graph.objects.reserve(64);
    graph.root = encodeClass(graph, libs, classInfoOf<T>(libs), record);
    return writeGraph(graph);
}

// ---- JSON view: members in file order, lists as arrays (null when absent), null strings as null

// A float as the shortest decimal that reads back to it; whole values print without ".0".
inline nlohmann::ordered_json jsonNumber(float v) {
    if (!std::isfinite(v)) return nullptr;
    if (std::trunc(v) == v && std::fabs(v) < 9.0e15f) return static_cast<std::int64_t>(v);
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    double d = 0;
    std::from_chars(text, end, d);
    return d;
}

template <class T>
nlohmann::ordered_json toJson(const T& record) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    forEachField<T>([&](const auto& f) {
        using M = MemberOf<decltype(f)>;
        const M& v = record.*f.member;
        if constexpr (std::is_same_v<M, float>) {
            j[f.name] = jsonNumber(v);
        } else if constexpr (ListMember<M>) {
            if (!v) {
                j[f.name] = nullptr;
                return;
            }
            auto items = nlohmann::ordered_json::array();
            for (const auto& e : *v) items.push_back(toJson(e));
            j[f.name] = std::move(items);
        } else if constexpr (kNullableString<M>) {
            j[f.name] = v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
        } else {
            j[f.name] = v;
        }
    });
    return j;
}

}  // namespace hv::nrbf
