// The autopilot playing a fixture level headless from the start to its end, at the fixed step:
// wall time per level and the game seconds played per wall second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchSession.h"
#include "state/MConstants.h"

namespace {

const char* const kLevels[] = {"MissionTest", "PickupTest", "RaceTest"};

}  // namespace

static void BM_AutopilotLevel(benchmark::State& state) {
    const std::string assets = hvbench::fixtureAssets("mission");
    const char* scene = kLevels[state.range(0)];
    state.SetLabel(scene);
    double game = 0, wall = 0;
    for (auto _ : state) {
        MConstants::CurrentLevelNumber = 1;
        auto opened = hvbench::openScene(state, scene, hvbench::quietConfig("hv-bench-autopilot", assets));
        if (!opened) return;
        GameSession& session = *opened;
        session.autopilot().pressNext = false;
        session.setAutopilot(true);
        auto start = std::chrono::steady_clock::now();
        long frames = 0;
        while (!MConstants::isGameOver && frames < 900 * 60) {
            session.frame();
            ++frames;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game += session.engine().time().time;
        if (!MConstants::isPlayerWin) state.SkipWithError("the autopilot did not win the level");
    }
    state.counters["game_s"] = benchmark::Counter(game / double(state.iterations()));
    state.counters["game_per_wall"] = benchmark::Counter(wall > 0 ? game / wall : 0);
}
BENCHMARK(BM_AutopilotLevel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
