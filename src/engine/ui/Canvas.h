#pragma once
// Root of a UI tree and its scaler: its children are laid out in reference units of 1280 x 720
// scaled to the screen (or to the screen's safe area), by width, by height or a blend of the two.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace hv {

// How a canvas turns the screen's size into its scale. The scale is blended in log space, so
// matching halfway between width and height is the geometric mean of the two ratios.
enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend the width and height ratios by matchWidthOrHeight
    Expand,              // the whole reference layout fits: the smaller ratio
    Shrink,              // the reference layout covers the screen: the larger ratio
};

class Canvas : public Behaviour {
    HV_TYPE(Canvas)
public:
    static constexpr Vec2 kReference{1280, 720};

    int sortingOrder = 0;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    bool useSafeArea = true;  // children are laid out in the safe area, not the whole screen

    // 0 matches the width, 1 the height; kept within 0 to 1.
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float v);

    // Screen pixels per reference unit for an area of this size (in pixels).
    float scaleFor(Vec2 area) const;

private:
    float match_ = 0.5f;
};

}  // namespace hv
