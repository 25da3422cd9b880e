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
};

}  // namespace hv
