// The hazards that end a mission as lost on the fixtures of tests/data/mission: the lake, the
// loose crates on the load bed, and the car's explosion at a wrong-way finish. Each loss says why.

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "mission/EffectsRun.h"
#include "mission/ExplosionController.h"
#include "mission/FinishLineController.h"
#include "mission/MissionFailure.h"
#include "state/MConstants.h"

namespace {

// Finds the results menu through the HudMenuManager field that holds it, so the check does not
// depend on the menu's name in the scene.
bool resultsShown(EffectsRun& run) { return run.activeAt("ref:HudMenuManager.gameOverMenu"); }

// The car first spends a second on the shore without a loss, so the loss checked later can only
// come from the drop into the lake.
TEST(WaterCollision, TheCarDroppingIntoTheLakeLosesTheLevelForTheWater) {
    EffectsRun run("WaterHazard");
    run.startMission();
    run.seconds(1);
    EXPECT_FALSE(MConstants::isGameOver);
    hv::GameObject* car = run.find("PlayerCar");
    // Over the lake, nose down as off the shore.
    car->transform().setPositionAndRotation({0, 0, 90}, hv::Quat::euler({35, 0, 0}));
    run.seconds(1.5);
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_EQ(MConstants::failReason, MissionFailure::kWater);
    EXPECT_TRUE(resultsShown(run));
    // The freeze is not checked together with the loss: the body is read only after another 1.1 s,
    // 2.6 s after the car was put over the lake.
    run.seconds(1.1);
    EXPECT_TRUE(car->GetComponent<hv::Rigidbody>()->isKinematic());
}

// The reason is set by hand before the run exists, as if an earlier mission had been lost in the
// water. The scene started is one where nothing is lost at the start, so no new reason can take
// its place.
TEST(MissionFailure, AMissionStartsWithoutTheReasonOfAnEarlierLoss) {
    MConstants::failReason = MissionFailure::kWater;
    RunConfig c;
    GameRun run;
    FixtureAssets assets{"mission"};
    c.assets = assets.path();
    // Keeps the run from resetting the statics itself. With the reset on, the reason would be gone
    // whatever the mission does, and the empty string below would prove nothing about its start.
    c.resetStatics = false;
    std::string err;
    ASSERT_TRUE(run.start(c, "CrateHazard", err)) << err;
    EXPECT_EQ(MConstants::failReason, "");
}

// One barrel falls into the lake under each tag in turn, so the tag alone decides between a loss
// and none. Both tags of the player's vehicle count; cargo and the other cars' colliders do not.
TEST(WaterCollision, OnlyThePlayersVehicleEndsTheLevel) {
    struct Case {
        const char* tag;
        bool lost;
    } cases[] = {{"PlayerMain", true}, {"PlayerCollider", true}, {"Untagged", false}, {"Goods", false}, {"AICarCollider", false}};
    for (const Case& c : cases) {
        EffectsRun run("WaterHazard");
        run.startMission();
        hv::GameObject* barrel = run.find("Barrel");
        barrel->setTag(c.tag);
        run.seconds(3);
        // Shows that the barrel did reach the water. Without this, a barrel that never fell would
        // pass the three cases that expect no loss.
        EXPECT_LT(barrel->transform().position().y, -1.5f) << c.tag;  // it lies on the water
        EXPECT_EQ(MConstants::isGameOver, c.lost) << c.tag;
        EXPECT_EQ(MConstants::failReason, c.lost ? MissionFailure::kWater : "") << c.tag;
    }
}

TEST(CrateController, CratesLieLooseOnTheBedAndRestingOnItOrOnEachOtherNeverEndsTheLevel) {
    EffectsRun run("CrateHazard");
    run.startMission();
    run.seconds(3);
    for (const char* name : {"Crate1", "Crate2"}) {
        hv::GameObject* crate = run.find(name);
        ASSERT_NE(crate, nullptr);
        // A crate without a parent is not moved along by the car's transform, so only contact
        // keeps it on the bed.
        EXPECT_EQ(crate->parent(), nullptr) << name;
        EXPECT_EQ(crate->tag(), "Goods") << name;
    }
    EXPECT_GT(run.find("Crate2")->transform().position().y, 2.0f);  // on top of the other crate
    EXPECT_FALSE(MConstants::isGameOver);
}

TEST(CrateController, ACrateThatFallsOntoTheGroundOrIntoWaterLosesTheLevelForTheCargo) {
    struct Case {
        const char* groundTag;
        bool lost;
    } cases[] = {{"Land", true}, {"Water", true}, {"Untagged", false}};
    for (const Case& c : cases) {
        EffectsRun run("CrateHazard");
        run.startMission();
        // The same ground takes each tag, so the three falls are alike and only what the crate
        // believes it hit differs. "Untagged" shows that a fall in itself costs nothing.
        run.find("Ground")->setTag(c.groundTag);
        run.find("Crate2")->transform().setPosition({6, 2, 0});  // beside the car
        run.seconds(2);
        EXPECT_EQ(MConstants::isGameOver, c.lost) << c.groundTag;
        EXPECT_EQ(MConstants::failReason, c.lost ? MissionFailure::kCargoLost : "") << c.groundTag;
    }
}

// Off-road ground is the terrain and its mud hollows, which the terrain builder tags apart. The
// terrain's own tag is taken off here, so only what the crate lands on in the mud can end the level.
TEST(CrateController, ACrateThatFallsIntoTheMudLosesTheLevelAsOnTheBareGround) {
    struct Case {
        const char* where;
        hv::Vec3 drop;
        const char* surface;
        bool lost;
    } cases[] = {{"mud", {8, 2, 0}, "Mud", true}, {"untagged terrain", {-8, 2, 0}, "Untagged", false}};
    for (const Case& c : cases) {
        EffectsRun run("CrateMud");
        run.startMission();
        // Done after the mission has started and before the crate is moved, so the terrain under
        // both drop points no longer counts as "Land" when the crate arrives.
        run.world().forEachObject([](hv::GameObject& g) {
            if (g.CompareTag("Land")) g.setTag("Untagged");
            return true;
        });
        hv::RaycastHit hit;
        // Confirms what lies under the drop point before the crate goes there: from y = 2 the ray
        // reaches down to y = -8 and must meet "Mud" at x = 8 and "Untagged" at x = -8. Otherwise
        // a misplaced hollow would look like a fault of the crate.
        ASSERT_TRUE(hv::Physics::Raycast(c.drop, {0, -1, 0}, hit, 10)) << c.where;
        EXPECT_EQ(hit.collider->gameObject().tag(), c.surface) << c.where;
        run.find("Crate2")->transform().setPosition(c.drop);
        run.seconds(2);
        EXPECT_EQ(MConstants::isGameOver, c.lost) << c.where;
        EXPECT_EQ(MConstants::failReason, c.lost ? MissionFailure::kCargoLost : "") << c.where;
    }
}

TEST(CrateController, PullingAwayHardAndSwervingThrowsTheCargoOff) {
    EffectsRun run("CrateHazard");
    run.startMission();
    run.seconds(1);
    run.input().keyDown(hv::KeyCode::UpArrow);
    // Stops at the loss or after 600 frames, so a cargo that stays on fails the checks below
    // instead of running on without end.
    for (int i = 0; i < 600 && !MConstants::isGameOver; ++i) {
        // The first 120 frames, i = 0 to 119, pull straight ahead; then the steering key goes down
        // as well, with the throttle still held, so the swerve comes at speed.
        if (i == 120) run.input().keyDown(hv::KeyCode::RightArrow);
        run.frames(1);
    }
    run.input().keyUp(hv::KeyCode::RightArrow);
    run.input().keyUp(hv::KeyCode::UpArrow);
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_EQ(MConstants::failReason, MissionFailure::kCargoLost);
    EXPECT_TRUE(resultsShown(run));
}

TEST(ExplosionController, ExplodingSetsTheEffectOffThrowsThePartsAwayAndHidesTheBurntOnes) {
    EffectsRun run("ExplosionHazard");
    run.startMission();
    run.seconds(1);
    auto* explosion = run.component<ExplosionController>("PlayerCar");
    ASSERT_NE(explosion, nullptr);
    // Taken before the blast, as the fixed point from which the parts' way outwards is measured.
    const hv::Vec3 centre = explosion->transform().position();
    explosion->Explode();
    hv::GameObject* fire = run.find("Fire");
    ASSERT_NE(fire, nullptr);
    // The fire starts out under the car and is a root object once set off, which is why it is
    // found by its bare name.
    EXPECT_EQ(fire->parent(), nullptr);
    EXPECT_TRUE(fire->activeSelf());
    EXPECT_FALSE(run.find("PlayerCar/Body/Cabin")->activeSelf());
    run.frames(3);
    for (const char* name : {"Hood", "DoorL"}) {
        hv::GameObject* part = run.find(name);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->parent(), nullptr) << name;
        auto* body = part->GetComponent<hv::Rigidbody>();
        EXPECT_FALSE(body->isKinematic()) << name;
        hv::Vec3 away = part->transform().position() - centre;
        // Only the direction along the ground counts here, as the upward throw has its own check.
        // A part at (-1, 0, 0) from the centre with velocity (-3, 4, 0) gives a product of 3, so
        // it flies outwards; a negative one would mean it flies in across the car.
        away.y = 0;
        hv::Vec3 v = body->velocity();
        EXPECT_GT(v.y, 1.0f) << name;
        EXPECT_GT(dot(hv::Vec3{v.x, 0, v.z}, away), 0.0f) << name;
    }
    // The explosion alone ends nothing; it names the reason of the loss that follows.
    EXPECT_FALSE(MConstants::isGameOver);
    EXPECT_EQ(MConstants::failReason, MissionFailure::kExplosion);
}

TEST(FinishLineController, AWrongWayEntryLosesTheLevelWithTheExplosionFiveSecondsLaterOrAtOnceWithoutOne) {
    for (bool withExplosion : {true, false}) {
        EffectsRun run("ExplosionHazard");
        // Disabling the component is enough to stand for a car without an explosion; the scene and
        // the drive stay the same.
        if (!withExplosion) run.component<ExplosionController>("PlayerCar")->setEnabled(false);
        run.startMission();
        run.input().keyDown(hv::KeyCode::UpArrow);
        int frames = 0;
        // Ends on whichever comes first, the fire or the loss, so the five seconds below are
        // counted from the frame the explosion shows.
        while (frames < 600 && !MConstants::isGameOver && !run.activeAt("Fire")) {
            run.frames(1);
            ++frames;
        }
        run.input().keyUp(hv::KeyCode::UpArrow);
        EXPECT_FALSE(MConstants::isPlayerWin) << withExplosion;
        EXPECT_FALSE(MConstants::isPassengerMissed) << withExplosion;
        if (withExplosion) {
            EXPECT_TRUE(run.activeAt("Fire"));
            EXPECT_FALSE(MConstants::isGameOver);
            // Brackets the five seconds: no loss yet at 4.9 s, and the loss in place at 5.1 s.
            run.seconds(4.9);
            EXPECT_FALSE(MConstants::isGameOver);
            run.seconds(0.2);
            EXPECT_EQ(MConstants::failReason, MissionFailure::kExplosion);
        } else {
            // Without an explosion the fire has not left the car, so it is looked up under
            // PlayerCar, and the cabin is still there.
            EXPECT_TRUE(run.activeAt("PlayerCar/Fire") == false);
            EXPECT_TRUE(run.find("PlayerCar/Body/Cabin")->activeSelf());
        }
        EXPECT_TRUE(MConstants::isGameOver) << withExplosion;
        EXPECT_TRUE(resultsShown(run)) << withExplosion;
    }
}

}  // namespace
