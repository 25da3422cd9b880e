#pragma once
// Reads scene and template files (JSON) into object trees that belong to no world yet.
//
//   {"objects": [
//     {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas"}],
//      "children": [{"name": "Play", "components": [{"type": "Button", "onClick": [...]}]}]},
//     {"template": "Truck", "name": "Truck", "position": [0, 1, 0], "rotation": [0, 90, 0]},
//     {"template": "Truck", "name": "Red", "set": [
//       {"component": "TruckController", "topSpeed": 90},
//       {"object": "Body/Paint", "component": "MeshRenderer", "material": {"color": [1, 0, 0, 1]}}]}
//   ]}
//
// "set" overrides fields of the placed copy: each entry names a component of the copy (by type; on
// the object at "object", a path inside the template, or on its root), then fields and values read
// exactly as in a component entry. A scene and a template can both place templates this way.
// A template file holds one object: {"object": {...}}. Anything wrong is refused with one message
// naming the file, the object path and the field; nothing half-built is returned.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace hv {

class TemplateLibrary {
public:
    explicit TemplateLibrary(std::string folder) : folder_(std::move(folder)) {}
    ~TemplateLibrary();
    // The template's object tree (an asset outside every scene), loaded on first use.
    GameObject& get(const std::string& name, const std::string& where);
    bool has(const std::string& name) const;
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<GameObject>> loaded_;
    std::set<std::string> loading_;
};

class SceneLoader {
public:
    explicit SceneLoader(TemplateLibrary& templates) : templates_(templates) {}
    std::vector<std::unique_ptr<GameObject>> loadScene(const std::string& path);
    std::unique_ptr<GameObject> loadTemplate(const std::string& path);
    // From text already read (tests); `file` names it in messages.
    std::vector<std::unique_ptr<GameObject>> loadSceneText(const std::string& text, const std::string& file);
    // From the file's JSON value, read and parsed already (on another thread at a start).
    std::vector<std::unique_ptr<GameObject>> loadSceneValue(const nlohmann::json& scene, const std::string& file) {
        return buildScene(scene, file);
    }

private:
    std::vector<std::unique_ptr<GameObject>> buildScene(const nlohmann::json& j, const std::string& file);

    TemplateLibrary& templates_;
};

}  // namespace hv
