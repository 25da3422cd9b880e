// SDL events as the game's input: key mapping, the mouse as pointer and as touch 0 with its
// phases and movement, real fingers, controller buttons. No display needed.

#include "engine/window/SdlInput.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// Drives SdlInput with hand-built SDL events and checks what the game then reads from Input. Each
// test feeds events through the helpers, calls frame() to close the frame, and only then asserts,
// because key edges and touch phases are per-frame results. Both objects live for one test, so
// held keys and touch ids carry over between steps of a test but not between tests.
class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() { sdl.setScreen({1280, 720}, {1, 1}); }

    // A nonzero repeat marks the event as the keyboard's auto-repeat, which must not count as a
    // fresh press.
    void key(SDL_EventType type, SDL_Keycode k, int repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = static_cast<Uint8>(repeat);
        sdl.handle(e, input);
    }
    // Coordinates are window units, not pixels. Passing SDL_TOUCH_MOUSEID as which makes the event
    // look like the mouse copy SDL synthesizes from a finger.
    void mouseButton(SDL_EventType type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x, e.button.y = y;
        sdl.handle(e, input);
    }
    void mouseMove(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x, e.motion.y = y;
        sdl.handle(e, input);
    }
    // Unlike the mouse helpers, x and y are fractions of the window from 0 to 1, as SDL reports
    // touches: 0.25 across a 1280-wide screen is pixel 320.
    void finger(SDL_EventType type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        sdl.handle(e, input);
    }
    // The order matters: endFrame hands the gathered SDL state to input before beginFrame starts
    // the frame that the assertions look at.
    void frame() {
        sdl.endFrame(input);
        input.beginFrame();
    }

    SdlInput sdl;
    Input input;
};

TEST_F(SdlInputTest, KeysMapToTheGameKeysAndTheBackKeyIsEscape) {
    const std::pair<SDL_Keycode, KeyCode> table[] = {
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},           {SDLK_0, KeyCode::Alpha0},      {SDLK_9, KeyCode::Alpha9},
        {SDLK_F1, KeyCode::F1},         {SDLK_F12, KeyCode::F12},       {SDLK_RETURN, KeyCode::Return},
        {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_SPACE, KeyCode::Space}, {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LCTRL, KeyCode::LeftControl}, {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_CAPSLOCK, KeyCode::None},
    };
    // Caps Lock stands for the keys without a mapping, which must give None.
    for (auto [sdlKey, game] : table) EXPECT_EQ(SdlInput::keyFor(sdlKey), game) << SDL_GetKeyName(sdlKey);

    key(SDL_KEYDOWN, SDLK_AC_BACK);
    frame();
    EXPECT_TRUE(input.keyDownNow(KeyCode::Escape));
    key(SDL_KEYDOWN, SDLK_AC_BACK, 1);  // auto-repeat is not a new press
    frame();
    EXPECT_FALSE(input.keyDownNow(KeyCode::Escape));
    EXPECT_TRUE(input.keyHeld(KeyCode::Escape));
    key(SDL_KEYUP, SDLK_AC_BACK);
    frame();
    EXPECT_TRUE(input.keyUpNow(KeyCode::Escape));
}

TEST_F(SdlInputTest, TheMouseIsThePointerAndTouchZeroWithPhasesAndMovement) {
    sdl.setScreen({2560, 1440}, {2, 2});  // high-DPI: window units are two pixels
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50);
    frame();
    EXPECT_TRUE(input.buttonDownNow(0));
    EXPECT_EQ(input.pointer(), (Vec2{200, 100}));
    EXPECT_EQ(input.screenSize(), (Vec2{2560, 1440}));
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].fingerId, 0);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].position, (Vec2{200, 100}));

    // Two motions in one frame add up to a single delta: from (100,50) to (110,60) is 10 units
    // each way, or 20 pixels at scale 2.
    mouseMove(105, 50);
    mouseMove(110, 60);
    frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].deltaPosition, (Vec2{20, 20}));
    EXPECT_TRUE(sdl.pointer().held);

    // With no event since the last frame, the held touch must stay listed as Stationary with its
    // delta back at zero.
    frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(input.touches()[0].deltaPosition, (Vec2{0, 0}));

    mouseButton(SDL_MOUSEBUTTONUP, 110, 60);
    frame();
    EXPECT_TRUE(input.buttonUpNow(0));
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    frame();
    EXPECT_TRUE(input.touches().empty());

    // A click within one frame still shows as a touch that began, then one that ended.
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    // Both button edges show in the same frame, but a touch has just one phase per frame, so Ended
    // is held over to the next frame.
    mouseButton(SDL_MOUSEBUTTONUP, 10, 10);
    frame();
    EXPECT_TRUE(input.buttonDownNow(0) && input.buttonUpNow(0));
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, FingersGetTheLowestFreeIdAndTheMouseCopiesOfThemAreIgnored) {
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    mouseButton(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID);  // SDL's mouse copy of the finger
    frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].position, (Vec2{640, 360}));
    EXPECT_FALSE(input.buttonDownNow(0));

    finger(SDL_FINGERDOWN, 12, 0.25f, 0.25f);
    // Moving from 0.5 to 0.75 of the 720-pixel height gives the delta of 180 and puts the pointer
    // at y 540; the pointer stays with the first finger although a second is down.
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.75f);
    frame();
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[0].fingerId, 0);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].deltaPosition, (Vec2{0, 180}));
    EXPECT_EQ(input.touches()[1].fingerId, 1);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
    EXPECT_EQ(sdl.pointer().position, (Vec2{640, 540}));

    finger(SDL_FINGERUP, 77, 0.5f, 0.75f);
    frame();
    // The first frame reports the lift; the second lets the ended touch go, so id 0 is free before
    // the next finger lands.
    frame();
    finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);
    frame();
    ASSERT_EQ(input.touches().size(), 2u);
    // Touches are listed in order of arrival, not by id: finger 12 keeps id 1 and now comes first,
    // ahead of the newcomer with id 0.
    EXPECT_EQ(input.touches()[0].fingerId, 1);
    EXPECT_EQ(input.touches()[1].fingerId, 0);  // the freed id is used again
}

TEST_F(SdlInputTest, ControllerButtonsAAndBAreReturnAndEscape) {
    for (auto [button, game] : {std::pair{SDL_CONTROLLER_BUTTON_A, KeyCode::Return},
                                std::pair{SDL_CONTROLLER_BUTTON_B, KeyCode::Escape}}) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(button);
        sdl.handle(e, input);
        frame();
        EXPECT_TRUE(input.keyDownNow(game));
        e.type = SDL_CONTROLLERBUTTONUP;
        sdl.handle(e, input);
        frame();
        EXPECT_TRUE(input.keyUpNow(game));
    }
}

}  // namespace
}  // namespace hv
