#pragma once
// The objects of the loaded scenes and their lifecycle: awake, enable, start, the per-frame
// callbacks, disable and destroy, in a stable order (scene-file order, then creation order).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/WorldCache.h"

namespace hv {

class Scheduler;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new active root object (or child of parent); awake and enable run as components are added.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Takes built trees (scene or template objects not yet in any world) as new roots, in order,
    // then runs awake and enable for every object that starts active, object by object.
    void adoptRoots(std::vector<std::unique_ptr<GameObject>> roots);
    // A copy of an object tree (a template or any object) placed at pos/rot; references that
    // point inside the copied tree point into the copy. Awake and enable run at once.
    GameObject* Instantiate(const GameObject& original, Vec3 pos, Quat rot, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original);
    // A copy of a tree that belongs to no world yet (no lifecycle has run for it).
    static std::unique_ptr<GameObject> cloneTree(const GameObject& original);

    // Destroyed at the end of the frame.
    void Destroy(GameObject* go);
    void DontDestroyOnLoad(GameObject& go);
    // Destroys every root that does not survive scene loads, now.
    void unloadScene();
    // Destroys what was marked for destruction during the frame.
    void flushDestroyed();
    void destroyAll();

    void runPendingStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    void runApplicationFocus(bool hasFocus);

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Every object, depth first in scene order; stop early by returning false.
    void forEachObject(const std::function<bool(GameObject&)>& fn) const;
    GameObject* findWithTag(const std::string& tag) const;
    GameObject* findPath(const std::string& path) const;
    Component* findComponent(const TypeInfo& type, bool activeOnly = true) const;
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        forEachObject([&](GameObject& g) {
            if (!g.activeInHierarchy()) return true;
            for (const auto& c : g.components()) {
                T* t = GameObject::as<T>(c.get());
                if (!t) continue;
                auto* b = GameObject::as<Behaviour>(c.get());
                if (b && !b->enabled()) continue;
                found = t;
                return false;
            }
            return true;
        });
        return found;
    }
    // Counted again only once objects have come or gone (GameObject::structureVersion).
    size_t objectCount() const;
    size_t behaviourCount() const;

    // This world's cache of type T (a WorldCache), made on first use.
    template <class T>
    T& cache() const {
        static_assert(std::is_base_of_v<WorldCache, T>);
        for (const auto& c : caches_)
            if (auto* t = dynamic_cast<T*>(c.get())) return *t;
        auto made = std::make_unique<T>();
        T& t = *made;
        caches_.push_back(std::move(made));
        return t;
    }

    void setScheduler(Scheduler* s) { scheduler_ = s; }

    // Called by GameObject and Behaviour when their state changes.
    void refreshActivation(GameObject& go);
    void refreshEnabled(Behaviour& b);
    void componentAdded(GameObject& go, Component& c);
    // Takes a behaviour out of the per-frame list at once (its slot is closed up later).
    void forgetBehaviour(Behaviour& b);
    // An object of this world changes its tag.
    void retag(GameObject& go, const std::string& from, const std::string& to);

    static World* current();

private:
    friend class Transform;
    void enterWorld(GameObject& go);
    void updateActivation(GameObject& go, bool parentActive);
    void destroyTree(GameObject& go, std::unordered_set<const GameObject*>& done);
    static void copyTree(const GameObject& src, GameObject& dst, RemapTable& map,
                         std::vector<std::pair<const Component*, Component*>>& pairs);
    // Each started and live behaviour's moment `moment` (one of the kMoment bits), but not
    // those found empty for it before.
    template <class F>
    void eachLive(std::uint8_t moment, F&& f);
    void addBehaviour(Behaviour& b);
    // Closes the gaps that destroyed behaviours left in the list, in one pass.
    void compactBehaviours();

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Behaviour*> behaviours_;  // creation order; null once destroyed
    // Per behaviour: the per-frame moments its class leaves empty, as found by calling them. Read
    // in step with behaviours_, so that a frame does not touch the thousands of behaviours
    // (meshes, colliders) that do nothing per frame.
    std::vector<std::uint8_t> emptyMoments_;
    static constexpr std::uint8_t kMomentUpdate = 1, kMomentFixedUpdate = 2, kMomentLateUpdate = 4;
    // The objects of each tag but "Untagged"; entries of destroyed objects go on the next lookup.
    mutable std::unordered_map<std::string, std::vector<Handle<GameObject>>> tagged_;
    std::size_t destroyedBehaviours_ = 0;  // nulls in behaviours_
    bool pendingDestroy_ = false;
    bool startsPending_ = false;  // a behaviour came alive that has not started yet
    Scheduler* scheduler_ = nullptr;
    mutable std::vector<std::unique_ptr<WorldCache>> caches_;
    mutable std::size_t objectCount_ = 0;
    mutable std::uint64_t countedAt_ = ~std::uint64_t{0};
};

}  // namespace hv
