#pragma once
// A headless game on the pickup fixture (tests/data/mission/scenes/PickupTest.json) started on one
// of its levels as the level menu would start it, with helpers to press START, drive the player's
// car along the road and read the objects of the level in play.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "kits/CarController.h"
#include "state/MConstants.h"
#include "support/FixtureAssets.h"
#include "support/GameRun.h"

struct PickupRun : GameRun {
    enum LevelNumber { PASSENGER = 1, CARGO = 2, PLAIN = 3, SWITCH = 4, BIKES = 5, TWO_STOPS = 6 };

    FixtureAssets assets{"mission"};
    bool loaded = false;

    explicit PickupRun(int level) { loaded = startLevel(assets.path(), "PickupTest", level); }

    // START on the mission panel, clicked as a pointer would.
    void pressStart() { pressCentre("Canvas/MissionPanel/Start"); }

    hv::GameObject* car() { return world().findPath("PlayerCar"); }
    hv::Rigidbody* body() { return car() ? car()->GetComponent<hv::Rigidbody>() : nullptr; }
    float carZ() { return car() ? car()->transform().position().z : 0.0f; }
    float speed() { return body() ? body()->velocity().length() : 0.0f; }

    // Gas (up to a town speed) until the car's centre passes z, then the brake until it stands;
    // false when it does not get there within the time given.
    bool driveTo(float z, double within = 20) {
        long left = std::lround(within / session->config().dt);
        while (carZ() < z && left-- > 0) {
            if (speed() < kCruise) input().keyDown(hv::KeyCode::UpArrow);
            else input().keyUp(hv::KeyCode::UpArrow);
            frames(1);
        }
        input().keyUp(hv::KeyCode::UpArrow);
        input().keyDown(hv::KeyCode::DownArrow);
        while (speed() > 0.3f && left-- > 0) frames(1);
        input().keyUp(hv::KeyCode::DownArrow);
        return left > 0;
    }
    static constexpr float kCruise = 8;
};
