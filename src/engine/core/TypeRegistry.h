#pragma once
// One registry of component types, the fields a scene may set and the operations that can be
// called by name. The scene loader, template copying, UI bindings and the scheduler all use it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Arg.h"
#include "engine/services/EngineError.h"
#include "engine/core/FieldCodec.h"

namespace hv {

class Component;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&, const std::string& where)> read;
    std::function<nlohmann::json(const Component&)> write;
    std::function<void(const Component& from, Component& to)> copy;
    std::function<void(Component&, const RemapTable&)> remap;
};

struct OpInfo {
    std::string name;
    ArgType argType = ArgType::None;
    std::function<void(Component&, const Arg&)> invoke;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;  // declaration order, own fields only
    std::vector<OpInfo> ops;
    // Checks the field values together once a file has set them (and its references are
    // resolved); throws EngineError naming `where` (the file, object and type) and the field.
    std::function<void(const Component&, const std::string& where)> check;

    // Whether a component's C++ class is this type or derives from it; the type ids answer the
    // same for every class that declares HV_TYPE and names its true base in HV_REGISTER.
    bool (*holds)(const Component&) = nullptr;

    const FieldInfo* findField(const std::string& n) const;
    const OpInfo* findOp(const std::string& n) const;
    bool isA(const TypeInfo& other) const;
    // Every field of this type and its bases, bases first.
    std::vector<const FieldInfo*> allFields() const;
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(const char* name, F C::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx, const std::string& where) {
            FieldCodec<F>::read(j, static_cast<C&>(c).*member, ctx, where);
        };
        f.write = [member](const Component& c) { return FieldCodec<F>::write(static_cast<const C&>(c).*member); };
        f.copy = [member](const Component& from, Component& to) {
            static_cast<C&>(to).*member = static_cast<const C&>(from).*member;
        };
        f.remap = [member](Component& c, const RemapTable& t) { FieldCodec<F>::remap(static_cast<C&>(c).*member, t); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field reached through a getter and a setter (for values the component keeps in range).
    template <class F>
    TypeBuilder& property(const char* name, F (C::*getter)() const, void (C::*setter)(F)) {
        FieldInfo f;
        f.name = name;
        f.read = [getter, setter](Component& c, const nlohmann::json& j, LoadContext& ctx, const std::string& where) {
            F v = (static_cast<C&>(c).*getter)();
            FieldCodec<F>::read(j, v, ctx, where);
            (static_cast<C&>(c).*setter)(v);
        };
        f.write = [getter](const Component& c) { return FieldCodec<F>::write((static_cast<const C&>(c).*getter)()); };
        f.copy = [getter, setter](const Component& from, Component& to) {
            (static_cast<C&>(to).*setter)((static_cast<const C&>(from).*getter)());
        };
        f.remap = [](Component&, const RemapTable&) {};
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A check of the field values that a scene file has set (see TypeInfo::check).
    TypeBuilder& check(void (C::*fn)(const std::string& where) const) {
        info_.check = [fn](const Component& c, const std::string& where) { (static_cast<const C&>(c).*fn)(where); };
        return *this;
    }

    template <class R>
    TypeBuilder& op(const char* name, R (C::*fn)()) {
        info_.ops.push_back({name, ArgType::None, [fn](Component& c, const Arg&) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }

    template <class R, class A>
    TypeBuilder& op(const char* name, R (C::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        OpInfo o;
        o.name = name;
        if constexpr (std::is_same_v<P, bool>) o.argType = ArgType::Bool;
        else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) o.argType = ArgType::Int;
        else if constexpr (std::is_floating_point_v<P>) o.argType = ArgType::Float;
        else if constexpr (std::is_same_v<P, std::string>) o.argType = ArgType::String;
        else o.argType = ArgType::Object;
        o.invoke = [fn](Component& c, const Arg& a) { (static_cast<C&>(c).*fn)(argAs<P>(a)); };
        info_.ops.push_back(std::move(o));
        return *this;
    }

private:
    template <class P>
    static P argAs(const Arg& a) {
        if constexpr (std::is_same_v<P, bool>) {
            if (auto* b = std::get_if<bool>(&a)) return *b;
            if (auto* i = std::get_if<int>(&a)) return *i != 0;
            return false;
        } else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) {
            if (auto* i = std::get_if<int>(&a)) return static_cast<P>(*i);
            if (auto* f = std::get_if<float>(&a)) return static_cast<P>(static_cast<int>(*f));
            return P{};
        } else if constexpr (std::is_floating_point_v<P>) {
            if (auto* f = std::get_if<float>(&a)) return static_cast<P>(*f);
            if (auto* i = std::get_if<int>(&a)) return static_cast<P>(*i);
            return P{};
        } else if constexpr (std::is_same_v<P, std::string>) {
            if (auto* s = std::get_if<std::string>(&a)) return *s;
            return {};
        } else {
            return argAsObject<P>(a);
        }
    }
    template <class P>
    static P argAsObject(const Arg& a) {
        using G = std::remove_pointer_t<P>;
        if (auto* h = std::get_if<Handle<G>>(&a)) return h->get();
        return nullptr;
    }

    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class C, class Base>
    TypeInfo& define(const char* name, void (*describe)(TypeBuilder<C>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        if constexpr (!std::is_same_v<Base, void>) info->base = &Base::staticType();
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            info->create = [] { return std::unique_ptr<Component>(new C()); };
        info->holds = [](const Component& c) {
            if constexpr (std::is_same_v<C, Component>) return static_cast<void>(c), true;
            else return dynamic_cast<const C*>(&c) != nullptr;
        };
        TypeBuilder<C> b(*info);
        if (describe) describe(b);
        TypeInfo& ref = *info;
        types_[name] = std::move(info);
        return ref;
    }

    const TypeInfo* find(const std::string& name) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
};

}  // namespace hv

namespace hv {

// Whether class T declares its own type information (HV_TYPE in T itself, not only in a base):
// then its type id finds every component of T or of a class derived from it.
template <class T>
constexpr bool hasOwnType() {
    if constexpr (requires { typename T::HvOwnType; }) return std::is_same_v<typename T::HvOwnType, T>;
    else return false;
}

}  // namespace hv

// Inside a component class: declares its type information. Every component class needs its own:
// without it the class would pass for its base in every search by type.
#define HV_TYPE(T)                                   \
public:                                              \
    using HvOwnType = T;                             \
    static const ::hv::TypeInfo& staticType();       \
    const ::hv::TypeInfo& type() const override { return staticType(); }

// In the component's source file: registers the type, its base, fields and operations.
//   HV_REGISTER(Button, Behaviour) { t.field("interactable", &Button::interactable); }
#define HV_REGISTER(T, BASE)                                                                       \
    static_assert(::hv::hasOwnType<T>(), #T " needs HV_TYPE(" #T ") in its class");                  \
    static_assert(std::is_base_of_v<BASE, T>, #T " does not derive from " #BASE);                  \
    static void hvDescribe_##T(::hv::TypeBuilder<T>& t);                                           \
    const ::hv::TypeInfo& T::staticType() {                                                        \
        static const ::hv::TypeInfo& info = ::hv::TypeRegistry::instance().define<T, BASE>(#T, &hvDescribe_##T); \
        return info;                                                                               \
    }                                                                                              \
    [[maybe_unused]] static const bool hvRegistered_##T = (T::staticType(), true);                 \
    static void hvDescribe_##T([[maybe_unused]] ::hv::TypeBuilder<T>& t)
