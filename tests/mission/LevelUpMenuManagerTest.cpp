// The rank-up popup of the menu scene: due after a mission's experience passed the next rank's
// threshold, it opens on the way back to the menu, shows the next rank and its gold, and pays
// both once when collected.

#include <gtest/gtest.h>

#include "menus/MainMenuManager.h"
#include "mission/HudRun.h"
#include "mission/LevelUpMenuManager.h"

namespace {

TEST(LevelUpMenuManager, TheRankUpEarnedInAMissionIsCollectedInTheMenu) {
    HudRun run({"ads.fillRate=0", "rank.firstXp=200"});
    const int gold = run.profile().PlayerGold;
    run.play(3);
    run.endMission(false);  // a loss pays experience too
    ASSERT_TRUE(MainMenuManager::isRankUp);
    ASSERT_TRUE(run.click("bound:GameOverMenuManager.Continue"));
    run.loadsNow();
    ASSERT_EQ(run.scene(), "UIScene");
    EXPECT_FALSE(MainMenuManager::isRankUp);
    ASSERT_TRUE(run.active("ref:MainMenuManager.subMenusList[8]"));  // LEVEL_UP
    EXPECT_EQ(run.text("ref:LevelUpMenuManager.rankText"), "2");
    EXPECT_EQ(run.text("ref:LevelUpMenuManager.requiredCoins"), "50");
    ASSERT_TRUE(run.click("bound:LevelUpMenuManager.giveReward"));
    run.frames(1);
    EXPECT_FALSE(run.active("ref:MainMenuManager.subMenusList[8]"));
    EXPECT_EQ(run.profile().Rank, 2);
    EXPECT_EQ(run.profile().PlayerGold, gold + 50);
    EXPECT_EQ(run.stored(), run.profile());
    EXPECT_EQ(run.text("ref:MainMenuManager.PlayerRankText"), "2");
}

TEST(LevelUpMenuManager, NoPopupBeforeTheThreshold) {
    HudRun run;
    run.play(1);
    run.endMission(true);  // 200 to 299 points: rank 2 needs 500
    EXPECT_FALSE(MainMenuManager::isRankUp);
    ASSERT_TRUE(run.click("bound:GameOverMenuManager.Continue"));
    run.loadsNow();
    EXPECT_FALSE(run.active("ref:MainMenuManager.subMenusList[8]"));
}

TEST(LevelUpMenuManager, ARewardSetInTheSceneIsShownAndPaid) {
    HudRun run;
    auto* popup = run.find("ref:MainMenuManager.subMenusList[8]");
    ASSERT_TRUE(popup);
    auto* levelUp = popup->GetComponent<LevelUpMenuManager>();
    ASSERT_TRUE(levelUp);
    levelUp->Reward = 120;
    run.profile().Rank = 6;
    const int gold = run.profile().PlayerGold;
    MainMenuManager::Instance->showSubMenu(SubMenuNames::LEVEL_UP);
    EXPECT_EQ(run.text("ref:LevelUpMenuManager.rankText"), "7");
    EXPECT_EQ(run.text("ref:LevelUpMenuManager.requiredCoins"), "120");
    levelUp->giveReward();
    EXPECT_EQ(run.profile().Rank, 7);
    EXPECT_EQ(run.profile().PlayerGold, gold + 120);
    EXPECT_EQ(run.stored().Rank, 7);
}

}  // namespace
