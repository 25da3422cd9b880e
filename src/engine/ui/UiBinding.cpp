/*
 * Runs, compares and loads the bindings that tie a widget to operations of other components.
 * Loading has two stages: read checks the shape of the JSON at once, then defers the steps that
 * need resolved objects. At run time invokeBindings looks the operation up by name on the target's
 * type and hands it one argument. A binding that is wrong in a scene stops the load with an error,
 * while one that fails at run time does not stop those after it.
 */
#include "engine/ui/UiBinding.h"

#include "engine/core/GameObject.h"
#include "engine/services/Log.h"

namespace hv {

void invokeBindings(const std::vector<UiBinding>& bindings, const Arg* dynamicArg) {
    // Copy first: a binding may change the list it came from (a button that rebinds itself).
    std::vector<UiBinding> list = bindings;
    for (const auto& b : list) {
        Component* c = b.target.get();
        // A binding whose target is gone, or whose operation is not found, is passed over without
        // a message.
        if (!c) continue;
        const OpInfo* op = c->type().findOp(b.method);
        if (!op) continue;
        // The binding's own constant wins. Otherwise the caller's value is passed, but only if the
        // operation takes exactly that type: a toggle's bool reaches an operation that takes a
        // bool, while one that takes an int gets a default Arg.
        Arg arg = b.arg ? *b.arg : (dynamicArg && op->argType == argTypeOf(*dynamicArg) ? *dynamicArg : Arg{});
        try {
            op->invoke(*c, arg);
        } catch (const std::exception& e) {
            Log::Error(c->type().name + "." + b.method + " on " + c->gameObject().path() + ": " + e.what());
        }
    }
}

static std::string argText(const Arg& a) {
    switch (argTypeOf(a)) {
        case ArgType::Int: return std::to_string(std::get<int>(a));
        case ArgType::Float: {
            // JSON's form of a number is short: 0.5 gives "0.5", where std::to_string would give
            // "0.500000".
            nlohmann::json j = std::get<float>(a);
            return j.dump();
        }
        case ArgType::Bool: return std::get<bool>(a) ? "true" : "false";
        case ArgType::String: return std::get<std::string>(a);
        case ArgType::Object: {
            auto* g = std::get<Handle<GameObject>>(a).get();
            return g ? g->path() : "null";
        }
        default: return "";
    }
}

bool bindingMatches(const UiBinding& b, const std::string& typeName, const std::string& method,
                    const std::optional<std::string>& arg) {
    Component* c = b.target.get();
    if (!c || b.method != method) return false;
    // A type name the registry does not know matches nothing, rather than being an error.
    const TypeInfo* t = TypeRegistry::instance().find(typeName);
    if (!t || !c->type().isA(*t)) return false;
    if (!arg) return true;
    // Compared as text, so the int 2 and the string "2" both match "2". A binding without a
    // constant does not match when an argument is asked for.
    return b.arg && argText(*b.arg) == *arg;
}

void FieldCodec<UiBinding>::read(const nlohmann::json& j, UiBinding& v, LoadContext& ctx, const std::string& where) {
    if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["method"].is_string())
        fieldTypeError(where, "{\"target\": {\"ref\": ..., \"component\": ...}, \"method\": \"Name\", \"arg\": ...}", j);
    for (auto& [k, val] : j.items())
        if (k != "target" && k != "method" && k != "arg") throw EngineError(where + ": unknown key \"" + k + "\"");
    FieldCodec<Handle<Component>>::read(j["target"], v.target, ctx, where + ".target");
    v.method = j["method"].get<std::string>();
    // v may hold an argument already, which must not outlive a read of JSON that has none.
    v.arg.reset();
    if (j.contains("arg")) {
        const auto& a = j["arg"];
        if (a.is_boolean()) v.arg = a.get<bool>();
        else if (a.is_number_integer()) v.arg = a.get<int>();
        else if (a.is_number()) v.arg = a.get<float>();
        else if (a.is_string()) v.arg = a.get<std::string>();
        else if (a.is_object() && a.contains("ref")) {
            // An empty handle holds the place until the deferred step finds the object. The
            // deferred steps keep v by reference, so the binding must stay at its address until
            // they have run.
            v.arg = Handle<GameObject>();
            ctx.defer([&v, a, &ctx, where] { v.arg = Handle<GameObject>(ctx.resolveObject(a, where + ".arg")); });
        } else
            fieldTypeError(where + ".arg", "a number, true/false, a text or {\"ref\": ...}", a);
    }
    // Runs after the target is resolved: the operation must exist and take this argument.
    ctx.defer([&v, where] {
        Component* c = v.target.get();
        if (!c) throw EngineError(where + ".target: a binding needs a target");
        const OpInfo* op = c->type().findOp(v.method);
        if (!op) throw EngineError(where + ".method: \"" + v.method + "\" is not an operation of " + c->type().name);
        if (v.arg) {
            ArgType given = argTypeOf(*v.arg);
            // A whole number is accepted where a float is wanted: "arg": 2 is stored as the int 2,
            // then turned into 2.0f below so that the constant has the operation's own type.
            bool ok = given == op->argType || (op->argType == ArgType::Float && given == ArgType::Int);
            if (!ok)
                throw EngineError(where + ".arg: " + c->type().name + "." + v.method + " takes " +
                                  argTypeName(op->argType) + ", not " + argTypeName(given));
            if (given == ArgType::Int && op->argType == ArgType::Float) v.arg = static_cast<float>(std::get<int>(*v.arg));
        }
    });
}

nlohmann::json FieldCodec<UiBinding>::write(const UiBinding& v) {
    nlohmann::json j{{"target", describeReference(v.target.get())}, {"method", v.method}};
    if (v.arg) j["arg"] = argText(*v.arg);
    return j;
}

// An object given as the argument is a reference just like the target, so both go through the
// table; the other kinds of constant refer to nothing.
void FieldCodec<UiBinding>::remap(UiBinding& v, const RemapTable& t) {
    FieldCodec<Handle<Component>>::remap(v.target, t);
    if (v.arg)
        if (auto* h = std::get_if<Handle<GameObject>>(&*v.arg)) FieldCodec<Handle<GameObject>>::remap(*h, t);
}

}  // namespace hv
