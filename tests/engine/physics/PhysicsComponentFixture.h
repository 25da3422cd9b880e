/*
 * Gives each test its own engine and temporary data folder. A test calls load() first, advances
 * time with steps() and reaches into the scene through object() and get(). The contact journal is
 * static and outlives the engine, so it is emptied before and after each test.
 */
#pragma once
// A headless engine over the physics test scenes (tests/data/physics), stepped one physics step
// a frame, with lookups of scene objects and their components.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ContactRecorder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace hv::test {

class PhysicsComponentTest : public ::testing::Test {
public:
    static constexpr double kStepSeconds = 0.02;

    PhysicsComponentTest() {
        // Must be a writable array: mkdtemp replaces the X characters in place.
        char folder[] = "/tmp/hv-physics-XXXXXX";
        dataDir = mkdtemp(folder);
        ContactRecorder::journal().clear();
        engine = std::make_unique<Engine>(EngineOptions{
            .headless = true, .assetsDir = HV_TEST_DATA "/physics", .dataDir = dataDir, .seed = 1});
        engine->log().setEcho(false);
    }
    ~PhysicsComponentTest() override {
        // The engine goes first, so that it no longer uses the folder when that is deleted and
        // cannot add to the journal after it is cleared.
        engine.reset();
        std::filesystem::remove_all(dataDir);
        ContactRecorder::journal().clear();
    }

    void load(const std::string& scene) {
        std::string error;
        // A failed assertion leaves only load(), not the calling test.
        ASSERT_TRUE(engine->scenes().loadNow(scene, error)) << error;
    }
    // Frames of one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->frame(kStepSeconds);
    }
    GameObject& object(const std::string& path) {
        GameObject* g = engine->world().findPath(path);
        // Throwing lets the lookup return a reference, and GoogleTest reports the exception as a
        // failure.
        if (!g) throw std::runtime_error("no object " + path + " in the scene");
        return *g;
    }
    template <class T>
    T& get(const std::string& path) {
        T* c = object(path).GetComponent<T>();
        if (!c) throw std::runtime_error(path + " has no such component");
        return *c;
    }
    static std::vector<std::string>& journal() { return ContactRecorder::journal(); }

    std::string dataDir;
    std::unique_ptr<Engine> engine;
};

}  // namespace hv::test
