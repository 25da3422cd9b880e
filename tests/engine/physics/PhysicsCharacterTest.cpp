#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "PhysicsTestScene.h"

namespace hv {
namespace {

using test::kStep;

// Walks at velocity under gravity, stepping the world; returns the flags seen along the way.
int walk(test::Scene& world, BulletCharacter& character, Vec3 velocity, float seconds) {
    int seen = 0;
    float fall = 0;
    for (int i = 0; i < int(seconds / kStep); ++i) {
        fall = character.isGrounded() ? -1.0f : fall - 9.81f * kStep;
        seen |= character.move(Vec3{velocity.x, fall, velocity.z} * kStep);
        world.step(kStep);
    }
    return seen;
}

BulletCharacter* addCharacter(test::Scene& world, Vec3 at) {
    // A capsule 2 m tall, centred on position.
    return world.createCharacter({}, world.keep(CharacterSettings{}), world.keep(ColliderSettings{}), at, 0, 9);
}

TEST(BulletCharacter, FallsOntoAndStandsOnTheGround) {
    test::Scene world;
    test::addGround(world);
    BulletCharacter* c = addCharacter(world, {0, 3, 0});
    walk(world, *c, {}, 1.5f);
    ASSERT_TRUE(c->isGrounded());
    EXPECT_NEAR(c->position().y, 1.02f, 0.01f);  // half height plus the skin
    walk(world, *c, {}, 1);
    EXPECT_TRUE(c->isGrounded());
    EXPECT_NEAR(c->position().y, 1.02f, 0.01f);
}

TEST(BulletCharacter, SlidesAlongAWall) {
    test::Scene world;
    test::addGround(world);
    test::addStaticBox(world, {2, 2, 0}, {1, 4, 40}, 2);  // face at x = 1.5
    BulletCharacter* c = addCharacter(world, {0, 1.02f, 0});
    int flags = walk(world, *c, {2, 0, 2}, 2.5f);
    EXPECT_TRUE(flags & CollidedSides);
    EXPECT_TRUE(c->isGrounded());
    EXPECT_NEAR(c->position().x, 1.0f, 0.03f);
    EXPECT_GT(c->position().z, 4.5f);  // kept the whole of the motion along the wall
}

// A ramp whose top face starts at x = 1 on the ground and rises towards +x.
void addRamp(test::Scene& world, float degrees) {
    float s = std::sin(degrees * kDeg2Rad), co = std::cos(degrees * kDeg2Rad);
    test::addStaticBox(world, {1 + 5 * co + 0.5f * s, 5 * s - 0.5f * co, 0}, {10, 1, 10}, 2, false,
                       Quat::axisAngle({0, 0, 1}, degrees));
}

struct ObstacleCase {
    const char* name;
    std::function<void(test::Scene&)> build;
    bool climbs;
};
void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.name; }

class PhysicsObstacle : public testing::TestWithParam<ObstacleCase> {};

// Steps up what is lower than the step offset and walks up slopes under the limit, nothing more.
TEST_P(PhysicsObstacle, ClimbsOnlyWhatItMay) {
    test::Scene world;
    test::addGround(world, 1);
    GetParam().build(world);
    BulletCharacter* c = addCharacter(world, {-1, 1.02f, 0});
    walk(world, *c, {2, 0, 0}, 2);
    if (GetParam().climbs) {
        EXPECT_GT(c->position().x, 1.5f);
        EXPECT_GT(c->position().y, 1.15f);
    } else {
        EXPECT_LT(c->position().x, 1.0f);
        EXPECT_NEAR(c->position().y, 1.02f, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsObstacle,
    testing::Values(ObstacleCase{"LowStep", [](auto& w) { test::addStaticBox(w, {3, 0.1f, 0}, {4, 0.2f, 10}, 2); }, true},
                    ObstacleCase{"HighStep", [](auto& w) { test::addStaticBox(w, {3, 0.3f, 0}, {4, 0.6f, 10}, 2); }, false},
                    ObstacleCase{"GentleSlope", [](auto& w) { addRamp(w, 20); }, true},
                    ObstacleCase{"SteepSlope", [](auto& w) { addRamp(w, 60); }, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BulletCharacter, PushesNoBodies) {
    test::Scene world;
    test::addGround(world);
    BulletBody* crate = test::addBody(world, {2, 0.5f, 0}, 2);
    test::run(world, 1);
    Vec3 rest = crate->position();
    BulletCharacter* c = addCharacter(world, {0, 1.02f, 0});
    walk(world, *c, {2, 0, 0}, 2);
    EXPECT_LT(distance(crate->position(), rest), 1e-3f);
    EXPECT_NEAR(c->position().x, 1.0f, 0.03f);
}

}  // namespace
}  // namespace hv
