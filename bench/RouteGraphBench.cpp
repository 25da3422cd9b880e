// The autopilot's route graph on "MegaCity" as shipped: collecting and joining its roads and
// bridge (with the water looked for under them), and one A* route across the city.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSession.h"
#include "autopilot/RouteGraph.h"

namespace {

std::unique_ptr<GameSession> megaCity(benchmark::State& state) {
    auto session = hvbench::openScene(state, "MegaCity", hvbench::quietConfig("hv-bench-routes"));
    if (session) session->frame();
    return session;
}

}  // namespace

static void BM_RouteGraphBuildMegaCity(benchmark::State& state) {
    auto session = megaCity(state);
    if (!session) return;
    RouteGraph g;
    for (auto _ : state) {
        g.build(session->engine().world());
        benchmark::DoNotOptimize(g.nodeCount());
    }
    state.counters["ways"] = g.roadCount();
    state.counters["nodes"] = g.nodeCount();
    state.counters["edges"] = g.edgeCount();
}
BENCHMARK(BM_RouteGraphBuildMegaCity)->Unit(benchmark::kMillisecond)->Iterations(5);

// From Places/Start to Places/Quay (about 1 km of streets), and corner to corner of the ring.
static void BM_RouteGraphQueryMegaCity(benchmark::State& state) {
    auto session = megaCity(state);
    if (!session) return;
    RouteGraph g;
    g.build(session->engine().world());
    const hv::Vec3 from = state.range(0) == 0 ? hv::Vec3{3, 0, -560} : hv::Vec3{-840, 0, -700};
    const hv::Vec3 to = state.range(0) == 0 ? hv::Vec3{597, 0, -160} : hv::Vec3{840, 0, 700};
    state.SetLabel(state.range(0) == 0 ? "Start to Quay" : "across the ring");
    float length = 0;
    for (auto _ : state) {
        RouteGraph::Route r = g.plan(from, to);
        length = r.length;
        benchmark::DoNotOptimize(r.points.data());
    }
    state.counters["route_m"] = length;
}
BENCHMARK(BM_RouteGraphQueryMegaCity)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
