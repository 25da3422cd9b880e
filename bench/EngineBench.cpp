// One frame of a scene of busy behaviours, and loading the menu scene.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace {

class BenchSpinner : public hv::Behaviour {
    HV_TYPE(BenchSpinner)
public:
    float angle = 0, speed = 0;
    void Update() override { angle += hv::Time::deltaTime() * 90.0f; }
    void FixedUpdate() override { speed += 0.5f * hv::Time::deltaTime(); }
};

std::string benchDir(const char* name) { return hvbench::scratchDir(name).string(); }

}  // namespace

HV_REGISTER(BenchSpinner, hv::Behaviour) {
    t.field("angle", &BenchSpinner::angle).field("speed", &BenchSpinner::speed);
}

// 1,000 behaviours each with an update and a physics-step callback; frames of 1/50 s so that
// every frame runs exactly one physics step.
static void BM_FrameOf1000Behaviours(benchmark::State& state) {
    hv::EngineOptions o;
    o.dataDir = benchDir("hv-bench-frame");
    hv::Engine engine(o);
    for (int i = 0; i < 1000; ++i) engine.world().CreateObject("Spinner")->AddComponent<BenchSpinner>();
    engine.frame(0.02);
    for (auto _ : state) engine.frame(0.02);
    state.counters["behaviours"] = static_cast<double>(engine.world().behaviourCount());
}
BENCHMARK(BM_FrameOf1000Behaviours)->Unit(benchmark::kMicrosecond);

static void BM_LoadMenuScene(benchmark::State& state) {
    SessionConfig c;
    c.dataDir = benchDir("hv-bench-load");
    c.echoLog = false;
    GameSession session(c);
    std::string error;
    session.loadScene("UIScene", error);  // first run: the files get written once
    for (auto _ : state) {
        if (!session.loadScene("UIScene", error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_LoadMenuScene)->Unit(benchmark::kMicrosecond);
