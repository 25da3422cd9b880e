/*
 * Opens the garage screen on the fixture scene and checks which garage, display set and vehicle
 * are active. The profile's environment picks the garage on opening, so it is set before open();
 * after that the tabs switch between the two.
 */
#include "garage/GarageRun.h"

TEST(GarageMenu, OpensTheOffRoadGarageOnlyInTheOffRoadEnvironment) {
    struct Case {
        int environment;
        bool offRoad;
    } cases[] = {{1, false}, {2, true}, {3, false}};
    // A fresh run for each environment keeps the choice of one case from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        GarageRun run;
        run.profile().CurrentEnvironment = c.environment;
        run.open();
        EXPECT_EQ(run.object(std::string(GarageRun::kMenu) + "/OffRoadGarage").activeInHierarchy(), c.offRoad);
        EXPECT_EQ(run.object(std::string(GarageRun::kMenu) + "/CityGarage").activeInHierarchy(), !c.offRoad);
        // Comparing the whole list also rules out a second vehicle shown beside the first.
        EXPECT_EQ(run.shown(c.offRoad ? "OffRoadCars" : "DisplayCars"), std::vector<int>{1});
        EXPECT_TRUE(run.shown(c.offRoad ? "DisplayCars" : "OffRoadCars").empty());
    }
}

TEST(GarageMenu, TabsShowOneGarageAndOneVehicleAtATime) {
    GarageRun run;
    run.profile().CurrentEnvironment = 1;
    run.open();
    run.session->frames(1);
    run.click(run.object(std::string(GarageRun::kMenu) + "/OffRoadTab"));
    EXPECT_TRUE(run.shown("DisplayCars").empty());
    EXPECT_EQ(run.shown("OffRoadCars"), std::vector<int>{1});
    // The selection is shared: this step goes to vehicle 2, and the city tab must then show 2, not
    // 1.
    run.click(run.offRoadWidget("NextButton"));
    run.click(run.object(std::string(GarageRun::kMenu) + "/CityTab"));
    // The city garage opens on the vehicle chosen off-road.
    EXPECT_TRUE(run.shown("OffRoadCars").empty());
    EXPECT_EQ(run.shown("DisplayCars"), std::vector<int>{2});
    EXPECT_TRUE(run.cityWidget("BuyButton").activeInHierarchy());
}
