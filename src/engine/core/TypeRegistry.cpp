/*
 * Answers questions about registered component types and words the errors for bad field values.
 * Lookups start at the most derived type and follow the base links until they run out. The
 * registry owns the type records by name and hands out plain pointers to them.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/services/JsonText.h"

#include <fmt/format.h>

namespace hv {

const char* argTypeName(ArgType t) {
    switch (t) {
        case ArgType::None: return "none";
        case ArgType::Int: return "int";
        case ArgType::Float: return "float";
        case ArgType::Bool: return "bool";
        case ArgType::String: return "string";
        case ArgType::Object: return "object";
    }
    return "?";
}

// Casts the variant's index directly, so the ArgType values must keep the order of Arg's
// alternatives.
ArgType argTypeOf(const Arg& a) { return static_cast<ArgType>(a.index()); }

// The nearest type wins: a field of a derived type hides one of the same name in a base.
const FieldInfo* TypeInfo::findField(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::findOp(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    // Types are compared by address, so both sides must come from the same registered record. A
    // type is also itself.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const TypeInfo*> chain;
    // Inserting at the front turns the upward walk around: for C derived from B derived from A the
    // chain is A, B, C. A name declared twice appears twice.
    for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t : chain)
        for (const auto& f : t->fields) out.push_back(&f);
    return out;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on first use, so registrations that run during static initialisation find it ready
    // whatever their order.
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    // The map is sorted, so the types come out in name order.
    for (const auto& [n, t] : types_) out.push_back(t.get());
    return out;
}

std::string jsonKind(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::number_float: return "a number with a fraction";
        // Signed and unsigned integers end here; a value parsed from 2.0 is a float and is named
        // above.
        default: return "a number";
    }
}

void fieldTypeError(const std::string& where, const char* expected, const nlohmann::json& got) {
    throw EngineError(where + ": expected " + expected + ", got " + jsonKind(got) + " " + JsonText::preview(got));
}

// A highest value of 2.5 gives "-2.5 to 2.5".
std::string realRangeText(double highest) { return fmt::format("{:g} to {:g}", -highest, highest); }

void fieldRangeError(const std::string& where, const nlohmann::json& got, const std::string& range) {
    throw EngineError(where + ": " + JsonText::preview(got) + " is out of range (" + range + ")");
}

nlohmann::json describeReference(const Object* o) {
    if (!o) return nullptr;
    if (auto* g = dynamic_cast<const GameObject*>(o)) return {{"ref", g->path()}};
    // A component is named by its object's path and its type, so two of the same type on one
    // object give equal references. Null and other kinds of object become a JSON null.
    if (auto* c = dynamic_cast<const Component*>(o))
        return {{"ref", c->gameObject().path()}, {"component", c->type().name}};
    return nullptr;
}

}  // namespace hv
