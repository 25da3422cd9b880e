#pragma once
// A headless engine over the test assets (tests/data/assets) with a fresh data folder, and the
// helpers the engine tests share.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/TestProbe.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace hv::test {

class EngineFixture : public ::testing::Test {
public:
    static constexpr double kFrame = 1.0 / 60;

    EngineFixture() : folder("hv-core"), dataDir(folder.path) {
        TestProbe::journal().clear();
        engine = std::make_unique<Engine>(EngineOptions{
            .headless = true, .assetsDir = HV_TEST_DATA "/assets", .dataDir = dataDir, .seed = 7});
        engine->log().setEcho(false);
    }
    ~EngineFixture() override {
        engine.reset();
        TestProbe::journal().clear();
    }

    World& world() { return engine->world(); }
    void frames(int n, double seconds = kFrame) {
        for (int i = 0; i < n; ++i) engine->frame(seconds);
    }
    // An active root (or child) object with a probe; its awake and enable have run.
    TestProbe* spawn(const std::string& name, GameObject* parent = nullptr) {
        return world().CreateObject(name, parent)->AddComponent<TestProbe>();
    }
    // The same on an inactive object: nothing has run yet.
    TestProbe* spawnInactive(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = world().CreateObject(name, parent);
        go->SetActive(false);
        return go->AddComponent<TestProbe>();
    }
    static std::vector<std::string> journal(const std::string& who = "") { return TestProbe::entries(who); }
    static void clearJournal() { TestProbe::journal().clear(); }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : engine->log().entries())
            if (e.level == LogLevel::Error) out.push_back(e.text);
        return out;
    }
    // Loads a scene now, as the game does at start-up; fails the test when it is refused.
    void load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(engine->scenes().loadNow(scene, error)) << error;
    }

    TempDir folder;
    std::string dataDir;
    std::unique_ptr<Engine> engine;
};

using Journal = std::vector<std::string>;

}  // namespace hv::test
