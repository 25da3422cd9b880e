/*
 * Feeds touches, mouse, keys, axes and tilt into the scene "TestTrack" and checks what reaches the
 * car's inputs, its motion and the on-screen displays. The fixture gives each of its tests a
 * running session with the player's car and the driving controls already looked up. Input takes
 * effect when frames run, so the usual order is to set it, step the session, then read the car or
 * the widget. Steering switches are static settings that the controls read and partly rewrite. One
 * plain test checks the speed text without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <string>

#include "TrackSession.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "kits/SpeedReadout.h"
#include "kits/SteeringWheel.h"
#include "kits/TouchArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvents.h"

using hv::CarController;
using hv::DrivingControls;
using hv::KeyCode;
using hv::Vec2;

namespace {

// Keeps a finger on a screen point for `frames` frames.
void touch(TrackSession& t, Vec2 at, int frames, int finger = 1) {
    // The touch is reported anew before each frame, with Began on the first one only. No Ended
    // phase is sent: a finger counts as lifted once a frame runs without its touch, which is why
    // callers step extra frames afterwards.
    for (int i = 0; i < frames; ++i) {
        hv::Touch tc;
        tc.fingerId = finger;
        tc.position = at;
        tc.phase = i == 0 ? hv::TouchPhase::Began : hv::TouchPhase::Stationary;
        t.input().touch(tc);
        t.session->frame();
    }
}

Vec2 centreOf(TrackSession& t, const std::string& path) {
    hv::UiRect r;
    hv::GameObject* g = t.find(path);
    // The && keeps a missing object from being dereferenced. The failure names the path and does
    // not end the test, so the centre of an unfilled rectangle is returned in that case.
    EXPECT_TRUE(g && hv::TouchArea::rect(*g, r)) << path;
    return r.center();
}

struct Fixture : ::testing::Test {
    TrackSession t{"TestTrack"};
    CarController* car = nullptr;
    DrivingControls* controls = nullptr;
    void SetUp() override {
        // The scene runs briefly before the lookups, so that its objects have started and the
        // controls can be reached through Instance.
        t.seconds(0.1);
        car = t.component<CarController>("PlayerCar");
        controls = DrivingControls::Instance.get();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use car and
        // controls without null checks.
        ASSERT_NE(car, nullptr);
        ASSERT_NE(controls, nullptr);
    }
};

using DrivingControlsTest = Fixture;

TEST_F(DrivingControlsTest, HeldButtonsFeedTheCarAndLetGo) {
    struct Case {
        const char* button;
        std::function<float(const CarController&)> input;
        float held;
    } cases[] = {
        {"Gas", [](const CarController& c) { return c.gasInput; }, 1},
        {"Brake", [](const CarController& c) { return c.brakeInput; }, 1},
        {"Left", [](const CarController& c) { return c.steerInput; }, -1},
        {"Right", [](const CarController& c) { return c.steerInput; }, 1},
        {"Handbrake", [](const CarController& c) { return c.handbrakeInput; }, 1},
        {"NOS", [](const CarController& c) { return c.boostInput ? 1.0f : 0.0f; }, 1},
    };
    for (const Case& c : cases) {
        touch(t, centreOf(t, std::string("Canvas/Controls/") + c.button), 3);
        // The comparison is exact because a button gives its full value, without easing in or out,
        // within the few frames stepped here.
        EXPECT_EQ(c.input(*car), c.held) << c.button;
        t.session->frame();  // finger lifted
        t.session->frame();
        EXPECT_EQ(c.input(*car), 0) << c.button;
    }
    // A finger beside the buttons holds nothing; the mouse button held on one does.
    touch(t, {640, 360}, 3);
    EXPECT_EQ(car->gasInput, 0);
    // The pointer has to be over the button before it is pressed, as the press itself carries no
    // position.
    t.input().pointerMove(centreOf(t, "Canvas/Controls/Gas"));
    t.input().pointerButton(0, true);
    t.seconds(0.1);
    EXPECT_EQ(car->gasInput, 1);
    t.input().pointerButton(0, false);
    t.seconds(0.1);
    EXPECT_EQ(car->gasInput, 0);
}

TEST_F(DrivingControlsTest, GasButtonDrivesTheCar) {
    hv::Vec3 start = t.position("PlayerCar");
    touch(t, centreOf(t, "Canvas/Controls/Gas"), 180);
    EXPECT_GT(t.position("PlayerCar").z - start.z, 15);
}

TEST_F(DrivingControlsTest, KeysAndControllerAxes) {
    struct Case {
        KeyCode key;
        std::function<float(const CarController&)> input;
        float held;
    } cases[] = {
        {KeyCode::W, [](const CarController& c) { return c.gasInput; }, 1},
        {KeyCode::UpArrow, [](const CarController& c) { return c.gasInput; }, 1},
        {KeyCode::S, [](const CarController& c) { return c.brakeInput; }, 1},
        {KeyCode::A, [](const CarController& c) { return c.steerInput; }, -1},
        {KeyCode::D, [](const CarController& c) { return c.steerInput; }, 1},
        {KeyCode::Space, [](const CarController& c) { return c.handbrakeInput; }, 1},
        {KeyCode::LeftShift, [](const CarController& c) { return c.boostInput ? 1.0f : 0.0f; }, 1},
    };
    for (const Case& c : cases) {
        t.input().keyDown(c.key);
        t.seconds(0.05);
        EXPECT_EQ(c.input(*car), c.held) << hv::keyName(c.key);
        t.input().keyUp(c.key);
        t.seconds(0.05);
        EXPECT_EQ(c.input(*car), 0) << hv::keyName(c.key);
    }
    // Keys give 0 or full values, while axes pass fractions through unchanged. The loop has
    // released its keys by now, so a held key cannot override these numbers.
    t.input().setAxis("Gas", 0.6f);
    t.input().setAxis("Horizontal", -0.4f);
    t.input().setAxis("Brake", 0.25f);
    t.seconds(0.05);
    EXPECT_FLOAT_EQ(car->gasInput, 0.6f);
    EXPECT_FLOAT_EQ(car->steerInput, -0.4f);
    EXPECT_FLOAT_EQ(car->brakeInput, 0.25f);
}

TEST_F(DrivingControlsTest, ButtonsArrangeThemselvesForTheSteeringSwitches) {
    auto active = [&](const char* b) { return t.find(std::string("Canvas/Controls/") + b)->activeSelf(); };
    auto brakeAt = [&] { return t.find("Canvas/Controls/Brake")->GetComponent<hv::RectTransform>()->anchoredPosition; };
    Vec2 home = controls->orgBrakeButtonPos;
    Vec2 leftPlace = t.find("Canvas/Controls/Left")->GetComponent<hv::RectTransform>()->anchoredPosition;
    ASSERT_EQ(brakeAt(), home);
    // If both places were the same, the checks of where the brake sits could not tell a move from
    // no move.
    ASSERT_NE(home, leftPlace);
    // On screen too: the brake takes the left button's place, anchors included.
    const Vec2 homeOnScreen = centreOf(t, "Canvas/Controls/Brake"), leftOnScreen = centreOf(t, "Canvas/Controls/Left");

    struct Case {
        bool tilt, wheel;
        bool wheelShown, leftShown, rightShown;
        bool brakeAtLeft;
        bool tiltAfter;  // the wheel switches tilt off
    } cases[] = {
        {false, true, true, false, false, false, false},
        {true, false, false, false, false, true, true},
        {false, false, false, true, true, false, false},
        {true, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Both switches are written on each pass because the controls can change one themselves:
        // the last row sets both to true and expects tilt to read false after the step.
        hv::VehicleSettings::useAccelerometerForSteering = c.tilt;
        hv::VehicleSettings::useSteeringWheelForSteering = c.wheel;
        t.seconds(0.05);
        EXPECT_EQ(active("SteeringWheel"), c.wheelShown) << c.tilt << c.wheel;
        EXPECT_EQ(active("Left"), c.leftShown) << c.tilt << c.wheel;
        EXPECT_EQ(active("Right"), c.rightShown) << c.tilt << c.wheel;
        EXPECT_EQ(brakeAt(), c.brakeAtLeft ? leftPlace : home) << c.tilt << c.wheel;
        EXPECT_EQ(centreOf(t, "Canvas/Controls/Brake"), c.brakeAtLeft ? leftOnScreen : homeOnScreen) << c.tilt << c.wheel;
        EXPECT_EQ(hv::VehicleSettings::useAccelerometerForSteering, c.tiltAfter) << c.tilt << c.wheel;
    }
}

TEST_F(DrivingControlsTest, TiltSteers) {
    hv::VehicleSettings::useAccelerometerForSteering = true;
    for (float x : {0.2f, -0.1f, 0.9f}) {
        t.input().setAcceleration({x, -1, 0});
        t.seconds(0.05);
        // Tilt is scaled, then limited to the steering range. With a sensitivity of 2.5, for
        // instance, -0.1 steers -0.25, while 0.9 gives 2.25 and is cut to 1.
        EXPECT_NEAR(car->steerInput, std::clamp(x * controls->tiltSensitivity, -1.0f, 1.0f), 1e-5f) << x;
    }
}

TEST_F(DrivingControlsTest, SteeringWheelTurnsByDragAndSpringsBack) {
    hv::VehicleSettings::useSteeringWheelForSteering = true;
    // The controls show the wheel when a frame sees the switch, so this step must come before its
    // rectangle is read and before the grab.
    t.seconds(0.05);
    hv::GameObject* wheelObject = t.find("Canvas/Controls/SteeringWheel");
    auto* wheel = wheelObject->GetComponent<hv::SteeringWheel>();
    hv::UiRect r;
    ASSERT_TRUE(hv::TouchArea::rect(*wheelObject, r));
    Vec2 c = r.center();
    float radius = r.h * 0.4f;
    // Grab at the top and drag a quarter turn clockwise round the rim.
    for (int i = 0; i <= 10; ++i) {
        // Eleven points, 9 degrees apart, run from 0 to 90 degrees. Screen y grows downwards, so a
        // = 0 gives the point above the centre and a = 90 degrees the point to its right, which
        // makes the drag clockwise.
        float a = float(i) / 10 * hv::kPi / 2;
        hv::Touch tc;
        tc.fingerId = 3;
        tc.position = {c.x + radius * std::sin(a), c.y - radius * std::cos(a)};
        tc.phase = i == 0 ? hv::TouchPhase::Began : hv::TouchPhase::Moved;
        t.input().touch(tc);
        t.session->frame();
    }
    EXPECT_NEAR(wheel->angle(), 90, 2);
    touch(t, {c.x + radius, c.y}, 2, 3);  // held still there: the controls read the turned wheel
    EXPECT_NEAR(wheel->angle(), 90, 2);
    // Steering is the wheel's angle as a share of its maximum: with a maximum of 270, 90 degrees
    // would give 0.33. Clockwise is positive, the same sign as the right button.
    EXPECT_NEAR(car->steerInput, 90 / wheel->maximumSteeringAngle, 0.02f);
    EXPECT_GT(car->steerInput, 0);
    t.seconds(1);  // let go
    // Without further touches the wheel must be back at exactly 0 within the second, not just
    // close to it, so no steering remains.
    EXPECT_EQ(wheel->angle(), 0);
    EXPECT_EQ(car->steerInput, 0);
}

TEST_F(DrivingControlsTest, HandbrakeLockedAfterGameOver) {
    controls->isHandBreakByGameOver = true;
    t.seconds(0.05);
    // No key or finger is used here, so the flag alone must pull the handbrake fully.
    EXPECT_EQ(car->handbrakeInput, 1);
}

TEST_F(DrivingControlsTest, DisablingReleasesTheCarAndTheGearButtonReverses) {
    t.input().keyDown(KeyCode::UpArrow);
    t.seconds(0.1);
    ASSERT_EQ(car->gasInput, 1);
    controls->setEnabled(false);
    // There is no step between disabling and this check: the inputs must be cleared by the
    // disabling itself. The next check then steps with the key still down, to show that nothing
    // feeds the car again.
    EXPECT_EQ(car->gasInput, 0);
    t.seconds(0.1);
    EXPECT_EQ(car->gasInput, 0);
    // Released before the controls come back, or the held key would feed gas while the gear is
    // being changed.
    t.input().keyUp(KeyCode::UpArrow);
    controls->setEnabled(true);

    std::string why;
    // The click is worked out for a 1280 by 720 screen, and why receives the reason for a failure,
    // which the assertion prints.
    ASSERT_TRUE(hv::UiEvents::click(t.world(), *t.find("Canvas/Controls/Gear"), {1280, 720}, nullptr, &why)) << why;
    EXPECT_TRUE(car->reverseGear);
    hv::Vec3 start = t.position("PlayerCar");
    t.hold(KeyCode::UpArrow, 2);
    // The same gas key now drives towards lower z, because the gear and not the pedal sets the
    // direction.
    EXPECT_LT(t.position("PlayerCar").z, start.z - 2);
}

TEST_F(DrivingControlsTest, RefreshCollectsEveryCarController) {
    EXPECT_EQ(controls->carControllers.size(), 1u);
    t.world().Instantiate(t.engine().scenes().templates().get("Vehicle3", "test"), {-60, 0.3f, 0}, hv::Quat::identity());
    controls->RefreshVehicleList();
    // The two are PlayerCar and the new Vehicle3; the scene's opponents do not count towards this
    // list.
    EXPECT_EQ(controls->carControllers.size(), 2u);
}

TEST_F(DrivingControlsTest, FrameRuleCanSkipTheControls) {
    int calls = 0;
    DrivingControls::frameRule = [&](DrivingControls&) {
        ++calls;
        // Returning false makes the controls skip their work for that frame, so the held key never
        // reaches gasInput.
        return false;
    };
    t.input().keyDown(KeyCode::UpArrow);
    t.seconds(0.1);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(car->gasInput, 0);
    // The rule is static and refers to the local calls, so it must be removed before the test
    // returns. The checks above are EXPECTs, which do not return early, so this line is reached.
    DrivingControls::frameRule = nullptr;
}

}  // namespace

// Each tap of the gear button flips every car between drive and reverse, and the button's badge
// says which the car is in.
TEST_F(DrivingControlsTest, GearBadgeFollowsTheTaps) {
    hv::GameObject* gear = t.find("Canvas/Controls/Gear");
    ASSERT_NE(controls->gearIndicator.get(), nullptr);
    EXPECT_EQ(controls->gearIndicator->gameObject().parent(), gear);
    EXPECT_EQ(gear->GetComponent<hv::Image>()->sprite, "gearshift");
    const struct {
        int taps;
        bool reverse;
        const char* badge;
    } cases[] = {{0, false, "D"}, {1, true, "R"}, {2, false, "D"}, {3, true, "R"}};
    int tapped = 0;
    for (const auto& c : cases) {
        // tapped carries over between cases, so taps is a running total and each case after the
        // first adds a single tap.
        for (; tapped < c.taps; ++tapped) {
            std::string why;
            ASSERT_TRUE(hv::UiEvents::click(t.world(), *gear, {1280, 720}, nullptr, &why)) << why;
        }
        t.seconds(0.05);
        EXPECT_EQ(car->reverseGear, c.reverse) << c.taps;
        EXPECT_EQ(controls->gearIndicator->text, c.badge) << c.taps;
    }
}

// In reverse the gas pedal backs the car away, and the read-out says it is going backwards.
TEST_F(DrivingControlsTest, ReverseSpeedReadsAsReverse) {
    auto* readout = t.component<hv::Text>("Canvas/SpeedText");
    ASSERT_NE(readout, nullptr);
    std::string why;
    ASSERT_TRUE(hv::UiEvents::click(t.world(), *t.find("Canvas/Controls/Gear"), {1280, 720}, nullptr, &why)) << why;
    hv::Vec3 start = t.position("PlayerCar");
    t.input().keyDown(KeyCode::UpArrow);
    t.seconds(2.5);
    EXPECT_LT(car->forwardSpeed(), -5);
    EXPECT_LT(t.position("PlayerCar").z, start.z - 2);
    // rfind with position 0 can match only at the start of the text, which makes this a prefix
    // test.
    EXPECT_EQ(readout->text.rfind("R ", 0), 0u) << readout->text;
    // The number has no minus sign: speed() gives the size, rounded to a whole number, and the "R"
    // carries the direction.
    EXPECT_EQ(readout->text, "R " + std::to_string(std::lround(car->speed())) + " km/h");
    // Back in drive, the gas first stops the car, then drives it forwards: no "R" any more.
    t.input().keyUp(KeyCode::UpArrow);
    ASSERT_TRUE(hv::UiEvents::click(t.world(), *t.find("Canvas/Controls/Gear"), {1280, 720}, nullptr, &why)) << why;
    t.input().keyDown(KeyCode::UpArrow);
    t.seconds(3);
    EXPECT_GT(car->forwardSpeed(), 5);
    EXPECT_EQ(readout->text, std::to_string(std::lround(car->speed())) + " km/h");
}

TEST(SpeedReadout, ReadingsForEachWay) {
    hv::SpeedReadout r;
    const struct {
        float forward, speed;
        const char* shown;
    } cases[] = {{87.4f, 87.4f, "87 km/h"}, {-12.2f, 12.2f, "R 12 km/h"}, {-0.6f, 0.6f, "1 km/h"},
                 {-0.2f, 0.2f, "0 km/h"}, {0, 0, "0 km/h"}, {-30, 30.4f, "R 30 km/h"}};
    // The "R" depends on how fast the car rolls back: -12.2 reads "R 12 km/h", but creeping at
    // -0.6 reads a plain "1 km/h". A car that is nearly still therefore does not flicker into
    // reverse on the display.
    for (const auto& c : cases) EXPECT_EQ(r.reading(c.forward, c.speed), c.shown) << c.forward;
}

// The nitro gauge drains while the nitro burns and fills again slowly after.
TEST_F(DrivingControlsTest, NitroGaugeDrainsAndRefills) {
    hv::Image* gauge = controls->nitroGauge.get();
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 1);
    t.input().keyDown(KeyCode::UpArrow);
    t.input().keyDown(KeyCode::LeftShift);
    t.seconds(2);
    EXPECT_TRUE(car->nitroBurning());
    float drained = gauge->fillAmount();
    // Burning empties the gauge evenly over nitroDuration. If that were 5 s, two seconds would
    // leave 1 - 2 / 5 = 0.6.
    EXPECT_NEAR(drained, 1 - 2 / car->nitroDuration, 0.05f);
    EXPECT_NEAR(drained, car->nitroLeft(), 1e-6f);
    // Nearly burnt out, then let go: it fills again at its own slower pace.
    t.seconds(car->nitroDuration - 2 - 0.1);
    EXPECT_LT(gauge->fillAmount(), 0.05f);
    t.input().keyUp(KeyCode::LeftShift);
    // Read before any more time passes, since refilling begins once frames run with the key up.
    float low = gauge->fillAmount();
    t.seconds(3);
    EXPECT_FALSE(car->nitroBurning());
    // Refilling is even too, at 1 / nitroRecharge per second: a recharge time of 15 s would add
    // 0.2 in these three seconds.
    EXPECT_NEAR(gauge->fillAmount(), low + 3 / car->nitroRecharge, 0.05f);
}

// While the nitro burns the exhausts throw flames; they stop when it is let go.
TEST_F(DrivingControlsTest, NitroFlamesBurnWithTheNitro) {
    ASSERT_FALSE(car->nitroFlames.empty());
    auto* flame = car->nitroFlames[0].get();
    ASSERT_NE(flame, nullptr);
    // Out of the back of the car.
    EXPECT_LT(dot(flame->transform().up(), t.find("PlayerCar")->transform().forward()), -0.9f);
    t.input().keyDown(KeyCode::UpArrow);
    t.seconds(0.5);
    // Gas alone must give no particles, so those counted next come from the nitro.
    EXPECT_EQ(flame->particleCount(), 0);
    t.input().keyDown(KeyCode::LeftShift);
    t.seconds(0.5);
    EXPECT_GT(flame->particleCount(), 5);
    t.input().keyUp(KeyCode::LeftShift);
    t.seconds(0.5);
    // Zero needs more than an end to new particles: the ones already in the air must also have
    // died out within this half second.
    EXPECT_EQ(flame->particleCount(), 0);
}

// Every label and icon of the controls and the speed read-out carries a dark rim.
TEST_F(DrivingControlsTest, LabelsAndIconsAreOutlined) {
    for (const char* path : {"Canvas/Controls/Gas/Label", "Canvas/Controls/Left", "Canvas/Controls/Gear",
                             "Canvas/SpeedText", "Canvas/Controls/Gear/GearState"}) {
        hv::GameObject* g = t.find(path);
        ASSERT_NE(g, nullptr) << path;
        auto* text = g->GetComponent<hv::Text>();
        auto* image = g->GetComponent<hv::Image>();
        // Each path must lead to an object with a Text or an Image. The Text is preferred, and the
        // image pointer is used only when there is none.
        hv::Color rim = text ? text->outline : image->outline;
        EXPECT_GT(rim.a, 0.5f) << path;
        // Dark is judged by the sum of the three colour channels, so a rim of 0.1, 0.1, 0.1 passes
        // with 0.3.
        EXPECT_LT(rim.r + rim.g + rim.b, 0.5f) << path;
    }
}
