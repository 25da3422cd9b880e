#pragma once
// A text label.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace hv {

// Where the text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Behaviour {
    HV_TYPE(Text)
public:
    std::string text;
    int fontSize = 24;
    Color color{0.1f, 0.1f, 0.1f, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    // A rim of this colour around every glyph, so the text reads over any background (the 3D
    // view's white lane lines); alpha 0 draws none.
    Color outline{0, 0, 0, 0};
    float outlineWidth = 2;  // reference pixels
};

}  // namespace hv
