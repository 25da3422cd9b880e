/*
 * Checks how a rigid body answers pushes, blasts, changed settings and disturbances. Each test
 * builds its own world with one body, acts on the body or its ground and compares the resulting
 * state with what is expected. Edits made through settings() are followed by refresh() before the
 * result is judged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhysicsTestScene.h"

namespace hv {
namespace {

float axis(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

struct MaskCase {
    const char* name;
    int mask;
    Vec3 spin;  // angular velocity change given with the push
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace; a
// failure then shows the case name instead of raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class PhysicsConstraintMask : public testing::TestWithParam<MaskCase> {};

// Pushed sideways and spun, a body keeps exactly the position and rotation axes its mask freezes.
TEST_P(PhysicsConstraintMask, FrozenAxesHold) {
    const MaskCase& c = GetParam();
    test::Scene world;
    BulletBody* body = test::addBody(world, {1, 5, 2}, 1, {}, false, false);
    world.settings(body).constraints = c.mask;
    body->refresh();
    Vec3 start = body->position();
    body->addForce({2, 1, 3}, ForceMode::VelocityChange);
    body->addTorque(c.spin, ForceMode::VelocityChange);
    test::run(world, 1);
    Vec3 p = body->position(), w = body->angularVelocity();
    for (int i = 0; i < 3; ++i) {
        // The shift needs the x, y and z flags to be neighbouring bits in that order. Mask 26 is 2
        // + 8 + 16: position x and z, and rotation x.
        bool heldPosition = c.mask & (FreezePositionX << i), heldRotation = c.mask & (FreezeRotationX << i);
        // Exact in both directions: a frozen axis may not drift at all, and a free one must have
        // moved.
        EXPECT_EQ(axis(p, i) == axis(start, i), heldPosition) << "position axis " << i;
        // A free axis that was given no spin can stay at zero, so it proves nothing and is
        // skipped; with mask 26 that is z.
        if (heldRotation || axis(c.spin, i) != 0) {
            EXPECT_EQ(axis(w, i) == 0, heldRotation) << "rotation axis " << i;
        }
    }
    if ((c.mask & FreezeRotationX) && c.spin.z == 0) {  // turned about y alone
        // A turn about y puts nothing into the x and z parts of the quaternion, so a value here
        // means the frozen axis leaked.
        EXPECT_NEAR(body->rotation().x, 0, 1e-5f);
        EXPECT_NEAR(body->rotation().z, 0, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, PhysicsConstraintMask,
                         testing::Values(MaskCase{"Free", 0, {1, 1, 1}},
                                         MaskCase{"PositionXZRotationX", 26, {1, 1, 0}},
                                         MaskCase{"PositionYRotationYZ", 4 | 32 | 64, {1, 1, 1}},
                                         MaskCase{"AllRotation", 112, {1, 1, 1}}),
                         [](const auto& p) { return std::string(p.param.name); });

struct BlastCase {
    const char* name;
    Vec3 at;
    float radius, upwards;
    Vec3 velocity;  // after a 10 N·s blast at the origin on 1 kg
};
void PrintTo(const BlastCase& c, std::ostream* os) { *os << c.name; }

class PhysicsExplosion : public testing::TestWithParam<BlastCase> {};

TEST_P(PhysicsExplosion, PushesAwayFadingToTheRadius) {
    const BlastCase& c = GetParam();
    test::Scene world;
    BulletBody* body = test::addBody(world, c.at, 1, {}, false, false);
    body->addExplosionForce(10, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
    // Read before any step, so only the impulse itself counts.
    Vec3 v = body->velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
}

// The push is 10 * (1 - distance / radius): at 2 m of 5 m that is 6, at 4 m it is 2, and past the
// radius nothing. An upwards value of 1 aims from 1 m below the centre, along (2, 1, 0) / sqrt(5),
// while the fading still uses the true distance of 2 m, hence 6 times that direction. Radius 0
// turns the fading off.
INSTANTIATE_TEST_SUITE_P(
    Blasts, PhysicsExplosion,
    testing::Values(BlastCase{"Near", {2, 0, 0}, 5, 0, {6, 0, 0}},
                    BlastCase{"Far", {0, 0, -4}, 5, 0, {0, 0, -2}},
                    BlastCase{"BeyondRadius", {6, 0, 0}, 5, 0, {0, 0, 0}},
                    BlastCase{"UpwardsModifierLifts", {2, 0, 0}, 5, 1, {12 / std::sqrt(5.0f), 6 / std::sqrt(5.0f), 0}},
                    BlastCase{"NoRadiusNoFalloff", {4, 0, 0}, 0, 0, {10, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BulletBody, KinematicCanBeSwitchedAtRunTime) {
    test::Scene world;
    test::addGround(world);
    BulletBody* body = test::addBody(world, {0, 10, 0}, 2);
    test::run(world, 0.5f);
    // Makes sure there is a fall to stop, or the hold below would prove nothing.
    ASSERT_LT(body->velocity().y, -1);
    world.settings(body).kinematic = true;
    body->refresh();
    float held = body->position().y;
    test::run(world, 0.5f);
    EXPECT_EQ(body->position().y, held);
    body->movePosition({3, held, 0});
    // The move is carried out by the step and must land exactly on its target.
    world.step(test::kStep);
    EXPECT_EQ(body->position().x, 3);
    world.settings(body).kinematic = false;
    body->refresh();
    test::run(world, 0.5f);
    EXPECT_LT(body->position().y, held - 0.5f);
    EXPECT_EQ(world.bodyCount(), 1u);
}

struct WakeCase {
    const char* name;
    std::function<void(test::Scene&, BulletBody&, BulletCollider& ground)> change;
};
void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class PhysicsWake : public testing::TestWithParam<WakeCase> {};

// A body at rest falls asleep, and any change to it or under it wakes it.
TEST_P(PhysicsWake, SleepingBodyWakesOnChange) {
    test::Scene world;
    BulletCollider* ground = test::addGround(world);
    BulletBody* body = test::addBody(world, {0, 0.5f, 0}, 2);
    test::run(world, 4);
    // A body that never slept would pass the last check whatever the change did.
    ASSERT_TRUE(body->isSleeping());
    GetParam().change(world, *body, *ground);
    // No step runs after the change, so the call itself has to wake the body.
    EXPECT_FALSE(body->isSleeping());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsWake,
    testing::Values(WakeCase{"Force", [](auto&, auto& b, auto&) { b.addForce({0, 0, 1}); }},
                    WakeCase{"Torque", [](auto&, auto& b, auto&) { b.addTorque({0, 1, 0}); }},
                    WakeCase{"Velocity", [](auto&, auto& b, auto&) { b.setVelocity({1, 0, 0}); }},
                    WakeCase{"Teleport", [](auto&, auto& b, auto&) { b.setPosition({0, 2, 0}); }},
                    WakeCase{"Mask",
                             [](auto& w, auto& b, auto&) {
                                 w.settings(&b).constraints = FreezeRotationY;
                                 b.refresh();
                             }},
                    WakeCase{"GroundDisabled", [](auto&, auto&, auto& g) { g.setEnabled(false); }},
                    WakeCase{"GroundRemoved", [](auto& w, auto&, auto& g) { w.removeCollider(&g); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hv
