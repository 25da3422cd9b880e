// The player's vehicle: created at the level's start place with the matching camera rig, in free
// drive at any spawn point and in the garage's vehicle with its upgrades, the bike recovery, the
// water rule of the car, the pause on a lost focus, and the behaviour presets.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "kits/BikeCamera.h"
#include "kits/BikeController.h"
#include "kits/CarController.h"
#include "kits/ChaseCamera.h"
#include "kits/DrivingControls.h"
#include "kits/VehicleSettings.h"
#include "mission/GarageVehicle.h"
#include "mission/MissionRun.h"
#include "mission/PlayerVehicleManager.h"
#include "engine/services/ads/BannerView.h"
#include "monetisation/AdNetworkAds.h"
#include "monetisation/AdsManager.h"

namespace {

// Looked up afresh at each call, because a new run or a scene reload brings a new manager. Keep no
// pointer from it across either of those.
PlayerVehicleManager* manager() { return PlayerVehicleManager::instance.get(); }

TEST(PlayerVehicleManager, SpawnsTheLevelsCarAboveItsStartPlace) {
    MissionRun run(MissionStart::Level(1));
    hv::GameObject* car = manager()->spawnedVehicle();
    ASSERT_NE(car, nullptr);
    // Created one unit above the start place, before any physics step moved it.
    EXPECT_FLOAT_EQ(car->transform().position().y, 1);
    EXPECT_FLOAT_EQ(car->transform().position().z, 2);
    EXPECT_EQ(run.player(), car);
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::CAR);
    EXPECT_FALSE(run.find("Levels/Level1/Start")->activeSelf());
    EXPECT_TRUE(run.activeAt("MainCamera"));
    EXPECT_FALSE(run.activeAt("BikeCamera"));
    EXPECT_EQ(run.component<hv::ChaseCamera>("MainCamera")->playerCar.get(), car);
    auto* follow = run.component<hv::FollowTarget>("Follower");
    EXPECT_EQ(follow->target.get(), car);
    EXPECT_TRUE(follow->enabled());
    // The follower rides 3.5 units above the car.
    run.pressStart();
    run.input().keyDown(hv::KeyCode::UpArrow);
    run.seconds(1.5);
    run.input().keyUp(hv::KeyCode::UpArrow);
    const hv::Vec3 gap = follow->transform().position() - car->transform().position();
    // The car starts at z 2, so passing 4 proves it has really driven; a follower that never moved
    // could not then meet the gap checks below.
    EXPECT_GT(car->transform().position().z, 4);
    EXPECT_NEAR(gap.x, 0, 1e-3);
    EXPECT_NEAR(gap.y, 3.5, 1e-3);
    EXPECT_NEAR(gap.z, 0, 1e-3);
    EXPECT_EQ(run.find("MainCamera/Traffic")->transform().localPosition, hv::Vec3{});
    // The list is searched rather than indexed, so the car may stand anywhere among the registered
    // controllers.
    bool listed = false;
    for (const auto& c : hv::DrivingControls::Instance->carControllers) listed = listed || c.get() == car->GetComponent<hv::CarController>();
    EXPECT_TRUE(listed);
}

TEST(PlayerVehicleManager, AStartPlaceAtTheOriginGivesWayToTheChaseCamerasPlace) {
    MissionRun run(MissionStart::Level(2));
    hv::GameObject* car = manager()->spawnedVehicle();
    ASSERT_NE(car, nullptr);
    // The camera stood at (0, 5, -10) when the car was made; the car fell from one unit above it.
    EXPECT_NEAR(car->transform().position().x, 0, 0.05);
    EXPECT_NEAR(car->transform().position().z, -10, 0.05);
    // Only a lower bound: the car starts at height 6 and is already falling, so its exact height
    // depends on how many physics steps have run.
    EXPECT_GT(car->transform().position().y, 5);
}

TEST(PlayerVehicleManager, HeadingOnlyIsAPureRotationAboutTheVertical) {
    struct Case {
        hv::Vec3 euler;
        float yaw;
    } cases[] = {{{0, 40, 30}, 40}, {{20, -90, 0}, -90}, {{-35, 170, 0}, 170}, {{0, 0, 0}, 0}};
    for (const Case& c : cases) {
        // The x and z checks that follow are exact, so these parts must be set to zero, not merely
        // come out small.
        hv::Quat q = PlayerVehicleManager::headingOnly(hv::Quat::euler(c.euler));
        EXPECT_EQ(q.x, 0);
        EXPECT_EQ(q.z, 0);
        // Clearing x and z alone is not enough. For euler (0, 40, 30), y is sin 20° · cos 15° and
        // w is cos 20° · cos 15°, so the sum of squares would be cos² 15°, about 0.933. The result
        // must be scaled back to length 1.
        EXPECT_NEAR(q.y * q.y + q.w * q.w, 1, 1e-6);
        hv::Vec3 f = q.rotate({0, 0, 1});
        EXPECT_NEAR(f.y, 0, 1e-6);
        // The heading is read from where the forward axis ends up: a yaw of 40 turns (0, 0, 1)
        // into about (0.643, 0, 0.766), and atan2(x, z) gives 40 again, with the sign kept for
        // turns to the left.
        EXPECT_NEAR(std::atan2(f.x, f.z) * 180 / 3.14159265f, c.yaw, 0.01) << c.euler.y;
    }
    // Pitched and rolled at once: still a pure turn about the vertical.
    hv::Quat q = PlayerVehicleManager::headingOnly(hv::Quat::euler(-15, 120, 45));
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.z, 0);
    EXPECT_NEAR(q.y * q.y + q.w * q.w, 1, 1e-6);
}

TEST(PlayerVehicleManager, ATiltedStartPlaceGivesAnUprightCar) {
    MissionRun run(MissionStart::Level(3));
    hv::Quat q = manager()->spawnedVehicle()->transform().rotation();
    // For a small tilt, x and z are about the sine of half the angle, so 0.02 leaves room for
    // roughly 2.3 degrees of rocking on the wheels.
    EXPECT_NEAR(q.x, 0, 0.02);
    EXPECT_NEAR(q.z, 0, 0.02);
    EXPECT_NEAR(manager()->spawnedVehicle()->transform().eulerAngles().y, 40, 1);
}

TEST(PlayerVehicleManager, FreeDriveDrawsFromEverySpawnPoint) {
    std::set<int> drawn;
    MissionRun run(MissionStart::Level(1).inMode(MConstants::FREE));
    // The set drops repeats, so comparing it with {0, 1, 2} shows two things at once: each index
    // turns up, and none falls outside the range. With even draws, the chance that 300 of them
    // miss a point is negligible.
    for (int i = 0; i < 300; ++i) drawn.insert(PlayerVehicleManager::drawSpawnPoint(3));
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(PlayerVehicleManager::drawSpawnPoint(1), 0);
    // Whole runs: the car stands at one of the three points, each reached by some seed.
    std::set<int> placed;
    // Only x and z are compared with these points, since the vehicle is created above its place
    // and its height changes as it drops.
    const hv::Vec3 points[] = {{50, 0, 50}, {-50, 0, 50}, {50, 0, -50}};
    // Stops as soon as all three points have been seen; twelve seeds are the limit, after which
    // the comparison below fails.
    for (std::uint64_t seed = 1; seed <= 12 && placed.size() < 3; ++seed) {
        MissionRun free(MissionStart::Level(1).inMode(MConstants::FREE).withSeed(seed));
        // The outer run is still in scope, so this relies on the manager's instance belonging to
        // the run built last.
        hv::Vec3 at = manager()->spawnedVehicle()->transform().position();
        for (int p = 0; p < 3; ++p)
            if (std::fabs(at.x - points[p].x) < 0.5f && std::fabs(at.z - points[p].z) < 0.5f) placed.insert(p);
    }
    EXPECT_EQ(placed, (std::set<int>{0, 1, 2}));
}

TEST(PlayerVehicleManager, FreeDriveSpawnsTheGarageVehicle) {
    for (int selected = 1; selected <= 5; ++selected) {
        MissionRun run(MissionStart::Level(1).inMode(MConstants::FREE).withProfile([&](PlayerDataSerializeable& p) { p.CurrentSelectedVehicle = selected; }));
        auto* garage = manager()->spawnedVehicle()->GetComponent<GarageVehicle>();
        ASSERT_NE(garage, nullptr) << selected;
        EXPECT_EQ(garage->carId, selected);
    }
    // A level still decides its vehicle.
    MissionRun level(MissionStart::Level(1).withProfile([](PlayerDataSerializeable& p) { p.CurrentSelectedVehicle = 2; }));
    // The selection (2) and the level's own car (4) differ on purpose: if the profile leaked into
    // a level, the id would read 2.
    EXPECT_EQ(manager()->spawnedVehicle()->GetComponent<GarageVehicle>()->carId, 4);
}

// Level 7 is driven in the garage's first vehicle (template tuning: 120 km/h, 13000 N·m, 34°).
TEST(PlayerVehicleManager, GarageUpgradesActOnTheDriving) {
    // Builds a profile edit for a number of upgrades. The count is captured by value because the
    // returned lambda outlives this call's parameter.
    auto tuned = [](int upgrades) {
        return [upgrades](PlayerDataSerializeable& p) {
            PlayerCar& car = (*p.CarsList)[0];
            // Each upgrade adds a tenth of the present value, so they compound: three give 1.1³ =
            // 1.331, not 1.3. The expected gain below is the same power.
            for (int i = 0; i < upgrades; ++i)
                for (float* v : {&car.Speed, &car.Acceleration, &car.Control, &car.N2O}) *v += *v * 10 / 100;
        };
    };
    // Filled in the loop and compared after it, because each run and its car are gone at the end
    // of their pass. Index 0 is the car as it stands, 1 the upgraded one.
    float topSpeedAfter[2] = {}, speedAfter[2] = {};
    for (int upgrades : {0, 3}) {
        MissionRun run(MissionStart::Level(7).withProfile(tuned(upgrades)));
        auto* car = manager()->spawnedVehicle()->GetComponent<hv::CarController>();
        ASSERT_NE(car, nullptr);
        const float gain = std::pow(1.1f, static_cast<float>(upgrades));
        EXPECT_NEAR(car->topSpeed, 120 * gain, 0.05) << upgrades;
        EXPECT_NEAR(car->motorTorque, 13000 * gain, 1) << upgrades;
        EXPECT_NEAR(car->gripScale, gain, 1e-4) << upgrades;
        EXPECT_NEAR(car->nitroDuration, 5 * gain, 1e-3) << upgrades;
        // Steering gains are capped at a quarter: three upgrades give 34 · 1.25 = 42.5 degrees,
        // where the full 1.331 would give about 45.3. The grip scale above takes the whole gain.
        EXPECT_NEAR(car->maxSteerAngle, 34 * std::min(gain, 1.25f), 1e-3) << upgrades;
        run.pressStart();
        run.input().keyDown(hv::KeyCode::UpArrow);
        run.seconds(8);
        topSpeedAfter[upgrades ? 1 : 0] = car->topSpeed;
        speedAfter[upgrades ? 1 : 0] = car->speed();
    }
    EXPECT_GT(topSpeedAfter[1], topSpeedAfter[0]);
    // The tuned figures alone would not show that they reach the physics, so the speed after the
    // same eight seconds of gas must differ by a clear margin.
    EXPECT_GT(speedAfter[1], speedAfter[0] + 5) << speedAfter[0] << " " << speedAfter[1];
}

// The last car of level 1's chain is the garage's second vehicle (110 km/h as it stands).
TEST(PlayerVehicleManager, AGarageVehicleHandedOverDrivesWithItsUpgradesOnce) {
    // The tuning follows the ratio of the profile's speed to a base of 140: 154 / 140 = 1.1, which
    // takes the top speed from 110 to 121.
    MissionRun run(MissionStart::Level(1).withProfile([](PlayerDataSerializeable& p) { (*p.CarsList)[1].Speed = 154; }));
    hv::GameObject* car3 = run.find("Levels/Level1/Car3");
    auto* controller = car3->GetComponent<hv::CarController>();
    EXPECT_FLOAT_EQ(controller->topSpeed, 110);
    MConstants::CurrentVehicleType = MConstants::CAR;
    manager()->switchVehicle(car3);
    EXPECT_NEAR(controller->topSpeed, 110 * 154.0f / 140, 1e-3);
    // The same car is handed over again. If the factor were applied to the already tuned value,
    // the top speed would be 133.1 instead of 121.
    manager()->switchVehicle(car3);
    EXPECT_NEAR(controller->topSpeed, 110 * 154.0f / 140, 1e-3);
}

// Level 5 gives a bike when played as a mission, so a car and the car's camera here show that the
// mode outranks the level.
TEST(PlayerVehicleManager, FreeDriveInTheGarageVehicleIsACarWhateverTheLevel) {
    MConstants::CurrentLevelNumber = 5;
    MissionRun run(MissionStart::Level(5).inMode(MConstants::FREE).withProfile());
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::CAR);
    EXPECT_NE(manager()->spawnedVehicle()->GetComponent<hv::CarController>(), nullptr);
    EXPECT_TRUE(run.activeAt("MainCamera"));
}

TEST(PlayerVehicleManager, WithoutAProfileTheGarageVehicleKeepsItsTuning) {
    MissionRun run(MissionStart::Level(7));
    auto* car = manager()->spawnedVehicle()->GetComponent<hv::CarController>();
    EXPECT_FLOAT_EQ(car->topSpeed, 120);
    EXPECT_FLOAT_EQ(car->motorTorque, 13000);
}

TEST(PlayerVehicleManager, ABikeLevelRidesWithTheBikeRig) {
    MissionRun run(MissionStart::Level(5));
    hv::GameObject* bike = manager()->spawnedVehicle();
    ASSERT_NE(bike, nullptr);
    EXPECT_NE(bike->GetComponent<hv::BikeController>(), nullptr);
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::BIKE);
    EXPECT_FALSE(run.activeAt("MainCamera"));
    EXPECT_TRUE(run.activeAt("BikeCamera"));
    // The bike camera follows a transform, while the chase camera holds the game object itself,
    // hence the address of the transform here.
    EXPECT_EQ(run.component<hv::BikeCamera>("BikeCamera")->target.get(), &bike->transform());
}

TEST(PlayerVehicleManager, BikeRecoveryActsAtTwoKilometresAnHourOrLess) {
    struct Case {
        float speed;
        // The limit itself still recovers: 2.0 does and 2.01 does not.
        bool recovers;
    } cases[] = {{0, true}, {1.5f, true}, {2.0f, true}, {2.01f, false}, {30, false}};
    for (const Case& c : cases) EXPECT_EQ(PlayerVehicleManager::recovers(c.speed), c.recovers) << c.speed;
}

TEST(PlayerVehicleManager, BikeRecoverySetsAStillBikeUprightAndLiftsIt) {
    MissionRun run(MissionStart::Level(5));
    hv::GameObject* bike = manager()->spawnedVehicle();
    run.seconds(2);
    bike->transform().setPositionAndRotation({40, 0.5f, 5}, hv::Quat::euler(10, 70, 60));
    // Recovery acts only on a bike that is nearly still, so any speed left from the two seconds
    // before is cleared.
    bike->GetComponent<hv::Rigidbody>()->setVelocity({});
    for (const char* op : {"ReAdjustBike", "ResetCar", "RespawnBike"}) {
        hv::Vec3 before = bike->transform().position();
        // Tipped over again on each pass, since the operation before left the bike upright. The
        // height is not put back, so it climbs from 0.5 to 4.5, 8.5 and 12.5; that is why the lift
        // is measured from the position read in this pass.
        bike->transform().setRotation(hv::Quat::euler(10, 70, 60));
        if (std::string(op) == "ReAdjustBike") manager()->ReAdjustBike();
        else if (std::string(op) == "ResetCar") manager()->ResetCar();
        else manager()->RespawnBike();
        hv::Vec3 e = bike->transform().eulerAngles();
        EXPECT_NEAR(bike->transform().position().y, before.y + 4, 1e-4) << op;
        // An angle just below a full turn counts as upright too: the remainder folds 359.995 to
        // -0.005.
        EXPECT_NEAR(std::fabs(std::remainder(e.x, 360.0f)), 0, 0.01) << op;
        EXPECT_NEAR(std::fabs(std::remainder(e.z, 360.0f)), 0, 0.01) << op;
        EXPECT_NEAR(e.y, 70, 0.01) << op;
    }
}

TEST(PlayerVehicleManager, BikeRecoveryLeavesACar) {
    MissionRun run(MissionStart::Level(1));
    hv::GameObject* car = manager()->spawnedVehicle();
    run.seconds(1);
    hv::Vec3 before = car->transform().position();
    manager()->ReAdjustBike();
    // No frame runs between the two readings, so the positions can be compared exactly and even a
    // small lift would show.
    EXPECT_EQ(car->transform().position(), before);
}

TEST(PlayerVehicleManager, ACarInWaterLosesTheMissionOnce) {
    MissionRun run(MissionStart::Level(6));
    // Set to true beforehand, so that finding it false later proves that the loss cleared it.
    MConstants::isPlayerWin = true;
    run.pressStart();
    run.input().keyDown(hv::KeyCode::UpArrow);
    ASSERT_TRUE(run.until([] { return MConstants::isGameOver; }, 8));
    run.input().keyUp(hv::KeyCode::UpArrow);
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(run.activeAt("Canvas/Hud/Results"));
    EXPECT_GT(run.playerPosition().z, 10);  // its nose in the pond
    run.seconds(1.1);
    EXPECT_TRUE(run.player()->GetComponent<hv::Rigidbody>()->isKinematic());
}

TEST(PlayerVehicleManager, OtherTriggersAndBikesAreNotTheWaterRule) {
    MissionRun run(MissionStart::Level(5));
    run.pressStart();
    // The pond of level 6 brought into the bike level: a bike is not the car rule's business.
    run.find("Levels/Level6")->SetActive(true);
    run.placePlayer(60, 18);
    run.seconds(1);
    EXPECT_FALSE(MConstants::isGameOver);
    // A car meeting a trigger of another tag goes on.
    MissionRun car(MissionStart::Level(1));
    car.pressStart();
    car.placePlayer(0, 22);
    car.seconds(0.3);
    EXPECT_FALSE(MConstants::isGameOver);
}

TEST(PlayerVehicleManager, LosingTheFocusPausesARunningMission) {
    MissionRun run(MissionStart::Level(1));
    // On the start panel: nothing to pause yet.
    run.input().setFocus(false);
    run.frames(1);
    EXPECT_FALSE(run.activeAt("Canvas/PauseMenu"));
    // The focus is given back before START so that taking it away afterwards is a new loss, met
    // while the mission runs.
    run.input().setFocus(true);
    run.frames(1);
    run.pressStart();
    run.input().setFocus(false);
    run.frames(1);
    EXPECT_TRUE(run.activeAt("Canvas/PauseMenu"));
    // Back in front, the pause menu waits for the player.
    run.input().setFocus(true);
    run.frames(2);
    EXPECT_TRUE(run.activeAt("Canvas/PauseMenu"));
}

TEST(PlayerVehicleManager, LosingTheFocusAfterTheMissionPausesNothing) {
    MissionRun run(MissionStart::Level(2));
    run.pressStart();
    // Level 2 comes to its end within six seconds of START without any driving, so the focus is
    // lost only once the game is over.
    ASSERT_TRUE(run.until([] { return MConstants::isGameOver; }, 6));
    run.input().setFocus(false);
    run.frames(1);
    EXPECT_FALSE(run.activeAt("Canvas/PauseMenu"));
}

TEST(PlayerVehicleManager, ThePauseButtonOpensThePauseMenu) {
    MissionRun run(MissionStart::Level(1));
    run.pressStart();
    std::string why;
    ASSERT_TRUE(run.clickAnywhere(*run.find("bound:PlayerVehicleManager.PauseGame"), &why)) << why;
    run.frames(1);
    EXPECT_TRUE(run.activeAt("Canvas/PauseMenu"));
}

TEST(PlayerVehicleManager, IsResetClearsTheKitsResetFlag) {
    MissionRun run(MissionStart::Level(1));
    // The flag is static, so it is raised by hand here to make its clearing visible.
    hv::VehicleSettings::isResetting = true;
    manager()->isReset();
    EXPECT_FALSE(hv::VehicleSettings::isResetting);
}

TEST(PlayerVehicleManager, AChosenPresetSurvivesTheReloadThatAppliesIt) {
    MissionRun run(MissionStart::Level(1));
    EXPECT_EQ(hv::VehicleSettings::behaviorIndex, 0);
    // A handle rather than a raw pointer: it reads null once the vehicle is destroyed, whereas a
    // bare address would dangle and could even be used again for the new vehicle.
    hv::Handle<hv::GameObject> before(manager()->spawnedVehicle());
    manager()->SelectBehavior(9);
    manager()->InitBehavior();
    run.frames(2);
    EXPECT_EQ(manager()->spawnedVehicle(), before.get());  // out of range: nothing happens
    manager()->SelectBehavior(3);
    // Selecting only records the choice on the manager; InitBehavior is what starts the reload,
    // and the frames after it let the reload happen.
    EXPECT_EQ(manager()->selectedBehaviorIndex, 3);
    manager()->InitBehavior();
    run.frames(2);
    // The scene was loaded again (a new vehicle), on the chosen preset.
    EXPECT_EQ(hv::VehicleSettings::behaviorIndex, 3);
    ASSERT_NE(manager()->spawnedVehicle(), nullptr);
    EXPECT_EQ(before.get(), nullptr);
    // A restart after it starts on the first preset again.
    manager()->RestartScene();
    run.frames(2);
    EXPECT_EQ(hv::VehicleSettings::behaviorIndex, 0);
    // The vehicle settings are static and outlive the run, so they are put back for later tests
    // that expect the first preset.
    hv::VehicleSettings::ResetToDefaults();
}

}  // namespace

namespace {

// A missing ad client or banner also counts as not shown, so a false answer means something only
// once the client is known to exist. The test below asserts that first.
bool bannerShown() {
    AdNetworkAds* client = AdNetworkAds::instance.get();
    hv::BannerView* banner = client ? client->bannerView.get() : nullptr;
    return banner && banner->IsShown();
}

// The menus' ad owners come along with the profile; a level takes the banner down, free drive
// puts it up.
TEST(PlayerVehicleManager, ALevelTakesTheBannerDownAndFreeDriveShowsIt) {
    {
        MissionRun run(MissionStart::Level(1).withProfile());
        ASSERT_NE(AdsManager::instance.get(), nullptr);
        ASSERT_NE(AdNetworkAds::instance.get(), nullptr);
        EXPECT_FALSE(bannerShown());
    }
    // Down when free drive starts: it is free drive that puts it up.
    MissionRun run(MissionStart::Level(1).inMode(MConstants::FREE).withProfile([](PlayerDataSerializeable&) {
        // The profile edit serves as a hook: the ad owners already exist when it runs, and free
        // drive has not yet put the banner up.
        AdsManager::instance->RemoveBanner();
        EXPECT_FALSE(bannerShown());
    }));
    EXPECT_TRUE(bannerShown());
}

}  // namespace
