/*
 * Returns the list of the last walk, by reference, while the world's address and the structure
 * version both match. The types are not compared, and a new walk overwrites the list that earlier
 * callers were given.
 */
#include "engine/core/ObjectsWith.h"

#include <algorithm>

namespace hv {

const std::vector<GameObject*>& ObjectsWith::in(const World& world, std::initializer_list<const TypeInfo*> types) {
    if (world_ == &world && version_ == GameObject::structureVersion()) return objects_;
    world_ = &world;
    version_ = GameObject::structureVersion();
    objects_.clear();
    world.forEachObject([&](GameObject& g) {
        const bool holds = std::any_of(g.components().begin(), g.components().end(), [&](const auto& c) {
            return std::any_of(types.begin(), types.end(), [&](const TypeInfo* t) { return c->type().isA(*t); });
        });
        if (holds) objects_.push_back(&g);
        return true;
    });
    return objects_;
}

}  // namespace hv
