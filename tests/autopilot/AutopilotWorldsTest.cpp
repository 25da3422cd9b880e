#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/physics/Rigidbody.h"
#include "engine/core/SceneManager.h"
#include "kits/CarController.h"
#include "kits/DrivingControls.h"
#include "mission/CrateController.h"
#include "state/MConstants.h"
#include "support/GameRun.h"

namespace {

float levelDistance(hv::Vec3 a, hv::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The harbour's water (x 606..832, z -230..230), but for the bridge along Street7 (z = 0).
bool inHarbour(hv::Vec3 p) { return p.x > 606 && p.x < 832 && std::fabs(p.z) < 230 && std::fabs(p.z) > 7; }

}  // namespace

// The city as shipped, its levels switched off: a car put at Places/Start, the autopilot told to
// drive to Places/Quay. It presses START (the mission holds the driving controls off until then),
// plans along the streets (far longer than the straight line, never through the harbour) and
// gets to the quay by them.
TEST(AutopilotMegaCity, DrivesFromTheStartToTheQuayByTheStreets) {
    GameRun run;
    std::string err;
    ASSERT_TRUE(run.start({}, "MegaCity", err)) << err;
    run.seconds(0.2);
    hv::GameObject* start = run.find("Places/Start");
    hv::GameObject* quay = run.find("Places/Quay");
    ASSERT_TRUE(start && quay);
    // No level's zones to head for and no level's car: a car of its own, heading for the destination.
    run.find("Levels")->SetActive(false);
    if (hv::GameObject* levelCar = hv::GameObject::FindWithTag("PlayerMain")) levelCar->SetActive(false);
    hv::GameObject* car = run.world().Instantiate(run.engine().scenes().templates().get("Vehicle4", "test"),
                                                  start->transform().position() + hv::Vec3{0, 0.1f, 0}, start->transform().rotation());
    car->GetComponent<hv::CarController>()->canControl = true;
    hv::DrivingControls::Instance->RefreshVehicleList();
    run.seconds(0.5);

    AutopilotDriver& pilot = run.session->autopilot();
    pilot.destination = hv::Handle<hv::GameObject>(quay);
    run.session->setAutopilot(true);
    for (int n = 0; n < 60 && pilot.route().points.empty(); ++n) run.frames(1);
    EXPECT_TRUE(MConstants::isGameStarted);
    const RouteGraph::Route& route = pilot.route();
    ASSERT_TRUE(route.byRoad);
    const float straight = levelDistance(start->transform().position(), quay->transform().position());
    EXPECT_GT(route.length, straight * 1.1f);
    EXPECT_LT(route.length, straight * 1.6f);
    for (hv::Vec3 p : route.points) EXPECT_FALSE(inHarbour(p)) << p.x << " " << p.z;

    bool wet = false;
    float closest = 1e9f;
    for (int n = 0; n < 60 * 240 && closest > 3; ++n) {
        run.frames(1);
        hv::Vec3 p = car->transform().position();
        wet = wet || inHarbour(p);
        closest = std::min(closest, levelDistance(p, quay->transform().position()));
    }
    std::printf("route %.0f m (straight %.0f m), %d ways, %d nodes; reached at %.1f s of game time\n", double(route.length), double(straight),
                pilot.routes().roadCount(), pilot.routes().nodeCount(), run.engine().time().time);
    EXPECT_LE(closest, 3.0f) << car->transform().position().x << " " << car->transform().position().z;
    EXPECT_FALSE(wet);
    EXPECT_FALSE(MConstants::isGameOver);
}

// The off-road world: its trails (and bridges) make one graph; from the depot's start to the
// farm the route follows DepotTrack over bridge B2 rather than through the river.
TEST(AutopilotOffroad, PlansFromTheDepotToTheFarmAlongTheTrailsOverTheBridge) {
    GameRun run;
    std::string err;
    ASSERT_TRUE(run.start({}, "Offroad5Day", err)) << err;
    run.seconds(0.2);
    hv::GameObject* start = run.find("Places/Start_Depot");
    hv::GameObject* farm = run.find("Places/Farm");
    ASSERT_TRUE(start && farm);
    RouteGraph routes;
    routes.build(run.world());
    EXPECT_GE(routes.roadCount(), 6);  // four trails and two bridges
    RouteGraph::Route r = routes.plan(start->transform().position(), farm->transform().position());
    ASSERT_TRUE(r.byRoad);
    hv::PathCurve::Nearest n;
    EXPECT_TRUE(r.line().nearest({-100, 0, 100}, 4, n));  // the middle of B2
    EXPECT_GT(r.length, levelDistance(start->transform().position(), farm->transform().position()));
}

// On the off-road world's trails: from the depot's start back along DepotTrack and into the depot
// yard, in a car put there (no level is played, so the world has no car of its own). The track
// runs downhill to the yard's foot and up again to the yard: only a car under power gets there.
TEST(AutopilotOffroad, DrivesFromTheDepotStartToTheDepotAlongTheTrail) {
    GameRun run;
    std::string err;
    ASSERT_TRUE(run.start({}, "Offroad5Day", err)) << err;
    run.seconds(0.2);
    hv::GameObject* start = run.find("Places/Start_Depot");
    hv::GameObject* depot = run.find("Places/Depot");
    ASSERT_TRUE(start && depot);
    // No level's zones to head for: only the destination.
    run.find("Levels")->SetActive(false);
    hv::GameObject* car = run.world().Instantiate(run.engine().scenes().templates().get("Vehicle4", "test"),
                                                  start->transform().position() + hv::Vec3{0, 0.3f, 0}, start->transform().rotation());
    car->GetComponent<hv::CarController>()->canControl = true;
    hv::DrivingControls::Instance->RefreshVehicleList();
    run.seconds(0.5);
    AutopilotDriver& pilot = run.session->autopilot();
    pilot.destination = hv::Handle<hv::GameObject>(depot);
    run.session->setAutopilot(true);
    float closest = 1e9f;
    for (int n = 0; n < 60 * 120 && closest > 3; ++n) {
        run.frames(1);
        closest = std::min(closest, levelDistance(car->transform().position(), depot->transform().position()));
    }
    EXPECT_TRUE(MConstants::isGameStarted);
    EXPECT_TRUE(pilot.route().byRoad);
    EXPECT_LE(closest, 3.0f) << car->transform().position().x << " " << car->transform().position().z;
}

// Level 9 of the off-road world: three loose crates on the pickup through ford F2. With crates
// aboard it presses gently, yet still as hard as the far bank's climb takes: it climbs out of
// the river bed (rather than stalling on the slope and rolling back into it) and is on the track
// beyond when the clock runs out, every crate still on the bed.
TEST(AutopilotOffroad, ClimbsOutOfTheFordWithLooseCratesAboard) {
    GameRun run;
    resetRun();
    MConstants::CurrentLevelNumber = 9;
    RunConfig c;
    c.resetStatics = false;
    std::string err;
    ASSERT_TRUE(run.start(c, "Offroad5Day", err)) << err;
    run.session->autopilot().pressNext = false;
    run.session->setAutopilot(true);
    for (long n = 0; n < std::lround(150 / run.session->config().dt) && !MConstants::isGameOver; ++n) run.session->frame();
    ASSERT_TRUE(MConstants::isGameOver);
    EXPECT_TRUE(MConstants::isPlayerWin) << MConstants::failReason;
    EXPECT_GE(run.session->autopilot().cratesWatched(), 3);
    hv::GameObject* car = hv::GameObject::FindWithTag("PlayerMain");
    ASSERT_NE(car, nullptr);
    const hv::Vec3 at = car->transform().position();
    // Up the far bank (the river bed lies near y = -1, the track above it at about 14).
    EXPECT_LT(at.x, 60.0f);
    EXPECT_GT(at.y, 12.0f);
    int aboard = 0;
    run.world().forEachObject([&](hv::GameObject& g) {
        if (g.GetComponent<CrateController>() && hv::distance(g.transform().position(), at) < 4) ++aboard;
        return true;
    });
    EXPECT_EQ(aboard, 3);
}
