#pragma once
// The objects of a world that hold a component of any of some types, in scene order, inactive
// ones too: collected by one walk of the world, and again only once objects or components have
// come, gone or moved (GameObject::structureVersion), so a look every second costs a walk only
// when the scene has changed.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace hv {

class ObjectsWith {
public:
    // The objects with a component of one of `types` (the same types at every call) as the
    // world holds them now.
    const std::vector<GameObject*>& in(const World& world, std::initializer_list<const TypeInfo*> types);

private:
    std::vector<GameObject*> objects_;
    const World* world_ = nullptr;
    std::uint64_t version_ = 0;
};

}  // namespace hv
