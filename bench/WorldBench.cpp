// Loading each test track, whose road, barriers and trees world builders make as the scene
// loads (wall time per load), and of the two worlds (the city's street grid, districts, harbour,
// parks and traffic; the off-road terrain with its trails, river, lake, bridges and forest), with
// what the loaded scene holds: objects, drawn meshes, colliders (static bodies) and rigid bodies;
// one frame of logic and physics in the off-road world. And a large world builders' scene:
// terrain, city blocks and a scatter of thousands of trees.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSession.h"
#include "state/MConstants.h"
#include "engine/core/Input.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "kits/OpponentCarController.h"
#include "kits/TrafficSystem.h"

namespace {

std::string benchDir(const char* name) { return hvbench::scratchDir(name).string(); }

void countScene(benchmark::State& state, const hv::World& world) {
    double objects = 0, meshes = 0, colliders = 0, bodies = 0;
    world.forEachObject([&](hv::GameObject& g) {
        ++objects;
        meshes += g.GetComponent<hv::MeshFilter>() && g.GetComponent<hv::MeshRenderer>() ? 1 : 0;
        colliders += static_cast<double>(g.GetComponents<hv::Collider>().size());
        bodies += g.GetComponent<hv::Rigidbody>() ? 1 : 0;
        return true;
    });
    state.counters["objects"] = objects;
    state.counters["meshes"] = meshes;
    state.counters["colliders"] = colliders;
    state.counters["rigid_bodies"] = bodies;
}

void loadTrack(benchmark::State& state, const char* scene) {
    SessionConfig c;
    c.dataDir = benchDir("hv-bench-world");
    c.echoLog = false;
    GameSession session(c);
    std::string error;
    for (auto _ : state) {
        if (!session.loadScene(scene, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    countScene(state, session.engine().world());
}

}  // namespace

static void BM_LoadRaceTrack01(benchmark::State& state) { loadTrack(state, "Race_Track_01"); }
BENCHMARK(BM_LoadRaceTrack01)->Unit(benchmark::kMillisecond);

static void BM_LoadRaceTrack02(benchmark::State& state) { loadTrack(state, "Race_Track_02-2"); }
BENCHMARK(BM_LoadRaceTrack02)->Unit(benchmark::kMillisecond);

static void BM_LoadMegaCity(benchmark::State& state) { loadTrack(state, "MegaCity"); }
BENCHMARK(BM_LoadMegaCity)->Unit(benchmark::kMillisecond);

// The off-road world: 2.4 km of terrain with its trails, river, lake, bridges, farm, depot and
// about 9,000 trees, 700 rocks and 2,000 bushes.
static void BM_LoadOffroad5Day(benchmark::State& state) { loadTrack(state, "Offroad5Day"); }
BENCHMARK(BM_LoadOffroad5Day)->Unit(benchmark::kMillisecond);

// One frame of logic and physics in the off-road world with the player's car driving.
static void BM_FrameOffroad5Day(benchmark::State& state) {
    SessionConfig c;
    c.dataDir = benchDir("hv-bench-offroad");
    c.echoLog = false;
    GameSession session(c);
    std::string error;
    if (!session.loadScene("Offroad5Day", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    session.engine().input().keyDown(hv::KeyCode::UpArrow);
    session.frames(30);
    for (auto _ : state) session.frames(1);
    countScene(state, session.engine().world());
}
BENCHMARK(BM_FrameOffroad5Day)->Unit(benchmark::kMillisecond);

// One frame of a race in each world, the autopilot driving the player's car among the level's
// three opponents: level 7 round the city's Ring, level 6 on the off-road loop trail. With the
// city's traffic of free drive beside it (level 1: traffic, no race).
static void BM_FrameLevel(benchmark::State& state, const char* scene, int level) {
    MConstants::CurrentLevelNumber = level;
    auto session = hvbench::openScene(state, scene, hvbench::quietConfig("hv-bench-level"));
    if (!session) return;
    session->autopilot().pressNext = false;
    session->setAutopilot(true);
    for (int i = 0; i < 60 * 20 && !MConstants::isGameStarted; ++i) session->frame();
    session->frames(60 * 5);  // the field under way
    if (!MConstants::isGameStarted || MConstants::isGameOver) {
        state.SkipWithError("the level is not under way");
        return;
    }
    for (auto _ : state) session->frame();
    double opponents = 0;
    session->engine().world().forEachObject([&](hv::GameObject& g) {
        opponents += g.activeInHierarchy() && g.GetComponent<hv::OpponentCarController>() ? 1 : 0;
        return true;
    });
    state.counters["opponents"] = opponents;
    auto* traffic = session->engine().world().FindObjectOfType<hv::TrafficSystem>();
    state.counters["traffic"] = traffic ? static_cast<double>(traffic->cars().size()) : 0;
    countScene(state, session->engine().world());
}
BENCHMARK_CAPTURE(BM_FrameLevel, MegaCityRace7, "MegaCity", 7)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK_CAPTURE(BM_FrameLevel, MegaCityTraffic1, "MegaCity", 1)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK_CAPTURE(BM_FrameLevel, Offroad5DayRace6, "Offroad5Day", 6)->Unit(benchmark::kMicrosecond)->Iterations(600);

// A square kilometre of terrain with a road levelled into it, 6 x 6 city blocks and 5,000 trees.
static void BM_BuildLargeWorld(benchmark::State& state) {
    hv::EngineOptions o;
    o.dataDir = benchDir("hv-bench-large");
    o.assetsDir = HV_TEST_DATA "/assets";
    hv::Engine engine(o);
    engine.log().setEcho(false);
    const std::string text = R"({"objects": [
      {"name": "Road", "components": [{"type": "RoadBuilder", "width": 10, "kerbWidth": 0.5,
        "points": [[-450, 2, -450], [-100, 4, -200], [200, 3, 100], [450, 1, 450]]}]},
      {"name": "Land", "components": [{"type": "TerrainBuilder", "size": [1024, 1024], "cellSize": 4, "chunkSize": 128,
        "hillHeight": 20, "roads": [{"ref": "Road"}]}]},
      {"name": "City", "position": [300, 0, -300], "components": [{"type": "BlockBuilder", "columns": 6, "rows": 6}]},
      {"name": "Forest", "components": [{"type": "ScatterBuilder", "count": 5000, "spacing": 5, "areaSize": [1000, 1000],
        "keepOut": [{"ref": "Road"}], "ground": {"ref": "Land"}, "segments": 10}]}]})";
    for (auto _ : state) {
        hv::SceneLoader loader(engine.scenes().templates());
        engine.world().adoptRoots(loader.loadSceneText(text, "Large.json"));
        state.PauseTiming();
        countScene(state, engine.world());
        engine.world().destroyAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildLargeWorld)->Unit(benchmark::kMillisecond);
