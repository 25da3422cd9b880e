#pragma once
// Lays out every UI object under the canvases for a screen size and answers what is topmost at a
// point. Canvases are ordered by sortingOrder (then scene order); inside one, children are drawn
// after their parents, later siblings after earlier ones.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace hv {

class World;
class Canvas;

struct UiNode {
    GameObject* object = nullptr;
    UiRect rect;  // screen pixels
    float scale = 1;  // reference units to pixels
};

class UiLayout {
public:
    // Nodes of every active object under an active canvas, back to front.
    static std::vector<UiNode> build(const World& world, Vec2 screen);
    static float canvasScale(Vec2 screen);
    // The button or toggle object that a pointer at `point` would click, or null.
    static GameObject* interactableAt(const std::vector<UiNode>& nodes, Vec2 point);
    // The screen rectangle of one UI object, or false when it is not under an active canvas.
    static bool rectOf(const World& world, const GameObject& go, Vec2 screen, UiRect& out);
};

}  // namespace hv
