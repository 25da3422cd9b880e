// The autopilot playing a fixture level headless from the start to its end, at the fixed step:
// wall time per level and the game seconds played per wall second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "state/MConstants.h"

namespace {

std::string autopilotAssets() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "hv-bench-autopilot-assets";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = std::string(HV_TEST_DATA) + "/mission";
    fs::create_directory_symlink(data + "/scenes", dir / "scenes");
    fs::create_directory_symlink(std::string(HV_TEST_DATA) + "/../../assets/templates", dir / "templates");
    fs::create_symlink(data + "/settings.json", dir / "settings.json");
    return dir.string();
}

const char* const kLevels[] = {"MissionTest", "PickupTest", "RaceTest"};

}  // namespace

static void BM_AutopilotLevel(benchmark::State& state) {
    namespace fs = std::filesystem;
    const std::string assets = autopilotAssets();
    const char* scene = kLevels[state.range(0)];
    state.SetLabel(scene);
    double game = 0, wall = 0;
    for (auto _ : state) {
        fs::path data = fs::temp_directory_path() / "hv-bench-autopilot";
        fs::remove_all(data);
        SessionConfig c;
        c.dataDir = data.string();
        c.assetsDir = assets;
        c.echoLog = false;
        c.seed = 1;
        GameSession session(c);
        MConstants::CurrentLevelNumber = 1;
        std::string error;
        if (!session.loadScene(scene, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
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
