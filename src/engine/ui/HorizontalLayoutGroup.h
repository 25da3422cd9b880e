#pragma once
// Places the object's active children side by side, in child order, as one group centred in
// its rectangle (a coin icon and its amount, a prompt, icon and figure). A child keeps the
// height and vertical place its own RectTransform gives it; its width is that of its text when
// it carries a label (so the group hugs what is written), else its own width.

#include "engine/core/Behaviour.h"

namespace hv {

class HorizontalLayoutGroup : public Behaviour {
    HV_TYPE(HorizontalLayoutGroup)
public:
    float spacing = 10;  // reference units between neighbours
};

}  // namespace hv
