#pragma once
// Fills the frame's RenderScene from the components of the loaded scenes: enabled cameras,
// MeshFilter + MeshRenderer pairs, the first active light (with the scene's ambient, fog and sky),
// particle systems and strip sources. Only objects active in the hierarchy count.
//
// The objects that hold any of these components, and the components themselves, are found by
// one walk of the world, made again only once objects or components have come, gone or moved
// (GameObject::structureVersion); a frame reads just those. The items of the RenderScene are
// written in place, so an unchanged item costs no allocation.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/window/RenderScene.h"

namespace hv {

class Behaviour;
class Component;
class GameObject;
class World;
struct TypeInfo;

class SceneCollector {
public:
    // Replaces what `out` held; keeps its storage for the next frame.
    void collect(const World& world, RenderScene& out);

private:
    enum class Kind : std::uint8_t { None, Camera, Filter, Renderer, Light, Particles, Strips };
    // A component the scene is drawn from, in the order its object holds them.
    struct Part {
        const Behaviour* behaviour;
        Kind kind;
    };
    // An object with at least one part: parts_[first, first + count).
    struct Entry {
        const GameObject* object;
        std::uint32_t first;
        std::uint32_t count;
    };
    void rebuild(const World& world);
    Kind kindOf(Component& c);

    std::vector<Entry> entries_;  // in scene order
    std::vector<Part> parts_;
    // What each component type met so far is to the collector: every component of one type is
    // of one class, so a type is asked once (strip sources only answer a C++ cast).
    std::unordered_map<const TypeInfo*, Kind> kinds_;
    const World* world_ = nullptr;
    std::uint64_t version_ = 0;
};

}  // namespace hv
