#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace hv {

float UiLayout::canvasScale(Vec2 screen) { return std::sqrt((screen.x / 1280.0f) * (screen.y / 720.0f)); }

namespace {
void walk(GameObject& g, const UiRect& parent, float scale, std::vector<UiNode>& out) {
    if (!g.activeInHierarchy()) return;
    UiRect r = parent;
    if (auto* rt = g.GetComponent<RectTransform>()) {
        UiRect ref{parent.x / scale, parent.y / scale, parent.w / scale, parent.h / scale};
        UiRect placed = rt->place(ref);
        r = {placed.x * scale, placed.y * scale, placed.w * scale, placed.h * scale};
    }
    out.push_back({&g, r, scale});
    for (const auto& c : g.children()) walk(*c, r, scale, out);
}
}  // namespace

std::vector<UiNode> UiLayout::build(const World& world, Vec2 screen) {
    std::vector<std::pair<int, GameObject*>> canvases;
    world.forEachObject([&](GameObject& g) {
        auto* c = g.GetComponent<Canvas>();
        if (c && c->isActiveAndEnabled()) {
            // A canvas inside another canvas is laid out as part of the outer one.
            bool nested = false;
            for (GameObject* p = g.parent(); p; p = p->parent())
                if (p->GetComponent<Canvas>()) nested = true;
            if (!nested) canvases.emplace_back(c->sortingOrder, &g);
        }
        return true;
    });
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<UiNode> out;
    float scale = canvasScale(screen);
    UiRect full{0, 0, screen.x, screen.y};
    for (auto& [order, g] : canvases) {
        out.push_back({g, full, scale});
        for (const auto& c : g->children()) walk(*c, full, scale, out);
    }
    return out;
}

GameObject* UiLayout::interactableAt(const std::vector<UiNode>& nodes, Vec2 point) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        GameObject* g = it->object;
        bool blocks = false;
        if (auto* img = g->GetComponent<Image>(); img && img->isActiveAndEnabled() && img->raycastTarget) blocks = true;
        if (auto* b = g->GetComponent<Button>(); b && b->isActiveAndEnabled()) blocks = true;
        if (auto* t = g->GetComponent<Toggle>(); t && t->isActiveAndEnabled()) blocks = true;
        if (!blocks || !it->rect.contains(point)) continue;
        // The topmost hit decides; the click goes to the nearest button or toggle above it.
        for (GameObject* p = g; p; p = p->parent()) {
            auto* b = p->GetComponent<Button>();
            auto* t = p->GetComponent<Toggle>();
            if ((b && b->isActiveAndEnabled()) || (t && t->isActiveAndEnabled())) return p;
        }
        return nullptr;
    }
    return nullptr;
}

bool UiLayout::rectOf(const World& world, const GameObject& go, Vec2 screen, UiRect& out) {
    for (const auto& n : build(world, screen))
        if (n.object == &go) {
            out = n.rect;
            return true;
        }
    return false;
}

}  // namespace hv
