/*
 * Exercises the off-road garage by clicking its buttons and calling Unlock(), then compares the
 * display vehicles, the profile in memory and the stored data. OffRoadRun fills in the profile
 * before the garage opens, so the choice of the first vehicle depends on those values. After a
 * step the tests let a short time pass, because a press that comes too early is dropped.
 */
#include "garage/GarageRun.h"

#include <climits>

namespace {

// The off-road garage opened on vehicle `selected`, after `last` was the last unlocked one shown;
// vehicles in `unlocked` are unlocked besides the first profile's vehicle 1.
struct OffRoadRun : GarageRun {
    // displayObjects sets the length of GarageCars, and with it the point where stepping wraps,
    // apart from the number of vehicles in the profile. All of this has to be in place before
    // open().
    explicit OffRoadRun(int selected = 1, int last = 1, std::vector<int> unlocked = {}, int displayObjects = 5) {
        for (int n : unlocked) car(n).isLocked = false;
        profile().CurrentSelectedVehicle = selected;
        profile().LastUnlockedVehicle = last;
        profile().CurrentEnvironment = 2;
        offRoad().GarageCars.resize(static_cast<size_t>(displayObjects));
        open();
        session->frames(1);
    }
    bool widget(const std::string& name) { return offRoadWidget(name).activeInHierarchy(); }
    void next() { click(offRoadWidget("NextButton")); }
    void previous() { click(offRoadWidget("PreviousButton")); }
    float height(int n) { return offRoadCar(n).transform().position().y; }
};

}  // namespace

TEST(OffRoadGarage, OpensOnTheLastUnlockedVehicleWhenTheSelectionIsLocked) {
    struct Case {
        int selected, last, shown;
    } cases[] = {{4, 2, 2}, {3, 1, 1}, {1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        OffRoadRun run(c.selected, c.last, {2});
        EXPECT_EQ(run.shown("OffRoadCars"), std::vector<int>{c.shown});
        EXPECT_TRUE(run.shown("DisplayCars").empty());
        // The fallback is written back to the selection, not just displayed.
        EXPECT_EQ(run.profile().CurrentSelectedVehicle, c.shown);
        EXPECT_FALSE(run.widget("BuyButton"));
        EXPECT_FALSE(run.widget("LockMarker"));
    }
}

TEST(OffRoadGarage, StepsWrapOverItsDisplayObjects) {
    // Vehicle 4 is unlocked here, otherwise the garage would open on the fallback. With four
    // display objects, next from 4 gives 1, not 5.
    OffRoadRun run(4, 4, {4}, 4);
    EXPECT_EQ(run.offRoad().carCount(), 4);
    run.next();
    EXPECT_EQ(run.profile().CurrentSelectedVehicle, 1);
    EXPECT_EQ(run.shown("OffRoadCars"), std::vector<int>{1});
    run.seconds(0.3);
    run.previous();
    EXPECT_EQ(run.profile().CurrentSelectedVehicle, 4);
    EXPECT_EQ(run.shown("OffRoadCars"), std::vector<int>{4});
}

TEST(OffRoadGarage, OnlyUnlockedVehiclesBecomeTheLastUnlocked) {
    OffRoadRun run(1, 1, {3});
    run.next();  // 2: locked
    EXPECT_EQ(run.profile().LastUnlockedVehicle, 1);
    EXPECT_TRUE(run.widget("BuyButton"));
    EXPECT_TRUE(run.widget("LockMarker"));
    EXPECT_EQ(run.offRoadWidget("BuyButton/BuyPrice").GetComponent<hv::Text>()->text, "1000");
    run.seconds(0.3);
    run.next();  // 3: unlocked
    EXPECT_EQ(run.profile().LastUnlockedVehicle, 3);
    EXPECT_FALSE(run.widget("BuyButton"));
    // Leaving on a locked vehicle brings back the last unlocked one.
    run.seconds(0.3);
    // A locked vehicle leaves LastUnlockedVehicle at 3, which is what the reopened garage shows.
    run.next();  // 4: locked
    run.close();
    EXPECT_TRUE(run.shown("OffRoadCars").empty());
    run.open();
    EXPECT_EQ(run.shown("OffRoadCars"), std::vector<int>{3});
}

TEST(OffRoadGarage, PressesInsideTheLockAreDropped) {
    struct Case {
        bool next;
        double wait;
        int shownAfterSecondPress;
    } cases[] = {{true, 0.2, 2}, {true, 0.3, 3}, {false, 0.15, 5}, {false, 0.25, 4}};
    // The lock after next ends between 0.2 and 0.3 s, after previous between 0.15 and 0.25 s. From
    // 1, previous wraps to 5, and a second accepted press gives 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.next ? "next" : "previous") << " then " << c.wait << " s");
        OffRoadRun run(1, 1);
        auto press = [&] { c.next ? run.next() : run.previous(); };
        press();
        run.seconds(c.wait);
        press();
        EXPECT_EQ(run.shown("OffRoadCars"), std::vector<int>{c.shownAfterSecondPress});
    }
}

TEST(OffRoadGarage, AVehicleBroughtUpStandsALiftAboveItsRestHeight) {
    OffRoadRun run(1, 1);
    // Measured before vehicle 2 is first brought up.
    float rest = run.height(2);
    for (int lap = 0; lap < 3; ++lap) {
        // Five steps make one lap and end on vehicle 1 again. The lift must not add up: after
        // three laps the height is still rest plus one lift, not three.
        for (int i = 0; i < 5; ++i) {
            run.next();
            run.seconds(0.3);
        }
        EXPECT_NEAR(run.height(2), rest + VehicleMenuManagerOffRoad::lift, 1e-4f) << "lap " << lap;
    }
}

TEST(OffRoadGarage, UnlockWithoutTheGoldBuysNothing) {
    // One gold short, then negative balances. INT_MIN minus 1000 does not fit in an int, so the
    // price has to be compared before it is subtracted.
    for (int gold : {999, -1, INT_MIN}) {
        SCOPED_TRACE(gold);
        OffRoadRun run(1, 1);
        run.profile().PlayerGold = gold;
        run.next();  // 2: locked, 1000 gold
        run.offRoad().Unlock();
        EXPECT_EQ(run.profile().PlayerGold, gold);
        EXPECT_TRUE(run.car(2).isLocked);
        // The list counts from 0, so index 1 is vehicle 2.
        EXPECT_TRUE(run.stored().CarsList->at(1).isLocked);
    }
}

TEST(OffRoadGarage, UnlockBuysTheShownVehicleAndRemembersIt) {
    OffRoadRun run(1, 1);
    run.profile().PlayerGold = 1200;
    run.next();  // 2: locked, 1000 gold
    run.offRoad().Unlock();
    EXPECT_EQ(run.profile().PlayerGold, 200);
    EXPECT_FALSE(run.car(2).isLocked);
    EXPECT_EQ(run.profile().LastUnlockedVehicle, 2);
    PlayerDataSerializeable stored = run.stored();
    EXPECT_FALSE((*stored.CarsList)[1].isLocked);
    EXPECT_EQ(stored.PlayerGold, 200);
    EXPECT_EQ(run.events().back().name, "Unlock");
    EXPECT_EQ(run.events().back().params, (hv::AnalyticsParams{{"CarId", "2"}}));
    EXPECT_FALSE(run.widget("BuyButton"));
}
