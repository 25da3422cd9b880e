#pragma once
// Gives every text and picture under a HUD object a dark rim, so that what sits over the 3D
// view (white lane lines, barriers, the sky) stays readable. Widgets whose scene already sets
// a rim keep theirs.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace hv {

class HudOutline {
public:
    static constexpr Color kColor{0.03f, 0.04f, 0.06f, 0.8f};
    static constexpr float kWidth = 2;  // reference pixels

    // Every Text and Image of `root` and its children, inactive ones included.
    static void apply(GameObject& root, Color color = kColor, float width = kWidth);
};

}  // namespace hv
