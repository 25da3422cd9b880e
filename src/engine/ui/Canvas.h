#pragma once
// Root of a UI tree. Its rectangle is the screen, laid out in reference units of 1280 x 720
// scaled to the screen (the geometric mean of the width and height ratios).

#include "engine/core/Behaviour.h"

namespace hv {

class Canvas : public Behaviour {
    HV_TYPE(Canvas)
public:
    int sortingOrder = 0;
};

}  // namespace hv
