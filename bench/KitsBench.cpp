// One frame of the car circuit (logic and physics) with the player's car, six opponents and
// twenty traffic cars all driving.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "kits/CarController.h"
#include "kits/DrivingControls.h"
#include "kits/OpponentCarController.h"
#include "kits/TrafficSystem.h"
#include "kits/WaypointCircuit.h"

namespace {

double threadCpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The player's car steered round the circuit by the bench, as a player would.
void steerPlayer(hv::CarController& car, const hv::WaypointCircuit& route) {
    const hv::Transform& t = car.transform();
    float d = route.closestDistance(t.position()) + 15;
    hv::Vec3 local = t.InverseTransformPoint(route.routePosition(d));
    car.steerInput = std::clamp(std::atan2(local.x, local.z) * hv::kRad2Deg / 25.0f, -1.0f, 1.0f);
    car.gasInput = car.speed() < 90 ? 1.0f : 0.0f;
    car.brakeInput = 0;
}

}  // namespace

static void BM_RaceTrackFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "hv-bench-kits";
    std::filesystem::remove_all(dir);
    SessionConfig c;
    c.dataDir = dir.string();
    c.echoLog = false;
    c.seed = 1;
    GameSession session(c);
    std::string error;
    if (!session.loadScene("Race_Track_01", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    hv::Engine& e = session.engine();
    hv::World& w = e.world();
    session.frame();
    auto& templates = e.scenes().templates();

    // Three more opponents on the grid.
    for (int i = 0; i < 3; ++i)
        w.Instantiate(templates.get("Opponent" + std::to_string(i + 1), "bench"),
                      {i % 2 ? 3.0f : -3.0f, 0.05f, 125.0f + 12.0f * float(i)}, hv::Quat::identity());

    // Twenty traffic cars on a service road round the outside of the circuit.
    auto* race = w.findPath("RaceCircuit")->GetComponent<hv::WaypointCircuit>();
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (int i = 0; i < race->count(); ++i) {
        hv::Vec3 p = race->point(i);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    hv::GameObject* roadObject = w.CreateObject("ServiceRoad");
    auto* road = roadObject->AddComponent<hv::WaypointCircuit>();
    road->SetPoints({{x0 - 40, 0, z0 - 40}, {x0 - 40, 0, z1 + 40}, {x1 + 40, 0, z1 + 40}, {x1 + 40, 0, z0 - 40}});
    hv::GameObject* player = w.findPath("PlayerCar");
    hv::GameObject* anchor = w.CreateObject("TrafficAnchor", player);
    anchor->SetActive(false);
    auto* traffic = anchor->AddComponent<hv::TrafficSystem>();
    for (const char* n : {"Traffic1", "Traffic2", "Traffic3"}) traffic->carTemplates.emplace_back(&templates.get(n, "bench"));
    traffic->roads.emplace_back(road);
    traffic->maxCars = 20;
    traffic->spawnRadius = traffic->despawnRadius = 5000;
    traffic->minSpawnDistance = 0;
    traffic->spacing = 12;
    anchor->SetActive(true);

    auto* car = player->GetComponent<hv::CarController>();
    hv::DrivingControls::frameRule = [](hv::DrivingControls&) { return false; };
    for (int i = 0; i < 120; ++i) {  // everybody under way
        steerPlayer(*car, *race);
        session.frame();
    }

    std::vector<double> frameTimes;
    for (auto _ : state) {
        steerPlayer(*car, *race);
        double t0 = threadCpuSeconds();
        session.frame();
        frameTimes.push_back(threadCpuSeconds() - t0);
    }
    hv::DrivingControls::frameRule = nullptr;
    std::sort(frameTimes.begin(), frameTimes.end());
    if (!frameTimes.empty()) state.counters["median_frame_us"] = frameTimes[frameTimes.size() / 2] * 1e6;
    int opponents = 0;
    w.forEachObject([&](hv::GameObject& g) {
        opponents += g.GetComponent<hv::OpponentCarController>() != nullptr;
        return true;
    });
    state.counters["opponents"] = opponents;
    state.counters["traffic"] = static_cast<double>(traffic->cars().size());
    state.counters["player_kmh"] = car->speed();
}
BENCHMARK(BM_RaceTrackFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);
