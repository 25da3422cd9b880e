// The vehicle effects on the effects car of tests/data/mission: the smoke burst and its skid
// sound, skid marks that follow the wheel's slip, brake lights, splash wheels, the hood view and
// the indicator hidden in free drive.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "kits/CarController.h"
#include "kits/DrivingControls.h"
#include "kits/Skidmarks.h"
#include "mission/CustomSkidMarks.h"
#include "mission/HoodCameraManager.h"
#include "mission/LightsController.h"
#include "mission/SmokeIntanition.h"
#include "mission/WaterWheel.h"
#include "mission/EffectsRun.h"
#include "state/PlayerDataController.h"

namespace {

// Front wheels first, left before right. The tests rely on this order: index 2 is the rear left
// wheel, and the smoke copies are expected in the same order.
const char* const kWheels[] = {"PlayerCar/Wheels/FL", "PlayerCar/Wheels/FR", "PlayerCar/Wheels/RL", "PlayerCar/Wheels/RR"};

// For unit quaternions a result of 1 or -1 means the same rotation, since q and -q turn alike.
// Callers therefore compare the absolute value with 1.
float quatDot(hv::Quat a, hv::Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// True only if each copy exists and emits. An empty list also gives true, so the number of copies
// has to be checked first.
bool emitting(const SmokeIntanition& smoke) {
    bool all = true;
    for (const auto& p : smoke.particles()) all = all && p.get() && p->emission();
    return all;
}
// Not the opposite of emitting: if only some wheels smoke, both return false. A missing copy
// counts as silent.
bool silentSmoke(const SmokeIntanition& smoke) {
    for (const auto& p : smoke.particles())
        if (p.get() && p->emission()) return false;
    return true;
}

TEST(SmokeIntanition, EveryWheelCarriesASmokeCopyThatBurstsForOnePointTwoSecondsWithAFadingSkidSound) {
    EffectsRun run("EffectsTest");
    auto* smoke = run.component<SmokeIntanition>("PlayerCar");
    auto* sound = run.component<hv::AudioSource>("PlayerCar/SkidSound");
    ASSERT_TRUE(smoke && sound);
    ASSERT_EQ(smoke->particles().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        hv::ParticleSystem* p = smoke->particles()[i].get();
        ASSERT_NE(p, nullptr);
        // Each copy hangs on its own wheel at the wheel's origin, so the smoke moves along with
        // it.
        EXPECT_EQ(p->gameObject().parent(), run.find(kWheels[i])) << i;
        EXPECT_LT(p->transform().localPosition().length(), 1e-4f) << i;
    }
    // Enabled at creation: the burst is on, the sound at full volume.
    EXPECT_TRUE(emitting(*smoke));
    EXPECT_FLOAT_EQ(sound->volume, 1);
    run.seconds(0.5);
    EXPECT_NEAR(sound->volume, 0.5f, 0.05f);
    // The sound fades over about one second while the smoke lasts 1.2 s. At 1.1 s the sound is
    // therefore already silent and the smoke still on, and at 1.25 s both have ended.
    run.seconds(0.6);  // 1.1 s
    EXPECT_FLOAT_EQ(sound->volume, 0);
    EXPECT_TRUE(emitting(*smoke));
    run.seconds(0.15);  // 1.25 s
    EXPECT_TRUE(silentSmoke(*smoke));
    EXPECT_FLOAT_EQ(sound->volume, 0);
}

// Disabling the component does not cancel the end already scheduled. The first enabling stops the
// smoke at 1.2 s, although the second burst, begun at 0.5 s, would by itself last until 1.7 s.
TEST(SmokeIntanition, TheFirstEnablingsScheduleEndsTheSmokeOfTwoQuickOnes) {
    EffectsRun run("EffectsTest");
    auto* smoke = run.component<SmokeIntanition>("PlayerCar");
    auto* sound = run.component<hv::AudioSource>("PlayerCar/SkidSound");
    ASSERT_TRUE(smoke && sound);
    run.seconds(0.5);
    smoke->setEnabled(false);
    smoke->setEnabled(true);  // a second burst 0.5 s after the first
    // The second enabling does restart the sound at full volume; only the end of the smoke comes
    // from the first.
    EXPECT_FLOAT_EQ(sound->volume, 1);
    run.seconds(0.75);  // 1.25 s after the first enabling, 0.75 s after the second
    EXPECT_TRUE(silentSmoke(*smoke));
    // Now 1.75 s, past the end scheduled by the second enabling too, and the smoke has not come
    // back.
    run.seconds(0.5);
    EXPECT_TRUE(silentSmoke(*smoke));
}

struct SkidRun : EffectsRun {
    SkidRun() : EffectsRun("EffectsTest") {}
    hv::Skidmarks* marks() { return component<hv::Skidmarks>("Skidmarks"); }
    // The index follows kWheels and must be 0 to 3; it is not checked.
    CustomSkidMarks* wheel(int i) { return component<CustomSkidMarks>(kWheels[i]); }
};

TEST(CustomSkidMarks, AStandingOrFreelyRollingCarLeavesNoMarks) {
    SkidRun run;
    run.seconds(1);
    EXPECT_EQ(run.marks()->segmentCount(), 0);
    run.hold(hv::KeyCode::UpArrow, 0.6);  // full throttle from a standstill spins the wheels
    EXPECT_GT(run.marks()->segmentCount(), 0);
    // Gives the wheels time to grip again after the throttle is released, so that the count below
    // is final and the rolling phase can be compared with it exactly.
    run.seconds(0.2);
    int afterPull = run.marks()->segmentCount();
    run.seconds(1.5);  // rolling freely
    EXPECT_EQ(run.marks()->segmentCount(), afterPull);
    // -1 means that the wheel has no strip in progress, so its next slip starts a new one instead
    // of joining up with the old marks.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(run.wheel(i)->lastSegment(), -1) << i;
}

TEST(CustomSkidMarks, ASlideMarksTheGroundAsDarkAsItSlipsAndTheStripEndsWithTheSlide) {
    SkidRun run;
    run.hold(hv::KeyCode::UpArrow, 3);
    // The pull away leaves marks of its own, so they are counted here and kept out of the slide's
    // total.
    int before = run.marks()->segmentCount();
    // A handbrake turn at speed: the rear wheels lock and slide.
    run.input().keyDown(hv::KeyCode::Space);
    run.input().keyDown(hv::KeyCode::LeftArrow);
    run.seconds(0.8);
    EXPECT_NE(run.wheel(2)->lastSegment(), -1);  // still sliding: the strip goes on
    run.seconds(1.2);
    run.input().keyUp(hv::KeyCode::LeftArrow);
    // The handbrake stays down until the car stands, so the slide ends because the car has stopped
    // and not because the brake was released.
    run.seconds(3);  // stopped
    run.input().keyUp(hv::KeyCode::Space);
    hv::Skidmarks* marks = run.marks();
    ASSERT_GT(marks->segmentCount(), before + 20);
    // Each starts at the far end of the range, so the first segment counted can replace it. If no
    // segment counted, lightest would stay above darkest and the comparison below would fail.
    float lightest = 1, darkest = 0;
    for (const auto& s : marks->segments()) {
        if (s.serial == 0) continue;
        lightest = std::min(lightest, s.intensity);
        darkest = std::max(darkest, s.intensity);
        // On the ground under a wheel, never next to the world origin.
        EXPECT_NEAR(s.position.y, 0.06f, 0.08f);
    }
    EXPECT_GT(lightest, 0.0f);
    EXPECT_LT(lightest, darkest);  // the intensity follows the slip
    int count = marks->segmentCount();
    run.seconds(1);
    EXPECT_EQ(marks->segmentCount(), count);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(run.wheel(i)->lastSegment(), -1) << i;
}

TEST(CustomSkidMarks, AWheelInTheAirAddsNothing) {
    SkidRun run;
    hv::GameObject* car = run.find("PlayerCar");
    car->transform().setPosition({0, 40, 0});
    run.seconds(0.8);
    // In 0.8 s of free fall the car drops only about 3 units from 40, so the wheels were off the
    // ground the whole time.
    EXPECT_GT(car->transform().position().y, 20);
    EXPECT_EQ(run.marks()->segmentCount(), 0);
}

TEST(CustomSkidMarks, ASceneWithoutRendererDrawsNothingAndSaysSoOncePerWheel) {
    SkidRun run;
    // Done before the test runs any time, so the wheels find no active skid-mark object when they
    // look for one.
    run.find("Skidmarks")->SetActive(false);
    run.hold(hv::KeyCode::UpArrow, 2);
    run.hold(hv::KeyCode::Space, 1);
    int lines = 0;
    // Each matching entry adds 1. Four in total over three seconds of driving means one line for
    // each wheel and none repeated frame by frame.
    for (const auto& e : run.engine().log().entries())
        lines += e.text.find("no skid-mark object found in the scene, skid marks will not be drawn") != std::string::npos;
    EXPECT_EQ(lines, 4);
    EXPECT_TRUE(run.logContains("CustomSkidMarks on PlayerCar/Wheels/RL"));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(run.wheel(i)->drawing());
    // The renderer can still be reached by its path while inactive, and it must have received
    // nothing.
    EXPECT_EQ(run.component<hv::Skidmarks>("Skidmarks")->segmentCount(), 0);
}

TEST(LightsController, TheBrakeInputSwitchesTheLightsOnlyWhenItsStateChanges) {
    EffectsRun run("EffectsTest");
    // The inputs are set here, not by the driving controls.
    run.component<hv::DrivingControls>("Canvas/Controls")->setEnabled(false);
    auto* car = run.component<hv::CarController>("PlayerCar");
    auto* lights = run.component<LightsController>("PlayerCar");
    hv::GameObject* left = run.find("PlayerCar/BrakeLights/L");
    hv::GameObject* right = run.find("PlayerCar/BrakeLights/R");
    ASSERT_TRUE(car && lights && left && right);
    run.frames(2);
    EXPECT_FALSE(lights->lightOn());
    EXPECT_FALSE(left->activeSelf());
    // Any brake input above 0 counts, even 1e-4; there is no threshold. The step from 1e-4 to 1
    // changes the value but not the state, so the lights simply stay on.
    struct Case {
        float brake;
        bool on;
    } cases[] = {{0.5f, true}, {0, false}, {1e-4f, true}, {1, true}, {0, false}};
    for (const Case& c : cases) {
        car->brakeInput = c.brake;
        run.frames(3);
        EXPECT_EQ(lights->lightOn(), c.on) << c.brake;
        EXPECT_EQ(left->activeSelf(), c.on) << c.brake;
        EXPECT_EQ(right->activeSelf(), c.on) << c.brake;
    }
    // Off and not braking: nothing is switched again.
    left->SetActive(true);
    // The lamp switched on by hand stays on, because the component acts only when braking begins
    // or ends and does not write the state each frame.
    run.frames(3);
    EXPECT_TRUE(left->activeSelf());
}

// Here the brake comes from the keyboard through the driving controls, so the whole path from key
// to lamp is tested, and on another scene than the effects fixture.
TEST(LightsController, TheGamesCarsShowTheirBrakeLightsWhileBraking) {
    GameRun run;
    FixtureAssets assets{"kits"};
    RunConfig c;
    c.assets = assets.path();
    std::string err;
    ASSERT_TRUE(run.start(c, "TestTrack", err)) << err;
    hv::GameObject* light = run.lookup("PlayerCar/BrakeLights/L");
    ASSERT_NE(light, nullptr);
    run.input().keyDown(hv::KeyCode::UpArrow);
    // The car has to be rolling forward first, so that the down key brakes it.
    run.seconds(2);
    EXPECT_FALSE(light->activeSelf());
    run.input().keyUp(hv::KeyCode::UpArrow);
    run.input().keyDown(hv::KeyCode::DownArrow);
    run.seconds(0.3);
    EXPECT_TRUE(light->activeSelf());
    run.input().keyUp(hv::KeyCode::DownArrow);
    run.seconds(0.3);
    EXPECT_FALSE(light->activeSelf());
}

TEST(WaterWheel, TheSplashModelShowsOnlyWhileTheWheelIsInWaterAndTurnsWithTheWheel) {
    EffectsRun run("EffectsTest");
    const std::string wheel = kWheels[2];
    auto* model = run.component<hv::MeshRenderer>(wheel + "/Model");
    auto* splash = run.component<hv::MeshRenderer>(wheel + "/Splash");
    ASSERT_TRUE(model && splash);
    run.frames(1);
    EXPECT_TRUE(model->enabled());
    EXPECT_FALSE(splash->enabled());
    hv::GameObject* car = run.find("PlayerCar");
    car->transform().setPosition({0, 0.05f, 60});  // into the ford
    // The wheels learn of the water from physics steps, so moving the car alone changes nothing
    // until some frames have run.
    run.frames(10);
    EXPECT_FALSE(model->enabled());
    EXPECT_TRUE(splash->enabled());
    car->transform().setPosition({0, 0.05f, 0});  // out again
    run.frames(2);
    EXPECT_TRUE(model->enabled());
    EXPECT_FALSE(splash->enabled());

    run.hold(hv::KeyCode::UpArrow, 1);
    // Hold the wheel model where the drive left it turned, for the splash model to catch up.
    run.component<hv::CarController>("PlayerCar")->setEnabled(false);
    run.frames(3);
    const hv::Vec3 e = model->transform().localEulerAngles();
    // The wheel's turn about x becomes the splash model's turn about y, with a fixed 90 degrees
    // about z: a wheel turned by 40 gives (0, 40, 90). The splash model is hidden at this point,
    // so it has to follow the wheel even when it is not shown.
    const hv::Quat want = hv::Quat::euler({0, e.x, 90});
    EXPECT_NEAR(std::fabs(quatDot(splash->transform().localRotation(), want)), 1.0f, 1e-3f);
}

TEST(WaterWheel, AWheelThatStartsInWaterShowsTheNormalWheelUntilItsFirstStepInside) {
    EffectsRun run("EffectsTest");
    // The car is in the ford before any frame has run, so the wheel never crosses the water's edge
    // while driving.
    run.find("PlayerCar")->transform().setPosition({0, 0.05f, 60});
    auto* model = run.component<hv::MeshRenderer>(std::string(kWheels[0]) + "/Model");
    auto* splash = run.component<hv::MeshRenderer>(std::string(kWheels[0]) + "/Splash");
    ASSERT_TRUE(model && splash);
    EXPECT_TRUE(model->enabled());  // as the scene has it
    run.frames(1);                  // started, before its first physics step inside
    EXPECT_TRUE(model->enabled());
    EXPECT_FALSE(splash->enabled());
    // By now physics has stepped with the wheel inside the water, and the models have been
    // exchanged.
    run.frames(5);
    EXPECT_FALSE(model->enabled());
    EXPECT_TRUE(splash->enabled());
}

TEST(HoodCameraManager, TheHoodViewStartsOffAndSwitchesBothWays) {
    EffectsRun run("EffectsTest");
    auto* hood = run.component<HoodCameraManager>("PlayerCar");
    auto* lower = run.component<hv::MeshRenderer>("PlayerCar/Body/Lower");
    auto* cabin = run.component<hv::MeshRenderer>("PlayerCar/Body/Cabin");
    hv::GameObject* view = run.find("PlayerCar/HoodView");
    ASSERT_TRUE(hood && lower && cabin && view);
    run.frames(1);
    // The first frame must leave the outside view, whatever the scene had set.
    EXPECT_TRUE(lower->enabled() && cabin->enabled());
    EXPECT_FALSE(view->activeSelf());
    std::string why;
    ASSERT_TRUE(run.clickCentre(*run.find("bound:HoodCameraManager.showHoodCamera"), &why)) << why;
    // Both body parts have to be hidden. Only their renderers go off, while the hood view is
    // switched as a whole object.
    EXPECT_FALSE(lower->enabled() || cabin->enabled());
    EXPECT_TRUE(view->activeSelf());
    ASSERT_TRUE(run.clickCentre(*run.find("bound:HoodCameraManager.HideHoodCamera"), &why)) << why;
    EXPECT_TRUE(lower->enabled() && cabin->enabled());
    EXPECT_FALSE(view->activeSelf());
}

// Only mode 1 hides the arrow. Modes 0 and 2 show it, and so does a game without a profile owner,
// where there is no mode to read.
TEST(IndicatorController, TheIndicatorIsHiddenInFreeDriveOnly) {
    struct Case {
        const char* what;
        int mode;  // -1: no profile owner
        bool shown;
    } cases[] = {{"no profile owner", -1, true}, {"mode 0", 0, true}, {"free drive", 1, false}, {"mode 2", 2, true}};
    for (const Case& c : cases) {
        EffectsRun run("EffectsTest");
        // Removes the owner after the scene has loaded but before the frames below, so the
        // component must cope with a null instance.
        if (c.mode < 0) PlayerDataController::Instance = nullptr;
        else run.profile().CurrentMode = c.mode;
        run.frames(2);
        EXPECT_EQ(run.find("PlayerCar/Arrow")->activeSelf(), c.shown) << c.what;
    }
}

}  // namespace
