#pragma once
// A headless game on one of the test tracks, with the kits' shared settings back at their
// defaults, and small helpers to drive it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "kits/CarController.h"
#include "kits/DrivingControls.h"
#include "kits/OpponentCarController.h"
#include "kits/VehicleSettings.h"
#include "support/TestGame.h"

struct TrackSession {
    TempDir dir;
    std::unique_ptr<GameSession> session;

    explicit TrackSession(const std::string& scene, std::uint64_t seed = 1) {
        resetKits();
        session = makeSession(dir.path, "", seed);
        std::string err;
        loaded = session->loadScene(scene, err);
        EXPECT_TRUE(loaded) << err;
    }
    ~TrackSession() {
        session.reset();
        resetKits();
    }
    // The kits' shared settings and hooks as a new run has them.
    static void resetKits() {
        hv::VehicleSettings::ResetToDefaults();
        hv::CarController::onTriggerContact = nullptr;
        hv::DrivingControls::frameRule = nullptr;
        hv::OpponentCarController::onEnabled = nullptr;
        hv::OpponentCarController::onStarted = nullptr;
    }

    hv::Engine& engine() { return session->engine(); }
    hv::World& world() { return engine().world(); }
    hv::Input& input() { return engine().input(); }
    hv::GameObject* find(const std::string& path) {
        hv::GameObject* g = world().findPath(path);
        EXPECT_NE(g, nullptr) << path;
        return g;
    }
    template <class T>
    T* component(const std::string& path) {
        hv::GameObject* g = find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    void seconds(double s) { session->frames(std::lround(s * 60)); }
    void hold(hv::KeyCode key, double s) {
        input().keyDown(key);
        seconds(s);
        input().keyUp(key);
    }
    hv::Vec3 position(const std::string& path) {
        hv::GameObject* g = find(path);
        return g ? g->transform().position() : hv::Vec3{};
    }

    bool loaded = false;
};
