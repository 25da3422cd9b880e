#pragma once
// Maps the game's stored records onto the .NET binary serialization format and back. Each record
// type has a Schema specialisation (its class name and its fields in file order, see NrbfField.h);
// decoding, encoding, the JSON view and the member-type hints are all driven by it. A file in the
// layout the writer gives is read in one pass straight into the record; any other file through
// the object graph, which takes every valid form and names each fault.

#include "formats/nrbf/NrbfClassView.h"
#include "formats/nrbf/NrbfField.h"
#include "formats/nrbf/NrbfLibraries.h"
#include "formats/nrbf/NrbfReader.h"
#include "formats/nrbf/NrbfSchemaReader.h"
#include "formats/nrbf/NrbfSchemaWriter.h"
#include "formats/nrbf/NrbfValue.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hv::nrbf {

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

// Through the object graph: any valid layout; a fault throws NrbfError naming where it is.
template <class T>
T decodeRootFromGraph(std::span<const std::uint8_t> bytes) {
    const Graph graph = readGraph(bytes, &primitiveHint<T>);
    return decodeClass<T>(ClassView::root(graph, Schema<T>::name));
}

template <class T>
T decodeRoot(std::span<const std::uint8_t> bytes) {
    {
        T out{};
        if (SchemaReader<T>(bytes).read(out)) return out;
    }
    return decodeRootFromGraph<T>(bytes);
}

// ---- encoding

template <class T>
std::vector<std::uint8_t> encodeRoot(const T& record, const Libraries& libs) {
    return SchemaWriter<T>(libs).run(record);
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
