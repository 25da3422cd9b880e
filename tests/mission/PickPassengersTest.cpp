// The pickup zone on the pickup fixture: the player stops in it, the radial fills, the vehicle is
// held under the black image while the close-up camera shows the passenger, then it drives on with
// the pickup recorded; leaving early resets the fill; the end point without the pickup is a loss.

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "kits/BikeController.h"
#include "mission/HudMenuManager.h"
#include "mission/PassengersSitting.h"
#include "mission/PickPassengers.h"
#include "state/MConstants.h"
#include "mission/PickupRun.h"

namespace {

constexpr const char* kZone = "Levels/Passenger/Pickup";

}  // namespace

TEST(PickPassengers, FirstRunHidesPassengersAndTheCloseUp) {
    PickupRun run(PickupRun::PASSENGER);
    EXPECT_FALSE(MConstants::isPassengerPicked);
    EXPECT_FALSE(run.find("Levels/Passenger/Pickup/Rider")->activeSelf());
    EXPECT_FALSE(run.component<hv::Camera>("Levels/Passenger/Pickup/CloseUp")->enabled());
    EXPECT_FALSE(run.active("Canvas/Hud/PickRadial"));
}

TEST(PickPassengers, StoppingInTheZoneLoadsThePassengerAndGivesTheCarBack) {
    PickupRun run(PickupRun::PASSENGER);
    run.pressStart();
    auto* zone = run.component<PickPassengers>(kZone);
    auto* car = run.car()->GetComponent<hv::CarController>();
    auto* closeUp = run.component<hv::Camera>("Levels/Passenger/Pickup/CloseUp");
    auto* mainCam = run.component<hv::Camera>("MainCamera");
    ASSERT_TRUE(zone && car && closeUp && mainCam);

    // A constraint of its own (no roll) that the hand-back clears with the rest.
    run.body()->setConstraints(64);
    // Into the zone: it fires a moment after the car's body enters.
    run.input().keyDown(hv::KeyCode::UpArrow);
    for (int i = 0; i < 600 && !zone->fired(); ++i) run.frames(1);
    run.input().keyUp(hv::KeyCode::UpArrow);
    ASSERT_TRUE(zone->fired());
    EXPECT_GT(run.carZ(), 20 - 4 - 2.25f);
    // Held: no controls, kinematic, frozen in x, z and pitch; the zone is gone; the close-up shows.
    EXPECT_FALSE(car->canControl);
    EXPECT_TRUE(run.body()->isKinematic());
    EXPECT_EQ(run.body()->constraints(), PickPassengers::kFreezeConstraints);
    EXPECT_FALSE(run.component<hv::BoxCollider>(kZone)->enabled());
    EXPECT_FALSE(run.component<hv::MeshRenderer>(kZone)->enabled());
    EXPECT_FALSE(run.active("Canvas/Hud/PickRadial"));
    EXPECT_TRUE(run.active("Canvas/Hud/Black"));
    EXPECT_FALSE(mainCam->enabled());
    EXPECT_TRUE(closeUp->enabled());
    EXPECT_TRUE(run.active("Levels/Passenger/Pickup/Rider"));
    EXPECT_TRUE(run.component<PassengersSitting>("Levels/Passenger/Pickup/Rider")->canISit);
    EXPECT_FALSE(MConstants::isPassengerPicked);

    // During the close-up the passenger walks to the car's door.
    hv::Transform& rider = run.find("Levels/Passenger/Pickup/Rider")->transform();
    const hv::Vec3 door = run.find("PlayerCar/Door")->transform().position();
    const float before = (rider.position() - door).sqrLength();
    run.seconds(0.9);
    EXPECT_LT((rider.position() - door).sqrLength(), before - 1);
    EXPECT_FALSE(MConstants::isPassengerPicked) << "the close-up lasts a second";
    run.seconds(0.2);
    EXPECT_TRUE(MConstants::isPassengerPicked);
    EXPECT_TRUE(car->canControl);
    EXPECT_FALSE(run.body()->isKinematic());
    EXPECT_EQ(run.body()->constraints(), 0);
    EXPECT_TRUE(mainCam->enabled());
    EXPECT_FALSE(closeUp->enabled());
    // The passenger has got in.
    EXPECT_FALSE(run.active("Levels/Passenger/Pickup/Rider"));

    // It cannot fire again: the zone no longer reacts to the car standing in it.
    run.seconds(1);
    EXPECT_FALSE(run.active("Canvas/Hud/PickRadial"));

    // On to the drop zone: a won mission.
    ASSERT_TRUE(run.driveTo(48));
    run.seconds(5);
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_TRUE(MConstants::isPlayerWin);
    EXPECT_FALSE(MConstants::isPassengerMissed);
    EXPECT_EQ(MConstants::failReason, "");
}

// Reaching the drop zone without stopping in the pickup zone loses the level, and the reason
// names what was missed.
TEST(PickPassengers, TheEndPointWithoutThePickupIsALossNamingWhatWasMissed) {
    struct Case {
        int level;
        const char* zone;
        const char* reason;
    };
    for (const Case& c : {Case{PickupRun::PASSENGER, "Levels/Passenger/Pickup", "Passenger Missed!"},
                          Case{PickupRun::CARGO, "Levels/Cargo/Pickup", "Cargo Missed!"}}) {
        SCOPED_TRACE(c.reason);
        PickupRun run(c.level);
        run.pressStart();
        // The zone is switched off, as if the player had driven round it.
        run.find(c.zone)->SetActive(false);
        ASSERT_TRUE(run.driveTo(48));
        run.seconds(5);
        EXPECT_TRUE(MConstants::isGameOver);
        EXPECT_FALSE(MConstants::isPlayerWin);
        EXPECT_TRUE(MConstants::isPassengerMissed);
        EXPECT_EQ(MConstants::failReason, c.reason);
    }
}

TEST(PickPassengers, ALevelOfTwoStopsIsWonOnlyWithBothServed) {
    struct Case {
        bool secondStop;
        bool won;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.secondStop ? "both stops" : "the second stop driven past");
        PickupRun run(PickupRun::TWO_STOPS);
        run.pressStart();
        auto* first = run.component<PickPassengers>("Levels/TwoStops/Stop1");
        auto* second = run.component<PickPassengers>("Levels/TwoStops/Stop2");
        ASSERT_TRUE(first && second);
        ASSERT_TRUE(run.driveTo(15));
        run.seconds(2);
        ASSERT_TRUE(first->fired());
        EXPECT_FALSE(MConstants::isPassengerPicked) << "one stop of two";
        if (c.secondStop) {
            ASSERT_TRUE(run.driveTo(32));
            run.seconds(2);
            ASSERT_TRUE(second->fired());
            EXPECT_TRUE(MConstants::isPassengerPicked);
        } else {
            run.find("Levels/TwoStops/Stop2")->SetActive(false);
        }
        ASSERT_TRUE(run.driveTo(48));
        run.seconds(5);
        EXPECT_TRUE(MConstants::isGameOver);
        EXPECT_EQ(MConstants::isPlayerWin, c.won);
        if (!c.won) {
            EXPECT_EQ(MConstants::failReason, "Passenger Missed!");
        }
    }
}

// The fill counts physics steps inside; leaving resets it, and only a fill past 0.99 fires.
TEST(PickPassengers, FillGrowsPerStepInsideAndLeavingResetsIt) {
    struct Case {
        int steps;
        bool leave;
        bool fires;
    };
    // 0.02 s steps at 4 / 1.5 a second: 18 steps reach 0.96, 19 steps pass 0.99.
    for (const Case& c : {Case{18, false, false}, Case{19, false, true}, Case{18, true, false}, Case{30, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps" << (c.leave ? ", then out" : ""));
        PickupRun run(PickupRun::PASSENGER);
        auto* zone = run.component<PickPassengers>(kZone);
        auto* radial = run.component<hv::Image>("Canvas/Hud/PickRadial");
        hv::Collider* body = run.find("PlayerCar/Body")->GetComponent<hv::Collider>();
        ASSERT_TRUE(zone && radial && body);
        zone->OnTriggerEnter(*body);
        EXPECT_TRUE(run.active("Canvas/Hud/PickRadial"));
        EXPECT_FLOAT_EQ(radial->fillAmount(), 0);
        for (int i = 0; i < c.steps; ++i) zone->OnTriggerStay(*body);
        EXPECT_NEAR(radial->fillAmount(), std::min(1.0f, c.steps * 0.02f * PickPassengers::kFillRate), 1e-4);
        if (c.leave) {
            zone->OnTriggerExit(*body);
            EXPECT_FALSE(run.active("Canvas/Hud/PickRadial"));
            EXPECT_FLOAT_EQ(radial->fillAmount(), 0);
        }
        run.frames(1);
        EXPECT_EQ(zone->fired(), c.fires);
    }
}

TEST(PickPassengers, OtherCollidersAreIgnored) {
    PickupRun run(PickupRun::PASSENGER);
    auto* zone = run.component<PickPassengers>(kZone);
    hv::Collider* ground = run.find("Ground")->GetComponent<hv::Collider>();
    ASSERT_TRUE(zone && ground);
    zone->OnTriggerEnter(*ground);
    for (int i = 0; i < 40; ++i) zone->OnTriggerStay(*ground);
    run.frames(1);
    EXPECT_FALSE(zone->playerInside());
    EXPECT_FALSE(zone->fired());
    EXPECT_FALSE(run.active("Canvas/Hud/PickRadial"));
}

// The zone keeps the vehicle it found at its first run while that object exists, also when it is
// only switched off; it looks for "PlayerMain" again only once that vehicle is destroyed.
TEST(PickPassengers, KeepsItsVehicleUntilThatIsDestroyed) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        PickupRun run(PickupRun::PASSENGER);
        hv::GameObject* first = run.car();
        hv::GameObject* second = run.world().Instantiate(*first, {10, 0.05f, 0}, hv::Quat::identity());
        second->setName("SecondCar");
        hv::Collider* secondBody = run.find("SecondCar/Body")->GetComponent<hv::Collider>();
        run.frames(2);
        if (destroy) run.world().Destroy(first);
        else first->SetActive(false);
        run.frames(1);

        auto* zone = run.component<PickPassengers>(kZone);
        zone->OnTriggerEnter(*secondBody);
        for (int i = 0; i < 20; ++i) zone->OnTriggerStay(*secondBody);
        run.frames(1);
        ASSERT_TRUE(zone->fired());
        EXPECT_EQ(second->GetComponent<hv::Rigidbody>()->isKinematic(), destroy);
        if (!destroy) {
            EXPECT_TRUE(first->GetComponent<hv::Rigidbody>()->isKinematic());
        }
    }
}

// A bike is held and given back the same way, through its own controller's control flag.
TEST(PickPassengers, HoldsABikeLikeACar) {
    PickupRun run(PickupRun::PASSENGER);
    run.world().Destroy(run.car());
    run.frames(1);
    hv::GameObject& original = run.engine().scenes().templates().get("Bike", "test");
    hv::GameObject* bike = run.world().Instantiate(original, {0, 0.05f, 0}, hv::Quat::identity());
    run.frames(2);
    auto* controller = bike->GetComponent<hv::BikeController>();
    ASSERT_NE(controller, nullptr);
    auto* zone = run.component<PickPassengers>(kZone);
    hv::Collider* body = run.find("Bike/Body")->GetComponent<hv::Collider>();
    zone->OnTriggerEnter(*body);
    for (int i = 0; i < 20; ++i) zone->OnTriggerStay(*body);
    run.frames(1);
    ASSERT_TRUE(zone->fired());
    EXPECT_FALSE(controller->canControl);
    EXPECT_TRUE(bike->GetComponent<hv::Rigidbody>()->isKinematic());
    run.seconds(1.1);
    EXPECT_TRUE(MConstants::isPassengerPicked);
    EXPECT_TRUE(controller->canControl);
    EXPECT_FALSE(bike->GetComponent<hv::Rigidbody>()->isKinematic());
    EXPECT_EQ(bike->GetComponent<hv::Rigidbody>()->constraints(), 0);
}

// A level of two stops: the pickup counts once both zones have loaded, so the drop zone after
// only the first is a loss, and after both a win.
TEST(PickPassengers, EveryStopOfTheLevelMustLoadBeforeTheDrop) {
    for (bool skipSecond : {true, false}) {
        SCOPED_TRACE(skipSecond ? "second stop skipped" : "both stops");
        PickupRun run(PickupRun::TWO_STOPS);
        run.pressStart();
        if (skipSecond) run.find("Levels/TwoStops/Stop2")->SetActive(false);
        ASSERT_TRUE(run.driveTo(48, 40));
        run.seconds(5);
        EXPECT_TRUE(run.component<PickPassengers>("Levels/TwoStops/Stop1")->fired());
        EXPECT_TRUE(MConstants::isGameOver);
        EXPECT_EQ(MConstants::isPlayerWin, !skipSecond);
        EXPECT_EQ(MConstants::isPassengerMissed, skipSecond);
    }
}
