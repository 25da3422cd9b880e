#include "kits/TouchArea.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace hv {

namespace {
bool fingerDown(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }
}  // namespace

bool TouchArea::rect(const GameObject& go, UiRect& out) {
    if (!go.activeInHierarchy()) return false;
    // The chain up to the outermost canvas, placed from the screen down as the layout does.
    std::vector<const GameObject*> chain;
    const GameObject* canvas = nullptr;
    for (const GameObject* g = &go; g; g = g->parent()) {
        chain.push_back(g);
        if (auto* c = g->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) canvas = g;
    }
    if (!canvas) return false;
    Vec2 screen = Engine::current().input().screenSize();
    float scale = UiLayout::canvasScale(screen);
    UiRect r{0, 0, screen.x, screen.y};
    bool below = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (*it == canvas) {
            below = true;
            continue;
        }
        if (!below) continue;
        if (auto* rt = (*it)->GetComponent<RectTransform>()) {
            UiRect placed = rt->place({r.x / scale, r.y / scale, r.w / scale, r.h / scale});
            r = {placed.x * scale, placed.y * scale, placed.w * scale, placed.h * scale};
        }
    }
    out = r;
    return true;
}

bool TouchArea::held(const GameObject& go, Vec2* at, int* finger) {
    UiRect r;
    if (!rect(go, r)) return false;
    const Input& in = Engine::current().input();
    for (const Touch& t : in.touches())
        if (fingerDown(t) && r.contains(t.position)) {
            if (at) *at = t.position;
            if (finger) *finger = t.fingerId;
            return true;
        }
    if (in.buttonHeld(0) && r.contains(in.pointer())) {
        if (at) *at = in.pointer();
        if (finger) *finger = -1;
        return true;
    }
    return false;
}

bool TouchArea::fingerAt(int finger, Vec2& at) {
    const Input& in = Engine::current().input();
    if (finger == -1) {
        at = in.pointer();
        return in.buttonHeld(0);
    }
    for (const Touch& t : in.touches())
        if (t.fingerId == finger && fingerDown(t)) {
            at = t.position;
            return true;
        }
    return false;
}

}  // namespace hv
