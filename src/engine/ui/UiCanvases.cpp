/*
 * Finds the outermost canvases and sorts the visible ones, keeping the first result between calls
 * and redoing the second each time.
 */
#include "engine/ui/UiCanvases.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace hv {

const Canvas* UiCanvases::rootCanvas(const GameObject& g) {
    const Canvas* root = nullptr;
    // The walk does not stop at the first canvas: each one higher up replaces the last, so the
    // outermost remains.
    for (const GameObject* p = &g; p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

const std::vector<Canvas*>& UiCanvases::shown(const World& world) {
    const std::vector<GameObject*>& holders = withCanvas_.in(world, {&Canvas::staticType()});
    // The kept list holds for one world at one structure version; a change of either rebuilds it.
    if (rootsOf_ != &world || rootsAt_ != GameObject::structureVersion()) {
        // Which canvas is outermost depends on parents and component lists only.
        roots_.clear();
        for (GameObject* g : holders) {
            auto* c = g->GetComponent<Canvas>();
            if (c && rootCanvas(*g) == c) roots_.push_back(c);
        }
        rootsOf_ = &world;
        rootsAt_ = GameObject::structureVersion();
    }
    sorting_.clear();
    for (Canvas* c : roots_)
        if (c->isActiveAndEnabled()) sorting_.emplace_back(c->sortingOrder, c);
    // Stable, so that equal orders keep scene order: A, B, C with orders 1, 0, 1 come out B, A, C.
    std::stable_sort(sorting_.begin(), sorting_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    shown_.clear();
    for (const auto& [order, c] : sorting_) shown_.push_back(c);
    return shown_;
}

}  // namespace hv
