// Fast dynamic bodies sweep their motion: at 60 m/s (1.2 m a step) a 0.2 m body stops at a 0.2 m
// wall instead of stepping over it, while sliding along the ground or moving slowly is untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "PhysicsTestScene.h"

namespace hv {
namespace {

constexpr float kSpeed = 60;          // m/s
constexpr Vec3 kWallAt{0, 1, 0};      // its near face at z = -0.1
constexpr Vec3 kWallSize{6, 6, 0.2f};

ColliderDesc box(float edge) {
    ColliderDesc b;
    b.size = {edge, edge, edge};
    return b;
}

struct WallCase {
    const char* name;
    ColliderDesc shape;
    std::function<Quat(test::Scene&)> wall;  // builds it (user id 1) and gives its turn
    Vec3 velocity;
};
void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

Quat staticWall(test::Scene& w) {
    test::addStaticBox(w, kWallAt, kWallSize, 1);
    return {};
}

Quat kinematicWall(test::Scene& w) {
    ColliderDesc d;
    d.size = kWallSize;
    d.userId = 1;
    BodySettings s;
    s.kinematic = true;
    w.addCollider(d, w.addBody(s, kWallAt));
    return {};
}

Quat turnedWall(test::Scene& w) {
    Quat turn = Quat::axisAngle(Vec3::up(), 30);
    test::addStaticBox(w, kWallAt, kWallSize, 1, false, turn);
    return turn;
}

class ContinuousCollision : public testing::TestWithParam<WallCase> {};

TEST_P(ContinuousCollision, AFastSmallBodyDoesNotPassAThinWall) {
    const WallCase& c = GetParam();
    test::Scene world;
    Vec3 normal = c.wall(world) * Vec3::forward();  // the body comes from the wall's -z side
    // Whole steps from here put the body 0.5 m short of the wall, then 0.7 m past it.
    BulletBody* bullet = test::addBody(world, {0, 1, -6.5f}, 2, c.shape, false, false);
    bullet->setVelocity(c.velocity);
    bool touched = false;
    float furthest = -1e9f;  // how far past the wall's middle plane the body's centre got
    for (int i = 0; i < 25; ++i) {
        world.step(test::kStep);
        furthest = std::max(furthest, dot(bullet->position() - kWallAt, normal));
        touched = touched || !test::between(world, 1, 2).empty();
    }
    EXPECT_LT(furthest, 0.0f) << "went into or through the wall";
    EXPECT_TRUE(touched) << "never met the wall";
    EXPECT_LT(bullet->velocity().z, kSpeed * 0.5f) << "kept flying";
}

INSTANTIATE_TEST_SUITE_P(
    Walls, ContinuousCollision,
    testing::Values(WallCase{"SphereIntoStaticWall", test::sphere(0.1f), staticWall, {0, 0, kSpeed}},
                    WallCase{"BoxIntoStaticWall", box(0.2f), staticWall, {0, 0, kSpeed}},
                    WallCase{"SphereIntoKinematicWall", test::sphere(0.1f), kinematicWall, {0, 0, kSpeed}},
                    WallCase{"BoxIntoTurnedWall", box(0.2f), turnedWall, {0, 0, kSpeed}},
                    WallCase{"SphereSlantingIn", test::sphere(0.1f), staticWall, {20, 0, kSpeed}}),
    [](const auto& p) { return std::string(p.param.name); });

// The sweep stops only what runs into a surface: a fast box sliding on frictionless ground keeps
// its speed, and one that starts against the wall leaves it at full speed.
TEST(ContinuousCollision, SlidingAlongAndLeavingSurfacesIsNotStopped) {
    test::Scene world;
    ColliderDesc ground;
    ground.size = {400, 1, 400};
    ground.center = {0, -0.5f, 0};
    ground.userId = 1;
    ColliderSettings ice;
    ice.friction = 0;
    world.createCollider(ground, world.keep(ice));
    test::addStaticBox(world, {0, 5, 0}, kWallSize, 3);  // near face at z = -0.1

    BulletBody* slider = test::addBody(world, {50, 0.1f, -150}, 2, box(0.2f));
    slider->setVelocity({0, 0, kSpeed});
    BulletBody* leaver = test::addBody(world, {0, 5, -0.2f}, 4, box(0.2f), false, false);
    leaver->setVelocity({0, 0, -kSpeed});
    test::run(world, 1);
    EXPECT_NEAR(slider->position().z, -150 + kSpeed, 1.0f);
    EXPECT_NEAR(slider->velocity().z, kSpeed, 0.5f);
    EXPECT_NEAR(slider->position().y, 0.1f, 0.02f);
    EXPECT_NEAR(leaver->position().z, -0.2f - kSpeed, 0.5f);
}

// The swept sphere is made from the body's colliders: a share of their bounds' smallest half
// extent, centred in the bounds, and none for kinematic bodies.
TEST(ContinuousCollision, SweptSphereComesFromTheColliders) {
    test::Scene world;
    BulletBody* car = world.addBody(test::still(), {0, 2, 0});
    EXPECT_EQ(car->sweptSphereRadius(), 0.0f);  // nothing to sweep yet
    ColliderDesc hull;
    hull.size = {2, 1, 4};
    hull.center = {0, 0.5f, 0};
    world.addCollider(hull, car);
    EXPECT_NEAR(car->sweptSphereRadius(), 0.8f * 0.5f, 1e-5f);
    EXPECT_NEAR(distance(car->sweptSphereCenter(), {0, 2.5f, 0}), 0, 1e-5f);
    world.settings(car).kinematic = true;
    car->refresh();
    EXPECT_EQ(car->sweptSphereRadius(), 0.0f);
}

}  // namespace
}  // namespace hv
