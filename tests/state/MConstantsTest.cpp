/*
 * Checks the game's global constants and run state, starting from ResetForNewRun because the
 * statics are shared by the whole test program. Covered are the map from environment number to
 * scene, the first values with some enum numbers, and the store link built from settings.
 */
#include <gtest/gtest.h>

#include "engine/services/Settings.h"
#include "state/MConstants.h"

TEST(MConstants, EnvironmentNumbersMapToScenes) {
    MConstants::ResetForNewRun();
    struct Case {
        // Environments 1 and 3 share one scene; numbers outside 1 to 3 give an empty name.
        int env;
        const char* scene;
    } cases[] = {{1, "MegaCity"}, {2, "Offroad5Day"}, {3, "MegaCity"}, {0, ""}, {4, ""}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(MConstants::SceneForEnvironment(c.env), c.scene) << c.env;
}

TEST(MConstants, FirstValuesPlayLevelOneOfLevelMode) {
    MConstants::ResetForNewRun();
    EXPECT_EQ(MConstants::CurrentLevelNumber, 1);
    EXPECT_EQ(MConstants::CurrentGameMode, MConstants::LEVEL);
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::CAR);
    EXPECT_FALSE(MConstants::isPlayerWin || MConstants::isGameOver || MConstants::isGameStarted);
    EXPECT_EQ(static_cast<int>(MConstants::BEVERAGES_GOODS), 3);
    EXPECT_EQ(static_cast<int>(MConstants::VEHICLE_TYPE::LIMO), 2);
    EXPECT_EQ(static_cast<int>(MConstants::MEGA_CITY), 1);
}

TEST(MConstants, RateUsIsTheStorePageOfThePackageSetting) {
    hv::Settings s;
    s.set("packageId=org.example.game");
    s.set("storeBase=https://store.example.org");
    MConstants::ApplySettings(s);
    EXPECT_EQ(MConstants::RATE_US, "https://store.example.org/store/apps/details?id=org.example.game");
    // Also takes the test link out of the shared static again, so later tests see the default.
    MConstants::ResetForNewRun();
    EXPECT_EQ(MConstants::RATE_US, "https://play.google.com/store/apps/details?id=com.haulvane.transporter");
}
