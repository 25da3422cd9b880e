// The race's work in one physics step (the live place from every racer's laps and progress, the
// wrong-way check) on the fixture circuit, for a growing field of opponents: it grows linearly.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "kits/WaypointCircuit.h"
#include "mission/FinishLineController.h"
#include "mission/Level.h"
#include "mission/LevelsManager.h"

namespace {

// An assets folder of the gameplay fixtures: their scenes, the game's templates.
std::string fixtureAssets() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "hv-bench-race-assets";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = std::string(HV_TEST_DATA) + "/mission";
    fs::create_directory_symlink(data + "/scenes", dir / "scenes");
    fs::create_directory_symlink(std::string(HV_TEST_DATA) + "/../../assets/templates", dir / "templates");
    fs::create_symlink(data + "/settings.json", dir / "settings.json");
    return dir.string();
}

}  // namespace

static void BM_RaceStepWithOpponents(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / "hv-bench-race";
    fs::remove_all(data);
    SessionConfig c;
    c.dataDir = data.string();
    c.assetsDir = fixtureAssets();
    c.echoLog = false;
    c.seed = 1;
    GameSession session(c);
    std::string error;
    if (!session.loadScene("RaceTest", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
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
