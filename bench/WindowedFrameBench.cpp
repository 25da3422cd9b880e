// The game's whole frame in the window, as a player gets it: a level of each world played by the
// autopilot at the quality the game picks for this machine, each iteration one frame (input,
// update, physics, the scene collected and drawn, the UI, the swap, and the driver finishing it).
// Frames per second, the median frame, and what the last one drew. With HV_BENCH_PICTURES set
// to a folder, the last frame is also saved there as frame-<scene>.png. Needs an X display (run under xvfb-run); skips
// without one.

#ifdef HV_HAS_WINDOW

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "app/WindowedRun.h"
#include "engine/services/EngineError.h"
#include "engine/window/RenderScene.h"
#include "state/MConstants.h"

namespace {

// Level `level` of `scene` from the autopilot's start; `settle` frames before the counted ones.
void playLevel(benchmark::State& state, const char* scene, int level, long settle) {
    SessionConfig c = hvbench::quietConfig(std::string("frame-") + scene);
    c.headless = false;
    GameSession session(c);
    std::unique_ptr<WindowedRun> run;
    try {
        run = std::make_unique<WindowedRun>(session, 1280, 720, false);
    } catch (const hv::EngineError& e) {
        state.SkipWithError(e.what());
        return;
    }
    MConstants::CurrentLevelNumber = level;
    session.setAutopilot(true);
    std::string error;
    if (!session.loadScene(scene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    run->play(settle);
    glFinish();
    std::vector<double> frameMs;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        run->play(1);
        glFinish();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(frameMs.begin(), frameMs.begin() + static_cast<std::ptrdiff_t>(frameMs.size() / 2), frameMs.end());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["median_ms"] = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
    state.counters["objects"] = static_cast<double>(session.engine().world().objectCount());
    state.counters["draw_calls"] = run->renderStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(run->renderStats().triangles);
    if (const char* folder = std::getenv("HV_BENCH_PICTURES")) {
        std::string why;
        if (!run->screenshot(folder + std::string("/frame-") + scene + ".png", why)) state.SkipWithError(why.c_str());
    }
}

// The off-road race: three rivals on the loop, the forest and hills in view.
void BM_WindowedFrameOffroad(benchmark::State& state) { playLevel(state, "Offroad5Day", 6, 240); }
BENCHMARK(BM_WindowedFrameOffroad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

// The city race on the Ring: three rivals and the traffic.
void BM_WindowedFrameCity(benchmark::State& state) { playLevel(state, "MegaCity", 7, 240); }
BENCHMARK(BM_WindowedFrameCity)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

}  // namespace

#endif
