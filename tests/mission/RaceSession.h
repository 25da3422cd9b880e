#pragma once
// A headless game on one of the race fixture scenes (tests/data/mission/scenes): "RaceTest" (a
// short circuit, the player's car behind the lap line, three opponents, the countdown and the
// race HUD) or "FinishZoneTest" (a finish zone ahead of the car, a route checker to the side),
// with helpers to reach the race's objects and to stand a car in a trigger.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "kits/OpponentCarController.h"
#include "mission/FinishLineController.h"
#include "mission/FinishPointMechanism.h"
#include "mission/HudMenuManager.h"
#include "mission/LevelsManager.h"
#include "state/MConstants.h"
#include "support/FixtureAssets.h"
#include "support/GameRun.h"

struct RaceSession : GameRun {
    FixtureAssets assets{"mission"};

    explicit RaceSession(const std::string& scene = "RaceTest") {
        RunConfig c;
        c.assets = assets.path();
        c.seed = 1;
        std::string err;
        EXPECT_TRUE(start(c, scene, err)) << err;
        frames(2);
    }


    LevelsManager& levels() { return *LevelsManager::instance.get(); }
    FinishLineController& finish() { return *FinishLineController::instance.get(); }
    hv::OpponentCarController& opponent(int n) {
        return *component<hv::OpponentCarController>("Levels/Level1/Opponent" + std::to_string(n));
    }

    // The colliders the race triggers answer to.
    hv::Collider& playerBody() { return *component<hv::BoxCollider>("PlayerCar/Body"); }
    hv::Collider& playerTrigger() { return *component<hv::BoxCollider>("PlayerCar/Trigger"); }
    hv::Collider& opponentBody(int n) {
        return *component<hv::BoxCollider>("Levels/Level1/Opponent" + std::to_string(n) + "/Body");
    }
    FinishPointMechanism& lapLine() { return *component<FinishPointMechanism>("Levels/Level1/LapLine"); }
    FinishPointMechanism& routeCheck() { return *component<FinishPointMechanism>("Levels/Level1/RouteCheck"); }

    // Clicks START and runs the countdown to GO.
    void startRace() {
        hv::GameObject* start = lookup("bound:ReadyToGO.StartGame");
        ASSERT_NE(start, nullptr);
        std::string why;
        ASSERT_TRUE(clickAnywhere(*start, &why)) << why;
        seconds(3.2);
    }

    // Places a vehicle (its rigid body) at pos, facing heading degrees, standing still.
    void place(const std::string& path, hv::Vec3 pos, float heading = 0) {
        hv::GameObject* g = find(path);
        if (!g) return;
        auto* body = g->GetComponent<hv::Rigidbody>();
        hv::Quat rot = hv::Quat::euler({0, heading, 0});
        g->transform().setPositionAndRotation(pos, rot);
        if (body) {
            body->MovePosition(pos);
            body->MoveRotation(rot);
            body->setVelocity({});
            body->setAngularVelocity({});
        }
    }
};
