// Rigidbody: its pose and its transform's, constraints, explosions, resting on the ground.

#include <gtest/gtest.h>

#include "PhysicsComponentFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace hv::test {
namespace {

// Compares axis by axis, so a failure shows which one is off; a tolerance of 0 demands equal
// values.
void expectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(PhysicsComponentTest, AFallingBoxComesToRestOnTheGround) {
    load("Bodies");
    Transform& crate = object("Crate").transform();
    // A step is 0.02 s, so the crate gets three seconds to fall and settle.
    steps(150);
    expectNear(crate.position(), {0, 0.5f, 0}, 0.02f, "resting on the ground's top at y = 0");
    // The position alone could match while the crate is still moving through it, so its speed is
    // checked as well.
    EXPECT_LT(get<Rigidbody>("Crate").velocity().length(), 0.05f);
    EXPECT_GT(dot(crate.up(), Vec3::up()), 0.999f);  // still upright
}

TEST_F(PhysicsComponentTest, TheBodyPoseIsWrittenToTheTransformOfItsObjectAndTakenFromIt) {
    load("Bodies");
    Transform& holder = object("Holder").transform();
    Transform& ball = object("Holder/Ball").transform();
    auto& rb = get<Rigidbody>("Holder/Ball");
    Vec3 start = ball.position();
    Quat holderRotation = holder.rotation();
    // Velocities are in world axes: the holder is turned 90 degrees, yet the ball must move along
    // world z. The expected height is unchanged, so the scene's ball must not fall.
    rb.setVelocity({0, 0, 2});
    rb.setAngularVelocity({0, 1, 0});
    steps(50);
    // One second later, in world terms, under a parent that stays where it was.
    expectNear(ball.position(), start + Vec3{0, 0, 2}, 1e-3f, "moved 2 m along world z");
    EXPECT_NEAR(ball.eulerAngles().y, 90 + kRad2Deg, 0.1f);  // the holder's 90 degrees plus 1 rad
    expectNear(holder.position(), {-10, 5, 0}, 0, "the parent does not move");
    EXPECT_EQ(holder.rotation(), holderRotation);
    // The parent stood still, so the ball's local pose must have been rewritten to give its new
    // world position.
    expectNear(holder.TransformPoint(ball.localPosition()), ball.position(), 1e-4f, "local pose matches");

    // Game code places the object: the body carries on from there.
    ball.setPosition({-20, 5, 0});
    // Placing the object keeps the body's velocity: 2 m/s for one step of 0.02 s gives the 0.04 m
    // along z expected below.
    steps(1);
    expectNear(rb.position(), Vec3{-20, 5, 0.04f}, 1e-4f, "the body took the transform's pose");
    expectNear(ball.position(), rb.position(), 1e-5f, "and wrote its own back");
}

struct ConstraintCase {
    // Bits 2, 4 and 8 freeze position x, y and z; 16, 32 and 64 freeze rotation x, y and z. So 26
    // = 2 + 8 + 16 and 112 = 16 + 32 + 64.
    int mask;
    bool frozenPosition[3];
    bool frozenRotation[3];
};

TEST_F(PhysicsComponentTest, ConstraintMaskFreezesTheNamedAxes) {
    const ConstraintCase cases[] = {
        {26, {true, false, true}, {true, false, false}},  // position x and z, rotation x
        {4, {false, true, false}, {false, false, false}},
        {112, {false, false, false}, {true, true, true}},
    };
    load("Bodies");
    auto& rb = get<Rigidbody>("Frozen");
    EXPECT_EQ(rb.constraints(), 26);  // as the scene sets it
    for (const auto& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        // The body is shared by all cases, so each one starts by undoing the movement and turn
        // left by the one before.
        object("Frozen").transform().setPositionAndRotation({10, 5, 0}, Quat::identity());
        rb.setConstraints(c.mask);
        rb.setVelocity({1, 1, 1});
        rb.setAngularVelocity({1, 1, 1});
        rb.AddForce({5, 5, 5}, ForceMode::Acceleration);
        // In 0.2 s, a free axis covers 0.2 m from its 1 m/s and about 0.1 m more from the
        // acceleration, so passing the 0.2 m limit below needs the force too.
        steps(10);
        Vec3 moved = object("Frozen").transform().position() - Vec3{10, 5, 0};
        Vec3 spin = rb.angularVelocity();
        const float along[3] = {moved.x, moved.y, moved.z}, about[3] = {spin.x, spin.y, spin.z};
        for (int axis = 0; axis < 3; ++axis) {
            // Frozen axes are compared exactly, since even a slight drift would mean the
            // constraint leaks.
            if (c.frozenPosition[axis]) EXPECT_EQ(along[axis], 0) << "axis " << axis;
            else EXPECT_GT(along[axis], 0.2f) << "axis " << axis;
            if (c.frozenRotation[axis]) EXPECT_EQ(about[axis], 0) << "axis " << axis;
            else EXPECT_GT(about[axis], 0.5f) << "axis " << axis;
        }
    }
    // Bit 1 belongs to no axis, so a mask holding it is refused with an exception.
    EXPECT_THROW(rb.setConstraints(1), EngineError);
}

struct ExplosionCase {
    const char* name;
    Vec3 position;
    float radius, upwardsModifier;
    // Without fall-off this is 10 / 2 = 5 m/s.
    Vec3 velocity;  // after an impulse of 10 on 2 kg from the origin
};
// The case names hold spaces and colons, which test names may not, so they are printed as the
// parameter's value instead.
void PrintTo(const ExplosionCase& c, std::ostream* os) { *os << c.name; }

class Explosions : public PhysicsComponentTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(Explosions, PushAwayFromTheCentreFadingWithDistance) {
    const ExplosionCase& c = GetParam();
    GameObject* go = engine->world().CreateObject("Debris");
    go->transform().setPosition(c.position);
    auto* rb = go->AddComponent<Rigidbody>();
    go->AddComponent<SphereCollider>();
    rb->setMass(2);
    rb->setUseGravity(false);
    // The impulse changes the velocity at once, so it is read before any step; with gravity off,
    // the step after it moves the body by exactly that velocity.
    rb->AddExplosionForce(10, {0, 0, 0}, c.radius, c.upwardsModifier, ForceMode::Impulse);
    expectNear(rb->velocity(), c.velocity, 1e-4f, c.name);
    steps(1);
    expectNear(go->transform().position(), c.position + c.velocity * 0.02f, 1e-4f, "moving that way");
}

// The push is 5 * (1 - distance / radius): 2.5 at 5 m of 10. In the last case the direction is (3,
// 4, 0) / 5 and the fall-off 1 - 3 / 10 = 0.7, so 3.5 m/s splits into 2.1 and 2.8.
INSTANTIATE_TEST_SUITE_P(Components, Explosions,
                         ::testing::Values(ExplosionCase{"halfway out: half the push", {5, 0, 0}, 10, 0, {2.5f, 0, 0}},
                                           ExplosionCase{"at the radius: none", {0, 0, -10}, 10, 0, {0, 0, 0}},
                                           ExplosionCase{"radius 0: no fall-off", {5, 0, 0}, 0, 0, {5, 0, 0}},
                                           // Direction from 4 m below the centre; fall-off by the true distance.
                                           ExplosionCase{"upwards modifier lifts it", {3, 0, 0}, 10, 4, {2.1f, 2.8f, 0}}));

TEST_F(PhysicsComponentTest, BadRigidbodySettingsAreRefusedWithTheFieldName) {
    std::string error;
    ASSERT_FALSE(engine->scenes().loadNow("BadMass", error));
    EXPECT_NE(error.find("Rigidbody.mass must be positive"), std::string::npos) << error;
    // A refused scene must leave no objects behind, not even those that were valid.
    EXPECT_EQ(engine->world().objectCount(), 0u);
}

}  // namespace
}  // namespace hv::test
