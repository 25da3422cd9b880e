// The layer matrix of the Bullet side: which of the 32 layers collide. Every pair collides until
// told otherwise; an ignored pair passes through each other (solids, triggers, wheels, walkers,
// the swept motion of fast bodies) while ray casts still go by their own masks.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestScene.h"

namespace hv {
namespace {

BulletCollider* groundOn(test::Scene& world, int layer) {
    BulletCollider* ground = test::addGround(world, 1);
    ground->setLayer(layer);
    return ground;
}

BulletBody* crateOn(test::Scene& world, int layer, Vec3 at = {0, 2, 0}) {
    BulletBody* crate = world.addBody({}, at);
    ColliderDesc box;
    box.layer = layer;
    box.userId = 2;
    world.addCollider(box, crate);
    return crate;
}

struct MatrixCase {
    const char* name;
    int crate, ground;
    std::vector<std::pair<int, int>> ignored;
    bool rests;
};
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }

class LayerMatrix : public testing::TestWithParam<MatrixCase> {};

TEST_P(LayerMatrix, ACrateRestsOnTheGroundUnlessTheirLayersIgnoreEachOther) {
    const MatrixCase& c = GetParam();
    test::Scene world;
    for (auto [a, b] : c.ignored) world.setLayersCollide(a, b, false);
    EXPECT_EQ(world.layersCollide(c.crate, c.ground), c.rests);
    EXPECT_EQ(world.layersCollide(c.ground, c.crate), c.rests);
    groundOn(world, c.ground);
    BulletBody* crate = crateOn(world, c.crate);
    test::run(world, 2);
    if (c.rests) {
        EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
    } else {
        EXPECT_LT(crate->position().y, -5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LayerMatrix,
    testing::Values(MatrixCase{"EverythingCollidesAtFirst", 3, 9, {}, true},
                    MatrixCase{"IgnoredPair", 3, 9, {{3, 9}}, false},
                    MatrixCase{"IgnoredEitherWayRound", 3, 9, {{9, 3}}, false},
                    MatrixCase{"OtherPairIgnored", 3, 9, {{3, 8}, {0, 9}}, true},
                    MatrixCase{"SameLayerIgnored", 4, 4, {{4, 4}}, false},
                    MatrixCase{"SameLayerStillMeetsOthers", 4, 5, {{4, 4}}, true}),
    [](const auto& p) { return std::string(p.param.name); });

// A body made of colliders on two layers: only the one whose layer meets the ground's touches it,
// so the body comes to rest on its upper part.
TEST(LayerMatrix, EachColliderOfABodyGoesByItsOwnLayer) {
    test::Scene world;
    world.setLayersCollide(1, 3, false);
    groundOn(world, 3);
    BulletBody* body = world.addBody({}, {0, 1, 0});
    for (int i = 0; i < 2; ++i) {
        ColliderDesc part;
        part.center = {0, float(2 * i), 0};  // layer 1 below, layer 2 two metres up
        part.layer = 1 + i;
        part.userId = 10 + std::uint64_t(i);
        world.addCollider(part, body);
    }
    test::run(world, 3);
    EXPECT_NEAR(body->position().y, -1.5f, 0.03f);
    EXPECT_TRUE(test::between(world, 1, 10).empty());
    EXPECT_EQ(test::between(world, 1, 11).size(), 1u);
}

// Changing the matrix or a collider's layer at run time takes effect at once, also for a crate
// asleep on the ground; ray casts keep hitting by their own masks.
TEST(LayerMatrix, ChangesAtRunTimeWakeWhatTheyConcern) {
    test::Scene world;
    BulletCollider* ground = groundOn(world, 6);
    BulletBody* crate = crateOn(world, 7);
    test::run(world, 4);
    ASSERT_TRUE(crate->isSleeping());
    world.setLayersCollide(6, 7, false);
    test::run(world, 1);
    EXPECT_LT(crate->position().y, -2);
    BulletRayHit hit;
    EXPECT_TRUE(world.raycast({3, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.colliderId, 1u);

    BulletBody* second = crateOn(world, 7, {5, 0.5f, 0});
    ground->setLayer(8);
    test::run(world, 1);
    EXPECT_NEAR(second->position().y, 0.5f, 0.02f);
    ground->setLayer(6);
    test::run(world, 1);
    EXPECT_LT(second->position().y, -2);
}

TEST(LayerMatrix, TriggersSenseOnlyLayersTheyMeet) {
    for (bool ignored : {false, true}) {
        test::Scene world;
        if (ignored) world.setLayersCollide(5, 6, false);
        BulletCollider* zone = test::addStaticBox(world, {0, 0, 0}, {4, 4, 4}, 1, true);
        zone->setLayer(5);
        ColliderDesc ball = test::sphere(0.5f);
        ball.layer = 6;
        ball.userId = 2;
        world.addCollider(ball, world.addBody(test::still()));
        world.step(test::kStep);
        EXPECT_EQ(test::between(world, 1, 2).empty(), ignored) << (ignored ? "ignored" : "colliding");
    }
}

// Wheels find ground only on layers their own layer meets; a walking character passes walls on
// layers it ignores.
TEST(LayerMatrix, WheelsAndWalkersFollowTheMatrix) {
    test::Scene world;
    world.setLayersCollide(0, 7, false);
    groundOn(world, 7);
    test::addStaticBox(world, {0, -0.05f, 20}, {8, 0.1f, 8}, 5);  // a slab on layer 0
    test::Car car = test::addCar(world, {0, 0.8f, 0});
    test::Car parked = test::addCar(world, {0, 0.8f, 20}, 200);
    test::run(world, 1);
    EXPECT_LT(car.body->position().y, -1);  // wheels and hull went through the ground
    EXPECT_NEAR(parked.body->position().y, 0.8f, 0.05f);
    BulletWheelHit hit;
    ASSERT_TRUE(parked.wheels[0]->getGroundHit(hit));
    EXPECT_EQ(hit.colliderId, 5u);

    test::Scene walk;
    walk.setLayersCollide(1, 2, false);
    test::addGround(walk);
    test::addStaticBox(walk, {2, 2, 0}, {1, 4, 40}, 2)->setLayer(2);
    BulletCharacter* c = walk.createCharacter({}, walk.keep(CharacterSettings{}), walk.keep(ColliderSettings{}),
                                              {0, 1.02f, 0}, 1, 9);
    for (int i = 0; i < 100; ++i) {
        c->move(Vec3{2, -0.02f, 0} * test::kStep);
        walk.step(test::kStep);
    }
    EXPECT_GT(c->position().x, 3.5f);
}

// The sweep of a fast body goes by the matrix too: a wall on an ignored layer does not stop it.
TEST(LayerMatrix, FastBodiesPassWallsOnIgnoredLayers) {
    test::Scene world;
    world.setLayersCollide(2, 3, false);
    test::addStaticBox(world, {0, 1, 0}, {6, 6, 0.2f}, 1)->setLayer(3);
    ColliderDesc ball = test::sphere(0.1f);
    ball.layer = 2;
    ball.userId = 2;
    BulletBody* body = world.addBody(test::still(), {0, 1, -6.5f});
    world.addCollider(ball, body);
    body->setVelocity({0, 0, 60});
    test::run(world, 0.5f);
    EXPECT_GT(body->position().z, 20);
}

TEST(LayerMatrix, LayersOutsideTheRangeAreRefused) {
    test::Scene world;
    EXPECT_THROW(world.setLayersCollide(0, 32, false), std::invalid_argument);
    EXPECT_THROW(world.layerMask(-1), std::invalid_argument);
}

}  // namespace
}  // namespace hv
