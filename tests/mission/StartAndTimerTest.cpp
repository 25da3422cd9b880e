// The start of a mission (the mission panel, START, the race's countdown), the driving controls'
// game rules, and the mission clock.

#include <gtest/gtest.h>

#include "kits/DrivingControls.h"
#include "kits/VehicleSettings.h"
#include "mission/DrivingControlsRules.h"
#include "mission/MissionRun.h"
#include "mission/MissionStatementController.h"
#include "mission/ReadyToGO.h"
#include "mission/Timer.h"

namespace {

// The car's buttons under Canvas/Controls. NOS is left out because it stays hidden even after
// START, so the tests check it separately.
const char* const kCarButtons[] = {"Gas", "Brake", "Left", "Right"};

TEST(ReadyToGO, BeforeStartThePanelIsUpAndTheControlsAreOff) {
    MissionRun run(MissionStart::Level(1));
    EXPECT_TRUE(run.activeAt("Canvas/MissionPanel"));
    EXPECT_FALSE(MConstants::isGameStarted);
    // The count stands at 5 in a level without a countdown and at 0 in a race, where the countdown
    // is still to run.
    EXPECT_EQ(ReadyToGO::count, 5);
    for (const char* b : kCarButtons) EXPECT_FALSE(run.activeAt(std::string("Canvas/Controls/") + b)) << b;
    EXPECT_FALSE(run.activeAt("Canvas/Controls/NOS"));
    EXPECT_FALSE(run.activeAt("Canvas/BikeControls"));
    auto* dc = run.component<hv::DrivingControls>("Canvas/Controls");
    ASSERT_NE(dc, nullptr);
    // Hiding the buttons is not enough: the component itself must be off too, so that it reads no
    // input behind the mission panel.
    EXPECT_FALSE(dc->enabled());
}

// No time is run between pressStart and the checks, so the panel, the buttons and the component
// must all have changed by the time pressStart returns.
TEST(ReadyToGO, StartHandsOverTheControlsInTheSameStep) {
    MissionRun run(MissionStart::Level(1));
    run.pressStart();
    EXPECT_TRUE(MConstants::isGameStarted);
    EXPECT_FALSE(run.activeAt("Canvas/MissionPanel"));
    for (const char* b : kCarButtons) EXPECT_TRUE(run.activeAt(std::string("Canvas/Controls/") + b)) << b;
    EXPECT_FALSE(run.activeAt("Canvas/Controls/NOS"));
    EXPECT_FALSE(run.activeAt("Canvas/BikeControls"));
    EXPECT_FALSE(run.activeAt("Canvas/Hud/Black"));
    // Level 1 is no race, so START must not bring up any of the countdown texts.
    for (const char* t : {"Three", "Two", "One", "Go"}) EXPECT_FALSE(run.activeAt(std::string("Canvas/Countdown/") + t));
    EXPECT_TRUE(run.component<hv::DrivingControls>("Canvas/Controls")->enabled());
}

TEST(ReadyToGO, ARaceCountsDownOverTheIntroCamerasAndStartsAtGo) {
    MissionRun run(MissionStart::Level(4));
    EXPECT_EQ(ReadyToGO::count, 0);
    run.pressStart();
    // Halfway through each 1 s step.
    run.seconds(0.5);
    const char* texts[] = {"Three", "Two", "One", "Go"};
    // The looks fall at 0.5, 1.5, 2.5 and 3.5 s after START, in the middle of each step, so a
    // frame more or less cannot change the result. Comparing every text with the current step also
    // proves that exactly one is up at a time.
    for (int step = 0; step < 4; ++step) {
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(run.activeAt(std::string("Canvas/Countdown/") + texts[t]), t == step) << step << " " << t;
        // The fourth look is already GO, which has no intro camera and where the game has started.
        if (step < 3) {
            EXPECT_TRUE(run.activeAt("Levels/Level4/Intro" + std::to_string(step + 1))) << step;
            EXPECT_FALSE(MConstants::isGameStarted) << step;
            EXPECT_FALSE(run.activeAt("Canvas/Controls/Gas")) << step;
        }
        run.seconds(1.0);
    }
    // GO came at 3 s: the controls and the clock are the player's, and the GO text is gone a step later.
    EXPECT_TRUE(MConstants::isGameStarted);
    EXPECT_TRUE(run.activeAt("Canvas/Controls/Gas"));
    for (const char* t : texts) EXPECT_FALSE(run.activeAt(std::string("Canvas/Countdown/") + t)) << t;
}

TEST(ReadyToGO, OnABikeOnlyTheBikePanelIsShown) {
    MissionRun run(MissionStart::Level(5));
    // The level itself chooses the bike, before START is pressed; the handover then shows the
    // panel that fits this type.
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::BIKE);
    run.pressStart();
    EXPECT_TRUE(run.activeAt("Canvas/BikeControls"));
    for (const char* b : kCarButtons) EXPECT_FALSE(run.activeAt(std::string("Canvas/Controls/") + b)) << b;
}

TEST(DrivingControls, ChangeControllerSetsTheSteeringSwitches) {
    struct Case {
        int choice;
        bool tilt, wheel;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const Case& c : cases) {
        // Both switches start as the opposite of what is wanted, so the case passes only if the
        // call writes both. For choice 1, tilt goes from false to true and the wheel from true to
        // false.
        hv::VehicleSettings::useAccelerometerForSteering = !c.tilt;
        hv::VehicleSettings::useSteeringWheelForSteering = !c.wheel;
        DrivingControlsRules::ChangeController(c.choice);
        EXPECT_EQ(hv::VehicleSettings::useAccelerometerForSteering, c.tilt) << c.choice;
        EXPECT_EQ(hv::VehicleSettings::useSteeringWheelForSteering, c.wheel) << c.choice;
    }
    // Other choices change nothing. Both switches start on, a pair that no valid choice produces,
    // so a write of any of the three valid settings would show.
    for (int other : {-1, 3, 9}) {
        hv::VehicleSettings::useAccelerometerForSteering = true;
        hv::VehicleSettings::useSteeringWheelForSteering = true;
        DrivingControlsRules::ChangeController(other);
        EXPECT_TRUE(hv::VehicleSettings::useAccelerometerForSteering) << other;
        EXPECT_TRUE(hv::VehicleSettings::useSteeringWheelForSteering) << other;
    }
    // The settings are static and outlive this test, which would otherwise leave both switches on
    // for the next one.
    hv::VehicleSettings::ResetToDefaults();
}

TEST(DrivingControls, StartAppliesTheProfilesSteeringChoice) {
    MissionRun run(MissionStart::Level(1).withProfile([](PlayerDataSerializeable& p) { p.SelectedControl = 1; }));
    // The choice is applied by START and not when the level loads, so tilt must still be off here.
    EXPECT_FALSE(hv::VehicleSettings::useAccelerometerForSteering);
    run.pressStart();
    EXPECT_TRUE(hv::VehicleSettings::useAccelerometerForSteering);
    EXPECT_FALSE(hv::VehicleSettings::useSteeringWheelForSteering);
}

TEST(DrivingControls, WhileABikeIsRiddenTheCarControlsSkipTheFrame) {
    MissionRun run(MissionStart::Level(1));
    run.pressStart();
    auto* dc = run.component<hv::DrivingControls>("Canvas/Controls");
    ASSERT_NE(dc, nullptr);
    run.input().keyDown(hv::KeyCode::UpArrow);
    run.frames(2);
    EXPECT_GT(dc->gas(), 0);
    // The type is changed while the throttle is held and the key is released only afterwards. The
    // car controls must therefore miss the release and keep their last gas value.
    MConstants::CurrentVehicleType = MConstants::BIKE;
    run.input().keyUp(hv::KeyCode::UpArrow);
    run.frames(2);
    // The bike frame left the controls as they were.
    EXPECT_GT(dc->gas(), 0);
}

TEST(MissionStatementController, ShowsTheLevelsTextOrTheFreeDriveSentence) {
    {
        // The inner scope ends this run before the next one starts, because both would share the
        // game's static state.
        MissionRun run(MissionStart::Level(2));
        EXPECT_EQ(run.text("Canvas/MissionPanel/Text"), "Reach the end before the clock runs out.");
    }
    // The same level as above, so the different text can come only from the mode.
    MissionRun run(MissionStart::Level(2).inMode(MConstants::FREE));
    EXPECT_EQ(run.text("Canvas/MissionPanel/Text"), "Collect checkpoints and drive different vehicles to explore city.");
}

// Fractions are cut off, never rounded: 59.99 stays 00 : 59 and turns to 01 : 00 only at 60. 125 s
// is 2 * 60 + 5, so 02 : 05.
TEST(Timer, FormatsMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {{0, "00 : 00"}, {4.98f, "00 : 04"}, {59.99f, "00 : 59"}, {60, "01 : 00"},
                 {125, "02 : 05"}, {600.5f, "10 : 00"}, {3599, "59 : 59"}};
    for (const Case& c : cases) EXPECT_EQ(Timer::format(c.seconds), c.shown) << c.seconds;
}

// Both limits belong to the better result: with 30 of 100 s left there are still three stars, with
// 29 two; with 15 left still two, with 14 one. Running over the limit, as with 120 of 100, still
// gives one star.
TEST(Timer, StarsFromTheShareOfTheLimitLeft) {
    struct Case {
        float limit, elapsed;
        int stars;
    } cases[] = {{100, 70, 3}, {100, 71, 2}, {100, 85, 2}, {100, 86, 1}, {100, 0, 3}, {100, 120, 1}};
    for (const Case& c : cases) EXPECT_EQ(Timer::starsFor(c.limit, c.elapsed), c.stars) << c.limit << " " << c.elapsed;
}

// Level 2 has a limit of 5 s. One frame less is just under 5, and since the label cuts fractions
// it reads 00 : 04. Level 1 has no limit and shows zero.
TEST(Timer, ShowsTheLimitLessOneFrameUntilStart) {
    struct Case {
        int level;
        MConstants::GAME_MODES mode;
        const char* shown;
    } cases[] = {{2, MConstants::LEVEL, "00 : 04"}, {1, MConstants::LEVEL, "00 : 00"}, {3, MConstants::LEVEL, "00 : 03"}};
    for (const Case& c : cases) {
        MissionRun run(MissionStart::Level(c.level).inMode(c.mode));
        EXPECT_EQ(run.text("Canvas/TimerLabel"), c.shown) << c.level;
        // Waiting behind the mission panel must cost no time and must not lose a timed level.
        run.seconds(3);
        EXPECT_EQ(run.text("Canvas/TimerLabel"), c.shown) << c.level;
        EXPECT_FALSE(MConstants::isGameOver);
    }
}

TEST(Timer, ATimedLevelIsLostAtZero) {
    MissionRun run(MissionStart::Level(2));
    run.pressStart();
    run.seconds(2);
    // Of the 5 s a little under 3 are left, because of the frame already taken off before START,
    // so the label reads 2.
    EXPECT_EQ(run.text("Canvas/TimerLabel"), "00 : 02");
    ASSERT_TRUE(run.until([] { return MConstants::isGameOver; }, 4));
    // The loss is noticed on a frame, so the clock may pass the limit by about one frame.
    EXPECT_NEAR(Timer::Instance->elapsed(), 5.0f, 0.021f);
    EXPECT_EQ(run.text("Canvas/TimerLabel"), "00 : 00");
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(MConstants::isTimeOver);
    EXPECT_TRUE(run.activeAt("Canvas/Hud/Results"));
    // The clock stops with the mission.
    const float stopped = Timer::Instance->elapsed();
    run.seconds(2);
    EXPECT_EQ(Timer::Instance->elapsed(), stopped);
    // The player's body is made kinematic, so forces no longer move the car behind the results.
    EXPECT_TRUE(run.player()->GetComponent<hv::Rigidbody>()->isKinematic());
}

TEST(Timer, ASurvivalLevelIsWonAtZero) {
    MissionRun run(MissionStart::Level(3));
    // Cleared first, so that the win checked below must come from the clock running out.
    MConstants::isPlayerWin = false;
    run.pressStart();
    ASSERT_TRUE(run.until([] { return MConstants::isGameOver; }, 5));
    EXPECT_TRUE(MConstants::isPlayerWin);
    // isTimeOver marks a loss by time, so it stays false although the clock has reached zero here
    // too.
    EXPECT_FALSE(MConstants::isTimeOver);
    EXPECT_EQ(run.text("Canvas/TimerLabel"), "00 : 00");
}

TEST(Timer, CountsUpInFreeDriveAndInUntimedLevels) {
    for (auto [level, mode] : {std::pair{1, MConstants::LEVEL}, std::pair{2, MConstants::FREE}}) {
        MissionRun run(MissionStart::Level(level).inMode(mode));
        run.pressStart();
        // 7 s is longer than the 5 s limit that level 2 has as a mission, so this also shows that
        // free drive ignores the limit.
        run.seconds(7);
        EXPECT_EQ(run.text("Canvas/TimerLabel"), "00 : 07") << level;
        EXPECT_FALSE(MConstants::isGameOver);
    }
}

TEST(Timer, RunsAThousandTimesSlowerWhilePaused) {
    MissionRun run(MissionStart::Level(1));
    run.pressStart();
    run.seconds(1);
    const float before = Timer::Instance->elapsed();
    hv::Time::setTimeScale(0.001f);
    // Ten seconds at a scale of 0.001 add only about 0.01 s to the clock, which is within the
    // tolerance.
    run.seconds(10);
    EXPECT_NEAR(Timer::Instance->elapsed() - before, 0.0f, 0.021f);
    hv::Time::setTimeScale(1);
    // No frame runs between the reset and the check, so the clock must read exactly 0.
    Timer::Instance->resetTime();
    EXPECT_EQ(Timer::Instance->elapsed(), 0);
}

}  // namespace
