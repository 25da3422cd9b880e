#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldCodec.h"

namespace hv {

// Written in scene files as a whole number; anything else is refused with the values it may take.
template <>
struct FieldCodec<ScreenMatchMode> {
    static void read(const nlohmann::json& j, ScreenMatchMode& v, LoadContext&, const std::string& where) {
        if (!j.is_number_integer() || j.get<int>() < 0 || j.get<int>() > 2)
            fieldTypeError(where, "0 (match width or height), 1 (expand) or 2 (shrink)", j);
        v = static_cast<ScreenMatchMode>(j.get<int>());
    }
    static nlohmann::json write(ScreenMatchMode v) { return static_cast<int>(v); }
    static void remap(ScreenMatchMode&, const RemapTable&) {}
};

HV_REGISTER(Canvas, Behaviour) {
    t.field("sortingOrder", &Canvas::sortingOrder)
        .field("screenMatchMode", &Canvas::screenMatchMode)
        .property("matchWidthOrHeight", &Canvas::matchWidthOrHeight, &Canvas::setMatchWidthOrHeight)
        .field("useSafeArea", &Canvas::useSafeArea);
}

void Canvas::setMatchWidthOrHeight(float v) { match_ = std::isnan(v) ? 0.5f : clamp01(v); }

float Canvas::scaleFor(Vec2 area) const {
    // An empty area (a minimised window) lays out at scale 1 rather than at zero or infinity.
    if (!(area.x > 0) || !(area.y > 0)) return 1;
    float byWidth = area.x / kReference.x, byHeight = area.y / kReference.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    return std::exp2(std::lerp(std::log2(byWidth), std::log2(byHeight), match_));
}

}  // namespace hv
