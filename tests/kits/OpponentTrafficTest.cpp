/*
 * Plays the TestTrack scene headless and checks how computer-driven cars and the minimap behave
 * over simulated time. Each test builds its own TrackSession, arranges the scene by switching
 * objects off or moving them, steps frames, and then compares positions, speeds and counters with
 * tolerant bounds. The opponent tests set fields on a live controller between steps, while the
 * traffic test assembles its system by hand before activating it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TrackSession.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "kits/MiniMap.h"
#include "kits/TrafficSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"

using hv::OpponentCarController;
using hv::Vec3;

namespace {

// A missing object records a test failure in find and gives null here; the callers use the result
// without checking it.
OpponentCarController* opponent(TrackSession& t, int i) {
    return t.component<OpponentCarController>("Opponent" + std::to_string(i));
}

TEST(OpponentCarController, StartsDrivingWhenEnabledAndKeepsItsTimes) {
    TrackSession t("TestTrack");
    OpponentCarController* car = opponent(t, 1);
    car->setEnabled(false);
    int enabled = 0, started = 0;
    // The hooks are shared by all opponents, so each adds 1 only when the caller is this car and 0
    // for the other two.
    OpponentCarController::onEnabled = [&](OpponentCarController& c) { enabled += &c == car; };
    OpponentCarController::onStarted = [&](OpponentCarController& c) { started += &c == car; };
    t.seconds(2);
    Vec3 parked = t.position("Opponent1");
    EXPECT_NEAR(parked.z, 90, 0.3f);  // held on the grid while disabled
    EXPECT_EQ(started, 0);

    // Read with no frame between it and the enabling, so startTime can be compared with it
    // directly.
    float enabledAt = hv::Time::time();
    car->setEnabled(true);
    EXPECT_EQ(enabled, 1);
    EXPECT_FLOAT_EQ(car->startTime, enabledAt);
    t.seconds(3);
    EXPECT_EQ(started, 1);
    EXPECT_GT(t.position("Opponent1").z, parked.z + 20);
    EXPECT_EQ(car->lap, 0);  // the race's lap counter belongs to the lap lines
    EXPECT_EQ(car->finishTime, 0);
}

TEST(OpponentCarController, BrakeZoneCapsItsSpeed) {
    TrackSession t("TestTrack");
    t.seconds(0.1);
    for (const char* alone : {"Opponent2", "Opponent3"}) t.find(alone)->SetActive(false);
    OpponentCarController* car = opponent(t, 1);
    t.seconds(4);
    // Without this speed first, the later drop below 34 could come from a car that never got
    // going.
    ASSERT_GT(car->speed(), 50);
    car->inBrakeZone = true;
    car->brakeZoneSpeed = 30;
    t.seconds(3);
    EXPECT_LT(car->speed(), 34);
    // The lower bound tells slowing to the zone's 30 from stopping altogether.
    EXPECT_GT(car->speed(), 20);
    car->inBrakeZone = false;
    t.seconds(2);
    EXPECT_GT(car->speed(), 45);
}

TEST(OpponentCarController, PlansSlowerForCurvesAndKeepsToTopSpeed) {
    TrackSession t("TestTrack");
    t.seconds(0.1);
    for (const char* alone : {"Opponent2", "Opponent3", "PlayerCar"}) t.find(alone)->SetActive(false);
    OpponentCarController* car = opponent(t, 1);
    car->topSpeed = 90;
    float fastest = 0, slowestInCurves = 1e9f;
    for (int i = 0; i < 60 * 40; ++i) {
        t.session->frame();
        fastest = std::max(fastest, car->speed());
        // A plan more than 1 below the top speed of 90 counts as slowing for a curve. If that
        // never happens, the minimum stays at 1e9 and the check against 75 fails.
        if (car->plannedSpeed() < 89) slowestInCurves = std::min(slowestInCurves, car->plannedSpeed());
    }
    EXPECT_LT(fastest, 92);
    EXPECT_GT(fastest, 80);
    EXPECT_LT(slowestInCurves, 75);
    EXPECT_GE(slowestInCurves, car->cornerSpeed);
    EXPECT_GT(car->progress().travelled(), 600);  // it kept going round
}

TEST(OpponentCarController, GivesWayToThePlayerInItsPath) {
    TrackSession t("TestTrack");
    t.seconds(0.1);
    for (int i : {2, 3}) t.find("Opponent" + std::to_string(i))->SetActive(false);
    // The player's car stands across the opponent's path, on the start straight ahead of it.
    hv::GameObject* player = t.find("PlayerCar");
    // The quarter turn lays the car's length along x, across the opponent's travel in +z. The
    // opponent's grid place is near z = 90, which leaves about 28 m to stop in.
    player->transform().setPositionAndRotation({-1.5f, 0.05f, 118}, hv::Quat::euler(0, 90, 0));
    t.seconds(12);
    Vec3 ahead = t.position("PlayerCar"), me = t.position("Opponent1");
    EXPECT_NEAR(ahead.z, 118, 0.3f);  // not pushed
    EXPECT_LT(me.z, 118);
    EXPECT_GT(hv::distance(ahead, me), 4);
    EXPECT_LT(opponent(t, 1)->speed(), 3);
}

TEST(TrafficSystem, CarsDriveTheirLoopsAndStopBehindThePlayer) {
    TrackSession t("TestTrack");
    t.seconds(0.1);
    for (int i : {1, 2, 3}) t.find("Opponent" + std::to_string(i))->SetActive(false);
    hv::GameObject* anchor = t.world().CreateObject("Traffic", t.find("PlayerCar"));
    // Inactive while its templates, roads and limits are filled in, so that it becomes active with
    // its settings complete.
    anchor->SetActive(false);
    auto* traffic = anchor->AddComponent<hv::TrafficSystem>();
    auto& lib = t.engine().scenes().templates();
    for (const char* n : {"Traffic1", "Traffic2", "Traffic3"}) traffic->carTemplates.emplace_back(&lib.get(n, "test"));
    traffic->roads.emplace_back(t.component<hv::WaypointCircuit>("RaceCircuit"));
    traffic->maxCars = 8;
    traffic->spawnRadius = 400;
    traffic->minSpawnDistance = 20;
    anchor->SetActive(true);
    t.seconds(0.1);
    // Stops the test on a wrong count, since the distances noted below are matched to cars by
    // index.
    ASSERT_EQ(traffic->cars().size(), 8u);

    Vec3 player = t.position("PlayerCar");
    float closest = 1e9f;
    float moved = 0;
    std::vector<float> along;
    for (auto& c : traffic->cars()) along.push_back(c->routeDistance);
    for (int i = 0; i < 60 * 40; ++i) {
        t.session->frame();
        for (auto& c : traffic->cars()) {
            Vec3 local = t.find("PlayerCar")->transform().InverseTransformPoint(c->transform().position());
            // In the player's own frame x is sideways and z is along the car, so a car passing at
            // x = 3.5 is ignored while one at x = 0.5, z = -6 gives 6.
            if (std::fabs(local.x) < 2.2f) closest = std::min(closest, std::fabs(local.z));
        }
    }
    for (size_t i = 0; i < along.size(); ++i) moved += std::fabs(traffic->cars()[i]->routeDistance - along[i]);
    // The sum must exceed 400, an average of 50 for each of the 8 cars, so some may stand waiting
    // if others cover more.
    EXPECT_GT(moved, 8 * 50);  // they drove
    EXPECT_LT(hv::distance(t.position("PlayerCar"), player), 0.3f);  // nobody pushed the player
    EXPECT_GT(closest, 4.5f);  // bumpers never met: centres stayed a car length apart
    // Some car came up behind the standing player and waits there.
    bool waiting = false;
    for (auto& c : traffic->cars()) waiting = waiting || (c->currentSpeed() < 1 && c->gapAhead() < 12);
    EXPECT_TRUE(waiting);
}

TEST(MiniMap, ShowsTheTargetAndTheOpponents) {
    TrackSession t("TestTrack");
    t.seconds(1);
    auto* map = t.component<hv::MiniMap>("Canvas/MiniMap");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->dotCount(), 3);
    hv::GameObject* panel = t.find("Canvas/MiniMap");
    hv::GameObject* target = nullptr;
    int routeDots = 0, shown = 0;
    for (const auto& c : panel->children()) {
        if (c->name() == "TargetDot") target = c.get();
        if (c->name() == "RouteDot") {
            // Hidden dots are counted here too; only active ones add to shown.
            ++routeDots;
            shown += c->activeSelf();
        }
    }
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetComponent<hv::RectTransform>()->anchoredPosition, hv::Vec2(0, 0));
    EXPECT_GT(routeDots, 40);
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, routeDots);  // the far side of the circuit is out of range
    // An opponent 32 m ahead of the player shows above the middle of the map.
    t.seconds(0.5);
    for (const auto& c : panel->children()) {
        if (c->name() == "OpponentDot") {
            EXPECT_LT(c->GetComponent<hv::RectTransform>()->anchoredPosition.y, 0);
        }
    }
}

}  // namespace
