/*
 * Builds and takes apart trees of objects and tells the world what happens to them. Outside a
 * world an object changes just its own data; inside one, a new tag, activation or component is
 * reported as well. The structure count rises when an object dies, gains a component or adopts a
 * child, which marks cached lookups as stale.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace hv {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->owner_ = this;
    // Entered by hand as the first component, so every object has a transform from the start.
    components_.push_back(std::move(t));
}

// Components go first so that handles to them die before handles to the object.
GameObject::~GameObject() {
    ++structureVersion_;
    // The children go before this object's own components, which then go from last to first,
    // leaving the transform until the end.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    // The world needs both the old and the new tag, so this comes before tag_ is overwritten.
    if (world_) world_->retag(*this, tag_, t);
    tag_ = std::move(t);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (world_) world_->refreshActivation(*this);
}

std::string GameObject::path() const {
    std::string p = name_;
    // Walks up and puts each parent in front: "PlayButton", "MainMenu/PlayButton",
    // "Canvas/MainMenu/PlayButton".
    for (const GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
    return p;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) throw EngineError("cannot add component " + type.name + ": it is abstract");
    auto c = type.create();
    Component* raw = c.get();
    attach(std::move(c));
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->type().isA(type)) return c.get();
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    ++structureVersion_;
    // Told last, when the owner is set and the list already holds the component.
    if (world_) world_->componentAdded(*this, ref);
}

void GameObject::adoptChild(std::unique_ptr<GameObject> child) {
    if (world_ || child->world_) throw EngineError("adoptChild is only for trees outside the world");
    child->parent_ = this;
    ++structureVersion_;
    child->transform().invalidate();
    children_.push_back(std::move(child));
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    World* w = World::current();
    return w ? w->findWithTag(tag) : nullptr;
}

GameObject* GameObject::Find(const std::string& path) {
    World* w = World::current();
    return w ? w->findPath(path) : nullptr;
}

}  // namespace hv
