// The records board behind LEADERBOARD: it shows what the records file holds for each level,
// read again each time it opens, and the back key closes it before anything else.

#include <gtest/gtest.h>

#include "menus/MenuRun.h"
#include "menus/RecordsBoard.h"
#include "state/LevelRecords.h"

namespace {

const std::string kBoard = "PopupCanvas/Leaderboard";
std::string row(int level, const char* cell) {
    return kBoard + "/Panel/Rows/Row" + std::to_string(level) + "/" + cell;
}

TEST(RecordsBoard, ShowsTheBestWinningTimeAndTheResultOfEachLevel) {
    MenuRun run;
    LevelRecords& records = LevelRecords::current();
    records.recordResult(1, false, 80);
    records.recordResult(1, true, 65.34);
    records.recordResult(3, false, 30);
    ASSERT_TRUE(run.click("bound:MainMenuManager.ShowLeaderBoard"));
    EXPECT_TRUE(run.active(kBoard));
    EXPECT_EQ(run.text(row(1, "Best")), "1:05.3");
    EXPECT_EQ(run.text(row(1, "Result")), "WON");
    EXPECT_EQ(run.text(row(2, "Result")), "-");
    EXPECT_EQ(run.text(row(3, "Best")), "--:--");
    EXPECT_EQ(run.text(row(3, "Result")), "LOST");
    EXPECT_EQ(run.text(kBoard + "/Panel/Summary"), "1 of 20 levels won");

    // A result added while the board is closed shows the next time it opens.
    ASSERT_TRUE(run.click("bound:MainMenuManager.CloseLeaderBoard"));
    records.recordResult(3, true, 44);
    ASSERT_TRUE(run.click("bound:MainMenuManager.ShowLeaderBoard"));
    EXPECT_EQ(run.text(row(3, "Result")), "WON");
    EXPECT_EQ(run.text(kBoard + "/Panel/Summary"), "2 of 20 levels won");
}

TEST(RecordsBoard, TheBackKeyClosesTheBoardFirst) {
    MenuRun run;
    ASSERT_TRUE(run.click("bound:MainMenuManager.ShowLeaderBoard"));
    run.menu().handleBackMenu();
    EXPECT_FALSE(run.active(kBoard));
    EXPECT_FALSE(run.active("PopupCanvas/ExitMenu"));
    run.menu().handleBackMenu();
    EXPECT_TRUE(run.active("PopupCanvas/ExitMenu"));
}

TEST(RecordsBoard, RecordsSurviveANewRunOfTheGame) {
    MenuRun run;
    LevelRecords::current().recordResult(7, true, 100);
    run.restart();
    LevelRecords::resetCurrent();
    ASSERT_TRUE(run.click("bound:MainMenuManager.ShowLeaderBoard"));
    EXPECT_EQ(run.text(row(7, "Result")), "WON");
}

}  // namespace
