#pragma once
// Turns the laid-out UI (UiLayout nodes, back to front) into what the UI renderer draws: text
// labels, images with their fill and picture, buttons and toggles with the look the pointer and
// their interactable flag give them.

#include <vector>

#include "engine/ui/UiLayout.h"
#include "engine/window/UiDrawList.h"

namespace hv {

// Where the mouse or the first touch is, in the same pixels as the layout.
struct UiPointer {
    Vec2 position;
    bool present = false;  // over the window (mouse) or touching
    bool held = false;     // button or finger down
};

class UiCollector {
public:
    // Replaces what `out` held. A button or toggle under the pointer (topmost there) looks
    // hovered, or pressed while held; one that is not interactable looks disabled.
    static void collect(const std::vector<UiNode>& nodes, const UiPointer& pointer, UiDrawList& out);
};

}  // namespace hv
