#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "mission/CheckPointController.h"
#include "mission/CrateController.h"
#include "state/MConstants.h"
#include "support/FixtureAssets.h"
#include "support/GameRun.h"
#include "support/RunReset.h"

namespace {

// The fixture city's canal (x 12..48, z -30..20), widened by half a car.
bool inCanal(hv::Vec3 p) { return p.x > 11 && p.x < 49 && p.z > -31 && p.z < 21; }

struct CityRun : GameRun {
    FixtureAssets assets{"mission"};
    float topSpeed = 0;
    bool wasInCanal = false;
    bool passedStreet2 = false;  // along Street2 (z = 40) between Avenue2 and Avenue3

    // Level `level` of AutopilotCity with the autopilot on, until the results (or `limit` s);
    // `atFrame`, if given, runs once at frame `frameAt`.
    std::function<void()> atFrame;
    long frameAt = 0;
    void play(int level, double limit) {
        resetRun();
        MConstants::CurrentLevelNumber = level;
        RunConfig c;
        c.assets = assets.path();
        c.seed = 3;
        c.resetStatics = false;
        std::string err;
        ASSERT_TRUE(start(c, "AutopilotCity", err)) << err;
        session->autopilot().pressNext = false;
        session->setAutopilot(true);
        const long frames = std::lround(limit / session->config().dt);
        for (long n = 0; n < frames && !MConstants::isGameOver; ++n) {
            if (atFrame && n == frameAt) atFrame();
            session->frame();
            if (hv::GameObject* car = hv::GameObject::FindWithTag("PlayerMain")) {
                hv::Vec3 p = car->transform().position();
                wasInCanal = wasInCanal || inCanal(p);
                passedStreet2 = passedStreet2 || (std::fabs(p.z - 40) < 6 && p.x > 20 && p.x < 40);
                if (auto* rb = car->GetComponent<hv::Rigidbody>()) topSpeed = std::max(topSpeed, rb->velocity().length());
            }
        }
    }
};

}  // namespace

// The zone lies two corners away by Street2; the shorter way runs through the canal. The
// autopilot plans the dry way, keeps to the roads and reaches the zone without touching water.
TEST(AutopilotCity, ReachesATargetRoundTwoCornersAndNeverEntersWater) {
    CityRun run;
    run.play(1, 120);
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_TRUE(MConstants::isPlayerWin) << MConstants::failReason;
    EXPECT_FALSE(run.wasInCanal);
    EXPECT_TRUE(run.passedStreet2);
    EXPECT_TRUE(run.session->autopilot().route().byRoad);
    EXPECT_TRUE(run.logContains("autopilot: route to Target by road"));
}

// A block half a car wide dropped a few metres ahead, a little right of where the car is heading
// (a car stopped half in its lane): pressing on against it gets nowhere, so it backs away with the
// wheel turned, steers round it and still wins.
TEST(AutopilotCity, BacksAwayFromABlockInItsWayAndGoesRound) {
    CityRun run;
    run.frameAt = 4 * 60;
    run.atFrame = [&run] {
        hv::GameObject* car = hv::GameObject::FindWithTag("PlayerMain");
        ASSERT_NE(car, nullptr);
        const hv::Transform& t = car->transform();
        hv::GameObject* block = run.world().CreateObject("Block");
        block->transform().setPositionAndRotation(t.position() + t.forward() * 7.0f + t.right() * 0.5f + hv::Vec3{0, 1, 0}, t.rotation());
        block->AddComponent<hv::BoxCollider>()->size = {1.4f, 2, 1};
    };
    run.play(1, 180);
    EXPECT_TRUE(run.logContains("autopilot: backing away"));
    EXPECT_TRUE(MConstants::isPlayerWin) << MConstants::failReason;
}

// It looks the world over only now and then, and collects what it looks at again only when
// objects come or go: a zone put in the world while it drives, with the one it was heading for
// hidden, becomes its target.
TEST(AutopilotCity, TurnsToAZoneThatAppearsWhileItDrives) {
    CityRun run;
    run.frameAt = 3 * 60;
    run.atFrame = [&run] {
        hv::World& w = run.world();
        if (CheckPointController* c = CheckPointController::instance.get()) c->targetCheckPoint = {};
        hv::GameObject* goal = w.findPath("Levels/Level1/Goal");
        ASSERT_NE(goal, nullptr);
        goal->SetActive(false);
        const hv::GameObject& zone = run.session->engine().scenes().templates().get("CheckPointZone", "test");
        w.Instantiate(zone, {0, 0, 60}, hv::Quat::identity())->setName("Detour");
    };
    run.play(1, 6);
    EXPECT_TRUE(run.logContains("autopilot: route to Target by road"));
    EXPECT_TRUE(run.logContains("autopilot: route to Detour"));
}

// With two loose crates stacked on the bed it drives the same way gently (never faster than its
// crate speed) and brings both crates in.
TEST(AutopilotCity, WinsACrateLevelAtAGentlePace) {
    CityRun run;
    run.play(2, 240);
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_TRUE(MConstants::isPlayerWin) << MConstants::failReason;
    EXPECT_EQ(run.session->autopilot().cratesWatched(), 2);
    EXPECT_LE(run.topSpeed, AutopilotDriver::kCrateTopSpeed + 0.5f);
    EXPECT_FALSE(run.wasInCanal);
    EXPECT_TRUE(run.logContains("driving to Target (crates on board)"));
    // Both crates still ride on the car.
    hv::GameObject* car = hv::GameObject::FindWithTag("PlayerMain");
    ASSERT_NE(car, nullptr);
    int aboard = 0;
    run.world().forEachObject([&](hv::GameObject& g) {
        if (g.GetComponent<CrateController>() && hv::distance(g.transform().position(), car->transform().position()) < 4) ++aboard;
        return true;
    });
    EXPECT_EQ(aboard, 2);
}
