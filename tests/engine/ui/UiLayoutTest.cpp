// The canvas scaler and anchored layout: how a canvas turns a screen of any shape into its scale,
// where anchored widgets land inside the screen's safe area, and that clicks use that same layout.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"

namespace hv::test {
namespace {

// Checks how a canvas picks its scale, then where that scale puts widgets. The scaler tests call
// scaleFor on a bare Canvas or load small inline scenes. The layout tests load the Anchors scene
// and compare UiLayout's rectangles with ones worked out from the safe area and the expected
// scale, over a range of screen shapes. The last test goes through engine input, so the pointer
// and the layout must agree on screen size and insets.
struct ScaleCase {
    ScreenMatchMode mode;
    float match;
    Vec2 area;
    float scale;
};

TEST(CanvasScaler, ScalesByWidthHeightABlendOrToFitOrCover) {
    using M = ScreenMatchMode;
    // The reference is 1280x720, so 2400x1080 has ratios 2400/1280 = 1.875 and 1080/720 = 1.5.
    // Match 0 takes the width ratio, 1 the height ratio, and m between them gives 1.875^(1-m) *
    // 1.5^m. Expand takes the smaller ratio and Shrink the larger, whatever the match. An area
    // with no width or no height gives 1.
    const ScaleCase cases[] = {
        {M::MatchWidthOrHeight, 0.5f, {1280, 720}, 1},
        {M::MatchWidthOrHeight, 0.5f, {2560, 1440}, 2},
        {M::MatchWidthOrHeight, 0, {2400, 1080}, 1.875f},
        {M::MatchWidthOrHeight, 1, {2400, 1080}, 1.5f},
        {M::MatchWidthOrHeight, 0.5f, {2400, 1080}, std::sqrt(1.875f * 1.5f)},
        {M::MatchWidthOrHeight, 0.25f, {2400, 1080}, std::pow(1.875f, 0.75f) * std::pow(1.5f, 0.25f)},
        {M::MatchWidthOrHeight, 0, {1080, 2400}, 0.84375f},
        {M::MatchWidthOrHeight, 1, {1080, 2400}, 2400.0f / 720},
        {M::Expand, 0.5f, {2400, 1080}, 1.5f},
        {M::Expand, 0.5f, {1080, 2400}, 0.84375f},
        {M::Expand, 1, {800, 600}, 0.625f},
        {M::Shrink, 0.5f, {2400, 1080}, 1.875f},
        {M::Shrink, 0, {1080, 2400}, 2400.0f / 720},
        {M::Expand, 0.5f, {0, 720}, 1},  // a minimised window
        {M::MatchWidthOrHeight, 0.5f, {1280, 0}, 1},
    };
    for (const ScaleCase& c : cases) {
        Canvas canvas;
        canvas.screenMatchMode = c.mode;
        canvas.setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.scaleFor(c.area), c.scale, 1e-5f)
            << static_cast<int>(c.mode) << " match " << c.match << " at " << c.area.x << "x" << c.area.y;
    }
}

TEST(CanvasScaler, ByDefaultScalesByTheGeometricMeanAsItAlwaysHas) {
    Canvas canvas;
    // This equals an even blend of the two ratios: 800x600 gives the square root of 0.625 *
    // 0.8333, about 0.722.
    for (Vec2 s : {Vec2{1280, 720}, Vec2{2400, 1080}, Vec2{1080, 2400}, Vec2{800, 600}, Vec2{3840, 2160}})
        EXPECT_NEAR(canvas.scaleFor(s), std::sqrt(s.x / 1280 * (s.y / 720)), 1e-5f) << s.x << "x" << s.y;
}

TEST(CanvasScaler, TheBlendIsKeptWithinZeroAndOne) {
    Canvas canvas;
    // NaN becomes 0.5, the even blend, and not an end of the range as the other out-of-range
    // values do.
    for (auto [given, kept] : {std::pair{0.3f, 0.3f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 0.5f}}) {
        canvas.setMatchWidthOrHeight(given);
        EXPECT_FLOAT_EQ(canvas.matchWidthOrHeight(), kept) << given;
    }
}

TEST(CanvasScaler, ASceneGivingTheScalerAWrongValueIsRefusedNamingTheField) {
    // Numbers just outside the modes 0 to 2, then values of the wrong JSON type: text for a
    // number, a number for a boolean.
    const std::pair<const char*, const char*> cases[] = {
        {R"("screenMatchMode": 3)", "Canvas.screenMatchMode"},
        {R"("screenMatchMode": -1)", "Canvas.screenMatchMode"},
        {R"("screenMatchMode": "Expand")", "Canvas.screenMatchMode"},
        {R"("matchWidthOrHeight": "height")", "Canvas.matchWidthOrHeight"},
        {R"("useSafeArea": 1)", "Canvas.useSafeArea"},
    };
    TemplateLibrary templates(HV_TEST_DATA "/assets/templates");
    SceneLoader loader(templates);
    for (auto [field, where] : cases) {
        // Each fragment is placed in an otherwise valid scene, so the refusal can only come from
        // the field's value and not from broken JSON.
        std::string text = std::string(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas", )") + field + "}]}]}";
        try {
            loader.loadSceneText(text, "inline.json");
            // Records the failure without leaving the loop, so the remaining fields are still
            // tried.
            ADD_FAILURE() << field << " was accepted";
        } catch (const EngineError& e) {
            // The message must lead from file to object to field, as in "inline.json: UI:
            // Canvas.useSafeArea".
            EXPECT_NE(std::string(e.what()).find(std::string("inline.json: UI: ") + where), std::string::npos) << e.what();
        }
    }
    // The three modes by number.
    for (int mode : {0, 1, 2}) {
        auto objects = loader.loadSceneText(
            R"({"objects": [{"name": "UI", "components": [{"type": "Canvas", "screenMatchMode": )" + std::to_string(mode) + "}]}]}",
            "inline.json");
        EXPECT_EQ(static_cast<int>(objects.at(0)->GetComponent<Canvas>()->screenMatchMode), mode);
    }
}

// tests/data/assets/scenes/Anchors.json: an expanding canvas in the safe area with widgets at
// its corners, bottom and middle, a canvas nested in it, and a canvas by width over the whole
// screen.
class AnchoredLayout : public EngineFixture {
public:
    AnchoredLayout() {
        load("Anchors");
        clearJournal();
    }
    GameObject& object(const std::string& path) { return *GameObject::Find(path); }
    // How many times the top-left button's binding ran.
    static int pings() {
        int n = 0;
        // The comparison is evaluated before the +=, so each matching entry adds 1 and the others
        // 0.
        for (const auto& e : journal("Target")) n += e == "Target.Ping";
        return n;
    }
    UiRect rect(const std::string& path, const UiScreen& screen) {
        UiRect r;
        EXPECT_TRUE(UiLayout::rectOf(world(), object(path), screen, r)) << path;
        return r;
    }
};

// The scale is the one expected of the expanding canvas, worked out from the area left inside the
// insets and not from the whole screen.
struct ShapeCase {
    const char* name;
    Vec2 screen;
    SafeInsets safe;
    float scale;  // of the expanding canvas
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ScreenShapes : public AnchoredLayout, public testing::WithParamInterface<ShapeCase> {};

// Uses EXPECT so that one failure reports every side that is off. The tolerance of a thousandth of
// a pixel absorbs float rounding.
void expectRect(const UiRect& got, const UiRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

TEST_P(ScreenShapes, AnchoredWidgetsKeepTheirPlaceInTheSafeArea) {
    const ShapeCase& c = GetParam();
    UiScreen screen(c.screen, c.safe);
    const float s = c.scale;
    // The safe area in pixels, with y growing downwards. For wide_phone_notch it is 120, 0 with
    // size 2200 by 1080, so at scale 1.5 the top-left widget lands at 135, 30 and measures 150 by
    // 75.
    const UiRect a{c.safe.left, c.safe.top, c.screen.x - c.safe.left - c.safe.right,
                   c.screen.y - c.safe.top - c.safe.bottom};
    expectRect(rect("Screen/TopLeft", screen), {a.x + 10 * s, a.y + 20 * s, 100 * s, 50 * s}, "top left");
    // Offsets from the far edges include the widget's own size: 110 is the width 100 plus a margin
    // of 10, and 70 is the height 50 plus 20. Likewise the 68 below is 60 plus 8.
    expectRect(rect("Screen/BottomRight", screen), {a.x + a.w - 110 * s, a.y + a.h - 70 * s, 100 * s, 50 * s},
               "bottom right");
    expectRect(rect("Screen/Bottom", screen), {a.x + a.w / 2 - 150 * s, a.y + a.h - 68 * s, 300 * s, 60 * s}, "bottom");
    expectRect(rect("Screen/Middle", screen), {a.x + a.w / 2 - 100 * s, a.y + a.h / 2 - 50 * s, 200 * s, 100 * s},
               "middle");
    // The label stretches with its parent, leaving 10 units at each side and 5 above and below:
    // 200 - 20 = 180 and 100 - 10 = 90.
    expectRect(rect("Screen/Middle/Label", screen), {a.x + a.w / 2 - 90 * s, a.y + a.h / 2 - 45 * s, 180 * s, 90 * s},
               "label");
    // A canvas inside the canvas is laid out as part of it, at its scale.
    expectRect(rect("Screen/Inner/Nested", screen), {a.x + a.w - 45 * s, a.y + 5 * s, 40 * s, 40 * s}, "nested");
    // Expanding, the whole reference layout fits in the safe area, touching two of its edges.
    UiRect layout = rect("Screen/Layout", screen);
    EXPECT_GE(layout.x, a.x - 1e-3f);
    EXPECT_GE(layout.y, a.y - 1e-3f);
    EXPECT_LE(layout.x + layout.w, a.x + a.w + 1e-3f);
    EXPECT_LE(layout.y + layout.h, a.y + a.h + 1e-3f);
    // The smaller ratio sets the scale, so the layout fills the area exactly in that direction. In
    // 2200 by 1080 at 1.5 it is 1920 by 1080, touching top and bottom.
    EXPECT_TRUE(std::fabs(layout.w - a.w) < 1e-3f || std::fabs(layout.h - a.h) < 1e-3f);
    // The canvas itself covers the whole screen; the one by width ignores the safe area.
    expectRect(rect("Screen", screen), {0, 0, c.screen.x, c.screen.y}, "canvas");
    // Taken from the full screen width even when there are insets: at 2400 wide it is 1.875, so
    // the 64-unit widget is 120 pixels wide and starts at 2280.
    float byWidth = c.screen.x / 1280;
    expectRect(rect("Edge/TopRight", screen), {c.screen.x - 64 * byWidth, 0, 64 * byWidth, 64 * byWidth}, "edge");
}

TEST_P(ScreenShapes, ARowCentresItsMembersAsOneGroupThatHugsItsText) {
    UiScreen screen(GetParam().screen, GetParam().safe);
    const float s = GetParam().scale;
    UiRect row = rect("Screen/Row", screen), icon = rect("Screen/Row/Icon", screen),
           amount = rect("Screen/Row/Amount", screen);
    // The label is as wide as its text, the icon keeps its own size and vertical place.
    EXPECT_NEAR(amount.w, TextMetrics::width("1234", 30, true) * s, 1e-3f);
    // The members' widths are 40 units for the icon, a gap of 10 and then the measured text. Since
    // the group is centred, the icon's x depends on the length of the text beside it.
    EXPECT_NEAR(icon.w, 40 * s, 1e-3f);
    EXPECT_NEAR(icon.y, row.y + 5 * s, 1e-3f);
    EXPECT_NEAR(amount.x, icon.x + icon.w + 10 * s, 1e-3f);
    // Equal room on either side of the group.
    EXPECT_NEAR(icon.x - row.x, row.x + row.w - (amount.x + amount.w), 1e-3f);
    // A longer amount widens the group both ways.
    object("Screen/Row/Amount").GetComponent<Text>()->text = "123456";
    // No frame runs after the text changes, so rectOf has to measure the new text itself. Half of
    // the added width goes to the left, which moves the icon that way.
    UiRect wider = rect("Screen/Row/Icon", screen);
    EXPECT_LT(wider.x, icon.x);
}

TEST_P(ScreenShapes, OneObjectsRectangleIsTheOneTheWholeLayoutGivesIt) {
    UiScreen screen(GetParam().screen, GetParam().safe);
    auto nodes = UiLayout::build(world(), screen);
    // Without this, an empty or nearly empty layout would pass the loop below while comparing
    // almost nothing.
    ASSERT_GE(nodes.size(), 10u);
    for (const UiNode& n : nodes) {
        UiRect r;
        ASSERT_TRUE(UiLayout::rectOf(world(), *n.object, screen, r)) << n.object->path();
        expectRect(r, n.rect, n.object->path());
    }
}

// Each scale is the smaller ratio of the safe area to 1280x720. In narrowed_by_insets the width
// left is 1280 - 128 = 1152, which gives 0.9 against a height ratio of 1. The two notch shapes
// keep the scale of their plain versions, because their insets shorten only the side that does not
// decide it.
INSTANTIATE_TEST_SUITE_P(Engine, ScreenShapes,
                         testing::Values(ShapeCase{"reference", {1280, 720}, {}, 1},
                                         ShapeCase{"wide_phone", {2400, 1080}, {}, 1.5f},
                                         ShapeCase{"tall_phone", {1080, 2400}, {}, 0.84375f},
                                         ShapeCase{"four_by_three", {800, 600}, {}, 0.625f},
                                         ShapeCase{"tall_phone_notch", {1080, 2400}, {0, 90, 0, 60}, 0.84375f},
                                         ShapeCase{"wide_phone_notch", {2400, 1080}, {120, 0, 80, 0}, 1.5f},
                                         ShapeCase{"narrowed_by_insets", {1280, 720}, {128, 0, 0, 0}, 0.9f}));

TEST_F(AnchoredLayout, InsetsLargerThanTheScreenLeaveAnEmptyAreaNotANegativeOne) {
    // The insets add up to 600 across a width of 400 and 400 down a height of 300, so plain
    // subtraction would give -200 by -100.
    UiScreen screen({400, 300}, {300, 200, 300, 200});
    UiRect area = screen.safeRect();
    EXPECT_GE(area.w, 0);
    EXPECT_GE(area.h, 0);
    UiRect r = rect("Screen/TopLeft", screen);
    // The scale is derived from this area, so an area without size must still not turn into NaN or
    // infinity in the widget's rectangle.
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.w)) << r.x << " " << r.w;
}

TEST_F(AnchoredLayout, APointerClickFindsTheWidgetWhereTheSafeAreaPutsIt) {
    UiEvents events;
    engine->setEventSystem([&] { events.process(world(), engine->input()); });
    // Size and insets are set on the input itself, because UiScreen::of builds the screen from
    // there and the expected rectangle below is read the same way.
    engine->input().setScreenSize({2400, 1080});
    engine->input().setSafeInsets({200, 100, 0, 0});
    auto press = [&](Vec2 at) {
        engine->input().pointerMove(at);
        engine->input().pointerButton(0, true);
        frames(1);
        engine->input().pointerButton(0, false);
        frames(1);
    };
    // Without insets the scale is 1.5 and the centre is at 90, 67.5. With them the area is 2200 by
    // 980, the scale about 1.36, and the widget starts near 213.6, 127.2, clear of that point.
    UiRect without = rect("Screen/TopLeft", UiScreen(2400, 1080));
    press(without.center());  // where it would be with no insets: it is not there
    EXPECT_EQ(pings(), 0);
    UiRect shown = rect("Screen/TopLeft", UiScreen::of(engine->input()));
    EXPECT_GE(shown.x, 200);
    EXPECT_GE(shown.y, 100);
    press(shown.center());
    EXPECT_EQ(pings(), 1);
}

}  // namespace
}  // namespace hv::test
