#pragma once
// A headless game on one of the kits' own test tracks (tests/data/kits/scenes) with the game's
// vehicle templates, started as a fresh program (the kits' shared settings and hooks at their
// defaults), and small helpers to drive it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "kits/CarController.h"
#include "kits/DrivingControls.h"
#include "kits/OpponentCarController.h"
#include "kits/VehicleSettings.h"
#include "support/FixtureAssets.h"
#include "support/GameRun.h"

struct TrackSession : GameRun {
    // Where the scene is read from: the kits' fixture folder or the game's own assets.
    enum class From { KitsFixture, GameAssets };
    std::optional<FixtureAssets> assets;

    // `scene`: "TestTrack" (a player's car, three opponents, the driving controls and the
    // minimap on a small circuit) or "BikeTrack" (the bike and its controls on open ground); with
    // From::GameAssets, a shipped scene such as "Race_Track_01".
    explicit TrackSession(const std::string& scene, std::uint64_t seed = 1, From from = From::KitsFixture) {
        if (from == From::KitsFixture) assets.emplace("kits");
        RunConfig c;
        c.assets = assets ? assets->path() : "";
        c.seed = seed;
        std::string err;
        loaded = start(c, scene, err);
        EXPECT_TRUE(loaded) << err;
    }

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
