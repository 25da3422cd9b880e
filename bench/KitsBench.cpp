// One frame of the car circuit (logic and physics): the track as shipped (the player's car and
// three opponents), and with six opponents and 0 to 400 traffic cars all driving; and one frame
// of the city with its traffic, the player's car driven round the ring.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "BenchSession.h"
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

// Frame times measured on the thread's CPU clock; the median goes to a counter.
class FrameTimes {
public:
    void measure(GameSession& session) {
        double t0 = threadCpuSeconds();
        session.frame();
        times_.push_back(threadCpuSeconds() - t0);
    }
    void report(benchmark::State& state) {
        std::sort(times_.begin(), times_.end());
        if (!times_.empty()) state.counters["median_frame_us"] = times_[times_.size() / 2] * 1e6;
    }

private:
    std::vector<double> times_;
};

// Two seconds of driving to get everybody under way, then each frame of the benchmark's loop timed
// while the bench steers the player round `route`; the median frame goes to a counter.
void driveAndMeasure(benchmark::State& state, GameSession& session, hv::CarController& car, const hv::WaypointCircuit& route) {
    hv::DrivingControls::frameRule = [](hv::DrivingControls&) { return false; };
    for (int i = 0; i < 120; ++i) {
        steerPlayer(car, route);
        session.frame();
    }
    FrameTimes times;
    for (auto _ : state) {
        steerPlayer(car, route);
        times.measure(session);
    }
    hv::DrivingControls::frameRule = nullptr;
    times.report(state);
}

std::unique_ptr<GameSession> loadScene(benchmark::State& state, const char* scene) {
    auto session = hvbench::openScene(state, scene, hvbench::quietConfig("hv-bench-kits"));
    if (session) session->frame();
    return session;
}

std::unique_ptr<GameSession> raceTrack(benchmark::State& state) { return loadScene(state, "Race_Track_01"); }

}  // namespace

// "Race_Track_01" as shipped, the player's car steered round by the bench.
static void BM_RaceTrack01Frame(benchmark::State& state) {
    auto session = raceTrack(state);
    if (!session) return;
    hv::World& w = session->engine().world();
    auto* race = w.findPath("RaceCircuit")->GetComponent<hv::WaypointCircuit>();
    auto* car = w.findPath("PlayerCar")->GetComponent<hv::CarController>();
    driveAndMeasure(state, *session, *car, *race);
    state.counters["player_kmh"] = car->speed();
}
BENCHMARK(BM_RaceTrack01Frame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// "MegaCity" as shipped with level 1, its traffic about the player's car, which the bench drives round the ring.
static void BM_MegaCityFrame(benchmark::State& state) {
    auto session = loadScene(state, "MegaCity");
    if (!session) return;
    hv::World& w = session->engine().world();
    auto* ring = w.findPath("Traffic/Ring")->GetComponent<hv::WaypointCircuit>();
    // The car of level 1, spawned at its start; the traffic rides along with the camera.
    auto* car = w.findWithTag("PlayerMain")->GetComponent<hv::CarController>();
    auto* traffic = w.FindObjectOfType<hv::TrafficSystem>();
    car->transform().setPosition({843, 0.3f, -600});
    driveAndMeasure(state, *session, *car, *ring);
    state.counters["traffic"] = static_cast<double>(traffic->cars().size());
    state.counters["player_kmh"] = car->speed();
}
BENCHMARK(BM_MegaCityFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// Six opponents and state.range(0) traffic cars on service-road rings round the outside of the
// circuit, 60 m apart, so that there is room for 400 cars at the traffic's spacing.
static void BM_RaceTrackFrame(benchmark::State& state) {
    auto session = raceTrack(state);
    if (!session) return;
    hv::Engine& e = session->engine();
    hv::World& w = e.world();
    auto& templates = e.scenes().templates();

    // Three more opponents on the grid.
    for (int i = 0; i < 3; ++i) {
        hv::GameObject* o = w.Instantiate(templates.get("Opponent", "bench"),
                                          {i % 2 ? 3.0f : -3.0f, 0.05f, 125.0f + 12.0f * float(i)}, hv::Quat::identity());
        o->GetComponent<hv::OpponentCarController>()->laneOffset = 1.5f * float(i - 1);
    }

    auto* race = w.findPath("RaceCircuit")->GetComponent<hv::WaypointCircuit>();
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (int i = 0; i < race->count(); ++i) {
        hv::Vec3 p = race->point(i);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    hv::GameObject* player = w.findPath("PlayerCar");
    hv::GameObject* anchor = w.CreateObject("TrafficAnchor", player);
    anchor->SetActive(false);
    auto* traffic = anchor->AddComponent<hv::TrafficSystem>();
    for (const char* n : {"Traffic1", "Traffic2", "Traffic3"}) traffic->carTemplates.emplace_back(&templates.get(n, "bench"));
    const int cars = static_cast<int>(state.range(0));
    const int rings = cars <= 20 ? 1 : 6;
    for (int r = 0; r < rings; ++r) {
        float m = 40.0f + 60.0f * float(r);
        auto* road = w.CreateObject("ServiceRoad" + std::to_string(r))->AddComponent<hv::WaypointCircuit>();
        road->SetPoints({{x0 - m, 0, z0 - m}, {x0 - m, 0, z1 + m}, {x1 + m, 0, z1 + m}, {x1 + m, 0, z0 - m}});
        traffic->roads.emplace_back(road);
    }
    traffic->maxCars = cars;
    traffic->spawnRadius = traffic->despawnRadius = 5000;
    traffic->minSpawnDistance = 0;
    traffic->spacing = 12;
    anchor->SetActive(true);

    auto* car = player->GetComponent<hv::CarController>();
    driveAndMeasure(state, *session, *car, *race);
    int opponents = 0;
    w.forEachObject([&](hv::GameObject& g) {
        opponents += g.GetComponent<hv::OpponentCarController>() != nullptr;
        return true;
    });
    state.counters["opponents"] = opponents;
    state.counters["traffic"] = static_cast<double>(traffic->cars().size());
    state.counters["player_kmh"] = car->speed();
}
BENCHMARK(BM_RaceTrackFrame)
    ->ArgName("traffic")
    ->Arg(0)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1200);
