// Frame rate of the 3D renderer at 1280x720: 3,000 boxes on a ground plane, at quality 5
// (shadows, MSAA) and 1 (neither); and the two worlds from the chase camera at their start, at
// quality 1, 3 and 5 (the off-road world with the cull distances the game's cameras give layers 9
// and 14: 100 and 150 m). Needs an X display (run under xvfb-run); skips without one.

#ifdef HV_HAS_WINDOW

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "engine/core/World.h"
#include "engine/services/EngineError.h"
#include "engine/window/SceneCollector.h"
#include "engine/window/Screenshot.h"
#include "engine/render/MeshFactory.h"
#include "engine/window/Renderer.h"
#include "engine/window/Window.h"

namespace hv {
namespace {

RenderScene boxField() {
    auto box = std::make_shared<const MeshData>(MeshFactory::box());
    auto ground = std::make_shared<const MeshData>(MeshFactory::plane({400, 400}, 8));
    RenderScene s;
    RenderCamera cam;
    // Every box in view.
    cam.position = {0, 60, -85};
    cam.rotation = Quat::lookRotation(Vec3{0, 0, 40} - cam.position);
    s.cameras.push_back(cam);
    DrawItem g;
    g.meshData = ground;
    g.material = {{0.5f, 0.6f, 0.4f, 1}, "grass", "_MainTex", {0, 0}, {80, 80}};
    g.castShadows = false;
    s.items.push_back(g);
    const Color colours[] = {{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 0.9f, 1}, {0.9f, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 0.3f, 1}};
    for (int z = 0; z < 40; ++z)
        for (int x = 0; x < 75; ++x) {
            DrawItem b;
            b.meshData = box;
            float h = 1 + static_cast<float>((x * 7 + z * 3) % 5) * 0.5f;
            b.world = Mat4::trs({(static_cast<float>(x) - 37) * 2.5f, h * 0.5f, static_cast<float>(z) * 2.5f},
                                Quat::euler(0, static_cast<float>((x * 13 + z * 29) % 90), 0), {1.2f, h, 1.2f});
            b.material.color = colours[(x + z) % 4];
            s.items.push_back(b);
        }
    s.fog = {FogMode::Linear, s.sky.horizon, 80, 350, 0};
    return s;
}

// CPU time of the whole process so far, in milliseconds.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// A hidden 1280x720 window, or null with the benchmark skipped when there is no display.
std::unique_ptr<Window> openWindow(benchmark::State& state) {
    try {
        return std::make_unique<Window>(
            WindowOptions{.title = "RenderBench", .width = 1280, .height = 720, .vsync = false, .hidden = true});
    } catch (const EngineError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// One frame on the window, the GPU's (llvmpipe's) work counted in it. Kept out of line, so
// that callgrind can count a frame's instructions alone: with LP_NUM_THREADS=0 (llvmpipe
// rasterises on the calling thread) and --toggle-collect='hv::*showFrame*'.
[[gnu::noinline]] void showFrame(Renderer& renderer, Window& window, const RenderScene& scene) {
    renderer.render(scene, window.width(), window.height());
    window.swapBuffers();
    glFinish();
}

// Draws `scene` each iteration at the quality given as the argument: frames per second, the
// median frame, the CPU time of all threads a frame, items drawn, draw calls and triangles.
// With HV_BENCH_PICTURES set to a folder, the first frame is also saved there as
// <name>-q<quality>.png to compare looks.
void measureFrames(benchmark::State& state, Window& window, const RenderScene& scene, const std::string& name) {
    Renderer renderer;
    renderer.setQuality(RenderQuality::level(static_cast<int>(state.range(0))));
    renderer.render(scene, window.width(), window.height());  // uploads meshes and textures
    glFinish();
    if (const char* folder = std::getenv("HV_BENCH_PICTURES")) {
        Screenshot::savePng(Screenshot::capture(renderer, scene, window),
                            std::filesystem::path(folder) / (name + "-q" + std::to_string(state.range(0)) + ".png"));
    }
    // HV_BENCH_WARM=n: n frames before the counted ones, so that a callgrind run (which counts
    // a single one) sees a steady frame and not the driver compiling its shader variants.
    if (const char* warm = std::getenv("HV_BENCH_WARM"))
        for (int i = 0; i < std::atoi(warm); ++i) {
            renderer.render(scene, window.width(), window.height());
            window.swapBuffers();
            glFinish();
        }
    std::vector<double> frameMs;
    double processCpuStart = processCpuMs();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        showFrame(renderer, window, scene);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(frameMs.begin(), frameMs.begin() + static_cast<std::ptrdiff_t>(frameMs.size() / 2), frameMs.end());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // All threads' work a frame (the driver's raster threads too): steadier than wall time on
    // a busy machine.
    state.counters["cpu_ms"] = (processCpuMs() - processCpuStart) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["median_ms"] = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
    state.counters["items"] = renderer.lastStats().itemsDrawn;
    state.counters["draw_calls"] = renderer.lastStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.lastStats().triangles);
}

void BM_Render3000Boxes(benchmark::State& state) {
    auto window = openWindow(state);
    if (window) measureFrames(state, *window, boxField(), "Boxes");
}
BENCHMARK(BM_Render3000Boxes)->ArgName("quality")->Arg(5)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A world as the player first sees it from the chase camera after `settle` frames; `cull`:
// per-layer cull distances given to its cameras.
void renderWorld(benchmark::State& state, const char* scene, long settle, std::vector<std::pair<int, float>> cull) {
    auto window = openWindow(state);
    if (!window) return;
    SessionConfig c;
    c.dataDir = hvbench::scratchDir(std::string("render-") + scene).string();
    c.echoLog = false;
    GameSession session(c);
    std::string error;
    if (!session.loadScene(scene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    session.frames(settle);
    RenderScene rs;
    SceneCollector().collect(session.engine().world(), rs);
    for (RenderCamera& cam : rs.cameras)
        for (auto [layer, distance] : cull) cam.layerCullDistances[static_cast<size_t>(layer)] = distance;
    measureFrames(state, *window, rs, scene);
}

// The off-road world behind the player's car, with the cull distances the game's cameras give
// layers 9 and 14.
void BM_RenderOffroad5Day(benchmark::State& state) { renderWorld(state, "Offroad5Day", 30, {{9, 100.0f}, {14, 150.0f}}); }
BENCHMARK(BM_RenderOffroad5Day)->ArgName("quality")->Arg(5)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// "MegaCity" down Avenue7 between the towers, traffic driving off ahead.
void BM_RenderMegaCity(benchmark::State& state) { renderWorld(state, "MegaCity", 60, {}); }
BENCHMARK(BM_RenderMegaCity)->ArgName("quality")->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace hv

#endif
