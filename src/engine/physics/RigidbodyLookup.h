#pragma once
// The rigid body that colliders and wheels belong to: the nearest one on their object or a parent
// that is in the physics world. The walk over the parents' components runs once and again only
// after a parent or a component list changed somewhere, or a body entered or left the world, so
// the per-step question costs two compares.

#include <cstdint>

#include "engine/core/Handle.h"

namespace hv {

class GameObject;
class Rigidbody;

class RigidbodyLookup {
public:
    // bodiesVersion: the physics system's count of bodies entering and leaving its world.
    Rigidbody* find(const GameObject& from, std::uint64_t bodiesVersion);
    // The walk itself, uncached.
    static Rigidbody* search(const GameObject& from);
    void forget();

private:
    Handle<Rigidbody> found_;
    std::uint64_t structure_ = ~std::uint64_t{0};
    std::uint64_t bodies_ = ~std::uint64_t{0};
};

}  // namespace hv
