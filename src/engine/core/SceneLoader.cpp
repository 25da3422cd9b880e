/*
 * Builds trees of game objects from JSON scene and template files. A loader method checks the top
 * level, then a FileBuild creates the objects recursively, fills in their components and puts off
 * what needs the finished tree until finish. Placed templates come from the TemplateLibrary, which
 * loads a file at first use, keeps the result and hands it out for cloning. The two call each
 * other: building an object may load a template, whose own objects may place further templates.
 * Faults in the data raise EngineError with the file and the object's path.
 */
#include "engine/core/SceneLoader.h"

#include <fstream>

#include "engine/core/Behaviour.h"
#include "engine/services/EngineError.h"
#include "engine/services/JsonText.h"
#include "engine/core/World.h"

namespace hv {

namespace {

// Bounds the recursion of build within one file. A root has depth 0, so depth 64 is still accepted
// and 65 is refused.
constexpr int kMaxDepth = 64;

// Three numbers that a float holds: a value beyond its range would become infinity.
Vec3 readVec3(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        throw EngineError(where + ": expected [x, y, z]");
    return {readRealNumber<float>(j[0], where + "[0]"), readRealNumber<float>(j[1], where + "[1]"),
            readRealNumber<float>(j[2], where + "[2]")};
}

// State for building one file: its roots and its deferred work. All roots are built first, then
// finish is called, since a reference may name an object further down the file. It is also the
// LoadContext that field codecs use to defer work and look up references.
class FileBuild : public LoadContext {
public:
    FileBuild(std::string file, TemplateLibrary& templates) : file_(std::move(file)), templates_(templates) {}

    // Builds one object with its children and passes ownership to the caller. The path grows with
    // the depth, as in "Car/Wheels", and serves the error messages; "?" stands for an object whose
    // name isn't known yet.
    std::unique_ptr<GameObject> build(const nlohmann::json& spec, const std::string& parentPath, int depth) {
        std::string here = parentPath.empty() ? "" : parentPath + "/";
        if (!spec.is_object()) throw EngineError(file_ + ": " + here + "?: an object entry must be { ... }");
        std::string name;
        if (spec.contains("name")) {
            if (!spec["name"].is_string()) throw EngineError(file_ + ": " + here + "?: \"name\" must be a text");
            name = spec["name"].get<std::string>();
        } else if (spec.contains("template") && spec["template"].is_string()) {
            // A placed template without a name of its own takes the template's: {"template":
            // "Tree"} is called Tree.
            name = spec["template"].get<std::string>();
        } else {
            throw EngineError(file_ + ": " + here + "?: an object needs a \"name\"");
        }
        std::string path = here + name;
        std::string where = file_ + ": " + path;
        if (depth > kMaxDepth) throw EngineError(where + ": objects nested deeper than " + std::to_string(kMaxDepth));
        static const std::set<std::string> keys = {"name", "tag", "layer", "active", "position", "rotation",
                                                   "scale", "components", "children", "template", "set"};
        // A misspelt key is reported instead of being silently ignored.
        for (auto& [k, v] : spec.items())
            if (!keys.count(k)) throw EngineError(where + ": unknown key \"" + k + "\"");

        std::unique_ptr<GameObject> go;
        if (spec.contains("template")) {
            if (!spec["template"].is_string()) throw EngineError(where + ": \"template\" must be a text");
            // Works on a clone, so the overrides and settings that follow don't touch the
            // library's object.
            go = World::cloneTree(templates_.get(spec["template"].get<std::string>(), where));
            if (spec.contains("set")) applyOverrides(*go, spec["set"], spec["template"].get<std::string>(), where);
        } else if (spec.contains("set")) {
            throw EngineError(where + ": \"set\" overrides fields of a placed template, and this object places none");
        } else {
            go = std::make_unique<GameObject>(name);
        }
        go->setName(name);
        if (spec.contains("tag")) {
            if (!spec["tag"].is_string()) throw EngineError(where + ": \"tag\" must be a text");
            go->setTag(spec["tag"].get<std::string>());
        }
        if (spec.contains("layer")) {
            // A number written as 3.0 is a float in the parsed JSON and is refused, as it is
            // neither kind of integer.
            const auto& l = spec["layer"];
            // Compared whole: a narrower read would wrap 4294967297 round to 1.
            bool inRange = l.is_number_unsigned() ? l.get<std::uint64_t>() <= 31
                                                  : l.is_number_integer() && l.get<std::int64_t>() >= 0 &&
                                                        l.get<std::int64_t>() <= 31;
            if (!inRange)
                throw EngineError(where + ": \"layer\" must be a whole number from 0 to 31");
            go->setLayer(l.get<int>());
        }
        if (spec.contains("active")) {
            if (!spec["active"].is_boolean()) throw EngineError(where + ": \"active\" must be true or false");
            go->SetActive(spec["active"].get<bool>());
        }
        // Only the keys present are set, so a placed template keeps its own position, rotation or
        // scale where the entry gives none.
        Transform& t = go->transform();
        if (spec.contains("position")) t.setLocalPosition(readVec3(spec["position"], where + ": position"));
        if (spec.contains("rotation")) t.setLocalRotation(Quat::euler(readVec3(spec["rotation"], where + ": rotation")));
        if (spec.contains("scale")) t.setLocalScale(readVec3(spec["scale"], where + ": scale"));

        if (spec.contains("components")) {
            const auto& list = spec["components"];
            if (!list.is_array()) throw EngineError(where + ": \"components\" must be a list");
            // On a placed template these are added to the components it already has; changing an
            // existing one is done with "set".
            for (const auto& cs : list) addComponent(*go, cs, where);
        }
        // Keeps a plain pointer for resolveObject; moving the unique_ptr to the caller doesn't
        // move the object.
        if (depth == 0) roots_.push_back(go.get());
        if (spec.contains("children")) {
            const auto& list = spec["children"];
            if (!list.is_array()) throw EngineError(where + ": \"children\" must be a list");
            // Children of a placed template come on top of those it brought along.
            for (const auto& cs : list) go->adoptChild(build(cs, path, depth + 1));
        }
        return go;
    }

    // Creates the component, reads the remaining keys as its fields, then defers the checks of its
    // type and of its base types, the most derived first. Because they are queued after the
    // fields, they run after what those fields deferred.
    void addComponent(GameObject& go, const nlohmann::json& cs, const std::string& where) {
        if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string())
            throw EngineError(where + ": a component must be {\"type\": \"Name\", ...fields}");
        std::string typeName = cs["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) throw EngineError(where + ": unknown component \"" + typeName + "\"");
        // A type without a create function is known to the registry but can't be made from a file.
        if (!type->create) throw EngineError(where + ": component \"" + typeName + "\" cannot be placed in a scene");
        if (type == &Transform::staticType()) throw EngineError(where + ": every object has its Transform already");
        Component* c = go.AddComponent(*type);
        for (auto& [key, value] : cs.items())
            if (key != "type") readField(*c, key, value, where);
        // Field values that only make sense together are checked once references are resolved
        // (and a placed template's overrides applied).
        for (const TypeInfo* t = type; t; t = t->base)
            if (t->check) defer([t, c, w = where + ": " + typeName] { t->check(*c, w); });
    }

    // "set": [{"object": "Wheels/FL", "component": "WheelCollider", "radius": 0.4}, ...] on a placed
    // template: each entry names one component of the copy (on its root when "object" is left out)
    // and gives new values to some of its fields, read like the fields of a component in the file.
    void applyOverrides(GameObject& placed, const nlohmann::json& list, const std::string& templateName,
                        const std::string& where) {
        if (!list.is_array())
            throw EngineError(where + ": \"set\" must be a list of {\"object\": \"Path\", \"component\": \"Type\", "
                                      "field: value, ...}");
        // Shared by the whole list, so two entries that set the same field of the same component
        // are caught too.
        std::set<std::pair<const Component*, std::string>> done;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& entry = list[i];
            std::string at = where + ": set[" + std::to_string(i) + "]";
            if (!entry.is_object())
                throw EngineError(at + ": an entry must be {\"object\": \"Path\", \"component\": \"Type\", field: value}");
            GameObject* target = &placed;
            std::string inner;
            if (entry.contains("object")) {
                if (!entry["object"].is_string()) throw EngineError(at + ": \"object\" must be a path of object names");
                inner = entry["object"].get<std::string>();
                // The path starts below the template's root and doesn't contain the root's name;
                // an empty one means the root itself.
                Transform* t = inner.empty() ? &placed.transform() : placed.transform().Find(inner);
                if (!t) throw EngineError(at + ": template \"" + templateName + "\" has no object \"" + inner + "\"");
                target = &t->gameObject();
                // Later messages then read like "set[0] Wheels/FL".
                if (!inner.empty()) at += " " + inner;
            }
            if (!entry.contains("component") || !entry["component"].is_string())
                throw EngineError(at + ": say which component with \"component\": \"Type\"");
            std::string typeName = entry["component"].get<std::string>();
            const TypeInfo* type = TypeRegistry::instance().find(typeName);
            if (!type) throw EngineError(at + ": unknown component \"" + typeName + "\"");
            Component* c = target->GetComponent(*type);
            if (!c)
                throw EngineError(at + ": " + (inner.empty() ? "the root" : "\"" + inner + "\"") + " of template \"" +
                                  templateName + "\" has no " + typeName);
            bool any = false;
            for (auto& [key, value] : entry.items()) {
                // These two choose the target; the other keys are fields.
                if (key == "object" || key == "component") continue;
                // A field read twice would leave the first read's pending references behind.
                if (!done.emplace(c, key).second)
                    throw EngineError(at + ": " + typeName + "." + key + " is set twice");
                readField(*c, key, value, at);
                any = true;
            }
            // An entry with only "object" and "component" would do nothing, so it is treated as a
            // mistake.
            if (!any) throw EngineError(at + ": names no field of " + typeName + " to set");
        }
    }

    // One field value of a component (or its "enabled" flag), read through the field's codec.
    void readField(Component& c, const std::string& key, const nlohmann::json& value, const std::string& where) {
        // Fields are looked up on the type the component itself reports, not on the name written
        // in the file.
        const TypeInfo& type = c.type();
        std::string fwhere = where + ": " + type.name + "." + key;
        // Handled before the field lookup, because the flag belongs to Behaviour and is set
        // through setEnabled. A component that isn't a Behaviour is refused with the same message
        // as a wrong value.
        if (key == "enabled") {
            auto* b = dynamic_cast<Behaviour*>(&c);
            if (!b || !value.is_boolean()) throw EngineError(fwhere + ": expected true or false");
            b->setEnabled(value.get<bool>());
            return;
        }
        const FieldInfo* f = type.findField(key);
        if (!f) throw EngineError(where + ": " + type.name + " has no field \"" + key + "\"");
        // Passing this object lets the codec defer work or resolve references in the same file.
        f->read(c, value, *this, fwhere);
    }

    // Runs the deferred work in the order it was queued. It must come after the last build call,
    // when the objects that references may name exist.
    void finish() {
        for (size_t i = 0; i < deferred_.size(); ++i) deferred_[i]();
        deferred_.clear();
    }

    void defer(std::function<void()> fn) override { deferred_.push_back(std::move(fn)); }

    // Finds the object a value points to. "template" gives the library's own object, not a copy;
    // "ref" is a path that starts with a root's name, looked up in this file only.
    GameObject* resolveObject(const nlohmann::json& j, const std::string& where) override {
        if (j.contains("template")) {
            if (!j["template"].is_string()) throw EngineError(where + ": \"template\" must be a text");
            return &templates_.get(j["template"].get<std::string>(), where);
        }
        const auto& r = j["ref"];
        if (!r.is_string()) throw EngineError(where + ": \"ref\" must be a path of object names");
        std::string path = r.get<std::string>();
        size_t slash = path.find('/');
        // "Car/Wheels/FL" splits into the root "Car" and the rest "Wheels/FL". Without a slash,
        // substr takes the whole text.
        std::string first = path.substr(0, slash);
        for (GameObject* root : roots_) {
            // Roots may share a name. If the rest of the path isn't found under one, the search
            // goes on to the next; a bare root name gives the first match in file order.
            if (root->name() != first) continue;
            if (slash == std::string::npos) return root;
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        throw EngineError(where + ": refers to \"" + path + "\", which is not an object of " + file_);
    }

    // Finds the object, then the component on it. The type sought is the field's own unless
    // "component" names another, which must be that type or derived from it.
    Component* resolveComponent(const nlohmann::json& j, const TypeInfo& type, const std::string& where) override {
        GameObject* g = resolveObject(j, where);
        const TypeInfo* want = &type;
        if (j.contains("component")) {
            if (!j["component"].is_string()) throw EngineError(where + ": \"component\" must be a type name");
            want = TypeRegistry::instance().find(j["component"].get<std::string>());
            if (!want) throw EngineError(where + ": unknown component \"" + j["component"].get<std::string>() + "\"");
            if (!want->isA(type)) throw EngineError(where + ": a " + want->name + " is not a " + type.name);
        } else if (&type == &Component::staticType()) {
            throw EngineError(where + ": say which component with \"component\": \"TypeName\"");
        }
        if (Component* c = g->GetComponent(*want)) return c;
        throw EngineError(where + ": " + g->path() + " has no " + want->name);
    }

private:
    std::string file_;
    TemplateLibrary& templates_;
    // Not owned. The loader methods hold the roots until finish has run, which keeps these
    // pointers valid.
    std::vector<GameObject*> roots_;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace

TemplateLibrary::~TemplateLibrary() = default;

// Tests by opening the file, so one that can't be read counts as absent.
bool TemplateLibrary::has(const std::string& name) const {
    std::ifstream in(folder_ + "/" + name + ".json");
    return static_cast<bool>(in);
}

// Returns the single loaded object of that name, which the library keeps; callers that place it
// must clone it. The first call loads the file and later ones take it from loaded_.
GameObject& TemplateLibrary::get(const std::string& name, const std::string& where) {
    auto it = loaded_.find(name);
    if (it != loaded_.end()) return *it->second;
    // The name becomes part of a file path, so it must be a plain name without slashes or "..".
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw EngineError(where + ": \"" + name + "\" is not a template name");
    // loading_ holds the names whose files are being built right now. If A places B and B places
    // A, the second request for A ends here instead of recursing without end.
    if (loading_.count(name)) throw EngineError(where + ": template \"" + name + "\" contains itself");
    std::string path = folder_ + "/" + name + ".json";
    if (!has(name)) throw EngineError(where + ": no template \"" + name + "\" (" + path + ")");
    // Has to be erased on each way out below; a name left behind would make a later request fail
    // as if the template contained itself.
    loading_.insert(name);
    try {
        SceneLoader loader(*this);
        auto root = loader.loadTemplate(path);
        loading_.erase(name);
        // Taken before the move, which leaves root empty; the object keeps its address.
        GameObject& ref = *root;
        loaded_[name] = std::move(root);
        return ref;
    } catch (const EngineError& e) {
        // Say where the template was used as well as what is wrong inside it.
        loading_.erase(name);
        throw EngineError(where + ": in template \"" + name + "\": " + e.what());
    } catch (...) {
        loading_.erase(name);
        throw;
    }
}

std::vector<std::unique_ptr<GameObject>> SceneLoader::loadScene(const std::string& path) {
    return buildScene(JsonText::readFile(path), path);
}

// The text is already in memory, so `file` serves as the name shown in messages.
std::vector<std::unique_ptr<GameObject>> SceneLoader::loadSceneText(const std::string& text, const std::string& file) {
    return buildScene(JsonText::parse(text, file), file);
}

std::vector<std::unique_ptr<GameObject>> SceneLoader::buildScene(const nlohmann::json& j, const std::string& file) {
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw EngineError(file + ": a scene file must be {\"objects\": [ ... ]}");
    // "comment" is accepted and left unread, which lets a scene file carry a note.
    for (auto& [k, v] : j.items())
        if (k != "objects" && k != "comment") throw EngineError(file + ": unknown key \"" + k + "\"");
    FileBuild b(file, templates_);
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const auto& spec : j["objects"]) roots.push_back(b.build(spec, "", 0));
    // Run after the last root is built, so a field in the first object can refer to the last one.
    b.finish();
    return roots;
}

// Unlike a scene, a template has exactly one root under "object". References inside it are
// resolved here against that root, before the object is cloned.
std::unique_ptr<GameObject> SceneLoader::loadTemplate(const std::string& path) {
    nlohmann::json j = JsonText::readFile(path);
    if (!j.is_object() || !j.contains("object"))
        throw EngineError(path + ": a template file must be {\"object\": { ... }}");
    FileBuild b(path, templates_);
    auto root = b.build(j["object"], "", 0);
    b.finish();
    return root;
}

}  // namespace hv
