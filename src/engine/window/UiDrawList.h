#pragma once
// What the UI renderer draws in one frame: widgets already laid out by the core, back to front.
// Rectangles are in window pixels, origin at the top left, y down.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace hv {

struct UiDrawRect {
    float x = 0, y = 0, w = 0, h = 0;
};

enum class UiTextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct UiText {
    std::string text{};  // UTF-8; '\n' breaks lines
    float fontSize = 24;  // reference pixels
    Color color{0, 0, 0, 1};
    UiTextAlign align = UiTextAlign::UpperLeft;
    float scale = 1;  // reference pixels to window pixels
    bool wrap = true;  // break lines at the rect's width
    bool bold = false;  // drawn twice, a little apart
    Color outline{0, 0, 0, 0};  // a rim around the glyphs; alpha 0: none
    float outlineWidth = 0;     // window pixels
};

enum class UiFillMethod { None, Horizontal, Vertical, Radial360 };

struct UiImage {
    Color tint{1, 1, 1, 1};
    std::string picture{};  // empty: a plain rectangle of the tint
    UiFillMethod fill = UiFillMethod::None;
    float fillAmount = 1;  // 0..1
    // Where the fill starts. Radial: 0 bottom, 1 right, 2 top, 3 left; horizontal: 0 left,
    // 1 right; vertical: 0 bottom, 1 top.
    int fillOrigin = 0;
    bool clockwise = true;  // radial
    float sliceScale = 1;  // size of a nine-slice picture's corners, times their pixels
    Color outline{0, 0, 0, 0};  // a rim around the picture's shape; alpha 0: none
    float outlineWidth = 0;     // window pixels
};

enum class UiLook { Normal, Hovered, Pressed, Disabled };

// Multiplied into a button's image tint for each look.
struct UiLookTints {
    Color normal{1, 1, 1, 1};
    Color hovered{1.2f, 1.2f, 1.2f, 1};  // above 1 brightens (each channel stops at full)
    Color pressed{0.7f, 0.7f, 0.7f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

struct UiButton {
    UiImage image{};
    UiLook look = UiLook::Normal;
    UiLookTints tints{};
};

struct UiToggle {
    UiButton button{};
    bool on = false;
    std::string checkmark = "check";  // drawn centred in the rect while on
    Color checkColor{0.15f, 0.15f, 0.18f, 1};
};

using UiWidget = std::variant<UiText, UiImage, UiButton, UiToggle>;

struct UiDrawItem {
    UiDrawRect rect{};
    UiWidget widget{};
};

struct UiDrawList {
    std::vector<UiDrawItem> items;

    void add(UiDrawRect rect, UiWidget widget) { items.push_back({rect, std::move(widget)}); }
    void clear() { items.clear(); }
};

}  // namespace hv
