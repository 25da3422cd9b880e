/*
 * Walks up the parents for the nearest Rigidbody with a body, and caches the answer until either
 * version number changes.
 */
#include "engine/physics/RigidbodyLookup.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace hv {

Rigidbody* RigidbodyLookup::search(const GameObject& from) {
    const TypeInfo& rigidbody = Rigidbody::staticType();
    // A Rigidbody without a body is passed over, and the walk goes on to the parents.
    for (const GameObject* g = &from; g; g = g->parent())
        for (const auto& c : g->components())
            if (c->type().isA(rigidbody))
                if (auto* rb = static_cast<Rigidbody*>(c.get()); rb->body()) return rb;
    return nullptr;
}

Rigidbody* RigidbodyLookup::find(const GameObject& from, std::uint64_t bodiesVersion) {
    const std::uint64_t structure = GameObject::structureVersion();
    // A null result is cached too. The object is not part of the key, so one lookup must serve one
    // object.
    if (structure != structure_ || bodiesVersion != bodies_) {
        found_ = search(from);
        structure_ = structure;
        bodies_ = bodiesVersion;
    }
    return found_.get();
}

void RigidbodyLookup::forget() {
    found_.reset();
    structure_ = bodies_ = ~std::uint64_t{0};
}

}  // namespace hv
