#pragma once
// A headless game on the vehicles fixture (tests/data/mission/scenes/VehiclesTest.json) started
// on one of its levels, whose vehicle the vehicle manager makes from the level's levelCar, with
// helpers to press START, drive it with the keys and look at it in its own frame.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "kits/CarController.h"
#include "state/MConstants.h"
#include "support/FixtureAssets.h"
#include "support/GameRun.h"

struct VehiclesRun : GameRun {
    // The fixture's level numbers (GARAGE: the first of Vehicle1 to Vehicle5).
    enum LevelNumber { TANKER = 1, CARGO = 5, CARGO_PICKUP = 9, BUS = 10, CARRIER = 11, CRATES = 12, GARAGE = 13 };

    FixtureAssets assets{"mission"};

    explicit VehiclesRun(int level) { startLevel(assets.path(), "VehiclesTest", level); }

    void pressStart() { pressCentre("Canvas/MissionPanel/Start"); }

    hv::GameObject* vehicle() { return world().findWithTag("PlayerMain"); }
    hv::GameObject* part(const std::string& path) {
        hv::GameObject* v = vehicle();
        hv::Transform* t = v ? v->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    bool partActive(const std::string& path) {
        hv::GameObject* g = part(path);
        EXPECT_NE(g, nullptr) << path;
        return g && g->activeInHierarchy();
    }
    hv::Rigidbody* body() { return vehicle() ? vehicle()->GetComponent<hv::Rigidbody>() : nullptr; }
    hv::Vec3 position() { return vehicle() ? vehicle()->transform().position() : hv::Vec3{}; }
    float speed() { return body() ? body()->velocity().length() : 0.0f; }
    // How far the vehicle's roof axis leans from the vertical: 1 upright, 0 on its side.
    float uprightness() { return vehicle() ? (vehicle()->transform().rotation() * hv::Vec3{0, 1, 0}).y : 0.0f; }

    // Holds a key for `s` seconds of game time.
    void hold(hv::KeyCode key, double s) {
        input().keyDown(key);
        seconds(s);
        input().keyUp(key);
    }
    // Gas up to `cruise` metres per second (and no faster) for `s` seconds.
    void cruise(float cruise, double s) {
        for (long i = 0; i < std::lround(s / session->config().dt); ++i) {
            if (speed() < cruise) input().keyDown(hv::KeyCode::UpArrow);
            else input().keyUp(hv::KeyCode::UpArrow);
            frames(1);
        }
        input().keyUp(hv::KeyCode::UpArrow);
    }
    // Frames until `cond` holds, at most `s` seconds; false when it never did.
    bool until(const std::function<bool()>& cond, double s) {
        for (long i = 0; i < std::lround(s / session->config().dt); ++i) {
            if (cond()) return true;
            frames(1);
        }
        return cond();
    }
    // Puts the vehicle down at rest at (x, z), heading along +z.
    void place(float x, float z) {
        hv::GameObject* v = vehicle();
        ASSERT_NE(v, nullptr);
        v->transform().setPositionAndRotation({x, 0.05f, z}, hv::Quat::identity());
        if (hv::Rigidbody* rb = body()) {
            rb->setVelocity({});
            rb->setAngularVelocity({});
        }
    }
};
