// The vehicle switch trigger: the player's car drives in, is retired, and the car standing further
// on becomes the player's vehicle; the switcher fires once.

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "mission/MissionRun.h"
#include "mission/PickupRun.h"
#include "mission/VehicleSwitcher.h"

TEST(VehicleSwitcher, DrivingInHandsOverTheNextCar) {
    PickupRun run(PickupRun::SWITCH);
    run.pressStart();
    hv::GameObject* first = run.car();
    hv::GameObject* next = run.find("Levels/Switch/NextCar");
    ASSERT_TRUE(first && next);
    EXPECT_FALSE(next->activeSelf());

    run.input().keyDown(hv::KeyCode::UpArrow);
    for (int i = 0; i < 1200 && first->activeSelf(); ++i) run.frames(1);
    run.input().keyUp(hv::KeyCode::UpArrow);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(next->activeInHierarchy());
    EXPECT_FALSE(run.active("Levels/Switch/Switcher"));
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::CAR);
    EXPECT_EQ(run.world().findWithTag("PlayerMain"), next);
    EXPECT_TRUE(run.active("Canvas/Hud/Black"));
    auto* car = next->GetComponent<hv::CarController>();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->canControl);

    // The new car drives on the player's keys.
    const float z = next->transform().position().z;
    run.input().keyDown(hv::KeyCode::UpArrow);
    run.seconds(2);
    run.input().keyUp(hv::KeyCode::UpArrow);
    EXPECT_GT(next->transform().position().z, z + 3);
}

TEST(VehicleSwitcher, OnlyThePlayersBodyAndOnlyOnce) {
    PickupRun run(PickupRun::SWITCH);
    auto* switcher = run.component<VehicleSwitcher>("Levels/Switch/Switcher");
    hv::GameObject* first = run.car();
    hv::GameObject* next = run.find("Levels/Switch/NextCar");
    switcher->OnTriggerEnter(*run.find("Ground")->GetComponent<hv::Collider>());
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(run.active("Levels/Switch/Switcher"));

    hv::Collider* body = run.find("PlayerCar/Body")->GetComponent<hv::Collider>();
    MConstants::CurrentVehicleType = MConstants::BIKE;  // the switcher says which kind comes next
    switcher->OnTriggerEnter(*body);
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::CAR);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    // A second body entering in the same step changes nothing more.
    hv::Collider* nextBody = run.find("Levels/Switch/NextCar/Body")->GetComponent<hv::Collider>();
    switcher->OnTriggerEnter(*nextBody);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(run.world().findWithTag("PlayerMain"), next);
}

// A switcher without a vehicle to hand over leaves the player the car being driven.
TEST(VehicleSwitcher, WithoutANextVehicleThePlayerKeepsTheCar) {
    PickupRun run(PickupRun::SWITCH);
    auto* switcher = run.component<VehicleSwitcher>("Levels/Switch/Switcher");
    switcher->currentCarController = nullptr;
    switcher->OnTriggerEnter(*run.find("PlayerCar/Body")->GetComponent<hv::Collider>());
    EXPECT_TRUE(run.car()->activeSelf());
    EXPECT_EQ(run.world().findWithTag("PlayerMain"), run.car());
    EXPECT_TRUE(run.logContains("Levels/Switch/Switcher: VehicleSwitcher.currentCarController is not set"));
}

// Free drive parks its vehicles in view under a tag of their own with their controls off: the
// parked car ignores the player's keys, and driving onto its bay makes it the player's.
TEST(VehicleSwitcher, AVehicleParkedInViewBecomesThePlayers) {
    MissionRun run(MissionStart::Level(1).inMode(MConstants::FREE));
    run.pressStart();
    hv::GameObject* first = run.player();
    hv::GameObject* parked = run.find("FreeDrive/ParkedCar");
    ASSERT_TRUE(first && parked);
    ASSERT_NE(first, parked);
    EXPECT_TRUE(parked->activeInHierarchy());
    EXPECT_EQ(parked->tag(), "Parked");
    const float z0 = parked->transform().position().z;
    run.input().keyDown(hv::KeyCode::UpArrow);
    run.seconds(1);
    run.input().keyUp(hv::KeyCode::UpArrow);
    EXPECT_NEAR(parked->transform().position().z, z0, 0.2f);

    run.placePlayer(-80, 50);
    ASSERT_TRUE(run.until([&] { return !first->activeSelf(); }, 2));
    EXPECT_EQ(run.player(), parked);
    EXPECT_FALSE(run.activeAt("FreeDrive/Bay"));
    EXPECT_TRUE(parked->GetComponent<hv::CarController>()->canControl);
    run.input().keyDown(hv::KeyCode::UpArrow);
    run.seconds(2);
    run.input().keyUp(hv::KeyCode::UpArrow);
    EXPECT_GT(parked->transform().position().z, z0 + 3);
}
