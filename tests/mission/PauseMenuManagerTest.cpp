// The pause menu on the fixture mission, opened by its button as a player does: slow and silent
// while open; resume, retry and exit restore time and, with the sound on, the volume.

#include <gtest/gtest.h>

#include "menus/MainMenuManager.h"
#include "mission/HudRun.h"
#include "mission/LevelsManager.h"

namespace {

void pause(HudRun& run) {
    ASSERT_TRUE(run.click("bound:PlayerVehicleManager.PauseGame"));
    run.frames(1);
    ASSERT_TRUE(run.active("ref:PlayerVehicleManager.PauseMenu"));
}

TEST(PauseMenuManager, PausingSlowsTheGameAThousandfoldAndSilencesIt) {
    HudRun run;
    run.play(1);
    run.startMission();
    pause(run);
    EXPECT_FLOAT_EQ(run.timeScale(), 0.001f);
    EXPECT_EQ(run.volume(), 0.0f);
    // The mission clock creeps: ten real seconds are a hundredth of a game second.
    const float before = hv::Time::time();
    run.seconds(10);
    EXPECT_NEAR(hv::Time::time() - before, 0.01, 0.002);
}

TEST(PauseMenuManager, ResumeRestoresTheVolumeOnlyWithTheSoundOn) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn);
        HudRun run;
        run.profile().isSoundOn = soundOn;
        run.play(1);
        run.startMission();
        pause(run);
        ASSERT_TRUE(run.click("bound:PauseMenuManager.Resume"));
        run.frames(1);
        EXPECT_FALSE(run.active("ref:PlayerVehicleManager.PauseMenu"));
        EXPECT_EQ(run.timeScale(), 1.0f);
        EXPECT_EQ(run.volume(), soundOn ? 1.0f : 0.0f);
        EXPECT_TRUE(run.sent("PauseResume"));
    }
}

TEST(PauseMenuManager, RetryPlaysTheLevelAgainInTheProfilesEnvironment) {
    for (int environment : {1, 2}) {
        HudRun run;
        run.play(3, environment);
        run.startMission();
        pause(run);
        ASSERT_TRUE(run.click("bound:PauseMenuManager.Retry"));
        EXPECT_TRUE(run.active("ref:HudMenuManager.loading"));
        EXPECT_EQ(run.timeScale(), 1.0f);
        EXPECT_EQ(run.volume(), 1.0f);
        EXPECT_TRUE(run.sent("PauseRetry"));
        EXPECT_FALSE(run.sent("level_start", {{"level_index", "3"}}));
        run.loadsNow();
        EXPECT_EQ(run.scene(), environment == 2 ? "Offroad5Day" : "MegaCity");
        EXPECT_EQ(MConstants::CurrentLevelNumber, 3);
        EXPECT_FALSE(MConstants::isGameStarted);
        EXPECT_TRUE(run.active("ref:ReadyToGO.MissionInfo"));
    }
}

TEST(PauseMenuManager, ExitGoesToTheGarageAtFullSpeed) {
    HudRun run;
    run.profile().isSoundOn = false;
    run.play(1);
    pause(run);
    ASSERT_TRUE(run.click("bound:PauseMenuManager.Continue"));
    EXPECT_TRUE(run.active("ref:HudMenuManager.loading"));
    EXPECT_EQ(run.timeScale(), 1.0f);
    EXPECT_EQ(run.volume(), 0.0f);
    EXPECT_TRUE(run.sent("PauseExit"));
    run.loadsNow();
    EXPECT_EQ(run.scene(), "UIScene");
    ASSERT_TRUE(MainMenuManager::Instance);
    EXPECT_EQ(MainMenuManager::Instance->currentMenuName, MenuNames::VEHICLE_MENU);
}

// The back key (the HUD's BackController) leaves a gameplay scene for the menu without the pause
// menu's buttons.
TEST(PauseMenuManager, LeavingThePausedSceneAnyOtherWayRestoresTimeAndSound) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn);
        HudRun run;
        run.profile().isSoundOn = soundOn;
        PlayerDataController::Instance->Save();  // the menu scene reads it again
        run.play(1);
        pause(run);
        run.input().keyDown(hv::KeyCode::Escape);
        run.frames(1);
        run.input().keyUp(hv::KeyCode::Escape);
        run.loadsNow();
        ASSERT_EQ(run.scene(), "UIScene");
        EXPECT_EQ(run.timeScale(), 1.0f);
        EXPECT_EQ(run.volume(), soundOn ? 1.0f : 0.0f);
    }
}

TEST(PauseMenuManager, PausingPlaysAVideoWhenOneIsReady) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill);
        HudRun run({fill ? "ads.fillRate=1" : "ads.fillRate=0", "ads.loadDelay=0"});
        run.frames(30);
        run.play(1);
        run.startMission();
        pause(run);
        EXPECT_EQ(run.activeAt("AdCanvas/Card"), fill);
        EXPECT_EQ(run.activeAt("AdCanvas/Card/Skip"), fill);  // a video, not an interstitial
    }
}

}  // namespace
