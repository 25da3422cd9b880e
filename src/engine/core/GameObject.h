#pragma once
// A game object: name, tag, layer, own active flag, a transform, a parent and an ordered list of
// components. Objects in the loaded scenes belong to the World; templates are kept apart as assets.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace hv {

class World;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    // In a world the tag is indexed: finding an object by tag does not walk the scene.
    void setTag(std::string t);
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs awake and enable of its components at once; deactivating runs disable and
    // stops the routines of its behaviours.
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // "Canvas/MainMenu/PlayButton" style path from its root.
    std::string path() const;

    Component* AddComponent(const TypeInfo& type);
    template <class T>
    T* AddComponent() {
        static_assert(hasOwnType<T>(), "a component class needs HV_TYPE in its class");
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* GetComponent(const TypeInfo& type) const;
    // Component classes are found by their type ids; other classes (an interface some components
    // share) by what C++ knows of the component.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (T* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (T* t = as<T>(c.get())) out.push_back(t);
        return out;
    }
    // The component as a T, or null.
    template <class T>
    static T* as(Component* c) {
        if constexpr (hasOwnType<std::remove_cv_t<T>>()) {
            return c->type().isA(std::remove_cv_t<T>::staticType()) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    // This object or its children, depth first; inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && world_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object or its nearest parent with one.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    // Adds a child to a tree that is being built outside every world.
    void adoptChild(std::unique_ptr<GameObject> child);

    World* world() const { return world_; }
    bool isAsset() const { return world_ == nullptr; }
    bool survivesSceneLoads() const { return dontDestroyOnLoad_; }
    bool markedForDestroy() const { return markedForDestroy_; }

    // Finders over the loaded scenes (objects that survive scene loads included).
    static GameObject* FindWithTag(const std::string& tag);
    static GameObject* Find(const std::string& path);

    // Counts every object entering a world and every change of a parent or of a component list
    // anywhere (objects leave by being destroyed, which counts too); whatever is found by
    // walking components and parents (a collider's rigid body) stays valid while it stands still.
    // Counted atomically: worlds on other threads (parallel autopilot runs) change it too, and a
    // lost count could leave a cache of this world looking current.
    static std::uint64_t structureVersion() { return structureVersion_.load(std::memory_order_relaxed); }

private:
    friend class World;
    friend class Transform;
    void attach(std::unique_ptr<Component> c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && world_) return;
        for (const auto& c : components_)
            if (T* t = as<T>(c.get())) out.push_back(t);
        for (const auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dontDestroyOnLoad_ = false;
    bool markedForDestroy_ = false;
    Transform* transform_ = nullptr;
    GameObject* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    static inline std::atomic<std::uint64_t> structureVersion_{0};
};

template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return owner_->GetComponentInChildren<T>(includeInactive); }
template <class T>
T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

}  // namespace hv
