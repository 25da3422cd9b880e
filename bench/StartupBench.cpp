// Windowed start to the first menu frame: the session, the window with its renderer and UI, the
// menu scene loaded and one frame drawn and shown (glFinish included, so llvmpipe's work counts).
// "first_run" starts from an empty data folder each time; "next_run" keeps the folder of the
// previous run, as a player's second start does. Needs an X display (run under xvfb-run); skips
// without one.

#ifdef HV_HAS_WINDOW

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "app/WindowedRun.h"
#include "engine/services/EngineError.h"

namespace {

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_WindowedStartToFirstFrame(benchmark::State& state) {
    const bool firstRun = state.range(0) == 0;
    const auto dir = hvbench::scratchDir("start");
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        if (firstRun) std::filesystem::remove_all(dir);
        state.ResumeTiming();
        double t0 = seconds();
        SessionConfig c;
        c.headless = false;
        c.dataDir = dir.string();
        c.echoLog = false;
        c.seed = 1;
        auto session = std::make_unique<GameSession>(c);
        std::unique_ptr<WindowedRun> run;
        try {
            run = std::make_unique<WindowedRun>(*session, 1280, 720, false);
        } catch (const hv::EngineError& e) {
            state.SkipWithError(e.what());
            return;
        }
        std::string error;
        if (!session->loadScene("UIScene", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        run->play(1);
        glFinish();
        ms.push_back((seconds() - t0) * 1e3);
        state.PauseTiming();
        run.reset();
        session.reset();
        state.ResumeTiming();
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["median_ms"] = ms[ms.size() / 2];
}
BENCHMARK(BM_WindowedStartToFirstFrame)
    ->ArgName("next_run")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);

}  // namespace

#endif
