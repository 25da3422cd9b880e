/*
 * Works out a rectangle from its parent's: anchor box first, then size, then the pivot's place.
 */
#include "engine/ui/RectTransform.h"

namespace hv {

HV_REGISTER(RectTransform, Component) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}

// With the default values in a 1280 x 720 parent, the anchors meet at (640, 360) and the result is
// 100 x 100 at (590, 310).
UiRect RectTransform::place(const UiRect& p) const {
    float ax0 = p.x + anchorMin.x * p.w, ax1 = p.x + anchorMax.x * p.w;
    float ay0 = p.y + anchorMin.y * p.h, ay1 = p.y + anchorMax.y * p.h;
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

}  // namespace hv
