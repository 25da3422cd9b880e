// The one path every click takes: when buttons and toggles accept it, and what their bindings do.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "support/EngineFixture.h"
#include "engine/audio/UiClickSound.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"

namespace hv::test {
namespace {

// Loads the Ui scene, clicks its widgets through UiEvents and reads the outcome from the journal,
// where the Target object logs the operations that bindings call on it. The constructor clears the
// journal after loading, so a test sees only calls made since. The layout queries and direct
// clicks share the screen member, which a test may change before it clicks. The refusal cases run
// one body over several ways of making both widgets unclickable.
class UiClicks : public EngineFixture {
public:
    UiClicks() {
        load("Ui");
        clearJournal();
    }
    GameObject& object(const std::string& path) { return *GameObject::Find(path); }
    Vec2 centre(const std::string& path) {
        UiRect r;
        // EXPECT, since the ASSERT macros return without a value and so cannot be used in a
        // function that returns one. On failure the click goes to the centre of whatever rectangle
        // r holds.
        EXPECT_TRUE(UiLayout::rectOf(world(), object(path), screen, r)) << path;
        return r.center();
    }
    // A click at a point, as from the pointer (by default the widget's centre).
    bool click(const std::string& path, std::string* why = nullptr) { return clickAt(path, centre(path), why); }
    bool clickAt(const std::string& path, Vec2 at, std::string* why = nullptr) {
        // The point goes by address because null has a meaning of its own here: a click from a
        // script, with no position to check.
        return UiEvents::click(world(), object(path), screen, &at, why);
    }
    // The operations the bindings called on the target, in order.
    Journal target() {
        Journal calls;
        // The journal may hold other entries for Target, so only the operations named Ping or
        // Set... are kept, in the order they were logged.
        for (const auto& e : journal("Target"))
            if (e.starts_with("Target.Ping") || e.starts_with("Target.Set")) calls.push_back(e);
        return calls;
    }
    Toggle& sound() { return *object("Canvas/Sound").GetComponent<Toggle>(); }

    Vec2 screen{1280, 720};
};

TEST_F(UiClicks, AnAcceptedClickRunsEveryBindingInOrderWithItsArgument) {
    EXPECT_TRUE(click("Canvas/Play"));
    EXPECT_EQ(target(), (Journal{"Target.Ping", "Target.SetValue 7", "Target.SetLabel go"}));
}

// The change is a plain function pointer, which a lambda without captures converts to. The reason
// is only a part of the message that the refusal must contain.
struct RefusalCase {
    const char* name;
    void (*change)(UiClicks&);
    const char* reason;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class UiRefusals : public UiClicks, public testing::WithParamInterface<RefusalCase> {};

TEST_P(UiRefusals, AClickIsRefusedAndRunsNothing) {
    // Both points are taken before the change, so they come from the untouched layout even when
    // the change deactivates the widgets or their parent.
    const Vec2 play = centre("Canvas/Play"), sound = centre("Canvas/Sound");
    GetParam().change(*this);
    for (auto [widget, at] : {std::pair{"Canvas/Play", play}, std::pair{"Canvas/Sound", sound}}) {
        std::string why;
        EXPECT_FALSE(clickAt(widget, at, &why)) << widget;
        EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
        EXPECT_TRUE(target().empty()) << widget;
        // The toggle was on when loaded, so still being on shows that the refused click did not
        // flip it. The this-> is needed because the local point named sound hides the method.
        EXPECT_TRUE(this->sound().isOn());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, UiRefusals,
    testing::Values(
        RefusalCase{"inactive object",
                    [](UiClicks& u) {
                        u.object("Canvas/Play").SetActive(false);
                        u.object("Canvas/Sound").SetActive(false);
                    },
                    "not active"},
        RefusalCase{"inactive parent", [](UiClicks& u) { u.object("Canvas").SetActive(false); }, "not active"},
        RefusalCase{"disabled widget",
                    [](UiClicks& u) {
                        u.object("Canvas/Play").GetComponent<Button>()->setEnabled(false);
                        u.sound().setEnabled(false);
                    },
                    "disabled"},
        RefusalCase{"not interactable",
                    [](UiClicks& u) {
                        u.object("Canvas/Play").GetComponent<Button>()->interactable = false;
                        u.sound().interactable = false;
                    },
                    "not interactable"},
        RefusalCase{"covered by another widget", [](UiClicks& u) { u.object("Canvas/Cover").SetActive(true); },
                    "not the topmost"}));

TEST_F(UiClicks, AClickFromAScriptIsNotAskedForAPoint) {
    // Cover is what makes a pointer click on Play fail with "not the topmost". The same click
    // without a point must get through and run all three bindings.
    object("Canvas/Cover").SetActive(true);
    EXPECT_TRUE(UiEvents::click(world(), object("Canvas/Play"), screen, nullptr, nullptr));
    EXPECT_EQ(target().size(), 3u);
}

TEST_F(UiClicks, APointerPressReleasedOverTheButtonClicksIt) {
    // Press and release arrive in different frames, so one UiEvents object handles both. It runs
    // inside the engine's frame, and nothing is clicked until frames() is called.
    UiEvents events;
    engine->setEventSystem([&] { events.process(world(), engine->input()); });
    auto press = [&](Vec2 down, Vec2 up) {
        engine->input().pointerMove(down);
        engine->input().pointerButton(0, true);
        // The frame between down and up lets the event system see the button held; without it,
        // both changes would come before a single process call.
        frames(1);
        engine->input().pointerMove(up);
        engine->input().pointerButton(0, false);
        frames(1);
    };
    press(centre("Canvas/Play"), {10, 10});  // released elsewhere
    EXPECT_TRUE(target().empty());
    press(centre("Canvas/Play"), centre("Canvas/Play"));
    EXPECT_EQ(target().size(), 3u);
}

TEST_F(UiClicks, ToggleBindingsRunWhenTheValueChangesByClickOrCode) {
    // Loading set isOn (and showed its graphic) without running the bindings.
    EXPECT_TRUE(sound().isOn());
    EXPECT_TRUE(object("Canvas/Sound/Check").activeSelf());
    EXPECT_TRUE(target().empty());

    EXPECT_TRUE(click("Canvas/Sound"));
    EXPECT_FALSE(sound().isOn());
    EXPECT_FALSE(object("Canvas/Sound/Check").activeSelf());
    // SetFlag receives the toggle's new value, while SetValue always gets the 3 stored in its
    // binding. That is why the second call is the same whichever way the toggle goes.
    EXPECT_EQ(target(), (Journal{"Target.SetFlag false", "Target.SetValue 3"}));

    clearJournal();
    sound().setIsOn(false);  // unchanged
    EXPECT_TRUE(target().empty());
    sound().setIsOn(true);
    EXPECT_EQ(target(), (Journal{"Target.SetFlag true", "Target.SetValue 3"}));
}

TEST_F(UiClicks, ALockedButtonWithRefusalBindingsSaysWhyInsteadOfPressing) {
    Button& play = *object("Canvas/Play").GetComponent<Button>();
    play.interactable = false;
    // With this list filled, a click on a button that is not interactable returns true and runs
    // the list instead of onClick. The binding is copied, so onClick keeps its own three for the
    // second half of the test.
    play.onRefusedClick = {play.onClick.front()};  // "Target.Ping" only
    EXPECT_TRUE(click("Canvas/Play"));
    EXPECT_EQ(target(), (Journal{"Target.Ping"}));
    // Interactable again, it presses as usual and the refusal bindings stay silent.
    clearJournal();
    play.interactable = true;
    EXPECT_TRUE(click("Canvas/Play"));
    EXPECT_EQ(target(), (Journal{"Target.Ping", "Target.SetValue 7", "Target.SetLabel go"}));
}

TEST_F(UiClicks, AnAcceptedClickPlaysItsSoundAndARefusedOneDoesNot) {
    AudioMixer& mixer = engine->services().mixer;
    Button& play = *object("Canvas/Play").GetComponent<Button>();
    play.interactable = false;
    EXPECT_FALSE(click("Canvas/Play"));
    // The refused click has to come first: a source of 0 means that no click sound has been
    // started yet, which can no longer be seen after an accepted click.
    EXPECT_EQ(UiClickSound::source(), 0);
    play.interactable = true;
    EXPECT_TRUE(click("Canvas/Play"));
    ASSERT_NE(UiClickSound::source(), 0);
    EXPECT_TRUE(mixer.isPlaying(UiClickSound::source()));
    EXPECT_TRUE(click("Canvas/Sound"));  // toggles click too
    EXPECT_TRUE(mixer.isPlaying(UiClickSound::source()));
    // Stopped by hand, because a sound left over from the earlier clicks could still be playing
    // and would be mistaken for a new one.
    mixer.stop(UiClickSound::source());
    play.clickSound = "";
    EXPECT_TRUE(click("Canvas/Play"));
    EXPECT_FALSE(mixer.isPlaying(UiClickSound::source()));
}

TEST_F(UiClicks, TheReferenceLayoutIsScaledToTheScreen) {
    // Play sits at 240, 310 with size 200 by 100 in the 1280x720 reference. At 2560x1440 the scale
    // is 2, which gives 480, 620 and 400 by 200.
    for (auto [w, h, scale] : {std::tuple{1280.0f, 720.0f, 1.0f}, {2560.0f, 1440.0f, 2.0f}, {640.0f, 360.0f, 0.5f}}) {
        screen = {w, h};
        UiRect r;
        ASSERT_TRUE(UiLayout::rectOf(world(), object("Canvas/Play"), screen, r));
        EXPECT_FLOAT_EQ(r.x, 240 * scale);
        EXPECT_FLOAT_EQ(r.y, 310 * scale);
        EXPECT_FLOAT_EQ(r.w, 200 * scale);
        EXPECT_FLOAT_EQ(r.h, 100 * scale);
        EXPECT_TRUE(click("Canvas/Play")) << w;
    }
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    Image image;
    // NaN compares false with both bounds, so an ordinary clamp could let it through; here it has
    // to end up as 0.
    for (auto [given, kept] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {1.5f, 1.0f}, {std::nanf(""), 0.0f}}) {
        image.setFillAmount(given);
        EXPECT_FLOAT_EQ(image.fillAmount(), kept) << given;
    }
}

}  // namespace
}  // namespace hv::test
