// The mission vehicles made from their templates through a level's levelCar, as the vehicle
// manager makes them at level start: each drives, shows the level's goods, boards its
// passengers, loads its decks or carries its loose crates, and has the vehicle effects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "kits/CarController.h"
#include "kits/ChaseCamera.h"
#include "mission/CrateController.h"
#include "mission/HoodCameraManager.h"
#include "mission/MissionFailure.h"
#include "mission/PassengersSitting.h"
#include "mission/SmokeIntanition.h"
#include "mission/VehiclesRun.h"
#include "mission/WaterWheel.h"
#include "state/MConstants.h"

namespace {

// Builds each mission vehicle by starting a headless run on a level that uses it, then drives or
// places it and checks what the scene shows. Two parameterised suites share one case type for
// driving and for effects, and the plain tests after them cover goods, passengers, decks and loose
// crates. A test makes its own run, lets time pass so the vehicle settles, presses START where it
// has to drive or load, and then reads named parts of the vehicle together with the global flags
// in MConstants. Those flags and the parts change only as frames run, so an input or a move is
// followed by some frames before a check.
struct DriveCase {
    int level;
    const char* vehicle;
    float metresIn3s;  // at least this far ahead after 3 s on the gas from rest
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so a
// failure names the vehicle instead of dumping the struct's bytes.
void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.vehicle; }

// Holds no state of its own: the level comes from GetParam() and the run is made inside the test
// body, so one vehicle's run can't leak objects into the next.
class MissionVehicleDrives : public testing::TestWithParam<DriveCase> {};

TEST_P(MissionVehicleDrives, ComesFromTheLevelsTemplateAndDrivesAheadUpright) {
    const DriveCase& c = GetParam();
    VehiclesRun run(c.level);
    hv::GameObject* v = run.vehicle();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name(), c.vehicle);
    ASSERT_NE(v->GetComponent<hv::CarController>(), nullptr);
    run.seconds(1.5);  // it drops the metre it was made above the start place and settles
    // A vehicle still hanging at the height it was made at would be about 1 m up and fail here, as
    // would one that sank through the ground.
    EXPECT_LT(std::fabs(run.position().y), 0.3f);
    EXPECT_GT(run.uprightness(), 0.99f);
    run.pressStart();
    // Taken after the settling and START, so only the distance covered on the gas counts. A bus
    // going from z = 0 to z = 9 passes its limit of 8, and one reaching 7.5 fails.
    const hv::Vec3 from = run.position();
    run.hold(hv::KeyCode::UpArrow, 3);
    const hv::Vec3 to = run.position();
    EXPECT_GT(to.z - from.z, c.metresIn3s);
    EXPECT_LT(std::fabs(to.x - from.x), 1.0f);  // straight on
    EXPECT_GT(run.uprightness(), 0.98f);
    EXPECT_FALSE(MConstants::isGameOver);
}

// The last argument turns the vehicle into the test name's suffix, so one case can be run by name.
// GoogleTest needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Fixture, MissionVehicleDrives,
                         testing::Values(DriveCase{VehiclesRun::TANKER, "Tanker", 8}, DriveCase{VehiclesRun::CARGO, "CargoTruck", 8},
                                         DriveCase{VehiclesRun::BUS, "Bus", 8}, DriveCase{VehiclesRun::CARRIER, "CarCarrier", 8},
                                         DriveCase{VehiclesRun::CRATES, "PickupTruck", 6}),
                         [](const testing::TestParamInfo<DriveCase>& i) { return std::string(i.param.vehicle); });

// Reuses the drive case for its level and name only. The distance isn't read here, which is why
// the cases below pass 0 for it.
class MissionVehicleEffects : public testing::TestWithParam<DriveCase> {};

TEST_P(MissionVehicleEffects, PlayerTriggerBrakeLightsSmokeSplashWheelsAndHoodView) {
    VehiclesRun run(GetParam().level);
    hv::GameObject* v = run.vehicle();
    ASSERT_NE(v, nullptr);
    // The trigger the race's finish zone knows the player by.
    hv::GameObject* trigger = run.part("Trigger");
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->tag(), "PlayerTrigger");
    ASSERT_NE(trigger->GetComponent<hv::BoxCollider>(), nullptr);
    EXPECT_TRUE(trigger->GetComponent<hv::BoxCollider>()->isTrigger);
    // A puff of tyre smoke on every wheel as the vehicle comes into play, gone after 1.2 s.
    auto* smoke = v->GetComponent<SmokeIntanition>();
    ASSERT_NE(smoke, nullptr);
    auto* car = v->GetComponent<hv::CarController>();
    // The smoke keeps one entry per wheel, both in colliders and in particle systems. A wheel
    // missing from the template's list shows up here rather than as one silent wheel in the loops
    // below.
    ASSERT_EQ(smoke->allWheelColliders.size(), car->wheels.size());
    ASSERT_EQ(smoke->particles().size(), car->wheels.size());
    for (const auto& p : smoke->particles()) EXPECT_TRUE(p.get() && p->emission());
    // Runs past the 1.2 s of the puff, so a system still emitting afterwards is one that was not
    // stopped.
    run.seconds(1.5);
    for (const auto& p : smoke->particles()) EXPECT_TRUE(p.get() && !p->emission());

    run.pressStart();
    EXPECT_FALSE(run.partActive("BrakeLights/L"));
    // The key counts as held until keyUp, so the lights are seen both coming on and going out
    // within one run.
    run.input().keyDown(hv::KeyCode::DownArrow);
    run.frames(3);
    EXPECT_TRUE(run.partActive("BrakeLights/L"));
    EXPECT_TRUE(run.partActive("BrakeLights/R"));
    run.input().keyUp(hv::KeyCode::DownArrow);
    run.frames(3);
    EXPECT_FALSE(run.partActive("BrakeLights/L"));

    // Each wheel shows its tyre, and its splash model instead while it stands in water.
    auto wheels = v->GetComponentsInChildren<WaterWheel>();
    ASSERT_EQ(wheels.size(), car->wheels.size());
    for (WaterWheel* w : wheels) {
        EXPECT_TRUE(w->WheelTransform->GetComponent<hv::MeshRenderer>()->enabled());
        EXPECT_FALSE(w->WaterWheelTransform->GetComponent<hv::MeshRenderer>()->enabled());
    }

    // The hood view, as the camera button steps the chase camera into it: the cab's own parts
    // hidden, the dashboard shown, the camera at the driver's place; and out of it again.
    auto* hood = v->GetComponent<HoodCameraManager>();
    ASSERT_NE(hood, nullptr);
    // With an empty list the two loops over it below would pass without checking a single
    // renderer.
    ASSERT_FALSE(hood->VehicleMain.empty());
    auto* chase = run.component<hv::ChaseCamera>("MainCamera");
    ASSERT_NE(chase, nullptr);
    EXPECT_FALSE(run.partActive("HoodView/Dash"));
    while (chase->cameraMode != hv::ChaseCamera::kHoodView) chase->ChangeCamera();
    run.frames(2);
    EXPECT_TRUE(run.partActive("HoodView/Dash"));
    for (const auto& r : hood->VehicleMain) EXPECT_FALSE(r->enabled());
    // Compares world positions, so it holds wherever the vehicle stands: the camera must be within
    // 1 cm of the HoodView part.
    const hv::Vec3 eye = chase->transform().position() - run.part("HoodView")->transform().position();
    EXPECT_LT(eye.length(), 0.01f);
    chase->ChangeCamera();
    run.frames(2);
    EXPECT_FALSE(run.partActive("HoodView/Dash"));
    for (const auto& r : hood->VehicleMain) EXPECT_TRUE(r->enabled());
}

// The five garage vehicles sit on consecutive levels from GARAGE on, so GARAGE + 2 gives Vehicle3.
// This list also feeds the water test below, since GoogleTest applies it to every TEST_P of the
// suite.
INSTANTIATE_TEST_SUITE_P(Fixture, MissionVehicleEffects,
                         testing::Values(DriveCase{VehiclesRun::TANKER, "Tanker", 0}, DriveCase{VehiclesRun::CARGO, "CargoTruck", 0},
                                         DriveCase{VehiclesRun::BUS, "Bus", 0}, DriveCase{VehiclesRun::CARRIER, "CarCarrier", 0},
                                         DriveCase{VehiclesRun::CRATES, "PickupTruck", 0},
                                         DriveCase{VehiclesRun::GARAGE + 0, "Vehicle1", 0}, DriveCase{VehiclesRun::GARAGE + 1, "Vehicle2", 0},
                                         DriveCase{VehiclesRun::GARAGE + 2, "Vehicle3", 0}, DriveCase{VehiclesRun::GARAGE + 3, "Vehicle4", 0},
                                         DriveCase{VehiclesRun::GARAGE + 4, "Vehicle5", 0}),
                         [](const testing::TestParamInfo<DriveCase>& i) { return std::string(i.param.vehicle); });

TEST_P(MissionVehicleEffects, InWaterTheWheelsShowTheirSplashAndTheLevelIsLostForTheWater) {
    VehiclesRun run(GetParam().level);
    run.seconds(1);
    run.pressStart();
    auto wheels = run.vehicle()->GetComponentsInChildren<WaterWheel>();
    // Guards the loop below, which would otherwise prove nothing for a vehicle without water
    // wheels.
    ASSERT_FALSE(wheels.empty());
    run.place(60, 0);  // into the pond
    run.frames(5);
    for (WaterWheel* w : wheels) {
        EXPECT_FALSE(w->WheelTransform->GetComponent<hv::MeshRenderer>()->enabled());
        EXPECT_TRUE(w->WaterWheelTransform->GetComponent<hv::MeshRenderer>()->enabled());
    }
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_EQ(MConstants::failReason, MissionFailure::kWater);
}

// The order matters: the index is the offset of the level within its group, so TANKER + 2 is the
// level that must show Milk.
const char* const kGoods[] = {"Gas", "Fuel", "Milk", "Beverages"};

TEST(MissionVehicleGoods, TheTankerAndTheFlatbedShowTheLoadOfTheLevelsGoodsTypeOnly) {
    for (int first : {static_cast<int>(VehiclesRun::TANKER), static_cast<int>(VehiclesRun::CARGO)})
        for (int type = 0; type < 4; ++type) {
            // A fresh run for each of the eight levels. For CARGO + 1, Fuel must be active and
            // Gas, Milk and Beverages must not.
            VehiclesRun run(first + type);
            run.seconds(0.5);
            for (int shown = 0; shown < 4; ++shown)
                EXPECT_EQ(run.partActive(std::string("Goods/") + kGoods[shown]), shown == type)
                    << run.vehicle()->name() << " level " << first + type << ": " << kGoods[shown];
        }
}

TEST(MissionVehicleGoods, TheFlatbedOfAPickupLevelArrivesEmptyAndLeavesWithTheMilk) {
    VehiclesRun run(VehiclesRun::CARGO_PICKUP);
    run.seconds(1);
    for (const char* g : kGoods) EXPECT_FALSE(run.partActive(std::string("Goods/") + g)) << g;
    run.pressStart();
    run.place(0, 27);
    // In the pickup zone tests the fill takes 19 steps of 0.02 s and the close-up a second, about
    // 1.4 s together, so this leaves time to spare.
    run.seconds(2.5);
    EXPECT_TRUE(MConstants::isPassengerPicked);
    EXPECT_FALSE(run.active("Levels/CargoPickup/Pickup/Milk"));
    EXPECT_TRUE(run.partActive("Goods/Milk"));
    EXPECT_FALSE(run.partActive("Goods/Gas"));
}

TEST(MissionVehiclePassengers, ThePassengerWalksToTheDoorOfTheBusMadeForTheLevelAndSits) {
    VehiclesRun run(VehiclesRun::BUS);
    run.seconds(1);
    EXPECT_FALSE(run.partActive("Seated/Riders"));
    run.pressStart();
    // Stopped at the stop with its door beside the kerb.
    run.place(0, 30 - 4.45f);
    auto* rider = run.component<PassengersSitting>("Levels/BusPickup/Pickup/Rider");
    ASSERT_NE(rider, nullptr);
    // The flag turns true when the rider is told to walk, and the wait ends at that frame, so the
    // checks on its path run while it is still under way.
    ASSERT_TRUE(run.until([&] { return rider->canISit; }, 2));
    hv::Transform* door = run.part("Door") ? &run.part("Door")->transform() : nullptr;
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(rider->tt.back().get(), door);  // the seat it walks to is the bus's door
    // The flag also drops when a path has an unset waypoint, so its fall alone does not prove that
    // the rider arrived. The next check tells the two apart.
    ASSERT_TRUE(run.until([&] { return !rider->canISit; }, 1));
    EXPECT_TRUE(rider->isComplete);  // sat down at the door, not stopped on the way
    hv::Vec3 off = rider->transform().position() - door->position();
    // Only the distance along the ground counts. Sitting happens within squared distance 0.1,
    // about 0.32 m, so the limit of 0.4 leaves a small margin.
    off.y = 0;
    EXPECT_LT(off.length(), 0.4f);
    ASSERT_TRUE(run.until([] { return MConstants::isPassengerPicked; }, 1));
    EXPECT_FALSE(run.active("Levels/BusPickup/Pickup/Rider"));
    EXPECT_TRUE(run.partActive("Seated/Riders"));  // and rides on in the seats
}

TEST(MissionVehicleCarrier, TheCarrierShowsTheCarsItsLevelNamesOnEachDeck) {
    VehiclesRun run(VehiclesRun::CARRIER);
    run.seconds(0.5);
    struct Slot {
        const char* path;
        bool shown;
    } slots[] = {{"Load/Lower/Car", true},  {"Load/Lower/Quad", false}, {"Load/Lower/Limo", true},
                 {"Load/Upper/Car", false}, {"Load/Upper/Quad", true},  {"Load/Upper/Limo", false}};
    for (const Slot& s : slots) EXPECT_EQ(run.partActive(s.path), s.shown) << s.path;
}

// Borrows the run by reference, so it must not outlive it. The vehicle and crates are looked up
// afresh on every call.
struct Crates {
    VehiclesRun& run;
    bool allOnBed() {
        hv::GameObject* v = run.vehicle();
        for (const char* name : {"Crate1", "Crate2", "Crate3"}) {
            hv::GameObject* crate = run.world().findPath(name);
            if (!crate) return false;
            // Works in the vehicle's own space, so the same limits hold wherever it has driven or
            // turned. A crate at local (0.5, 1.4, -1) is on the bed, while one at x = 1.2 is
            // beyond the wall.
            const hv::Vec3 local = v->transform().InverseTransformPoint(crate->transform().position());
            // Within the walls and above the floor of the bed.
            if (std::fabs(local.x) > 0.95f || local.z > 0.1f || local.z < -2.7f || local.y < 1.2f) return false;
        }
        return true;
    }
};

TEST(MissionVehicleCrates, CratesDroppedOnThePickupsBedLieLooseOnItAndRideAGentleDrive) {
    VehiclesRun run(VehiclesRun::CRATES);
    run.seconds(2);
    Crates crates{run};
    for (const char* name : {"Crate1", "Crate2", "Crate3"}) {
        hv::GameObject* crate = run.world().findPath(name);
        ASSERT_NE(crate, nullptr) << name << " is loose at the scene's root";
        EXPECT_EQ(crate->tag(), "Goods");
    }
    EXPECT_TRUE(crates.allOnBed());
    run.pressStart();
    // At a pace of 6 for 8 s the truck could cover at most about 48 m, less while it gathers
    // speed, so the 30 m asked for below is within reach.
    run.cruise(6, 8);  // town pace, then roll to a stop
    run.seconds(4);
    EXPECT_GT(run.position().z, 30.0f);
    EXPECT_TRUE(crates.allOnBed());
    EXPECT_FALSE(MConstants::isGameOver);
}

TEST(MissionVehicleCrates, TheCratesRideOverSpeedHumpsAtAGentlePace) {
    VehiclesRun run(VehiclesRun::CRATES);
    run.seconds(2);
    Crates crates{run};
    run.pressStart();
    // Truck and crates together to the humps' lane, as they lay on the bed.
    hv::GameObject* v = run.vehicle();
    const hv::Vec3 shift{-40, 0, 0};
    // The crates are separate objects and don't follow a moved truck, so each gets the same shift
    // below, with no frame in between. That keeps their places relative to the bed.
    v->transform().setPosition(v->transform().position() + shift);
    for (const char* name : {"Crate1", "Crate2", "Crate3"}) {
        hv::GameObject* crate = run.world().findPath(name);
        crate->transform().setPosition(crate->transform().position() + shift);
    }
    run.frames(2);
    ASSERT_TRUE(crates.allOnBed());
    float leastUpright = 1;
    // Cuts 12 s into 720 slices of a sixtieth, so the lowest uprightness is caught on the way. A
    // single reading at the end would miss the rocking.
    for (int i = 0; i < 12 * 60; ++i) {
        run.cruise(4, 1.0 / 60);
        leastUpright = std::min(leastUpright, run.uprightness());
    }
    run.seconds(3);
    EXPECT_GT(run.position().z, 40.0f);  // over all four
    EXPECT_LT(leastUpright, 0.9995f);    // rocked by them
    EXPECT_TRUE(crates.allOnBed());
    EXPECT_FALSE(MConstants::isGameOver);
}

TEST(MissionVehicleCrates, AHardSwerveThrowsACrateOffTheBedAndLosesTheLevelForTheCargo) {
    VehiclesRun run(VehiclesRun::CRATES);
    run.seconds(2);
    run.pressStart();
    run.cruise(15, 7);
    // The gas stays down through both swerves, so the truck keeps its speed as it is thrown from
    // left to right.
    run.input().keyDown(hv::KeyCode::UpArrow);
    run.input().keyDown(hv::KeyCode::LeftArrow);
    run.seconds(1.0);
    // Left is released before right is pressed, so the two never cancel each other.
    run.input().keyUp(hv::KeyCode::LeftArrow);
    run.input().keyDown(hv::KeyCode::RightArrow);
    run.seconds(1.0);
    run.input().keyUp(hv::KeyCode::RightArrow);
    run.input().keyUp(hv::KeyCode::UpArrow);
    run.seconds(3);
    EXPECT_FALSE(Crates{run}.allOnBed());
    EXPECT_TRUE(MConstants::isGameOver);
    // A won level sets isGameOver as well, so this and the reason are needed to show that the
    // level was lost, and for the cargo.
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_EQ(MConstants::failReason, MissionFailure::kCargoLost);
}

}  // namespace
