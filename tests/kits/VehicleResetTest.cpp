// VehicleReset on a small yard (tests/data/kits): a flipped or stuck car is put back upright and
// at rest on the nearest point of the road, facing along it (or where it stands without a road,
// or where the game says); and a car nosed into a wall backs away, gas held or not.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/UiEvents.h"
#include "kits/CarController.h"
#include "kits/DrivingControls.h"
#include "kits/VehicleReset.h"
#include "kits/VehicleSettings.h"
#include "support/GameRun.h"

namespace {

using hv::KeyCode;
using hv::Quat;
using hv::Vec3;

class ResetYard : public testing::Test {
protected:
    void SetUp() override {
        hv::VehicleSettings::ResetToDefaults();
        hv::VehicleReset::poseRule = nullptr;
        session = makeSession(dir.path, HV_TEST_DATA "/kits", 1);
        std::string error;
        ASSERT_TRUE(session->loadScene("ResetYard", error)) << error;
        seconds(1);  // settled on its wheels
    }
    void TearDown() override {
        session.reset();
        hv::VehicleReset::poseRule = nullptr;
        hv::DrivingControls::Instance = nullptr;
    }

    hv::World& world() { return session->engine().world(); }
    hv::GameObject& object(const std::string& path) {
        hv::GameObject* g = world().findPath(path);
        if (!g) throw std::runtime_error("no " + path);
        return *g;
    }
    hv::GameObject& car() { return object("Car"); }
    hv::Rigidbody& body() { return *car().GetComponent<hv::Rigidbody>(); }
    void seconds(double s) { session->frames(std::lround(s * 60)); }
    // Puts the car somewhere (turned by Euler angles) and lets it come to rest there.
    void upset(Vec3 at, Vec3 euler) {
        car().transform().setPositionAndRotation(at, Quat::euler(euler));
        body().setVelocity({});
        seconds(1.5);
    }
    void clickReset() {
        std::string why;
        ASSERT_TRUE(hv::UiEvents::click(world(), object("Canvas/Controls/ResetButton"), {1280, 720}, nullptr, &why))
            << why;
    }
    float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    TempDir dir;
    std::unique_ptr<GameSession> session;
};

struct UpsetCase {
    const char* name;
    Vec3 at, euler;  // where the car is dropped, how it is turned
    Vec3 road;       // a point of the stretch of road nearest to it
    Vec3 along;      // that stretch's direction of travel
};

TEST_F(ResetYard, TheButtonPutsAnUpsetCarUprightOnTheNearestPointOfTheRoad) {
    const UpsetCase cases[] = {
        {"OnItsRoofBesideTheFirstStretch", {3, 1.5f, 40}, {0, 90, 180}, {0, 0, 0}, {0, 0, 1}},
        {"TippedOverByTheReturn", {46, 1.5f, 30}, {0, 200, 150}, {50, 0, 0}, {0, 0, -1}},
        {"OnItsRoofOffTheBend", {20, 1.5f, 106}, {0, 30, 180}, {0, 0, 100}, {1, 0, 0}},
    };
    for (const UpsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        upset(c.at, c.euler);
        ASSERT_LT(car().transform().up().y, 0.5f) << "not upset";
        Vec3 lying = car().transform().position();
        Vec3 nearest = c.road + c.along * hv::dot(lying - c.road, c.along);
        clickReset();
        EXPECT_EQ(body().velocity().length(), 0);
        seconds(2);
        const hv::Transform& t = car().transform();
        EXPECT_GT(t.up().y, 0.99f);
        EXPECT_LT(flatDistance(t.position(), nearest), 0.3f);
        EXPECT_GT(hv::dot(t.forward(), c.along), 0.99f);
        EXPECT_NEAR(t.position().y, 0, 0.15f) << "standing on its wheels";
        EXPECT_LT(body().velocity().length(), 0.2f);
    }
}

TEST_F(ResetYard, WithoutARoadTheCarIsTurnedUprightWhereItStands) {
    object("Road").SetActive(false);
    upset({30, 1.5f, 60}, {0, 45, 180});
    Vec3 lying = car().transform().position();
    clickReset();
    seconds(2);
    const hv::Transform& t = car().transform();
    EXPECT_GT(t.up().y, 0.99f);
    EXPECT_LT(flatDistance(t.position(), lying), 0.3f);
    EXPECT_NEAR(t.eulerAngles().y, 45, 1);  // its heading kept
    EXPECT_NEAR(t.position().y, 0, 0.15f);
}

TEST_F(ResetYard, TheGameCanSupplyItsOwnResetPose) {
    int asked = 0;
    bool own = true;
    hv::VehicleReset::poseRule = [&](hv::GameObject& vehicle, Vec3& position, Quat& rotation) {
        ++asked;
        EXPECT_EQ(&vehicle, &car());
        position = {10, 0.3f, 70};
        rotation = Quat::euler(0, 180, 0);
        return own;
    };
    upset({3, 1.5f, 40}, {0, 90, 180});
    clickReset();
    EXPECT_LT(flatDistance(car().transform().position(), {10, 0, 70}), 1e-3f);
    EXPECT_GT(hv::dot(car().transform().forward(), {0, 0, -1}), 0.999f);
    own = false;  // the game has no place this time: the road's nearest point
    upset({3, 1.5f, 40}, {0, 90, 180});
    clickReset();
    EXPECT_LT(flatDistance(car().transform().position(), {0, 0, 40}), 0.3f);
    EXPECT_EQ(asked, 2);
}

TEST_F(ResetYard, TheRKeyResetsAndStopsEveryMotion) {
    upset({3, 1.5f, 40}, {0, 90, 180});
    auto& input = session->engine().input();
    input.keyDown(KeyCode::UpArrow);  // wheels spinning in the air
    seconds(1);
    body().setAngularVelocity({0, 3, 0});
    input.keyDown(KeyCode::R);
    session->frames(1);
    input.keyUp(KeyCode::R);
    input.keyUp(KeyCode::UpArrow);
    EXPECT_EQ(body().velocity().length(), 0);
    EXPECT_EQ(body().angularVelocity().length(), 0);
    for (hv::WheelCollider* w : car().GetComponentsInChildren<hv::WheelCollider>()) EXPECT_EQ(w->rpm(), 0);
    seconds(2);
    EXPECT_GT(car().transform().up().y, 0.99f);
    EXPECT_LT(flatDistance(car().transform().position(), {0, 0, 40}), 0.3f);
}

// Driven head on into a wall with the gas held, the car backs away from it however the player asks.
TEST_F(ResetYard, ACarNosedIntoAWallBacksAway) {
    const std::pair<const char*, std::function<void(hv::Input&, hv::CarController&)>> ways[] = {
        {"BrakeWithTheGasStillHeld", [](hv::Input& in, hv::CarController&) { in.keyDown(KeyCode::DownArrow); }},
        {"BrakeAfterLettingGo",
         [](hv::Input& in, hv::CarController&) {
             in.keyUp(KeyCode::UpArrow);
             in.keyDown(KeyCode::DownArrow);
         }},
        {"ReverseGearWithTheGasStillHeld", [](hv::Input&, hv::CarController& c) { c.ShiftGear(); }},
    };
    for (const auto& [name, backAway] : ways) {
        SCOPED_TRACE(name);
        upset({75, 0.3f, 40}, {0, 90, 0});  // facing the wall, whose face is at x = 99
        auto& input = session->engine().input();
        auto& controller = *car().GetComponent<hv::CarController>();
        input.keyDown(KeyCode::UpArrow);
        for (int i = 0; i < 80 && car().transform().position().x < 96; ++i) seconds(0.1);
        seconds(0.5);
        float nosed = car().transform().position().x;
        ASSERT_GT(nosed, 96);   // at the wall
        seconds(2);             // pushing against it
        EXPECT_NEAR(car().transform().position().x, nosed, 0.1f);
        backAway(input, controller);
        seconds(3);
        EXPECT_LT(car().transform().position().x, nosed - 3) << "stayed at the wall";
        input.keyUp(KeyCode::UpArrow);
        input.keyUp(KeyCode::DownArrow);
        controller.reverseGear = false;
    }
}

}  // namespace
