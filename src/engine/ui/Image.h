#pragma once
// An image: a colour, an optional picture, and a fill amount kept within 0 to 1.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace hv {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Behaviour {
    HV_TYPE(Image)
public:
    Color color{1, 1, 1, 1};
    std::string sprite;  // picture name; empty draws a plain rectangle of the colour
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;  // radial: 0 bottom, 1 right, 2 top, 3 left; horizontal: 0 left, 1 right
    bool fillClockwise = true;
    bool raycastTarget = true;  // blocks clicks on what lies behind it
    // A rim of this colour around the picture's shape (an icon over the 3D view); alpha 0 draws
    // none.
    Color outline{0, 0, 0, 0};
    float outlineWidth = 2;  // reference pixels

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);

private:
    float fillAmount_ = 1;
};

}  // namespace hv
