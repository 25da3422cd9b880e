#include <gtest/gtest.h>

#include <cmath>

#include "menus/MenuRun.h"

// The first profile of the menu scene: a new player buys nothing at once, a few won missions buy
// the second vehicle or environment, and vehicles grow dearer towards the fifth.
TEST(Economy, FirstRunPricesAskForAFewWins) {
    MenuRun run;
    const PlayerDataSerializeable& p = run.profile();
    const auto& cars = *p.CarsList;
    const auto& environments = *p.envioronmentList;
    ASSERT_EQ(cars.size(), 5u);
    ASSERT_EQ(environments.size(), 3u);
    EXPECT_FALSE(cars[0].isLocked);
    EXPECT_FALSE(environments[0].isLocked);
    for (size_t i = 1; i < cars.size(); ++i) {
        EXPECT_GT(cars[i].UnlockPrice, cars[i - 1].UnlockPrice) << "vehicle " << i + 1;
        EXPECT_GE(cars[i].UpgradePrice, cars[i - 1].UpgradePrice) << "vehicle " << i + 1;
    }
    // A won mission pays 100 to 149 gold.
    const double averageWin = 124.5;
    for (int price : {cars[1].UnlockPrice, environments[1].UnlockPrice}) {
        EXPECT_LT(p.PlayerGold, price);
        double wins = std::ceil((price - p.PlayerGold) / averageWin);
        EXPECT_GE(wins, 3) << price;
        EXPECT_LE(wins, 10) << price;
    }
    // The first upgrade is within reach of the starting cash.
    EXPECT_GE(p.PlayerCash, cars[0].UpgradePrice);
}
