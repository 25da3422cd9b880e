// What filling the frame's RenderScene from a loaded world costs, without drawing it: the
// off-road world and the city as the player first sees them, settled for 30 frames, then one
// collect per iteration into the same RenderScene, as the game's frame does. Needs no display.

#ifdef HV_HAS_WINDOW

#include <benchmark/benchmark.h>

#include <string>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "engine/core/World.h"
#include "engine/window/SceneCollector.h"

namespace hv {
namespace {

void BM_SceneCollect(benchmark::State& state, const char* scene) {
    auto session = hvbench::openScene(state, scene, hvbench::quietConfig(std::string("collect-") + scene));
    if (!session) return;
    session->frames(30);
    const World& world = session->engine().world();
    SceneCollector collector;
    RenderScene rs;
    for (auto _ : state) {
        collector.collect(world, rs);
        benchmark::DoNotOptimize(rs.items.data());
        benchmark::ClobberMemory();
    }
    long objects = 0;
    world.forEachObject([&](GameObject&) { return ++objects, true; });
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["items"] = static_cast<double>(rs.items.size());
    state.counters["cameras"] = static_cast<double>(rs.cameras.size());
    state.counters["particles"] = static_cast<double>(rs.particles.size());
    state.counters["strips"] = static_cast<double>(rs.strips.size());
}

BENCHMARK_CAPTURE(BM_SceneCollect, Offroad5Day, "Offroad5Day")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneCollect, MegaCity, "MegaCity")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hv

#endif  // HV_HAS_WINDOW
