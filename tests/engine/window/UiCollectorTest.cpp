// What the UI renderer is given for the laid-out widgets: kinds, rects, order, and the look of
// buttons and toggles under the pointer. No display needed.

#include "engine/window/UiCollector.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hv {
namespace {

class UiCollectorTest : public ::testing::Test {
protected:
    // Every widget hangs under this one canvas, directly or through another widget. Log echo is
    // off to keep the test output readable.
    UiCollectorTest() {
        engine.log().setEcho(false);
        canvas = engine.world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // A widget object at (x, y) of the 1280 x 720 reference layout, w x h, from the top left.
    GameObject* widget(const char* name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        GameObject* g = engine.world().CreateObject(name, parent ? parent : canvas);
        auto* rt = g->AddComponent<RectTransform>();
        // With both anchors on one point sizeDelta is the full size, and with the pivot there too
        // anchoredPosition is the corner of the rect, so the numbers passed in are the numbers
        // laid out.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = {w, h};
        rt->anchoredPosition = {x, y};
        return g;
    }
    Image* image(GameObject* g, Color c) {
        auto* img = g->AddComponent<Image>();
        img->color = c;
        return img;
    }
    // The default screen equals the reference layout, so rects come out at scale 1 unless a test
    // passes another size.
    UiDrawList collect(UiPointer pointer = {}, Vec2 screen = {1280, 720}) {
        UiDrawList list;
        list.add({}, UiText{});  // what a previous frame left goes
        UiCollector::collect(UiLayout::build(engine.world(), screen), pointer, list);
        return list;
    }
    // Matches the exact corner and the index of the variant's alternative. Comparing floats with
    // == works for the whole numbers used at scale 1. The result points into the list, so the list
    // must outlive it; null means no such item.
    static const UiDrawItem* find(const UiDrawList& list, float x, float y, std::size_t kind) {
        for (const UiDrawItem& i : list.items)
            if (i.rect.x == x && i.rect.y == y && i.widget.index() == kind) return &i;
        return nullptr;
    }

    Engine engine{EngineOptions{}};
    GameObject* canvas = nullptr;
};

TEST_F(UiCollectorTest, ButtonLooksFollowThePointerAndTheInteractableFlag) {
    GameObject* play = widget("Play", 100, 100, 200, 80);
    image(play, {0.2f, 0.4f, 0.9f, 1});
    play->AddComponent<Button>();
    GameObject* locked = widget("Locked", 100, 300, 200, 80);
    image(locked, {0.2f, 0.4f, 0.9f, 1});
    locked->AddComponent<Button>()->interactable = false;
    // Spans 550 to 650 by 150 to 250, wholly inside Top, which spans 500 to 800 by 100 to 400.
    GameObject* under = widget("Under", 550, 150, 100, 100);
    under->AddComponent<Button>();
    // Drawn after (over) the button, so it takes the pointer.
    GameObject* top = widget("Top", 500, 100, 300, 300);
    image(top, {0, 0, 0, 0.5f});

    // The pointer is given as a position, then whether it is present, then whether it is held
    // down.
    struct Case {
        const char* what;
        UiPointer pointer;
        UiLook play, locked, under;
    };
    // (200, 140) is the middle of Play and (200, 340) the middle of Locked, (50, 50) is over no
    // widget, and (600, 200) is over both Under and Top.
    const Case cases[] = {
        {"no pointer", {}, UiLook::Normal, UiLook::Disabled, UiLook::Normal},
        {"over play", {{200, 140}, true, false}, UiLook::Hovered, UiLook::Disabled, UiLook::Normal},
        {"pressing play", {{200, 140}, true, true}, UiLook::Pressed, UiLook::Disabled, UiLook::Normal},
        {"pressing elsewhere", {{50, 50}, true, true}, UiLook::Normal, UiLook::Disabled, UiLook::Normal},
        {"gone while over play", {{200, 140}, false, false}, UiLook::Normal, UiLook::Disabled, UiLook::Normal},
        {"over locked", {{200, 340}, true, true}, UiLook::Normal, UiLook::Disabled, UiLook::Normal},
        {"over a covered button", {{600, 200}, true, false}, UiLook::Normal, UiLook::Disabled, UiLook::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiDrawList list = collect(c.pointer);
        // Index 2 is the UiButton alternative, as the std::get calls below need.
        const UiDrawItem* p = find(list, 100, 100, 2);
        const UiDrawItem* l = find(list, 100, 300, 2);
        const UiDrawItem* u = find(list, 550, 150, 2);
        // Fatal on purpose in its effect: the lines below dereference all three pointers.
        ASSERT_TRUE(p && l && u);
        EXPECT_EQ(std::get<UiButton>(p->widget).look, c.play);
        EXPECT_EQ(std::get<UiButton>(l->widget).look, c.locked);
        EXPECT_EQ(std::get<UiButton>(u->widget).look, c.under);
        // The tint stays the image's own colour under every look; the look travels beside it.
        EXPECT_EQ(std::get<UiButton>(p->widget).image.tint, (Color{0.2f, 0.4f, 0.9f, 1}));
        EXPECT_EQ(std::get<UiButton>(u->widget).image.tint.a, 0);  // no image of its own
    }
}

TEST_F(UiCollectorTest, WidgetsComeBackToFrontWithTheirFieldsAndTheLayoutScale) {
    GameObject* bar = widget("Bar", 10, 20, 300, 40);
    Image* img = image(bar, {1, 0.5f, 0, 1});
    img->sprite = "circle";
    img->fillMethod = FillMethod::Radial360;
    img->setFillAmount(0.25f);
    img->fillOrigin = 2;
    img->fillClockwise = false;
    auto* t = bar->AddComponent<Text>();
    t->text = "Gold";
    t->fontSize = 30;
    t->color = {1, 1, 0, 1};
    t->alignment = TextAnchor::LowerRight;
    t->bold = true;
    // A disabled image must add no item, which the count of five below depends on.
    GameObject* off = widget("Off", 0, 0, 50, 50);
    image(off, {1, 1, 1, 1})->setEnabled(false);

    // With a graphic object the toggle shows that object; without one it draws its own check.
    GameObject* sound = widget("Sound", 400, 400, 60, 60);
    image(sound, {1, 1, 1, 1});
    GameObject* check = widget("Check", 10, 10, 40, 40, sound);
    image(check, {0, 1, 0, 1});
    auto* withGraphic = sound->AddComponent<Toggle>();
    withGraphic->graphic = check;
    withGraphic->setIsOn(true);
    GameObject* music = widget("Music", 500, 400, 60, 60);
    music->AddComponent<Toggle>()->setIsOn(true);

    // Twice the reference size, so the layout scale is 2. The five items are Bar's image, Bar's
    // text, the Sound toggle, the Check image and the Music toggle; the text that collect() put in
    // beforehand would make a sixth.
    UiDrawList list = collect({}, {2560, 1440});
    ASSERT_EQ(list.items.size(), 5u);
    const UiDrawItem& bg = list.items[0];
    // Rects are scaled already: 10, 20, 300, 40 becomes 20, 40, 600, 80.
    EXPECT_EQ(bg.rect.x, 20);
    EXPECT_EQ(bg.rect.y, 40);
    EXPECT_EQ(bg.rect.w, 600);
    EXPECT_EQ(bg.rect.h, 80);
    const auto& u = std::get<UiImage>(bg.widget);
    EXPECT_EQ(u.tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(u.picture, "circle");
    EXPECT_EQ(u.fill, UiFillMethod::Radial360);
    EXPECT_EQ(u.fillAmount, 0.25f);
    EXPECT_EQ(u.fillOrigin, 2);
    EXPECT_FALSE(u.clockwise);
    EXPECT_EQ(u.sliceScale, 2);
    const auto& text = std::get<UiText>(list.items[1].widget);
    EXPECT_EQ(list.items[1].rect.x, 20);
    EXPECT_EQ(text.text, "Gold");
    // Font size stays in layout units, unlike the rect, and the scale is handed over next to it.
    EXPECT_EQ(text.fontSize, 30);
    EXPECT_EQ(text.scale, 2);
    EXPECT_EQ(text.color, (Color{1, 1, 0, 1}));
    EXPECT_EQ(text.align, UiTextAlign::LowerRight);
    EXPECT_TRUE(text.bold);

    const auto& s = std::get<UiToggle>(list.items[2].widget);
    // The toggle is on, yet reported as off, because its graphic object is in the list and shows
    // the state; a check of its own would be drawn twice.
    EXPECT_FALSE(s.on);
    EXPECT_EQ(s.button.look, UiLook::Normal);
    EXPECT_EQ(std::get<UiImage>(list.items[3].widget).tint, (Color{0, 1, 0, 1}));
    // Check sits 10 inside Sound, so its x is (400 + 10) * 2 = 820.
    EXPECT_EQ(list.items[3].rect.x, 820);
    EXPECT_TRUE(std::get<UiToggle>(list.items[4].widget).on);

    withGraphic->setIsOn(false);  // hides the check object
    // Only the Check image drops out. This call uses the default screen, which changes rects but
    // not the count.
    EXPECT_EQ(collect().items.size(), 4u);
}

}  // namespace
}  // namespace hv
