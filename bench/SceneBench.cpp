// Loading and unloading a scene ten times the size of a track: "Race_Track_01" with nine more
// copies of its scenery, circuit and opponents side by side (built here into a scratch assets
// folder). Load is reading the file, building the objects and waking them; unload is destroying
// them all, as a scene change does. The frame between them (starts, colliders joining the
// physics world) is not counted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A scratch assets folder with the game's settings and templates and the big scene; returns it.
std::string bigWorldAssets() {
    const fs::path assets = GameSession::defaultAssetsDir();
    const fs::path dir = hvbench::scratchDir("bigworld");
    fs::create_directories(dir / "scenes");
    fs::create_symlink(fs::absolute(assets / "settings.json"), dir / "settings.json");
    fs::create_directory_symlink(fs::absolute(assets / "templates"), dir / "templates");

    std::ifstream in(assets / "scenes" / "Race_Track_01.json");
    nlohmann::json track = nlohmann::json::parse(in);
    // One of each for the whole world; everything else is copied, 1,700 m apart along x.
    const std::set<std::string> once = {"Sun", "MainCamera", "Canvas", "Skidmarks", "PlayerCar"};
    nlohmann::json objects = track["objects"];
    for (int k = 1; k < 10; ++k)
        for (const auto& o : track["objects"]) {
            if (once.count(o.value("name", ""))) continue;
            nlohmann::json copy = o;
            nlohmann::json pos = copy.value("position", nlohmann::json::array({0, 0, 0}));
            pos[0] = pos[0].get<double>() + 1700.0 * k;
            copy["position"] = pos;
            objects.push_back(copy);
        }
    std::ofstream(dir / "scenes" / "BigWorld.json") << nlohmann::json{{"objects", objects}}.dump();
    return dir.string();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_BigSceneLoadAndUnload(benchmark::State& state) {
    SessionConfig c;
    c.assetsDir = bigWorldAssets();
    c.dataDir = hvbench::scratchDir("bigworld-data").string();
    c.echoLog = false;
    c.seed = 1;
    GameSession session(c);
    hv::World& world = session.engine().world();
    std::vector<double> loadMs, unloadMs;
    size_t objects = 0;
    for (auto _ : state) {
        std::string error;
        double t0 = seconds();
        if (!session.loadScene("BigWorld", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        double t1 = seconds();
        state.PauseTiming();
        session.frame();
        objects = world.objectCount();
        state.ResumeTiming();
        double t2 = seconds();
        world.unloadScene();
        double t3 = seconds();
        loadMs.push_back((t1 - t0) * 1e3);
        unloadMs.push_back((t3 - t2) * 1e3);
    }
    state.counters["load_ms"] = median(loadMs);
    state.counters["unload_ms"] = median(unloadMs);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_BigSceneLoadAndUnload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

}  // namespace
