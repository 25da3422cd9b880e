#pragma once
// Placement of a UI object inside its parent's rectangle, in the 1280 x 720 reference layout.
// Coordinates run from the top left: anchor (0, 0) is the parent's top-left corner, +y is down.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace hv {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class RectTransform : public Component {
    HV_TYPE(RectTransform)
public:
    // Corners of the anchor box, as fractions (0 to 1) of the parent's rectangle: equal anchors
    // pin the object to one point of its parent (a corner, an edge's middle, the centre); apart,
    // the object stretches with its parent.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The point of this rectangle (fractions of its size) that sits at the anchors plus the offset.
    Vec2 pivot{0.5f, 0.5f};
    // Reference units: the size added to the anchor box's, and the pivot's offset from the anchors.
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    // This rectangle given the parent's.
    UiRect place(const UiRect& parent) const;
};

}  // namespace hv
