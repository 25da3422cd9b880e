// One frame of a fixture mission: the player's car, three opponents under way, twenty traffic
// cars and thirty checkpoint zones, with the mission's own components (catalogue, clock, start,
// checkpoints, vehicle manager) running.

#include <benchmark/benchmark.h>


#include "BenchSession.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "kits/OpponentCarController.h"
#include "kits/TrafficSystem.h"
#include "kits/WaypointCircuit.h"
#include "mission/LevelsManager.h"
#include "mission/ReadyToGO.h"
#include "state/MConstants.h"
#include "state/GameStatics.h"

static void BM_MissionFrame(benchmark::State& state) {
    GameStatics::ResetAll();
    MConstants::CurrentLevelNumber = 4;  // the race: three opponents
    auto opened = hvbench::openScene(state, "MissionTest", hvbench::quietConfig("hv-bench-mission", hvbench::fixtureAssets("mission")));
    if (!opened) return;
    GameSession& session = *opened;
    hv::Engine& e = session.engine();
    hv::World& w = e.world();
    session.frame();
    auto& templates = e.scenes().templates();

    // Thirty zones in a row beside the circuit, live (their triggers on).
    for (int i = 0; i < 30; ++i)
        w.Instantiate(templates.get("CheckPointZone", "bench"), {40.0f, 0, -40.0f + 12.0f * float(i)}, hv::Quat::identity());

    // Twenty traffic cars on a road round the field.
    hv::GameObject* roadObject = w.CreateObject("ServiceRoad");
    auto* road = roadObject->AddComponent<hv::WaypointCircuit>();
    road->SetPoints({{-150, 0, -150}, {-150, 0, 150}, {150, 0, 150}, {150, 0, -150}});
    hv::GameObject* anchor = w.CreateObject("TrafficAnchor");
    anchor->SetActive(false);
    auto* traffic = anchor->AddComponent<hv::TrafficSystem>();
    for (const char* n : {"Traffic1", "Traffic2", "Traffic3"}) traffic->carTemplates.emplace_back(&templates.get(n, "bench"));
    traffic->roads.emplace_back(road);
    traffic->maxCars = 20;
    traffic->spawnRadius = traffic->despawnRadius = 5000;
    traffic->minSpawnDistance = 0;
    traffic->spacing = 12;
    anchor->SetActive(true);

    // START, the countdown, and everybody under way.
    if (auto* go = w.findPath("Canvas/ReadyToGO")->GetComponent<ReadyToGO>()) go->StartGame();
    if (Level* level = LevelsManager::current()) level->DeActiveCameras();
    for (int i = 0; i < 60 * 8; ++i) session.frame();

    for (auto _ : state) session.frame();

    int opponents = 0;
    w.forEachObject([&](hv::GameObject& g) {
        if (auto* o = g.GetComponent<hv::OpponentCarController>()) opponents += o->enabled();
        return true;
    });
    state.counters["opponents"] = opponents;
    state.counters["traffic"] = static_cast<double>(traffic->cars().size());
    state.counters["started"] = MConstants::isGameStarted ? 1 : 0;
    GameStatics::ResetAll();
}
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMicrosecond);
