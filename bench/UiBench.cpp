// Cost of the UI of 200 widgets at 1280x720 each frame: laying it out and collecting what to
// draw, and that plus drawing it with Dear ImGui (glFinish included, so llvmpipe's work counts).
// The drawing one needs an X display (run under xvfb-run); it skips without one. And the layout
// alone as a frame of the game runs it: the menu scene, and the off-road world's race (level 6)
// under way with its HUD among thousands of objects.

#ifdef HV_HAS_WINDOW

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "engine/core/Engine.h"
#include "engine/services/EngineError.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "engine/window/UiCollector.h"
#include "engine/window/UiRenderer.h"
#include "engine/window/Window.h"
#include "state/GameStatics.h"
#include "state/MConstants.h"

namespace hv {
namespace {

// 50 each of labels, pictures (half of them radial fills), buttons and toggles on a grid.
void build200(World& world) {
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 200; ++i) {
        GameObject* g = world.CreateObject("W" + std::to_string(i), canvas);
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = {120, 40};
        rt->anchoredPosition = {static_cast<float>(i % 10) * 126 + 6, static_cast<float>(i / 10) * 36};
        switch (i % 4) {
            case 0: {
                auto* t = g->AddComponent<Text>();
                t->text = "Label " + std::to_string(i);
                t->fontSize = 22;
                break;
            }
            case 1: {
                auto* img = g->AddComponent<Image>();
                img->sprite = i % 8 == 1 ? "coin" : "circle";
                if (i % 8 == 5) {
                    img->fillMethod = FillMethod::Radial360;
                    img->setFillAmount(0.6f);
                }
                break;
            }
            case 2: {
                auto* img = g->AddComponent<Image>();
                img->sprite = "rounded";
                img->color = {0.2f, 0.45f, 0.95f, 1};
                g->AddComponent<Button>()->interactable = i % 3 != 0;
                break;
            }
            default: {
                g->AddComponent<Image>();
                g->AddComponent<Toggle>()->setIsOn(i % 2 == 1);
                break;
            }
        }
    }
}

void BM_UiCollect200(benchmark::State& state) {
    Engine engine{EngineOptions{}};
    engine.log().setEcho(false);
    build200(engine.world());
    UiDrawList list;
    UiPointer pointer{{640, 200}, true, false};
    for (auto _ : state) {
        UiCollector::collect(UiLayout::build(engine.world(), {1280, 720}), pointer, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_UiCollect200)->Unit(benchmark::kMicrosecond);

void BM_UiCollectAndDraw200(benchmark::State& state) {
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(
            WindowOptions{.title = "UiBench", .width = 1280, .height = 720, .vsync = false, .hidden = true});
    } catch (const EngineError& e) {
        state.SkipWithError(e.what());
        return;
    }
    Engine engine{EngineOptions{}};
    engine.log().setEcho(false);
    build200(engine.world());
    UiRenderer ui;
    if (!ui.init(window->sdlWindow(), window->glContext())) {
        state.SkipWithError("Dear ImGui could not start");
        return;
    }
    UiDrawList list;
    UiPointer pointer{{640, 200}, true, false};
    auto frame = [&] {
        UiCollector::collect(UiLayout::build(engine.world(), {1280, 720}), pointer, list);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.newFrame();
        ui.draw(list);
        ui.render();
        glFinish();
    };
    frame();  // pictures are uploaded when first drawn: the steady frame is what counts here
    for (auto _ : state) frame();
    state.counters["items"] = static_cast<double>(list.items.size());
    ui.shutdown();
}
BENCHMARK(BM_UiCollectAndDraw200)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame's layout of the UI of a scene the game shows (level 0: the scene as it loads).
void BM_UiLayoutScene(benchmark::State& state, const char* scene, int level) {
    GameStatics::ResetAll();  // an earlier repetition's race is over
    MConstants::CurrentLevelNumber = level;
    auto session = hvbench::openScene(state, scene, hvbench::quietConfig("hv-bench-ui-layout"));
    if (!session) return;
    if (level > 0) {
        session->autopilot().pressNext = false;
        session->setAutopilot(true);
        for (int i = 0; i < 60 * 20 && !MConstants::isGameStarted; ++i) session->frame();
        session->frames(60);
        if (!MConstants::isGameStarted || MConstants::isGameOver) {
            state.SkipWithError("the level is not under way");
            return;
        }
    } else {
        session->frames(2);
    }
    const World& world = session->engine().world();
    std::size_t nodes = 0;
    for (auto _ : state) {
        auto built = UiLayout::build(world, {1280, 720});
        nodes = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["objects"] = static_cast<double>(world.objectCount());
}
// Fixed iterations: each repetition plays the level up to the race once.
BENCHMARK_CAPTURE(BM_UiLayoutScene, UIScene, "UIScene", 0)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK_CAPTURE(BM_UiLayoutScene, Offroad5DayRace6, "Offroad5Day", 6)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace hv

#endif
