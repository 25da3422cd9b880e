#pragma once
// Press-and-hold on UI objects: whether a finger (or the held mouse) is on an object's screen
// rectangle this frame. The on-screen driving controls are held, not clicked.

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace hv {

class TouchArea {
public:
    // The object's rectangle in screen pixels; false when it is not shown on an active canvas.
    static bool rect(const GameObject& go, UiRect& out);
    // A finger or the held mouse is on the shown object; `at` and `finger` tell which.
    static bool held(const GameObject& go, Vec2* at = nullptr, int* finger = nullptr);
    // Where finger `finger` is this frame, if it is down.
    static bool fingerAt(int finger, Vec2& at);
};

}  // namespace hv
