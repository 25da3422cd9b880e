#pragma once
// Lays out every UI object under the canvases for a screen and answers what is topmost at a
// point. Canvases are ordered by sortingOrder (then scene order); inside one, children are drawn
// after their parents, later siblings after earlier ones. Drawing, clicks, touch areas and
// scenario scripts all place widgets through this one layout.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace hv {

class World;
class Canvas;

// The screen the UI is laid out on: its size in pixels and its safe area.
struct UiScreen {
    Vec2 size;
    SafeInsets safe;

    UiScreen(Vec2 size_, SafeInsets safe_ = {}) : size(size_), safe(safe_) {}
    UiScreen(float w, float h) : size(w, h) {}
    // What the input model says of the screen this frame.
    static UiScreen of(const Input& input) { return {input.screenSize(), input.safeInsets()}; }

    // The whole screen, and the part inside the safe insets (never negative in size).
    UiRect full() const { return {0, 0, size.x, size.y}; }
    UiRect safeRect() const;
    // The same screen with every length times m (screenshots at a multiple of the window).
    UiScreen scaled(float m) const;
};

struct UiNode {
    GameObject* object = nullptr;
    UiRect rect;  // screen pixels
    float scale = 1;  // reference units to pixels
};

class UiLayout {
public:
    // Nodes of every active object under an active canvas, back to front. A canvas's own node
    // covers the whole screen; its children are placed in its area (the safe area when it uses
    // one) at its scale. The canvases come from the world's UiCanvases, so a frame walks only
    // the UI, not the whole world.
    static std::vector<UiNode> build(const World& world, const UiScreen& screen);
    // The rectangle a canvas lays its children out in, and its scale there.
    static UiRect canvasArea(const Canvas& canvas, const UiScreen& screen);
    // The button or toggle object that a pointer at `point` would click, or null.
    static GameObject* interactableAt(const std::vector<UiNode>& nodes, Vec2 point);
    // The screen rectangle of one UI object, or false when it is not under an active canvas.
    static bool rectOf(const World& world, const GameObject& go, const UiScreen& screen, UiRect& out);
};

}  // namespace hv
