// The HUD on the fixture mission: the end point's win or loss and its timing, the lap banner,
// freezing the vehicle, the race-only labels, and the pause that opens by itself when the window
// loses the focus.

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "mission/HudRun.h"
#include "mission/LevelsManager.h"

namespace {

bool kinematic(HudRun& run) {
    hv::GameObject* player = run.world().findWithTag("PlayerMain");
    auto* body = player ? player->GetComponent<hv::Rigidbody>() : nullptr;
    return body && body->isKinematic();
}

TEST(HudMenuManager, GameCompleteOpensTheResultsTwoSecondsLaterAndFreezesAfterOne) {
    HudRun run;
    run.play(1);
    run.startMission();
    run.hud().GameComplete();
    EXPECT_TRUE(MConstants::isPlayerWin);
    EXPECT_TRUE(run.active("ref:HudMenuManager.fireWorks"));
    run.seconds(0.9);
    EXPECT_FALSE(kinematic(run));
    EXPECT_FALSE(run.resultsShown());
    run.seconds(0.2);
    EXPECT_TRUE(kinematic(run));
    EXPECT_FALSE(run.resultsShown());
    run.seconds(1.0);
    EXPECT_TRUE(run.resultsShown());
    EXPECT_TRUE(MConstants::isGameOver);
}

// A pickup level reached without its passenger or cargo is lost; with it, or in a level
// without a pickup, it is won.
TEST(HudMenuManager, GameCompleteWinsUnlessAPickupWasMissed) {
    const std::tuple<bool, bool, bool> cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (const auto& [pickupLevel, picked, won] : cases) {
        HudRun run;
        run.play(1);
        LevelsManager::current()->isPickUpLevel = pickupLevel;
        MConstants::isPassengerPicked = picked;
        MConstants::isPassengerMissed = false;
        run.hud().GameComplete();
        EXPECT_EQ(MConstants::isPlayerWin, won);
        EXPECT_EQ(MConstants::isPassengerMissed, !won);
        run.seconds(2.1);
        ASSERT_TRUE(run.resultsShown());
        if (!won) {
            EXPECT_EQ(run.text("ref:GameOverMenuManager.reasonToFail"), "Passenger Missed!");
        }
    }
}

// Reaching the end with a second on the clock is a win: the clock stops at the end point.
TEST(HudMenuManager, ATimedMissionCompletedInTimeIsWonThoughTheResultsComeLater) {
    HudRun run;
    run.play(3);  // 2 s to reach the end
    run.startMission();
    run.seconds(1.0);
    run.hud().GameComplete();
    run.seconds(3.0);
    ASSERT_TRUE(run.resultsShown());
    EXPECT_TRUE(MConstants::isPlayerWin);
    EXPECT_FALSE(MConstants::isTimeOver);
    EXPECT_EQ(run.results().outcome(), "Won");
}

TEST(HudMenuManager, EachLapBannerComesDownTwoSecondsAfterItsLap) {
    HudRun run;
    run.play(1);
    run.hud().LapComplete();
    run.seconds(1.0);
    run.hud().LapComplete();
    EXPECT_TRUE(run.active("ref:HudMenuManager.LapCompleteGo"));
    run.seconds(1.1);
    EXPECT_FALSE(run.active("ref:HudMenuManager.LapCompleteGo"));  // the first call's removal
    run.hud().LapComplete();
    run.seconds(0.95);
    EXPECT_FALSE(run.active("ref:HudMenuManager.LapCompleteGo"));  // the second call's removal
}

TEST(HudMenuManager, WrongAndRightWay) {
    HudRun run;
    run.play(1);
    EXPECT_FALSE(run.active("ref:HudMenuManager.wrongWay"));
    run.hud().WrongWay();
    EXPECT_TRUE(run.active("ref:HudMenuManager.wrongWay"));
    run.hud().RightWay();
    EXPECT_FALSE(run.active("ref:HudMenuManager.wrongWay"));
}

TEST(HudMenuManager, FreezingWithoutAPlayerVehicleDoesNothing) {
    HudRun run;
    run.play(1);
    run.world().findWithTag("PlayerMain")->SetActive(false);
    run.hud().FreezVehicle();
    EXPECT_FALSE(run.world().findWithTag("PlayerMain"));
}

TEST(HudMenuManager, LapAndPositionTextsShowOnlyInARace) {
    const std::tuple<int, bool, const char*> cases[] = {{1, false, "1/1 Pos"}, {5, true, "1/2 Pos"}};
    for (const auto& [level, race, position] : cases) {
        HudRun run;
        run.play(level);
        EXPECT_EQ(run.active("ref:HudMenuManager.lapText[0]"), race);
        EXPECT_EQ(run.active("ref:HudMenuManager.posText[0]"), race);
        EXPECT_EQ(run.text("ref:HudMenuManager.posText[0]"), position);
    }
}

TEST(HudMenuManager, LosingTheFocusDuringTheMissionPauses) {
    HudRun run;
    run.play(1);
    run.startMission();
    run.input().setFocus(false);
    run.frames(1);
    EXPECT_TRUE(run.active("ref:PlayerVehicleManager.PauseMenu"));
    EXPECT_FLOAT_EQ(run.timeScale(), PauseMenuManager::kPausedTimeScale);
    EXPECT_EQ(run.volume(), 0.0f);
    // Coming back leaves the game paused until the player resumes.
    run.input().setFocus(true);
    run.frames(3);
    EXPECT_TRUE(run.active("ref:PlayerVehicleManager.PauseMenu"));
    ASSERT_TRUE(run.click("bound:PauseMenuManager.Resume"));
    run.frames(1);
    EXPECT_EQ(run.timeScale(), 1.0f);
}

TEST(HudMenuManager, NoPauseOverTheResults) {
    HudRun run;
    run.play(1);
    run.endMission(true);
    run.input().setFocus(false);
    run.frames(1);
    EXPECT_FALSE(run.active("ref:PlayerVehicleManager.PauseMenu"));
    EXPECT_EQ(run.timeScale(), 1.0f);
}

}  // namespace
