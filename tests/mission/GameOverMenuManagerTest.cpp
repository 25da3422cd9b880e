// The results screen on the HUD fixture mission: what a won and a lost mission pay, the level
// unlock with the rate panel every third level, the skip for gold, retry / next level / exit and
// the scenes they load, the analytics events, the rank-up it sets due, and the time format.

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"
#include "mission/HudRun.h"
#include "mission/LevelsManager.h"
#include "mission/PlayerVehicleManager.h"
#include "mission/RankCurve.h"
#include "state/LevelRecords.h"

namespace {

TEST(GameOverMenuManager, AWonMissionPaysGoldCashAndExperienceAndSaves) {
    HudRun run;
    run.play(1);
    // Makes sure the map is showing first, so that finding it gone at the end means something.
    ASSERT_TRUE(run.activeAt("MiniMapCanvas/MiniMap"));
    // A copy, not a reference: the live profile changes when the mission ends, and the balances
    // are compared with these earlier values.
    const PlayerDataSerializeable before = run.profile();
    run.endMission(true);
    ASSERT_TRUE(run.resultsShown());
    GameOverMenuManager& r = run.results();
    EXPECT_EQ(r.outcome(), "Won");
    // The rewards vary from run to run, so they are checked against their ranges here. The exact
    // amounts the screen reports are then used to check the balances and the texts.
    EXPECT_GE(r.paidGold(), 100);
    EXPECT_LE(r.paidGold(), 149);
    EXPECT_GE(r.paidCash(), 500);
    EXPECT_LE(r.paidCash(), 999);
    EXPECT_GE(r.paidXp(), 200);
    EXPECT_LE(r.paidXp(), 299);
    EXPECT_EQ(run.profile().PlayerGold, before.PlayerGold + r.paidGold());
    EXPECT_EQ(run.profile().PlayerCash, before.PlayerCash + r.paidCash());
    EXPECT_EQ(run.profile().xpoints, before.xpoints + r.paidXp());
    // The ending itself must write the save, since nothing else in the test does so between the
    // payment and this comparison.
    EXPECT_EQ(run.stored(), run.profile());
    EXPECT_EQ(run.text("ref:GameOverMenuManager.goldReward"), std::to_string(r.paidGold()));
    EXPECT_EQ(run.text("ref:GameOverMenuManager.cashReward"), std::to_string(r.paidCash()));
    EXPECT_EQ(run.text("ref:GameOverMenuManager.xpReward"), std::to_string(r.paidXp()));
    EXPECT_TRUE(run.active("ref:GameOverMenuManager.CompleteUI"));
    EXPECT_FALSE(run.active("ref:GameOverMenuManager.FailUI"));
    EXPECT_FALSE(run.active("ref:GameOverMenuManager.loseImage"));
    EXPECT_TRUE(run.sent("level_complete", {{"level_index", "1"}, {"WinOrLoose", "Won"}}));
    // The handbrake holds the car from now on, and the corner map goes.
    EXPECT_TRUE(r.drivingControls->isHandBreakByGameOver);
    EXPECT_FALSE(run.activeAt("MiniMapCanvas"));
}

// Each finished mission goes to the main menu's records board: plays, wins and the best time.
TEST(GameOverMenuManager, FinishedMissionsGoToTheRecordsBoard) {
    HudRun run;
    run.play(1);
    // Lets some mission time pass, so the best time recorded below is above zero.
    run.seconds(1);
    run.endMission(true);
    ASSERT_TRUE(run.resultsShown());
    const LevelRecord* r = LevelRecords::current().find(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->plays, 1);
    EXPECT_EQ(r->wins, 1);
    ASSERT_TRUE(r->bestSeconds.has_value());
    EXPECT_GT(*r->bestSeconds, 0);
}

// Rewards saturate at the limits of the balances' 32-bit fields instead of wrapping round.
TEST(GameOverMenuManager, RewardsHoldAtTheTopOfTheBalances) {
    HudRun run;
    run.play(1);
    PlayerDataSerializeable* p = menus::profile();
    ASSERT_NE(p, nullptr);
    // With all three balances at the limit, any reward at all would overflow a signed int, which
    // is undefined behaviour in C++. The addition has to be capped before it happens, and the
    // stored copy shows that the capped value is what gets saved.
    p->PlayerGold = p->PlayerCash = p->xpoints = std::numeric_limits<int>::max();
    run.endMission(true);
    ASSERT_TRUE(run.resultsShown());
    EXPECT_EQ(run.stored().PlayerGold, std::numeric_limits<int>::max());
    EXPECT_EQ(run.stored().PlayerCash, std::numeric_limits<int>::max());
    EXPECT_EQ(run.stored().xpoints, std::numeric_limits<int>::max());
}

// A corner map placed inside the HUD goes alone: the results under the same root stay.
TEST(GameOverMenuManager, AMapInsideTheHudGoesAlone) {
    HudRun run;
    run.play(1);
    // In the usual scene the whole map canvas is switched off. Here the map's root is the HUD that
    // also holds the results, so only the map object itself may be switched off.
    hv::GameObject* map = run.world().CreateObject("Map", &run.hud().gameObject());
    PlayerVehicleManager::instance->miniMap = map->AddComponent<hv::MiniMap>();
    run.endMission(true);
    EXPECT_TRUE(run.resultsShown());
    EXPECT_FALSE(map->activeSelf());
}

TEST(GameOverMenuManager, ALostMissionPaysNoGoldButCashAndExperience) {
    HudRun run;
    run.play(3);
    const PlayerDataSerializeable before = run.profile();
    run.endMission(false);
    GameOverMenuManager& r = run.results();
    EXPECT_EQ(r.outcome(), "Lost");
    EXPECT_EQ(r.paidGold(), 0);
    EXPECT_EQ(run.text("ref:GameOverMenuManager.goldReward"), "0");
    EXPECT_GE(r.paidCash(), 500);
    EXPECT_GE(r.paidXp(), 200);
    EXPECT_EQ(run.profile().PlayerGold, before.PlayerGold);
    // A loss withholds only the gold; cash and experience come from the same lower bounds as a
    // win.
    EXPECT_EQ(run.profile().PlayerCash, before.PlayerCash + r.paidCash());
    EXPECT_EQ(run.profile().xpoints, before.xpoints + r.paidXp());
    EXPECT_FALSE(run.active("ref:GameOverMenuManager.CompleteUI"));
    EXPECT_TRUE(run.active("ref:GameOverMenuManager.FailUI"));
    EXPECT_TRUE(run.active("ref:GameOverMenuManager.loseImage"));
    EXPECT_FALSE(run.active("ref:GameOverMenuManager.winImage"));
    EXPECT_TRUE(run.sent("level_fail", {{"level_index", "3"}, {"WinOrLoose", "Lost"}}));
}

TEST(GameOverMenuManager, TheTimerRunningOutIsNamedAsTheReason) {
    HudRun run;
    run.play(3);
    run.startMission();
    // Nothing in the test ends the mission. It runs on until the level's own timer does, which
    // must also leave the player marked as not winning.
    ASSERT_TRUE(run.until([&] { return run.resultsShown(); }));
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_EQ(run.text("ref:GameOverMenuManager.reasonToFail"), "Time Out!");
}

// Each ending path that loses a mission names its reason on the results screen.
TEST(GameOverMenuManager, EveryLossNamesItsReason) {
    using R = HudMenuManager::LossReason;
    // The empty row ends the mission without a reason and expects the general text, so a loss
    // never shows a blank line.
    const std::pair<std::optional<R>, const char*> cases[] = {
        {R::PickupMissed, "Passenger or cargo missed!"},
        {R::Water, "Your vehicle fell into the water!"},
        {R::CargoLost, "You lost the cargo!"},
        {R::Explosion, "Your vehicle exploded!"},
        {R::RaceLost, "Race lost!"},
        {std::nullopt, "Mission failed!"},
    };
    for (const auto& [reason, text] : cases) {
        HudRun run;
        run.play(1);
        if (reason) run.hud().GameOverLost(*reason);
        else run.endMission(false);
        run.frames(1);
        EXPECT_FALSE(MConstants::isPlayerWin);
        EXPECT_EQ(run.text("ref:GameOverMenuManager.reasonToFail"), text);
    }
}

// An ending path may also name its reason in its own words.
TEST(GameOverMenuManager, AReasonInAnEndingsOwnWordsIsShown) {
    HudRun run;
    run.play(1);
    // GameOver takes no arguments and reads the outcome and the reason from these globals, so both
    // must be set before the call.
    MConstants::isPlayerWin = false;
    MConstants::failReason = "Cargo Missed!";
    run.hud().GameOver();
    run.frames(1);
    EXPECT_EQ(run.text("ref:GameOverMenuManager.reasonToFail"), "Cargo Missed!");
}

// A race's results say the place the player finished in; other levels say none.
TEST(GameOverMenuManager, ARaceNamesThePlaceReached) {
    // Level 5 is a race and level 1 is not. Place 0 stands for no known place, so the loss text
    // drops its "You finished" part, and a place set on level 1 is ignored.
    const std::tuple<int, bool, int, const char*, const char*> cases[] = {
        {5, false, 3, "Race lost! You finished 3rd", ""},
        {5, false, 0, "Race lost!", ""},
        {5, true, 1, "", "You finished 1st"},
        {1, true, 1, "", ""},
    };
    for (const auto& [level, won, place, reason, finished] : cases) {
        SCOPED_TRACE(std::to_string(level) + " " + std::to_string(place));
        HudRun run;
        run.play(level);
        // Set by hand in place of driving the race, and before the ending, because the results
        // texts are built from it.
        LevelsManager::instance->PlayerPosition = place;
        if (won) run.endMission(true);
        else run.hud().GameOverLost(HudMenuManager::LossReason::RaceLost);
        run.frames(1);
        if (!won) {
            EXPECT_EQ(run.text("ref:GameOverMenuManager.reasonToFail"), reason);
        }
        EXPECT_EQ(run.text("ref:GameOverMenuManager.raceResult"), finished);
        // The label is switched on for any win, even on level 1 where its text stays empty, and
        // off for any loss.
        EXPECT_EQ(run.active("ref:GameOverMenuManager.raceResult"), won);
    }
}

// Winning the highest unlocked level unlocks and selects the next; the rate panel asks at every
// third level until the player rated or declined for good.
TEST(GameOverMenuManager, UnlockAndRatePanelTable) {
    struct Case {
        int level, lastUnlocked;
        bool won, rated;
        int wantLast;
        bool wantRate;
    };
    // The rate panel goes by the newly unlocked number, not the level played: winning 2 unlocks 3
    // and asks, while winning 3 unlocks 4 and does not.
    const Case cases[] = {
        {2, 2, true, false, 3, true},   // 3 is a multiple of 3
        {3, 3, true, false, 4, false},
        {2, 2, true, true, 3, false},   // rated already
        {5, 5, true, false, 6, true},
        {1, 4, true, false, 4, false},  // an older level unlocks nothing
        {2, 2, false, false, 2, false}, // a loss unlocks nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " of " + std::to_string(c.lastUnlocked));
        HudRun run;
        // The highest unlocked level and the selected one start equal, because a win that unlocks
        // moves both together and a result that unlocks nothing leaves both alone.
        run.profile().LastUnlockedLevel = c.lastUnlocked;
        run.profile().currentSelectLevel = c.lastUnlocked;
        run.profile().isRateUSDone = c.rated;
        run.play(c.level);
        run.endMission(c.won);
        EXPECT_EQ(run.profile().LastUnlockedLevel, c.wantLast);
        EXPECT_EQ(run.profile().currentSelectLevel, c.wantLast);
        EXPECT_EQ(run.active("ref:GameOverMenuManager.RateUsUI"), c.wantRate);
        EXPECT_EQ(run.stored().LastUnlockedLevel, c.wantLast);
    }
}

TEST(GameOverMenuManager, RatePanelButtons) {
    for (const char* op : {"RateUSURL", "NeverShoRateUS", "closeRateUs"}) {
        SCOPED_TRACE(op);
        HudRun run;
        // Winning level 2 while it is the highest unlocked opens level 3, a multiple of three,
        // which is what brings up the rate panel.
        run.profile().LastUnlockedLevel = run.profile().currentSelectLevel = 2;
        run.play(2, 2);
        run.endMission(true);
        ASSERT_TRUE(run.active("ref:GameOverMenuManager.RateUsUI"));
        ASSERT_TRUE(run.click(std::string("bound:GameOverMenuManager.") + op));
        run.frames(1);
        EXPECT_FALSE(run.active("ref:GameOverMenuManager.RateUsUI"));
        // Rating and declining for good both set the flag that stops later questions. Closing
        // leaves it unset, so the panel can return at a later third level.
        const bool done = std::string(op) != "closeRateUs";
        EXPECT_EQ(run.profile().isRateUSDone, done);
        EXPECT_FALSE(run.stored().isRateUSDone);  // written by the next save
        const auto& opened = run.engine().services().application.urlOpener().opened();
        // Only the rating button may open the page. The emptiness check comes first because back()
        // on an empty list is undefined.
        EXPECT_EQ(!opened.empty() && opened.back() == MConstants::RATE_US, std::string(op) == "RateUSURL");
    }
}

// The skip button shows after a loss of the highest unlocked level with the price in hand.
TEST(GameOverMenuManager, SkipButtonTable) {
    struct Case {
        int gold, level, lastUnlocked;
        bool won, shown;
    };
    // The price is 500 gold and having exactly that is enough, so 499 and 500 mark the two sides
    // of the limit. The last two rows have plenty of gold and fail on the other conditions.
    const Case cases[] = {
        {499, 3, 3, false, false},
        {500, 3, 3, false, true},
        {9000, 2, 3, false, false},  // an older level
        {9000, 3, 3, true, false},   // won
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gold) + " gold, level " + std::to_string(c.level));
        HudRun run;
        run.profile().PlayerGold = c.gold;
        run.profile().LastUnlockedLevel = run.profile().currentSelectLevel = c.lastUnlocked;
        // The environment is derived from the level number, so each row is played in the world its
        // level belongs to.
        run.play(c.level, GameOverMenuManager::environmentOfLevel(c.level));
        run.endMission(c.won);
        EXPECT_EQ(run.results().skipButton->activeSelf(), c.shown);
    }
}

TEST(GameOverMenuManager, SkippingForExactly500GoldStartsTheNextLevel) {
    HudRun run;
    run.profile().PlayerGold = 500;
    run.profile().LastUnlockedLevel = run.profile().currentSelectLevel = 3;
    run.play(3);
    run.endMission(false);
    // Opening the panel only asks. Gold and levels change on the yes button alone, which is why
    // the no button is tried first.
    ASSERT_TRUE(run.click("bound:GameOverMenuManager.skipButtonClick"));
    run.frames(1);
    ASSERT_TRUE(run.active("ref:GameOverMenuManager.SkipUI"));
    // Changing one's mind closes the panel and changes nothing.
    ASSERT_TRUE(run.click("bound:GameOverMenuManager.skipLevelNoClick"));
    run.frames(1);
    EXPECT_FALSE(run.active("ref:GameOverMenuManager.SkipUI"));
    EXPECT_EQ(run.profile().PlayerGold, 500);
    ASSERT_TRUE(run.click("bound:GameOverMenuManager.skipButtonClick"));
    run.frames(1);
    ASSERT_TRUE(run.click("bound:GameOverMenuManager.skipLevelYesClick"));
    // The whole price is taken, 500 - 500 = 0, and level 3 gives way to 4 as the highest unlocked,
    // the selected and the current level. All of it is saved before the scene loads.
    EXPECT_EQ(run.profile().PlayerGold, 0);
    EXPECT_EQ(run.profile().LastUnlockedLevel, 4);
    EXPECT_EQ(run.profile().currentSelectLevel, 4);
    EXPECT_EQ(MConstants::CurrentLevelNumber, 4);
    EXPECT_EQ(run.stored(), run.profile());
    EXPECT_TRUE(run.sent("level_start", {{"level_index", "4"}}));
    // Completes the scene load that the button asked for. The level checks below need it, since
    // the levels manager read there belongs to the newly loaded scene.
    run.loadsNow();
    EXPECT_EQ(run.scene(), "MegaCity");
    EXPECT_EQ(LevelsManager::current(), LevelsManager::instance->levelNumber(4));
    EXPECT_TRUE(LevelsManager::current()->gameObject().activeSelf());
}

// Retry plays the level again in its own world, never above level 20.
TEST(GameOverMenuManager, RetryTable) {
    // The columns are the level asked for, the level played, its scene and its environment. Number
    // 21 is held at 20, and 13 and 14 sit on either side of a change of world.
    const std::tuple<int, int, const char*, int> cases[] = {
        {21, 20, "MegaCity", 1}, {14, 14, "Offroad5Day", 2}, {13, 13, "MegaCity", 1}, {2, 2, "Offroad5Day", 2},
    };
    for (const auto& [level, played, scene, environment] : cases) {
        SCOPED_TRACE(level);
        HudRun run;
        run.play(1);
        run.endMission(false);
        // Changed after level 1 has ended, so numbers such as 21 can be tried without a mission
        // for them. Retry reads the current number at the moment of the click.
        MConstants::CurrentLevelNumber = level;
        ASSERT_TRUE(run.click("bound:GameOverMenuManager.Retry"));
        EXPECT_EQ(MConstants::CurrentLevelNumber, played);
        EXPECT_TRUE(run.active("ref:HudMenuManager.loading"));
        EXPECT_EQ(run.profile().CurrentEnvironment, environment);
        // The environment is already saved before the scene loads.
        EXPECT_EQ(run.stored().CurrentEnvironment, environment);
        EXPECT_TRUE(run.sent("level_start", {{"level_index", std::to_string(played)}}));
        run.loadsNow();
        EXPECT_EQ(run.scene(), scene);
    }
}

TEST(GameOverMenuManager, NextLevelAdvancesOnlyBelowTheLastUnlocked) {
    // The comparison uses the highest unlocked level after the result is settled. Losing 3 of 3
    // leaves 3 < 3 false, so 3 is played again; winning it first raises the limit to 4, so 3 < 4
    // lets the player go on.
    const std::tuple<int, int, bool, int> cases[] = {
        {7, 9, true, 8},    // an older level won
        {3, 3, false, 3},   // the highest unlocked lost: played again
        {3, 3, true, 4},    // the highest unlocked won: unlocked, then next
    };
    for (const auto& [level, lastUnlocked, won, next] : cases) {
        SCOPED_TRACE(level);
        HudRun run;
        run.profile().LastUnlockedLevel = run.profile().currentSelectLevel = lastUnlocked;
        run.play(level, GameOverMenuManager::environmentOfLevel(level));
        run.endMission(won);
        run.results().NextLevel();
        EXPECT_EQ(MConstants::CurrentLevelNumber, next);
        run.loadsNow();
        // The expected scene comes from the game's own mapping, so this checks that the load
        // agrees with it; the retry table pins the scene names themselves.
        EXPECT_EQ(run.scene(), MConstants::SceneForEnvironment(GameOverMenuManager::environmentOfLevel(next)));
    }
}

TEST(GameOverMenuManager, ExitGoesToTheGarageOfTheMenu) {
    HudRun run;
    run.play(1);
    run.endMission(true);
    // Although the method is called Continue, it leaves for the menu scene, and the menu must open
    // on its vehicle page instead of its usual start.
    ASSERT_TRUE(run.click("bound:GameOverMenuManager.Continue"));
    EXPECT_TRUE(run.active("ref:HudMenuManager.loading"));
    EXPECT_TRUE(run.sent("GameOverExit"));
    run.loadsNow();
    EXPECT_EQ(run.scene(), "UIScene");
    ASSERT_TRUE(MainMenuManager::Instance);
    EXPECT_EQ(MainMenuManager::Instance->currentMenuName, MenuNames::VEHICLE_MENU);
}

TEST(GameOverMenuManager, WithoutAProfileOwnerTheOutcomeShowsAndNothingIsPaid) {
    // A gameplay scene opened first: no menu scene ran, so no profile owner exists.
    HudRun run({"ads.fillRate=0"}, "MegaCity");
    ASSERT_FALSE(PlayerDataController::Instance);
    MConstants::isPlayerWin = true;
    run.hud().GameOver();
    run.frames(1);
    EXPECT_EQ(run.results().outcome(), "Won");
    // The amounts still appear on the screen without a profile to add them to, but the skip button
    // stays hidden and no save file is created.
    EXPECT_EQ(run.text("ref:GameOverMenuManager.goldReward"), std::to_string(run.results().paidGold()));
    EXPECT_FALSE(run.results().skipButton->activeSelf());
    EXPECT_FALSE(hv::DataFile::exists(run.dataFolder() + "/GameState.Gd"));
}

TEST(GameOverMenuManager, AnAdCoversTheResultsForASecondWhenOneIsReady) {
    HudRun run({"ads.fillRate=1", "ads.loadDelay=0"});
    // Gives the ad some frames to become ready before the mission ends, since the results are only
    // held back when one is.
    run.frames(60);
    run.play(1);
    run.endMission(true);
    // At first the ad notice stands in for the results menu and the ad itself is not up yet. After
    // just over a second the notice goes, and the menu and the ad appear together.
    EXPECT_TRUE(run.active("ref:GameOverMenuManager.ViewAdvertisment"));
    EXPECT_FALSE(run.active("ref:GameOverMenuManager.GameOverMenu"));
    EXPECT_FALSE(run.activeAt("AdCanvas/Card"));
    run.seconds(1.1);
    EXPECT_FALSE(run.active("ref:GameOverMenuManager.ViewAdvertisment"));
    EXPECT_TRUE(run.active("ref:GameOverMenuManager.GameOverMenu"));
    EXPECT_TRUE(run.activeAt("AdCanvas/Card"));  // the ad plays over the results
}

TEST(GameOverMenuManager, ExperiencePastTheNextRanksThresholdMakesTheRankUpDue) {
    const RankCurve curve;
    // Rank 2 needs 500 points and rank 3 needs 1250. In the second row the player starts at 300,
    // so the lowest reward of 200 lands exactly on 500, and reaching the threshold must already
    // count. In the third, 500 plus at most 299 stays below 1250.
    const std::tuple<int, int, bool> cases[] = {
        {1, 0, false},                                          // 200-299 points: not yet 500
        {1, static_cast<int>(curve.xpFor(2)) - 200, true},      // any reward passes 500
        {2, static_cast<int>(curve.xpFor(2)), false},
        {2, static_cast<int>(curve.xpFor(3)) - 150, true},
    };
    for (const auto& [rank, xp, due] : cases) {
        SCOPED_TRACE(std::to_string(rank) + " " + std::to_string(xp));
        HudRun run;
        run.profile().Rank = rank;
        run.profile().xpoints = xp;
        run.play(1);
        // A loss is enough here, because it pays experience too.
        run.endMission(false);
        EXPECT_EQ(MainMenuManager::isRankUp, due);
    }
}

TEST(RankCurve, EarlyRanksComeEveryFewMissions) {
    const RankCurve c;
    // The step between ranks grows by 250 each time: 500, 750, 1000, then 1250, which adds up to
    // 3500 for rank 5.
    EXPECT_EQ(c.xpFor(1), 0);
    EXPECT_EQ(c.xpFor(2), 500);
    EXPECT_EQ(c.xpFor(3), 1250);
    EXPECT_EQ(c.xpFor(4), 2250);
    EXPECT_EQ(c.xpFor(5), 3500);
    // With 200 to 299 points a mission, rank 2 comes within 3 missions and rank 3 within 7.
    EXPECT_LE(c.xpFor(2), 3 * 200);
    EXPECT_LE(c.xpFor(3), 7 * 200);
    // At this rank the sum is far above what 32 bits can hold, so the calculation needs a wider
    // type or a cap.
    EXPECT_GT(c.xpFor(1000000), 0);  // no overflow for a damaged profile's rank
    hv::Settings s;
    s.setValue("rank.firstXp", 100);
    s.setValue("rank.xpStep", 0);
    // With no growth each rank costs the same, so rank 4 is three steps of 100. The negative first
    // step below is raised to 1, which keeps rank 2 above rank 1.
    EXPECT_EQ(RankCurve::fromSettings(s).xpFor(4), 300);
    s.setValue("rank.firstXp", -5);
    EXPECT_EQ(RankCurve::fromSettings(s).firstXp, 1);
}

TEST(GameOverMenuManager, FloatToTime) {
    // Formats without a minutes part drop whole minutes and put a colon before the fraction: 65.25
    // s in "00.00" is 5 s and 25 hundredths, "05:25". A format that is not known gives "error".
    // The fractions used are exact in binary, so rounding does not blur the expected digits.
    const std::tuple<float, const char*, const char*> cases[] = {
        {61.5f, "0:00.0", "1:01.5"},   {65.25f, "00.00", "05:25"},     {65.25f, "0:00.00", "1:05.25"},
        {125.125f, "0:00.000", "2:05.125"}, {59.0f, "#0:00", "0:59"},   {601.0f, "#00:00", "10:01"},
        {3.5f, "#0.0", "3:5"},          {7.25f, "00.000", "07:250"},   {0.0f, "#0:00.00", "0:00.00"},
        {61.5f, "mm:ss", "error"},
    };
    for (const auto& [t, format, want] : cases) EXPECT_EQ(GameOverMenuManager::FloatToTime(t, format), want) << format;
}

}  // namespace
