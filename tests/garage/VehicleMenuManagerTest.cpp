/*
 * Drives the city garage through its buttons and direct calls, and checks the panel, the display
 * vehicles, the profile in memory and the stored data against each other. A step changes the
 * selection and the panel at once, while the vehicles change places later, through a drive-away
 * and an arrival, so tests that look at the models let frames pass first. Paid purchases must
 * reach the file and the analytics events; refused ones must leave profile and file as they were.
 * One test also reopens the same profile in the off-road garage.
 */
#include "garage/GarageRun.h"

#include <climits>

#include "garage/VehicleArrivalAnimation.h"
#include "monetisation/AdsManager.h"
#include "kits/CarController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "mission/SmokeIntanition.h"

namespace {

// The city garage opened on vehicle `selected` (1-based), with the menu's own switch bypassed.
struct CityRun : GarageRun {
    // The profile is set before open(), so the garage starts from these values, and one frame runs
    // before a test looks at anything.
    explicit CityRun(int selected = 1) {
        profile().CurrentSelectedVehicle = selected;
        profile().CurrentEnvironment = 1;
        open();
        session->frames(1);
    }
    // Looks at the whole parent chain, so a widget under a hidden parent counts as hidden too.
    bool widget(const std::string& name) { return cityWidget(name).activeInHierarchy(); }
    std::string textOf(const std::string& path) { return cityWidget(path).GetComponent<hv::Text>()->text; }
    // Builds paths such as "Stats/Speed/Track/Now"; "Now" is the current value and "Next" the one
    // after an upgrade.
    float fill(const std::string& stat, const std::string& bar) {
        return cityWidget("Stats/" + stat + "/Track/" + bar).GetComponent<hv::Image>()->fillAmount();
    }
    void next() { click(cityWidget("NextButton")); }
    void previous() { click(cityWidget("PreviousButton")); }
    // Runs frames until the step under way has finished (lock and drive-away).
    void settle() {
        // Both conditions are needed: the lock can end while a slow vehicle is still leaving, and
        // the vehicle can be gone before the lock ends. The 300 frame limit turns a step that
        // never finishes into a failed check instead of an endless loop.
        for (int i = 0; i < 300 && (city().isDrivingAway() || !city().acceptsSteps()); ++i) session->frames(1);
        EXPECT_FALSE(city().isDrivingAway());
    }
};

}  // namespace

TEST(Garage, OpensOnTheSelectedVehicleEvenWhenItIsLocked) {
    // Vehicle 3 is locked. Unlike the off-road garage, this one keeps a locked selection and does
    // not fall back to an unlocked vehicle.
    for (int selected : {1, 3}) {
        CityRun run(selected);
        EXPECT_EQ(run.shown("DisplayCars"), std::vector<int>{selected});
        EXPECT_TRUE(run.shown("OffRoadCars").empty());
        EXPECT_EQ(run.profile().CurrentSelectedVehicle, selected);
    }
}

TEST(Garage, PanelFollowsTheStateOfTheShownVehicle) {
    // The first two rows show that locked wins over fully upgraded: the buy button and lock marker
    // appear and the "fully upgraded" sign stays hidden.
    struct Case {
        bool locked, full;
        bool buy, upgrade, fullyUpgraded, lock;
    } cases[] = {
        {true, false, true, false, false, true},
        {true, true, true, false, false, true},
        {false, false, false, true, false, false},
        {false, true, false, false, true, false},
    };
    CityRun run(3);
    for (const Case& c : cases) {
        run.car(3).isLocked = c.locked;
        run.car(3).isFullyUpgraded = c.full;
        // The flags are changed behind the menu's back, so the panel has to be refreshed by hand.
        run.city().refreshContent();
        SCOPED_TRACE(testing::Message() << "locked " << c.locked << " full " << c.full);
        EXPECT_EQ(run.widget("BuyButton"), c.buy);
        EXPECT_EQ(run.widget("UpgradeButton"), c.upgrade);
        EXPECT_EQ(run.widget("FullyUpgraded"), c.fullyUpgraded);
        EXPECT_EQ(run.widget("LockMarker"), c.lock);
        // Both prices are written whatever the state.
        EXPECT_EQ(run.textOf("BuyButton/BuyPrice"), "2500");
        EXPECT_EQ(run.textOf("UpgradeButton/UpgradePrice"), "600");
    }
}

// Full bars stand for 220 speed, 50 acceleration, 100 control and 100 nitro. The next value is the
// present one times 1.1, and a bar stops at 1.
TEST(Garage, StatBarsShowTheValueNowAndAfterTheNextUpgrade) {
    CityRun run(1);
    PlayerCar& car = run.car(1);
    car.Speed = 200;        // now 200 / 220, next 220 / 220
    car.Acceleration = 50;  // full now, next clamped
    car.Control = 10;       // 0.1, next 0.11
    car.N2O = 95;           // 0.95, next 104.5 clamped
    run.city().refreshContent();
    EXPECT_NEAR(run.fill("Speed", "Now"), 200.0f / 220.0f, 1e-6);
    EXPECT_FLOAT_EQ(run.fill("Speed", "Next"), 1.0f);
    EXPECT_FLOAT_EQ(run.fill("Acceleration", "Now"), 1.0f);
    EXPECT_FLOAT_EQ(run.fill("Acceleration", "Next"), 1.0f);
    EXPECT_NEAR(run.fill("Control", "Now"), 0.1f, 1e-6);
    EXPECT_NEAR(run.fill("Control", "Next"), 0.11f, 1e-6);
    EXPECT_NEAR(run.fill("Nitro", "Now"), 0.95f, 1e-6);
    EXPECT_FLOAT_EQ(run.fill("Nitro", "Next"), 1.0f);
    // 210 * 1.1 is 231, past the 220 of a full bar, so this one is clamped, where 200 landed
    // exactly on the end.
    car.Speed = 210;
    run.city().refreshContent();
    EXPECT_FLOAT_EQ(run.fill("Speed", "Next"), 1.0f);
}

TEST(Garage, NextAndPreviousWrapAroundTheFiveVehicles) {
    struct Case {
        int from;
        bool next;
        int to;
    } cases[] = {{5, true, 1}, {1, false, 5}, {2, true, 3}, {3, false, 2}};
    for (const Case& c : cases) {
        CityRun run(c.from);
        // Read before the click, to show below that stepping alone does not write the selection to
        // the file.
        int stored = run.stored().CurrentSelectedVehicle;
        c.next ? run.next() : run.previous();
        SCOPED_TRACE(testing::Message() << c.from << (c.next ? " next" : " previous"));
        // The selection and the panel change at once; the file does not.
        EXPECT_EQ(run.profile().CurrentSelectedVehicle, c.to);
        EXPECT_EQ(run.textOf("BuyButton/BuyPrice"), std::to_string(run.car(c.to).UnlockPrice));
        EXPECT_EQ(run.stored().CurrentSelectedVehicle, stored);
        run.settle();
        EXPECT_EQ(run.shown("DisplayCars"), std::vector<int>{c.to});
    }
}

TEST(Garage, LeavingVehicleDrivesToTheTargetThenTheNextOneArrives) {
    CityRun run(1);
    run.next();
    // The target is put on the far side of the display spot from the camera: the vehicle drives
    // away from the viewer, never through the camera.
    hv::Vec3 target = run.object("Garage/GarageWorld/DriveAwayPoint").transform().position();
    hv::Vec3 camera = run.object("Garage/GarageWorld/GarageCamera").transform().position();
    // The target must be at least 20 units further from the camera than the display spot is.
    EXPECT_GT(hv::distance(target, camera), hv::distance(VehicleMenuManager::displaySpot, camera) + 20);
    run.session->frames(2);
    // The old vehicle is on its way, the new one not yet shown.
    EXPECT_EQ(run.shown("DisplayCars"), std::vector<int>{1});
    EXPECT_TRUE(run.city().isDrivingAway());
    // Taken after the drive-away has begun, so a single further frame must bring the vehicle
    // closer.
    float before = hv::distance(run.displayCar(1).transform().position(), target);
    run.session->frames(1);
    EXPECT_LT(hv::distance(run.displayCar(1).transform().position(), target), before);

    run.settle();
    EXPECT_EQ(run.shown("DisplayCars"), std::vector<int>{2});
    // The one that left waits, hidden, on the display spot.
    hv::Vec3 spot = VehicleMenuManager::displaySpot;
    EXPECT_LT(hv::distance(run.displayCar(1).transform().position(), spot), 1e-4f);
    auto* arrival = run.displayCar(2).GetComponent<VehicleArrivalAnimation>();
    ASSERT_NE(arrival, nullptr);
    EXPECT_TRUE(arrival->enabled());
    // Long enough for the arrival animation to end, after which the vehicle must rest exactly on
    // the display spot.
    run.seconds(1.5);
    EXPECT_FALSE(arrival->isPlaying());
    EXPECT_LT(hv::distance(run.displayCar(2).transform().position(), spot), 1e-4f);
}

TEST(Garage, PressesInsideTheLockAreDropped) {
    CityRun run(1);
    run.next();
    run.next();  // same frame
    EXPECT_EQ(run.profile().CurrentSelectedVehicle, 2);
    // The lock of a step ends between 1.4 and 1.55 s after it. The press dropped at 1.4 s must not
    // start the lock again, or the one at 1.55 s would be lost as well.
    run.seconds(1.4);
    run.previous();
    EXPECT_EQ(run.profile().CurrentSelectedVehicle, 2);
    run.seconds(0.15);
    run.next();
    EXPECT_EQ(run.profile().CurrentSelectedVehicle, 3);
}

TEST(Garage, APressDuringADriveAwayKeepsTheLeavingVehicleAndShowsTheLastChoice) {
    CityRun run(1);
    run.city().speed = 1;  // far too slow to arrive within the lock
    run.next();
    // The lock is over by now but vehicle 1 is still on its way, so this press is accepted in the
    // middle of a drive-away.
    run.seconds(1.6);
    run.next();
    // The second step must not replace the leaving vehicle with 2, which was selected but not yet
    // shown.
    EXPECT_EQ(run.city().leavingCar(), 1);
    EXPECT_EQ(run.shown("DisplayCars"), std::vector<int>{1});
    // Fast enough to finish the drive within the next half second. Vehicle 3 then appears
    // directly, and 2 is skipped.
    run.city().speed = 200;
    run.seconds(0.5);
    EXPECT_EQ(run.shown("DisplayCars"), std::vector<int>{3});
}

TEST(Garage, UnlockPaysGoldSavesAndReports) {
    CityRun run(2);
    // Vehicle 2 costs 1000 gold, so 500 is left.
    run.profile().PlayerGold = 1500;
    run.city().Unlock();
    EXPECT_EQ(run.profile().PlayerGold, 500);
    EXPECT_FALSE(run.car(2).isLocked);
    PlayerDataSerializeable stored = run.stored();
    EXPECT_EQ(stored.PlayerGold, 500);
    EXPECT_FALSE((*stored.CarsList)[1].isLocked);
    // After a purchase the file holds the current selection as well.
    EXPECT_EQ(stored.CurrentSelectedVehicle, 2);
    ASSERT_FALSE(run.events().empty());
    EXPECT_EQ(run.events().back().name, "Unlock");
    EXPECT_EQ(run.events().back().params, (hv::AnalyticsParams{{"CarId", "2"}}));
    EXPECT_FALSE(run.widget("BuyButton"));
    EXPECT_FALSE(run.widget("LockMarker"));
    EXPECT_TRUE(run.widget("UpgradeButton"));
}

// Buying is refused, taking nothing, when the balance cannot pay: too little, or below zero
// (a stored negative balance pays for nothing, even a price below zero).
TEST(Garage, ABalanceThatCannotPayBuysNothing) {
    struct Case {
        const char* what;
        int gold, cash, unlockPrice, upgradePrice;
        bool upgrade;
    } cases[] = {
        {"one gold short", 999, 0, 1000, 400, false},
        {"negative gold", -5, 0, 1000, 400, false},
        {"negative gold, negative price", -5, 0, -10, 400, false},
        {"one cash short", 0, 399, 1000, 400, true},
        {"lowest cash", 0, INT_MIN, 1000, 400, true},
        {"negative cash, negative price", 0, -1, 1000, -400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Upgrades are tried on vehicle 1, which is unlocked, and unlocking on vehicle 2, which is
        // locked, so the balance is what stops each purchase.
        CityRun run(c.upgrade ? 1 : 2);
        PlayerCar& car = run.car(c.upgrade ? 1 : 2);
        car.UnlockPrice = c.unlockPrice;
        car.UpgradePrice = c.upgradePrice;
        run.profile().PlayerGold = c.gold;
        run.profile().PlayerCash = c.cash;
        // car is a reference into the profile, so a copy is needed to compare with later. It is
        // taken after the prices are set, or those edits would count as changes.
        const PlayerCar before = car;
        // The balances and prices set above are in memory only. Saving would carry them into the
        // file and make it differ from this snapshot.
        const PlayerDataSerializeable stored = run.stored();
        if (c.upgrade) run.city().upgrade();
        else run.city().Unlock();
        EXPECT_EQ(run.profile().PlayerGold, c.gold);
        EXPECT_EQ(run.profile().PlayerCash, c.cash);
        EXPECT_EQ(car, before);
        EXPECT_EQ(run.stored(), stored) << "nothing saved";
    }
    // A price below zero costs nothing to a balance that can pay: it never adds money.
    CityRun run(2);
    // The purchase goes through, but the balance stays 5 and does not grow to 15.
    run.car(2).UnlockPrice = -10;
    run.profile().PlayerGold = 5;
    run.city().Unlock();
    EXPECT_EQ(run.profile().PlayerGold, 5);
    EXPECT_FALSE(run.car(2).isLocked);
}

TEST(Garage, FiveUpgradesCompoundTheStatsAndFinishTheVehicle) {
    CityRun run(1);
    PlayerCar& car = run.car(1);
    car.Speed = 100;
    car.Acceleration = 20;
    // Five upgrades at 400 cost 2000, so 500 remains and money is not what ends the series.
    run.profile().PlayerCash = 2500;
    // Each speed is the one before it times 1.1: 100 gives 110, then 121, and 161.051 after five
    // steps. The growth compounds and is not a fixed 10 per step.
    const float speeds[] = {110, 121, 133.1f, 146.41f, 161.051f};
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        run.city().upgrade();
        EXPECT_EQ(car.UpgradeLevel, step);
        EXPECT_NEAR(car.Speed, speeds[step - 1], 1e-3);
        // The price does not rise with the level.
        EXPECT_EQ(car.UpgradePrice, 400);
        EXPECT_EQ(run.profile().PlayerCash, 2500 - 400 * step);
        // The fifth upgrade is the one that finishes the vehicle; the panel swaps its button for
        // the sign in the same call.
        EXPECT_EQ(car.isFullyUpgraded, step == 5);
        EXPECT_EQ(run.widget("UpgradeButton"), step < 5);
        EXPECT_EQ(run.widget("FullyUpgraded"), step == 5);
        PlayerCar saved = (*run.stored().CarsList)[0];
        EXPECT_EQ(saved, car);
        EXPECT_EQ(run.events().back().name, "Upgrade");
        EXPECT_EQ(run.events().back().params, (hv::AnalyticsParams{{"CarId", "1"}}));
    }
    // 1.1 to the fifth power is 1.61051, so 20 becomes about 32.21. The preview below is then
    // 32.21 * 1.1 / 50, about 0.71.
    EXPECT_NEAR(car.Acceleration, 20 * 1.61051f, 1e-3);
    // The bars preview the value one step on even when no step is left.
    EXPECT_NEAR(run.fill("Acceleration", "Next"), car.Acceleration * 1.1f / 50.0f, 1e-3);
}

TEST(Garage, FreeGoldAsksForAVideoThatPaysGoldAndIsReportedEvenWithoutAnAdManager) {
    CityRun run(1);
    // Set beforehand, so that the check after the click proves the button cleared it.
    AdsManager::isUnLockLevel = true;
    run.click(run.cityWidget("FreeGoldButton"));
    EXPECT_FALSE(AdsManager::isUnLockLevel);
    ASSERT_FALSE(run.events().empty());
    EXPECT_EQ(run.events().back().name, "ShowRewardedAdd");
    EXPECT_EQ(run.events().back().params, (hv::AnalyticsParams{{"Positon", "Garage"}}));
}

TEST(Garage, LeavingParksTheShownVehicleAtTheTargetAndEndsADriveAway) {
    CityRun run(1);
    hv::Vec3 target = run.object("Garage/GarageWorld/DriveAwayPoint").transform().position();
    run.close();
    EXPECT_TRUE(run.shown("DisplayCars").empty());
    // With no drive-away under way, closing puts the shown vehicle at the target, not on the
    // display spot.
    EXPECT_LT(hv::distance(run.displayCar(1).transform().position(), target), 1e-4f);

    run.open();
    run.session->frames(1);
    EXPECT_EQ(run.shown("DisplayCars"), std::vector<int>{1});
    run.next();
    // Three frames start the drive-away but are far too few to finish it.
    run.session->frames(3);
    run.close();  // vehicle 1 is still driving away
    EXPECT_TRUE(run.shown("DisplayCars").empty());
    // A vehicle caught while leaving goes back to the display spot instead, the place where it
    // would have waited after a finished drive.
    EXPECT_LT(hv::distance(run.displayCar(1).transform().position(), VehicleMenuManager::displaySpot), 1e-4f);
    // Time passes with the garage closed: the step that was cut short must not bring up vehicle 2
    // now.
    run.seconds(2);
    EXPECT_TRUE(run.shown("DisplayCars").empty());
    run.open();
    run.session->frames(1);
    // The step had already changed the selection, so reopening shows vehicle 2.
    EXPECT_EQ(run.shown("DisplayCars"), std::vector<int>{2});
}

TEST(Garage, DisplayVehiclesStandStill) {
    CityRun run(1);
    hv::GameObject& car = run.displayCar(1);
    auto* body = car.GetComponent<hv::Rigidbody>();
    auto* controller = car.GetComponent<hv::CarController>();
    ASSERT_TRUE(body && controller);
    // Forces and gravity do not move a kinematic body, so the vehicle stays where the menu puts
    // it.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(controller->canControl);
    run.seconds(2);  // the arrival is over: nothing moves it
    EXPECT_LT(hv::distance(car.transform().position(), VehicleMenuManager::displaySpot), 1e-4f);
}

namespace {

// Watches a shown car for a second: any wheel smoke or a skid sound is a fault on a stand.
void expectNoSmokeOrSkid(GarageRun& run, hv::GameObject& car, const std::string& what) {
    SCOPED_TRACE(what);
    auto* smoke = car.GetComponent<SmokeIntanition>();
    hv::Transform* skidObject = car.transform().Find("SkidSound");
    auto* skid = skidObject ? skidObject->gameObject().GetComponent<hv::AudioSource>() : nullptr;
    // Without these checks a vehicle that lacks the effects, or is hidden, would pass simply
    // because there is nothing to see or hear.
    ASSERT_TRUE(smoke && skid);
    ASSERT_FALSE(smoke->particles().empty());
    ASSERT_TRUE(car.activeInHierarchy());
    int smoked = -1, skidded = -1;  // the first frame with smoke, with the skid sound
    // The state is read before the frame runs, so the moment the helper is entered is covered too.
    for (int frame = 0; frame < 60; ++frame) {
        for (const auto& p : smoke->particles())
            if (smoked < 0 && p.get() && p->emission()) smoked = frame;
        if (skidded < 0 && skid->isPlaying()) skidded = frame;
        run.session->frames(1);
    }
    // -1 means it did not happen; otherwise the failure message gives the frame in which it began.
    EXPECT_EQ(smoked, -1);
    EXPECT_EQ(skidded, -1);
}

}  // namespace

TEST(Garage, ShownVehiclesNeitherSmokeNorSkid) {
    CityRun run(1);
    expectNoSmokeOrSkid(run, run.displayCar(1), "city vehicle 1 as the garage opens");
    for (int n = 2; n <= 5; ++n) {
        run.next();
        // The new vehicle must be on show before it is watched, since the helper requires an
        // active object.
        run.settle();
        expectNoSmokeOrSkid(run, run.displayCar(n), "city vehicle " + std::to_string(n) + " after next");
    }
    run.close();
    // The garage type is switched while closed, so that the next open() picks the off-road one.
    run.profile().CurrentEnvironment = 2;
    run.open();
    run.session->frames(1);
    // front() needs a vehicle in the list. Its number is read rather than assumed, because the
    // selection is now the locked vehicle 5 and the off-road garage falls back to an unlocked one.
    ASSERT_EQ(run.shown("OffRoadCars").size(), 1u);
    int shown = run.shown("OffRoadCars").front();
    expectNoSmokeOrSkid(run, run.offRoadCar(shown), "off-road vehicle " + std::to_string(shown));
}

TEST(Garage, ThePanelNamesTheVehicleItsUpgradeLevelAndItsStatValues) {
    CityRun run(1);
    PlayerCar& car = run.car(1);
    car.Speed = 100;
    car.Control = 59.6f;
    run.profile().PlayerCash = 2500;
    run.city().refreshContent();
    EXPECT_EQ(run.textOf("VehicleName"), "BOX TRUCK");
    EXPECT_EQ(run.textOf("UpgradeLevel"), "UPGRADES " + std::to_string(car.UpgradeLevel) + "/5");
    EXPECT_EQ(run.textOf("Stats/Speed/Value"), "100");
    EXPECT_EQ(run.textOf("Stats/Control/Value"), "60");  // rounded
    // Copied before the upgrade, because car refers to the live profile entry and its level
    // changes with the call.
    int level = car.UpgradeLevel;
    run.city().upgrade();
    EXPECT_EQ(run.textOf("UpgradeLevel"), "UPGRADES " + std::to_string(level + 1) + "/5");
    EXPECT_EQ(run.textOf("Stats/Speed/Value"), "110");
    run.next();
    // No frames are run in between: the name changes with the press, before the vehicle itself
    // does.
    EXPECT_EQ(run.textOf("VehicleName"), "CAR CARRIER");
}
