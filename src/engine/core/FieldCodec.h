#pragma once
// How each kind of field value is read from a scene file, written out, and remapped when a
// tree of objects is copied. Specialise FieldCodec for a new value type.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/EngineError.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace hv {

class Component;
class GameObject;
struct TypeInfo;

// What a field reader may ask of the file being loaded.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Runs fn once every object of the file exists (references are resolved then).
    virtual void defer(std::function<void()> fn) = 0;
    virtual GameObject* resolveObject(const nlohmann::json& ref, const std::string& where) = 0;
    virtual Component* resolveComponent(const nlohmann::json& ref, const TypeInfo& type,
                                        const std::string& where) = 0;
};

// Original object -> its copy, for references inside a copied tree.
using RemapTable = std::unordered_map<const Object*, Object*>;

std::string jsonKind(const nlohmann::json& j);
[[noreturn]] void fieldTypeError(const std::string& where, const char* expected, const nlohmann::json& got);
// A number of the right kind that the field cannot hold; range says what it can.
[[noreturn]] void fieldRangeError(const std::string& where, const nlohmann::json& got, const std::string& range);
// "-3.40282e+38 to 3.40282e+38"
std::string realRangeText(double highest);

// Whether a whole number of the file fits T, compared whole (a narrowing read would wrap).
template <class T>
bool wholeNumberFits(const nlohmann::json& j) {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(L::max());
    const std::int64_t v = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>)
        return v >= static_cast<std::int64_t>(L::min()) && v <= static_cast<std::int64_t>(L::max());
    else
        return v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(L::max());
}

template <class T>
T readWholeNumber(const nlohmann::json& j, const std::string& where) {
    if (!wholeNumberFits<T>(j))
        fieldRangeError(where, j,
                        std::to_string(+std::numeric_limits<T>::min()) + " to " + std::to_string(+std::numeric_limits<T>::max()));
    return j.get<T>();
}

// A number that T holds: a float read of 1e39 would be infinity.
template <class T>
T readRealNumber(const nlohmann::json& j, const std::string& where) {
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
        fieldRangeError(where, j, realRangeText(static_cast<double>(std::numeric_limits<T>::max())));
    return static_cast<T>(v);
}

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static void read(const nlohmann::json& j, bool& v, LoadContext&, const std::string& where) {
        if (!j.is_boolean()) fieldTypeError(where, "true or false", j);
        v = j.get<bool>();
    }
    static nlohmann::json write(bool v) { return v; }
    static void remap(bool&, const RemapTable&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const nlohmann::json& j, T& v, LoadContext&, const std::string& where) {
        if (!j.is_number_integer()) fieldTypeError(where, "a whole number", j);
        v = readWholeNumber<T>(j, where);
    }
    static nlohmann::json write(T v) { return v; }
    static void remap(T&, const RemapTable&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void read(const nlohmann::json& j, T& v, LoadContext&, const std::string& where) {
        if (!j.is_number_integer()) fieldTypeError(where, "a whole number (enumeration value)", j);
        v = static_cast<T>(readWholeNumber<int>(j, where));
    }
    static nlohmann::json write(T v) { return static_cast<int>(v); }
    static void remap(T&, const RemapTable&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(const nlohmann::json& j, T& v, LoadContext&, const std::string& where) {
        if (!j.is_number()) fieldTypeError(where, "a number", j);
        v = readRealNumber<T>(j, where);
    }
    static nlohmann::json write(T v) { return v; }
    static void remap(T&, const RemapTable&) {}
};

template <>
struct FieldCodec<std::string> {
    static void read(const nlohmann::json& j, std::string& v, LoadContext&, const std::string& where) {
        if (!j.is_string()) fieldTypeError(where, "a text in double quotes", j);
        v = j.get<std::string>();
    }
    static nlohmann::json write(const std::string& v) { return v; }
    static void remap(std::string&, const RemapTable&) {}
};

// Fixed-size float tuples written as arrays: [x, y], [x, y, z], [r, g, b, a].
template <class T, int N>
struct FloatTupleCodec {
    static void read(const nlohmann::json& j, T& v, LoadContext&, const std::string& where) {
        bool ok = j.is_array() && (j.size() == N || (N == 4 && j.size() == 3));
        if (ok)
            for (const auto& e : j) ok = ok && e.is_number();
        if (!ok) fieldTypeError(where, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[r, g, b] or [r, g, b, a]", j);
        float* f = reinterpret_cast<float*>(&v);
        for (size_t i = 0; i < j.size(); ++i) f[i] = readRealNumber<float>(j[i], where + "[" + std::to_string(i) + "]");
    }
    static nlohmann::json write(const T& v) {
        const float* f = reinterpret_cast<const float*>(&v);
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(f[i]);
        return a;
    }
    static void remap(T&, const RemapTable&) {}
};
template <> struct FieldCodec<Vec2> : FloatTupleCodec<Vec2, 2> {};
template <> struct FieldCodec<Vec3> : FloatTupleCodec<Vec3, 3> {};
template <> struct FieldCodec<Color> : FloatTupleCodec<Color, 4> {};
template <> struct FieldCodec<Vec4> : FloatTupleCodec<Vec4, 4> {};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx, const std::string& where) {
        if (!j.is_array()) fieldTypeError(where, "a list [ ... ]", j);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            FieldCodec<T>::read(j[i], v[i], ctx, where + "[" + std::to_string(i) + "]");
    }
    static nlohmann::json write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::write(e));
        return a;
    }
    static void remap(std::vector<T>& v, const RemapTable& t) {
        for (auto& e : v) FieldCodec<T>::remap(e, t);
    }
};

nlohmann::json describeReference(const Object* o);
GameObject* resolveObjectRef(LoadContext& ctx, const nlohmann::json& j, const std::string& where);

template <class T>
struct FieldCodec<Handle<T>> {
    // null, {"ref": "Path/To/Object"} or {"template": "Name"}; for a component type the named
    // object's first component of that type.
    static void read(const nlohmann::json& j, Handle<T>& v, LoadContext& ctx, const std::string& where) {
        v.reset();
        if (j.is_null()) return;
        if (!j.is_object() || (!j.contains("ref") && !j.contains("template")))
            fieldTypeError(where, "null, {\"ref\": \"Path/To/Object\"} or {\"template\": \"Name\"}", j);
        ctx.defer([&v, j, &ctx, where] {
            if constexpr (std::is_same_v<T, GameObject>) {
                v = ctx.resolveObject(j, where);
            } else {
                v = static_cast<T*>(ctx.resolveComponent(j, T::staticType(), where));
            }
        });
    }
    static nlohmann::json write(const Handle<T>& v) { return describeReference(v.get()); }
    static void remap(Handle<T>& v, const RemapTable& t) {
        if (T* p = v.get()) {
            auto it = t.find(static_cast<const Object*>(p));
            if (it != t.end()) v = static_cast<T*>(it->second);
        }
    }
};

}  // namespace hv
