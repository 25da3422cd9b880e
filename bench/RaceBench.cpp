// The race's work in one physics step (the live place from every racer's laps and progress, the
// wrong-way check) on the fixture circuit, for a growing field of opponents: it grows linearly.

#include <benchmark/benchmark.h>

#include "BenchSession.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "kits/WaypointCircuit.h"
#include "mission/FinishLineController.h"
#include "mission/Level.h"
#include "mission/LevelsManager.h"

static void BM_RaceStepWithOpponents(benchmark::State& state) {
    auto opened = hvbench::openScene(state, "RaceTest", hvbench::quietConfig("hv-bench-race", hvbench::fixtureAssets("mission")));
    if (!opened) return;
    GameSession& session = *opened;
    hv::World& w = session.engine().world();
    Level* level = LevelsManager::current();
    auto* circuit = w.findPath("Circuit")->GetComponent<hv::WaypointCircuit>();
    const hv::GameObject& opponent = session.engine().scenes().templates().get("Opponent", "bench");
    // The field spread round the circuit, parked (a race measured before its start).
    const int extra = static_cast<int>(state.range(0)) - static_cast<int>(level->smartCarList.size());
    for (int i = 0; i < extra; ++i) {
        hv::Vec3 at = circuit->routePosition(circuit->length() * float(i) / float(extra)) + hv::Vec3{0, -0.45f, 0};
        hv::GameObject* car = w.Instantiate(opponent, at, hv::Quat::identity());
        auto* controller = car->GetComponent<hv::OpponentCarController>();
        controller->setEnabled(false);
        level->smartCarList.emplace_back(controller);
    }
    session.frame();
    FinishLineController& finish = *FinishLineController::instance.get();
    for (auto _ : state) {
        finish.FixedUpdate();
        benchmark::DoNotOptimize(finish.livePlace());
    }
    state.counters["racers"] = static_cast<double>(level->smartCarList.size() + 1);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RaceStepWithOpponents)->RangeMultiplier(4)->Range(4, 256)->Complexity(benchmark::oN);
