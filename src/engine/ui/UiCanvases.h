#pragma once
// The canvases a world's UI is laid out from, kept with the world (World::cache): the outermost
// canvas of each UI tree, found by a walk of the world that runs again only once objects or
// components have come, gone or moved. Which of them show and in what order is read afresh at
// every call, since showing, hiding and reordering a canvas changes no structure.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ObjectsWith.h"
#include "engine/core/WorldCache.h"

namespace hv {

class Canvas;
class GameObject;
class World;

class UiCanvases : public WorldCache {
public:
    // The active and enabled outermost canvases of `world`, back to front: by sortingOrder,
    // then scene order. Valid until the next call.
    const std::vector<Canvas*>& shown(const World& world);

    // The canvas a UI object is laid out by: its outermost ancestor (or itself) with a canvas.
    // A canvas inside another canvas is laid out as part of the outer one.
    static const Canvas* rootCanvas(const GameObject& g);

private:
    ObjectsWith withCanvas_;
    std::vector<Canvas*> roots_;  // the outermost canvases, in scene order
    const World* rootsOf_ = nullptr;
    std::uint64_t rootsAt_ = ~std::uint64_t{0};
    std::vector<std::pair<int, Canvas*>> sorting_;
    std::vector<Canvas*> shown_;
};

}  // namespace hv
