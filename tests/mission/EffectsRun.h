#pragma once
// A headless game on one of the effects and hazard fixture scenes (tests/data/mission: the
// effects car, the hazard levels), started as a fresh program, with small helpers to reach its
// objects and components and to drive the car.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "support/FixtureAssets.h"
#include "support/GameRun.h"

struct EffectsRun : GameRun {
    FixtureAssets assets{"mission"};
    bool loaded = false;

    explicit EffectsRun(const std::string& scene) {
        RunConfig c;
        c.assets = assets.path();
        c.seed = 1;
        std::string err;
        loaded = start(c, scene, err);
        EXPECT_TRUE(loaded) << err;
    }

    void hold(hv::KeyCode key, double s) {
        input().keyDown(key);
        seconds(s);
        input().keyUp(key);
    }
    // Presses the mission panel's START.
    void startMission() {
        frames(2);
        hv::GameObject* start = find("bound:ReadyToGO.StartGame");
        std::string why;
        ASSERT_TRUE(start && clickCentre(*start, &why)) << why;
        frames(1);
    }
};
