/*
 * Finds the game object a script path means. resolveScenarioPath picks the search by the prefix:
 * tag, bound and ref have their own, and anything else is a plain path through the loaded scenes.
 * byBinding looks for the button or toggle that calls an operation; byReference reads a
 * component's field and follows the reference stored in it. A null result comes with its reason in
 * why.
 */
#include "app/ScenarioPaths.h"

#include <optional>

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace {

// Prefers the first active match and falls back to the first inactive one, so a hidden button can
// still be named.
hv::GameObject* byBinding(const hv::World& world, const std::string& spec, std::string& why) {
    // Type.Operation or Type.Operation(arg)
    std::string s = spec;
    std::optional<std::string> arg;
    if (auto open = s.find('('); open != std::string::npos) {
        if (s.back() != ')') {
            why = "bound:" + spec + ": expected Type.Operation(arg)";
            return nullptr;
        }
        // For "A.B(12)" open is 3 and the size 7, so two characters are taken: 12. Empty brackets
        // give an empty arg, which is not the same as having none.
        arg = s.substr(open + 1, s.size() - open - 2);
        if (arg->size() >= 2 && arg->front() == '"' && arg->back() == '"') arg = arg->substr(1, arg->size() - 2);
        s = s.substr(0, open);
    }
    auto dot = s.find('.');
    if (dot == std::string::npos) {
        why = "bound:" + spec + ": expected Type.Operation";
        return nullptr;
    }
    std::string type = s.substr(0, dot), op = s.substr(dot + 1);
    hv::GameObject* firstActive = nullptr;
    hv::GameObject* firstAny = nullptr;
    world.forEachObject([&](hv::GameObject& g) {
        bool match = false;
        if (auto* b = g.GetComponent<hv::Button>())
            for (const auto& bd : b->onClick) match = match || hv::bindingMatches(bd, type, op, arg);
        if (auto* t = g.GetComponent<hv::Toggle>())
            for (const auto& bd : t->onValueChanged) match = match || hv::bindingMatches(bd, type, op, arg);
        if (!match) return true;
        if (!firstAny) firstAny = &g;
        if (g.activeInHierarchy()) {
            firstActive = &g;
            // Returning false ends the walk: an active match cannot be bettered, while after an
            // inactive one the search goes on.
            return false;
        }
        return true;
    });
    hv::GameObject* found = firstActive ? firstActive : firstAny;
    if (!found) why = "no button or toggle calls " + spec;
    return found;
}

hv::GameObject* byReference(const hv::World& world, const std::string& spec, std::string& why) {
    auto dot = spec.find('.');
    if (dot == std::string::npos) {
        why = "ref:" + spec + ": expected Type.field";
        return nullptr;
    }
    std::string typeName = spec.substr(0, dot), field = spec.substr(dot + 1);
    std::optional<size_t> index;
    if (auto open = field.find('['); open != std::string::npos && field.back() == ']') {
        try {
            // For "list[2]" the brackets hold 7 - 4 - 2 = 1 character. stoul throws when there is
            // no number or it is too large, and the catch turns that into a reason.
            index = std::stoul(field.substr(open + 1, field.size() - open - 2));
        } catch (...) {
            why = "ref:" + spec + ": the index must be a whole number";
            return nullptr;
        }
        field = field.substr(0, open);
    }
    const hv::TypeInfo* type = hv::TypeRegistry::instance().find(typeName);
    if (!type) {
        why = "ref:" + spec + ": unknown component " + typeName;
        return nullptr;
    }
    const hv::FieldInfo* f = type->findField(field);
    if (!f) {
        why = "ref:" + spec + ": " + typeName + " has no field " + field;
        return nullptr;
    }
    hv::Component* c = world.findComponent(*type, false);
    if (!c) {
        why = "ref:" + spec + ": no " + typeName + " in the loaded scenes";
        return nullptr;
    }
    // The field is read in its JSON form: a reference is an object whose "ref" holds a scene path,
    // and a list of them is an array. An index on a single reference therefore ends as "no
    // element".
    nlohmann::json v = f->write(*c);
    if (index) {
        if (!v.is_array() || *index >= v.size()) {
            why = "ref:" + spec + ": no element " + std::to_string(*index);
            return nullptr;
        }
        v = v[*index];
    }
    if (!v.is_object() || !v.contains("ref")) {
        why = "ref:" + spec + ": refers to nothing";
        return nullptr;
    }
    hv::GameObject* g = world.findPath(v["ref"].get<std::string>());
    if (!g) why = "ref:" + spec + ": its object is not found";
    return g;
}

}  // namespace

hv::GameObject* resolveScenarioPath(const hv::World& world, const std::string& path, std::string& why) {
    if (path.rfind("tag:", 0) == 0) {
        hv::GameObject* g = world.findWithTag(path.substr(4));
        if (!g) why = "no active object is tagged " + path.substr(4);
        return g;
    }
    if (path.rfind("bound:", 0) == 0) return byBinding(world, path.substr(6), why);
    if (path.rfind("ref:", 0) == 0) return byReference(world, path.substr(4), why);
    hv::GameObject* g = world.findPath(path);
    if (!g) why = "no object " + path;
    return g;
}
