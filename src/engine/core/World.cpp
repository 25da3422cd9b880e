/*
 * Runs the life of game objects from creation to destruction and calls their behaviours. Objects
 * are owned by roots_ or by their parent's child list, while behaviours_ is a flat list of plain
 * pointers that the frame callbacks walk. An object enters through enterWorld(), then
 * updateActivation() runs Awake and OnEnable; runPendingStarts() runs Start, and only then does
 * eachLive() deliver updates. Destroy() just marks, and flushDestroyed() later runs the last
 * callbacks and frees. Callbacks can change these lists at any point, so loops around them go by
 * index and check state again.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "engine/core/Scheduler.h"

namespace hv {

namespace {

// A callback that throws is logged and the frame goes on, like any other engine callback.
template <class F>
void guarded(Behaviour& b, const char* moment, F&& f) {
    // Only exceptions derived from std::exception stop here. Callers set flags such as awoken_ or
    // started_ before the call, so a callback that throws is not run again as if it had never
    // happened.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(b.type().name + "." + moment + " on " + b.gameObject().path() + ": " + e.what());
    }
}

}  // namespace

World::World() = default;

// Runs the remaining OnDisable and OnDestroy callbacks while the members are still alive.
World::~World() { destroyAll(); }

World* World::current() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->world() : nullptr;
}

// The object is linked to its owner and registered before activation, so callbacks can already
// find it. The returned pointer is borrowed: the parent or roots_ owns the object.
GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = go.get();
    raw->parent_ = parent;
    if (parent) parent->children_.push_back(std::move(go));
    else roots_.push_back(std::move(go));
    enterWorld(*raw);
    updateActivation(*raw, parent ? parent->activeInHierarchy_ : true);
    return raw;
}

// Registers a whole subtree without running any callback. An object's behaviours come before those
// of its children, which sets their order in the frame loops.
void World::enterWorld(GameObject& go) {
    go.world_ = this;
    ++GameObject::structureVersion_;  // an object more in the world
    // Untagged objects are kept out of the index; findWithTag() walks the scene for them.
    if (go.tag_ != "Untagged") tagged_[go.tag_].emplace_back(&go);
    for (const auto& c : go.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) addBehaviour(*b);
    for (const auto& ch : go.children_) enterWorld(*ch);
}

void World::addBehaviour(Behaviour& b) {
    b.world_ = this;
    // slot_ is the index into both behaviours_ and emptyMoments_, so the two lists must grow and
    // shrink together.
    b.slot_ = behaviours_.size();
    behaviours_.push_back(&b);
    emptyMoments_.push_back(0);
}

void World::retag(GameObject& go, const std::string& from, const std::string& to) {
    if (auto it = tagged_.find(from); it != tagged_.end()) std::erase(it->second, &go);
    if (to != "Untagged") tagged_[to].emplace_back(&go);
}

// Leaves an empty slot instead of erasing, so the other slot numbers and any loop in progress stay
// valid. A second call returns early because world_ is already null, which keeps the count of
// empty slots right.
void World::forgetBehaviour(Behaviour& b) {
    if (b.world_ != this) return;
    behaviours_[b.slot_] = nullptr;
    b.world_ = nullptr;
    ++destroyedBehaviours_;
}

// Closes the gaps and keeps the order: A, null, C becomes A, C, with C's slot_ going from 2 to 1
// and its moment bits moving along.
void World::compactBehaviours() {
    if (destroyedBehaviours_ == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        if (!behaviours_[i]) continue;
        behaviours_[kept] = behaviours_[i];
        emptyMoments_[kept] = emptyMoments_[i];
        behaviours_[kept]->slot_ = kept;
        ++kept;
    }
    behaviours_.resize(kept);
    emptyMoments_.resize(kept);
    destroyedBehaviours_ = 0;
}

void World::adoptRoots(std::vector<std::unique_ptr<GameObject>> roots) {
    std::vector<GameObject*> added;
    for (auto& r : roots) {
        if (r->parent_) {
            r->parent_ = nullptr;
            ++GameObject::structureVersion_;
            // The cached pose may have been computed under the parent just dropped.
            r->transform().invalidate();
        }
        enterWorld(*r);
        added.push_back(r.get());
        roots_.push_back(std::move(r));
    }
    // A second loop, so that an Awake in the first root can already find objects of the last one.
    for (GameObject* g : added) updateActivation(*g, true);
}

void World::componentAdded(GameObject& go, Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return;
    addBehaviour(*b);
    // On an inactive object nothing runs yet; updateActivation() wakes the behaviour when the
    // object becomes active.
    if (go.activeInHierarchy_) {
        b->awoken_ = true;
        guarded(*b, "Awake", [&] { b->Awake(); });
        // Checked again because Awake may have disabled the behaviour, deactivated the object or
        // already brought it alive.
        if (b->enabled_ && go.activeInHierarchy_ && !b->live_) {
            b->live_ = true;
            if (!b->started_) startsPending_ = true;
            guarded(*b, "OnEnable", [&] { b->OnEnable(); });
        }
    }
}

void World::refreshActivation(GameObject& go) {
    updateActivation(go, go.parent_ ? go.parent_->activeInHierarchy_ : true);
}

// Brings a subtree in line with its own flags and its parent's state. Callbacks run only where the
// effective state changes, so calling it again without a change does nothing.
void World::updateActivation(GameObject& go, bool parentActive) {
    bool now = go.activeSelf_ && parentActive;
    if (now != go.activeInHierarchy_) {
        go.activeInHierarchy_ = now;
        if (now) {
            // The loop ends early if a callback deactivates the object; that nested call has
            // already run the disabling half.
            for (size_t i = 0; i < go.components_.size() && go.activeInHierarchy_; ++i) {
                auto* b = dynamic_cast<Behaviour*>(go.components_[i].get());
                if (!b) continue;
                // Awake runs once in a behaviour's life and also for a disabled one; OnEnable
                // needs it enabled.
                if (!b->awoken_) {
                    b->awoken_ = true;
                    guarded(*b, "Awake", [&] { b->Awake(); });
                }
                if (b->enabled_ && go.activeInHierarchy_ && !b->live_) {
                    b->live_ = true;
                    if (!b->started_) startsPending_ = true;
                    guarded(*b, "OnEnable", [&] { b->OnEnable(); });
                }
            }
        } else {
            for (size_t i = 0; i < go.components_.size(); ++i) {
                auto* b = dynamic_cast<Behaviour*>(go.components_[i].get());
                if (!b) continue;
                // Routines stop for each behaviour on the object, including those that are not
                // live.
                if (scheduler_) scheduler_->stopRoutines(*b);
                if (b->live_) {
                    b->live_ = false;
                    guarded(*b, "OnDisable", [&] { b->OnDisable(); });
                }
            }
        }
    }
    // Children are visited even if nothing changed here, since they may have just been added. The
    // current flag is passed instead of now, because a callback may have changed it.
    for (size_t i = 0; i < go.children_.size(); ++i) updateActivation(*go.children_[i], go.activeInHierarchy_);
}

void World::refreshEnabled(Behaviour& b) {
    // Not woken yet: its object is being activated, and that pass runs its awake, then its enable.
    if (!b.awoken_) return;
    bool want = b.enabled_ && b.gameObject().activeInHierarchy_;
    if (want == b.live_) return;
    // Set before the callback, so a nested change of enabled compares against the new state.
    b.live_ = want;
    if (want && !b.started_) startsPending_ = true;
    if (want) guarded(b, "OnEnable", [&] { b.OnEnable(); });
    else guarded(b, "OnDisable", [&] { b.OnDisable(); });
}

GameObject* World::Instantiate(const GameObject& original) {
    return Instantiate(original, original.transform().position(), original.transform().rotation());
}

// Builds a detached copy in two passes: all objects and fields first, then the references between
// them.
std::unique_ptr<GameObject> World::cloneTree(const GameObject& original) {
    RemapTable map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto root = std::make_unique<GameObject>(original.name());
    copyTree(original, *root, map, pairs);
    // Runs after the whole tree is copied, because a field may refer to an object that comes later
    // and is not in the map until then.
    for (auto& [from, to] : pairs)
        for (const FieldInfo* f : to->type().allFields()) f->remap(*to, map);
    return root;
}

GameObject* World::Instantiate(const GameObject& original, Vec3 pos, Quat rot, GameObject* parent) {
    auto root = cloneTree(original);
    GameObject* raw = root.get();
    raw->parent_ = parent;
    ++GameObject::structureVersion_;
    // The copy now has a new parent, so a pose cached without it would be wrong.
    raw->transform().invalidate();
    if (parent) parent->children_.push_back(std::move(root));
    else roots_.push_back(std::move(root));
    // Placed before entering the world, so Awake sees the final position. The scale stays the
    // original's local scale, so the clone of an object under a scaled parent can differ in size.
    raw->transform().setPosition(pos);
    raw->transform().setRotation(rot);
    enterWorld(*raw);
    updateActivation(*raw, parent ? parent->activeInHierarchy_ : true);
    return raw;
}

void World::copyTree(const GameObject& src, GameObject& dst, RemapTable& map,
                     std::vector<std::pair<const Component*, Component*>>& pairs) {
    dst.setName(src.name());
    dst.setTag(src.tag());
    dst.setLayer(src.layer());
    dst.transform().setLocalPositionAndRotation(src.transform().localPosition(), src.transform().localRotation());
    dst.transform().setLocalScale(src.transform().localScale());
    map[&src] = &dst;
    map[&src.transform()] = &dst.transform();
    // Only the inactive state is carried over, which relies on new objects starting active.
    if (!src.activeSelf()) dst.SetActive(false);
    for (const auto& c : src.components()) {
        // dst already has its own transform, and its values were copied above.
        if (c.get() == &src.transform()) continue;
        const TypeInfo& t = c->type();
        // Abstract types and those without a default constructor have no create function.
        if (!t.create) throw EngineError("cannot copy " + src.path() + ": component " + t.name + " cannot be created");
        Component* copy = dst.AddComponent(t);
        for (const FieldInfo* f : t.allFields()) f->copy(*c, *copy);
        // The enabled flag is copied apart from the registered fields, through its setter.
        if (auto* sb = dynamic_cast<const Behaviour*>(c.get())) static_cast<Behaviour*>(copy)->setEnabled(sb->enabled());
        map[c.get()] = copy;
        pairs.emplace_back(c.get(), copy);
    }
    for (const auto& ch : src.children()) {
        auto child = std::make_unique<GameObject>(ch->name());
        GameObject* raw = child.get();
        raw->parent_ = &dst;
        // Owned by dst before the recursion, so an error deeper down frees the partial copy along
        // with its root.
        dst.children_.push_back(std::move(child));
        copyTree(*ch, *raw, map, pairs);
    }
}

// Marks the object and its whole subtree; they stay in place until flushDestroyed(). Null or an
// object already marked is ignored.
void World::Destroy(GameObject* go) {
    if (!go || go->markedForDestroy_) return;
    std::function<void(GameObject&)> mark = [&](GameObject& g) {
        g.markedForDestroy_ = true;
        for (auto& c : g.children_) mark(*c);
    };
    mark(*go);
    pendingDestroy_ = true;
}

void World::DontDestroyOnLoad(GameObject& go) {
    // The flag goes on the root because unloadScene() looks only at roots, so the entire tree
    // survives.
    GameObject* root = &go;
    while (root->parent_) root = root->parent_;
    root->dontDestroyOnLoad_ = true;
}

// Runs the last callbacks, children before their parent, and frees nothing itself.
void World::destroyTree(GameObject& go, std::unordered_set<const GameObject*>& done) {
    go.markedForDestroy_ = true;
    // Indices, not iterators: the callbacks may add objects and components.
    for (size_t i = 0; i < go.children_.size(); ++i) destroyTree(*go.children_[i], done);
    // Ensures an object's callbacks run once in a sweep; the same set tells the sweep which
    // objects it may erase.
    if (!done.insert(&go).second) return;
    for (size_t i = 0; i < go.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(go.components_[i].get());
        if (!b) continue;
        if (scheduler_) scheduler_->stopRoutines(*b);
        if (b->live_) {
            b->live_ = false;
            guarded(*b, "OnDisable", [&] { b->OnDisable(); });
        }
        // A behaviour that never woke gets no OnDestroy, so the two calls stay paired.
        if (b->awoken_) guarded(*b, "OnDestroy", [&] { b->OnDestroy(); });
        // Only its slot is cleared here; the list is closed up once, after the whole sweep.
        forgetBehaviour(*b);
    }
}

void World::flushDestroyed() {
    // OnDestroy may mark more objects; go on until nothing is left to destroy. Only objects whose
    // callbacks have run are freed: one marked during the sweep waits for the next round.
    for (int guard = 0; pendingDestroy_ && guard < 64; ++guard) {
        // Cleared before the sweep, so a Destroy() from a callback sets it again and causes
        // another round. After 64 rounds the loop gives up, and what is still marked waits for the
        // next call.
        pendingDestroy_ = false;
        std::unordered_set<const GameObject*> done;
        std::function<void(std::vector<std::unique_ptr<GameObject>>&)> sweep = [&](auto& list) {
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i]->markedForDestroy_) {
                    destroyTree(*list[i], done);
                } else {
                    // Only unmarked objects are searched further; a marked one has its whole
                    // subtree handled by destroyTree().
                    sweep(list[i]->children_);
                }
            }
            // Erase after the callbacks so that lists are not changed under them.
            std::erase_if(list, [&](auto& p) { return done.count(p.get()) > 0; });
        };
        sweep(roots_);
    }
    // Slots move only after all rounds, when no callback of this flush is still running.
    compactBehaviours();
}

void World::unloadScene() {
    for (auto& r : roots_)
        if (!r->dontDestroyOnLoad_) Destroy(r.get());
    flushDestroyed();
}

void World::destroyAll() {
    // Takes the roots kept by DontDestroyOnLoad() as well.
    for (auto& r : roots_) Destroy(r.get());
    flushDestroyed();
    // Drops whatever the flush left, such as objects that its callbacks created without marking
    // them.
    roots_.clear();
    tagged_.clear();
    for (Behaviour* b : behaviours_)
        if (b) b->world_ = nullptr;
    behaviours_.clear();
    emptyMoments_.clear();
    destroyedBehaviours_ = 0;
}

template <class F>
void World::eachLive(std::uint8_t moment, F&& f) {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        // Each moment is one bit. Once a call has left emptyMomentRan_ set, the bit is stored and
        // later frames skip that behaviour for this moment, while its other moments still run.
        if (emptyMoments_[i] & moment) continue;
        Behaviour* b = behaviours_[i];
        // Demanding started_ keeps updates from reaching a behaviour before its Start. One added
        // during this loop is reached but passed over.
        if (!b || !b->started_ || !b->live_) continue;
        Behaviour::emptyMomentRan_ = false;
        f(*b);
        // The moment may have loaded another scene: only a behaviour still in its slot is marked.
        if (Behaviour::emptyMomentRan_ && i < behaviours_.size() && behaviours_[i] == b) emptyMoments_[i] |= moment;
    }
}

void World::runPendingStarts() {
    // Most frames nothing new has come alive: the list is walked only when something has.
    if (!startsPending_) return;
    // Cleared first, so a Start that brings something alive sets it again. Behaviours appended
    // meanwhile are met by this same loop; one in an earlier slot waits for the next call.
    startsPending_ = false;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || b->started_ || !b->live_) continue;
        b->started_ = true;
        guarded(*b, "Start", [&] { b->Start(); });
    }
}

void World::runFixedUpdate() {
    eachLive(kMomentFixedUpdate, [](Behaviour& b) { guarded(b, "FixedUpdate", [&] { b.FixedUpdate(); }); });
}
void World::runUpdate() {
    eachLive(kMomentUpdate, [](Behaviour& b) { guarded(b, "Update", [&] { b.Update(); }); });
}
void World::runLateUpdate() {
    eachLive(kMomentLateUpdate, [](Behaviour& b) { guarded(b, "LateUpdate", [&] { b.LateUpdate(); }); });
}

void World::runApplicationFocus(bool hasFocus) {
    // Told to every live behaviour, started or not: a scene can lose the focus in its first frame.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->live_) guarded(*b, "OnApplicationFocus", [&] { b->OnApplicationFocus(hasFocus); });
    }
}

// fn returns false to end the walk. A parent is visited before its children, and inactive objects
// are included.
void World::forEachObject(const std::function<bool(GameObject&)>& fn) const {
    // Iterative depth-first walk in scene order.
    std::vector<std::pair<const std::vector<std::unique_ptr<GameObject>>*, size_t>> stack;
    stack.push_back({&roots_, 0});
    while (!stack.empty()) {
        auto& [list, idx] = stack.back();
        if (idx >= list->size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the push below, since a push may reallocate the stack and
        // leave list and idx dangling.
        GameObject& g = *(*list)[idx++];
        if (!fn(g)) return;
        if (!g.children_.empty()) stack.push_back({&g.children_, 0});
    }
}

namespace {

// Where an object stands in the depth-first scene order: its index among its siblings, from the root down.
std::vector<size_t> sceneOrder(const GameObject& g, const std::vector<std::unique_ptr<GameObject>>& roots) {
    // The third child of the second root gives 1, 2. Vectors compare element by element and a
    // prefix sorts first, so a parent at 1 comes before it.
    std::vector<size_t> at;
    for (const GameObject* o = &g; o; o = o->parent()) {
        const auto& list = o->parent() ? o->parent()->children() : roots;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == o; });
        at.push_back(static_cast<size_t>(it - list.begin()));
    }
    std::reverse(at.begin(), at.end());
    return at;
}

}  // namespace

GameObject* World::findWithTag(const std::string& tag) const {
    if (tag == "Untagged") {
        GameObject* found = nullptr;
        forEachObject([&](GameObject& g) {
            if (g.activeInHierarchy_ && g.tag_ == tag) found = &g;
            return found == nullptr;
        });
        return found;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    auto& list = it->second;
    // Handles of objects that are gone are dropped here, so the loop below can use get() without a
    // null check.
    std::erase_if(list, [](const Handle<GameObject>& h) { return !h.get(); });
    // The first active one in scene order, as a walk of the scene would meet it.
    GameObject* found = nullptr;
    std::vector<size_t> foundAt;
    for (const auto& h : list) {
        GameObject* g = h.get();
        if (!g->activeInHierarchy_) continue;
        if (!found) {
            found = g;
            continue;
        }
        // Positions are worked out only when a second active candidate turns up; a tag with one
        // active object costs no search among siblings.
        if (foundAt.empty()) foundAt = sceneOrder(*found, roots_);
        std::vector<size_t> at = sceneOrder(*g, roots_);
        if (at < foundAt) {
            found = g;
            foundAt = std::move(at);
        }
    }
    return found;
}

// For "A/B/C" the root must be named "A" and Transform::Find() resolves "B/C". Roots sharing a
// name are tried in turn until one contains the rest. Inactive objects are found too.
GameObject* World::findPath(const std::string& path) const {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name_ != first) continue;
        if (slash == std::string::npos) return r.get();
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

Component* World::findComponent(const TypeInfo& type, bool activeOnly) const {
    Component* found = nullptr;
    forEachObject([&](GameObject& g) {
        if (activeOnly && !g.activeInHierarchy_) return true;
        for (const auto& c : g.components_) {
            // isA() accepts derived types, so a search for a base finds the first component of any
            // type below it.
            if (!c->type().isA(type)) continue;
            auto* b = dynamic_cast<Behaviour*>(c.get());
            // Only behaviours can be switched off, so other components need no more than an active
            // object.
            if (activeOnly && b && !b->enabled()) continue;
            found = c.get();
            return false;
        }
        return true;
    });
    return found;
}

size_t World::objectCount() const {
    // The version rises with each object entering a world or changing parent, so the walk is
    // repeated only after such a change.
    if (countedAt_ == GameObject::structureVersion()) return objectCount_;
    size_t n = 0;
    forEachObject([&](GameObject&) {
        ++n;
        return true;
    });
    objectCount_ = n;
    countedAt_ = GameObject::structureVersion();
    return n;
}

size_t World::behaviourCount() const {
    // Skips the empty slots left by destroyed behaviours until the next compaction.
    return static_cast<size_t>(std::count_if(behaviours_.begin(), behaviours_.end(), [](Behaviour* b) { return b; }));
}

}  // namespace hv
