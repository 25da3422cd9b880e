/*
 * Checks which overlapping colliders produce contact events, of which kind and phase, and what the
 * events carry. The tests place colliders with known user ids, step the world and read that step's
 * events, either all of them or those between two ids. A contact is followed over several steps,
 * since its phase depends on whether the pair already touched in the step before. Ids are given in
 * order of creation, which lets the tests check which collider is reported as A.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PhysicsTestScene.h"

namespace hv {
namespace {

using test::between;
using test::kStep;

enum class Holder { Static, Dynamic, Kinematic };
struct Role {
    Holder holder;
    bool trigger;
};

// Static means a collider without a body. The position goes either to the body or to the collider,
// never to both: a collider on a body is placed relative to it, so giving it twice would double
// the offset.
BulletCollider* place(test::Scene& world, Role role, Vec3 position, std::uint64_t id) {
    BulletBody* body = nullptr;
    if (role.holder != Holder::Static) {
        BodySettings settings = test::still();
        settings.kinematic = role.holder == Holder::Kinematic;
        body = world.addBody(settings, position);
    }
    ColliderDesc box;
    box.center = body ? Vec3{} : position;
    box.userId = id;
    return world.addCollider(box, body, role.trigger);
}

struct PairCase {
    const char* name;
    Role a, b;
    // Empty when the pair must stay silent in both steps.
    std::optional<ContactKind> expected;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PhysicsContactPairs : public testing::TestWithParam<PairCase> {};

// Two overlapping boxes: which pairs report, and as what.
TEST_P(PhysicsContactPairs, ReportTheRightKindOrNothing) {
    const PairCase& c = GetParam();
    test::Scene world;
    place(world, c.a, {0, 0, 0}, 1);
    // Half a metre above the first box, so the two overlap from the very first step.
    place(world, c.b, {0, 0.5f, 0}, 2);
    world.step(kStep);
    auto first = between(world, 1, 2);
    world.step(kStep);
    auto second = between(world, 1, 2);
    if (!c.expected) {
        EXPECT_TRUE(first.empty());
        EXPECT_TRUE(second.empty());
        return;
    }
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, *c.expected);
    EXPECT_EQ(first[0].phase, ContactPhase::Begin);
    // A is the collider made first, whichever of the two is the trigger.
    EXPECT_EQ(first[0].colliderA, 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].phase, ContactPhase::Stay);
}

constexpr Role kStaticSolid{Holder::Static, false}, kStaticTrigger{Holder::Static, true};
constexpr Role kDynamicSolid{Holder::Dynamic, false}, kDynamicTrigger{Holder::Dynamic, true};
constexpr Role kKinematicSolid{Holder::Kinematic, false}, kKinematicTrigger{Holder::Kinematic, true};

// A trigger reports when at least one of the pair is on a body, and it makes no difference whether
// the trigger or the other collider is the one that has it. Two solids report only if one of them
// is dynamic, so a kinematic solid is silent against static and kinematic solids, though a
// kinematic trigger does report a static one.
INSTANTIATE_TEST_SUITE_P(
    Rules, PhysicsContactPairs,
    testing::Values(PairCase{"TriggerDynamic", kStaticTrigger, kDynamicSolid, ContactKind::Trigger},
                    PairCase{"TriggerKinematic", kStaticTrigger, kKinematicSolid, ContactKind::Trigger},
                    PairCase{"KinematicTriggerStatic", kStaticSolid, kKinematicTrigger, ContactKind::Trigger},
                    PairCase{"DynamicTriggerDynamic", kDynamicSolid, kDynamicTrigger, ContactKind::Trigger},
                    PairCase{"StaticTriggerStatic", kStaticTrigger, kStaticSolid, std::nullopt},
                    PairCase{"StaticStatic", kStaticSolid, kStaticSolid, std::nullopt},
                    PairCase{"DynamicStatic", kStaticSolid, kDynamicSolid, ContactKind::Collision},
                    PairCase{"DynamicKinematic", kKinematicSolid, kDynamicSolid, ContactKind::Collision},
                    PairCase{"KinematicStatic", kStaticSolid, kKinematicSolid, std::nullopt},
                    PairCase{"KinematicKinematic", kKinematicSolid, kKinematicSolid, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// A kinematic sphere moved through a static trigger: one begin, a stay per overlapping step, one end.
TEST(PhysicsContacts, KinematicPassThroughTriggerBeginsStaysEnds) {
    test::Scene world;
    test::addStaticBox(world, {0, 0, 0}, {2, 2, 2}, 1, true);
    BulletBody* mover = test::addBody(world, {-3, 0, 0}, 2, test::sphere(0.5f), true);
    std::string phases;
    // The trigger reaches 1 m and the sphere 0.5 m, so they touch within 1.5 m. Step 12 is at x =
    // -1.56, still outside; step 13 at -1.44 begins, steps 14 to 37 stay, and step 38 at 1.56
    // ends. That gives 13 dots, B, 24 S, E and 12 dots, 51 steps in all.
    for (int i = 0; i <= 50; ++i) {
        mover->movePosition({-3 + 0.12f * float(i), 0, 0});  // overlaps while |x| < 1.5
        world.step(kStep);
        auto e = between(world, 1, 2);
        ASSERT_LE(e.size(), 1u) << "step " << i;
        // Indexing the letters needs the phases to be numbered begin, stay, end from zero.
        phases += e.empty() ? '.' : "BSE"[int(e[0].phase)];
        if (!e.empty()) {
            EXPECT_EQ(e[0].kind, ContactKind::Trigger);
        }
    }
    EXPECT_EQ(phases, std::string(13, '.') + "B" + std::string(24, 'S') + "E" + std::string(12, '.'));
}

struct GoneCase {
    const char* name;
    bool trigger;  // the trigger goes away, else the body's sphere
    bool remove;   // removed rather than disabled
};

void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class PhysicsContactSilence : public testing::TestWithParam<GoneCase> {};

// A collider that is disabled or removed ends its contacts without a message; enabled again
// while still overlapping, it begins anew.
TEST_P(PhysicsContactSilence, GoneColliderEndsSilently) {
    const GoneCase& c = GetParam();
    test::Scene world;
    BulletCollider* trigger = test::addStaticBox(world, {0, 0, 0}, {2, 2, 2}, 1, true);
    ColliderDesc ball = test::sphere(0.5f);
    ball.userId = 2;
    BulletCollider* sphere = world.addCollider(ball, world.addBody(test::still()));
    world.step(kStep);
    // Without a contact to begin with, the silence below would mean nothing.
    ASSERT_EQ(between(world, 1, 2).size(), 1u);

    BulletCollider* gone = c.trigger ? trigger : sphere;
    if (c.remove) world.removeCollider(gone);
    else gone->setEnabled(false);
    // Several steps, so that a late end message is caught too; the whole event list is checked,
    // not just this pair.
    for (int i = 0; i < 3; ++i) {
        world.step(kStep);
        EXPECT_TRUE(world.events().empty());
    }
    // A removed collider cannot be enabled again, and its pointer must not be used from here on.
    if (c.remove) return;
    gone->setEnabled(true);
    world.step(kStep);
    auto again = between(world, 1, 2);
    ASSERT_EQ(again.size(), 1u);
    // Begin and not Stay: the contact from before the disabling must have been forgotten.
    EXPECT_EQ(again[0].phase, ContactPhase::Begin);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsContactSilence,
                         testing::Values(GoneCase{"DisableTrigger", true, false},
                                         GoneCase{"DisableOther", false, false},
                                         GoneCase{"RemoveTrigger", true, true},
                                         GoneCase{"RemoveOther", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A ball dropped on the ground: contact points on the surface, normal from B (the ball) to A
// (the ground, made first) and the impact speed as relative velocity.
TEST(PhysicsContacts, CollisionCarriesPointsNormalAndImpactVelocity) {
    test::Scene world;
    test::addGround(world, 1);
    test::addBody(world, {0, 2, 0}, 2, test::sphere(0.5f));
    std::optional<ContactEvent> begin;
    // The limit makes a missing contact fail the assertion below instead of looping for ever.
    // Stopping at the first begin also ensures that the next step is the one right after it.
    for (int i = 0; i < 100 && !begin; ++i) {
        world.step(kStep);
        for (const ContactEvent& e : between(world, 1, 2))
            if (e.phase == ContactPhase::Begin) begin = e;
    }
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->kind, ContactKind::Collision);
    EXPECT_EQ(begin->colliderA, 1u);
    ASSERT_FALSE(begin->points.empty());
    EXPECT_NEAR(begin->points[0].point.y, 0, 0.05f);
    EXPECT_NEAR(begin->normal.y, -1, 1e-3f);
    // The centre starts at 2 m and the radius is 0.5 m, which leaves 1.5 m to fall: sqrt(2 * 9.81
    // * 1.5) is about 5.42 m/s. The sign is positive because the velocity is that of A relative to
    // B, and the resting ground comes up at the falling ball.
    EXPECT_NEAR(begin->relativeVelocity.y, std::sqrt(2 * 9.81f * 1.5f), 0.3f);  // fell 1.5 m
    world.step(kStep);
    auto next = between(world, 1, 2);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].phase, ContactPhase::Stay);
}

// Several colliders on one body report as themselves, also after one of them is taken away.
TEST(PhysicsContacts, CompoundBodyReportsTheTouchingCollider) {
    test::Scene world;
    test::addStaticBox(world, {2, 0, 0}, {1, 1, 1}, 1, true);
    BulletBody* body = world.addBody(test::still());
    std::vector<BulletCollider*> parts;
    for (int i = 0; i < 3; ++i) {
        ColliderDesc part;
        // The parts stand at x = -2, 0 and 2 with ids 10, 11 and 12, so only the last one lies in
        // the trigger at x = 2.
        part.center = {float(i - 1) * 2, 0, 0};
        part.userId = 10 + std::uint64_t(i);
        parts.push_back(world.addCollider(part, body));
    }
    world.step(kStep);
    ASSERT_EQ(world.events().size(), 1u);
    EXPECT_EQ(world.events()[0].colliderB, 12u);
    world.removeCollider(parts[0]);  // the last part takes the freed slot
    world.step(kStep);
    ASSERT_EQ(world.events().size(), 1u);
    // The touching part must keep its id although its place within the body has changed.
    EXPECT_EQ(world.events()[0].colliderB, 12u);
    // Taking away a part that touched nothing must not restart the contact of another.
    EXPECT_EQ(world.events()[0].phase, ContactPhase::Stay);
}

}  // namespace
}  // namespace hv
