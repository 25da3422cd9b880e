/*
 * Registers the image's fields and guards its fill amount.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace hv {

HV_REGISTER(Image, Behaviour) {
    // fillAmount is a property, so that a loaded value passes through the setter's limits too.
    t.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("raycastTarget", &Image::raycastTarget)
        .field("outline", &Image::outline)
        .field("outlineWidth", &Image::outlineWidth);
}

// NaN is caught first and stored as 0; 1.5 is stored as 1.
void Image::setFillAmount(float v) { fillAmount_ = std::isnan(v) ? 0.0f : clamp01(v); }

}  // namespace hv
