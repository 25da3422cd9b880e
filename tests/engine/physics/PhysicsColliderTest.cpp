/*
 * Checks that collision shapes stand where their descriptions put them, alone or attached to a
 * body, and that faulty descriptions are refused. The tests build a ColliderDesc, add it to a
 * fresh world and mostly probe it with a downward ray, comparing the hit height and the user id
 * with worked-out values. The small shape builders are shared: the fault cases spoil the same mesh
 * and height field that the pose cases use intact.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "PhysicsTestScene.h"

namespace hv {
namespace {

struct ShapeCase {
    const char* name;
    std::function<ColliderDesc()> make;
    Vec3 rayAt;  // cast straight down from 10 m above this
    float top;   // height where it must hit
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// The height includes the round caps: upright, the top is at 3 / 2 = 1.5. Laid along x by a 90
// degree turn, its top is one radius up, 0.5, and x = 1 is where the straight part ends.
ColliderDesc capsule(Quat rotation) {
    ColliderDesc c;
    c.shape = ColliderShape::Capsule;
    c.radius = 0.5f;
    c.height = 3;
    c.rotation = rotation;
    return c;
}

// A flat 10 x 10 square of two triangles sharing the diagonal from vertex 0 to vertex 2. Both are
// wound so that their right-handed normals point up, towards the rays cast from above.
ColliderDesc quadMesh(float y) {
    ColliderDesc m;
    m.shape = ColliderShape::Mesh;
    m.vertices = {{-5, y, -5}, {5, y, -5}, {5, y, 5}, {-5, y, 5}};
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

// 3 x 3 samples, 2 m apart, rising 1 m per column; sample 0 at (-2, 0, -2).
ColliderDesc ramp() {
    ColliderDesc h;
    h.shape = ColliderShape::HeightField;
    h.columns = h.rows = 3;
    // Stored row by row with the column running fastest. At x = 1 a ray is (1 + 2) / 2 = 1.5
    // columns from sample 0, so it meets height 1.5.
    h.heights = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    h.cellSize = {2, 2};
    h.center = {-2, 0, -2};
    return h;
}

class PhysicsShapes : public testing::TestWithParam<ShapeCase> {};

// Every shape, posed, is where a ray finds it.
TEST_P(PhysicsShapes, StandWhereTheirPosePutsThem) {
    const ShapeCase& c = GetParam();
    test::Scene world;
    ColliderDesc desc = c.make();
    desc.userId = 7;
    world.addCollider(desc);
    BulletRayHit hit;
    ASSERT_TRUE(world.raycast(c.rayAt + Vec3{0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.colliderId, 7u);
    EXPECT_NEAR(hit.point.y, c.top, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsShapes,
    testing::Values(ShapeCase{"Box", [] { ColliderDesc b; b.center = {0, 1, 0}; b.size = {2, 2, 2}; return b; }, {}, 2},
                    ShapeCase{"TurnedBox",
                              [] { ColliderDesc b; b.size = {2, 2, 2}; b.rotation = Quat::axisAngle({0, 0, 1}, 45); return b; },
                              {0.5f, 0, 0}, std::sqrt(2.0f) - 0.5f},  // on a face: edges are rounded
                    ShapeCase{"Sphere", [] { ColliderDesc s = test::sphere(0.5f); s.center = {0, 1, 0}; return s; }, {}, 1.5f},
                    ShapeCase{"Capsule", [] { return capsule({}); }, {}, 1.5f},
                    ShapeCase{"LyingCapsule", [] { return capsule(Quat::axisAngle({0, 0, 1}, 90)); }, {1, 0, 0}, 0.5f},
                    ShapeCase{"Mesh", [] { return quadMesh(2); }, {1, 0, 1}, 2},
                    ShapeCase{"HeightField", ramp, {1, 0, 0}, 1.5f}),
    [](const auto& p) { return std::string(p.param.name); });

// A collider on a turned body with its centre of mass moved sits at body pose * collider pose.
TEST(BulletCollider, FollowsItsBodyPose) {
    test::Scene world;
    BodySettings settings = test::still();
    settings.centerOfMass = {0.3f, 0, 0};
    // The 90 degree turn about z carries local +x to world +y, so the offsets 1 and 0.3 show up as
    // heights 6 and 5.3. The body's position must stay at its own origin and not shift to the
    // centre of mass.
    BulletBody* body = world.addBody(settings, {0, 5, 0}, Quat::axisAngle({0, 0, 1}, 90));
    ColliderDesc box;
    box.center = {1, 0, 0};
    box.userId = 3;
    BulletCollider* c = world.addCollider(box, body);
    EXPECT_NEAR(distance(c->worldPosition(), {0, 6, 0}), 0, 1e-5f);
    EXPECT_NEAR(distance(body->position(), {0, 5, 0}), 0, 1e-5f);
    EXPECT_NEAR(distance(body->worldCenterOfMass(), {0, 5.3f, 0}), 0, 1e-5f);
    BulletRayHit hit;
    ASSERT_TRUE(world.raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.colliderId, 3u);
    EXPECT_NEAR(hit.point.y, 6.5f, 1e-3f);
}

// A static collider can be put on a body and falls with it; when the body goes, the collider
// stays where the body left it, static again.
TEST(BulletCollider, MovesBetweenStaticAndBody) {
    test::Scene world;
    test::addGround(world, 1);
    ColliderDesc box;
    box.center = {0, 5, 0};
    box.userId = 2;
    BulletCollider* c = world.addCollider(box);
    BulletBody* body = world.addBody({}, {0, 5, 0});
    c->setBody(body);
    // On a body the pose counts from the body's origin, so it is cleared to make the box coincide
    // with the body at height 5.
    c->setPose({}, {});
    test::run(world, 0.5f);
    float fallen = body->position().y;
    EXPECT_LT(fallen, 4);
    world.removeBody(body);
    EXPECT_EQ(c->body(), nullptr);
    EXPECT_EQ(world.bodyCount(), 0u);
    // Time passes once more to show that the collider no longer falls.
    test::run(world, 0.5f);
    BulletRayHit hit;
    ASSERT_TRUE(world.raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.colliderId, 2u);
    EXPECT_NEAR(hit.point.y, fallen + 0.5f, 1e-3f);
}

struct BadCase {
    const char* name;
    std::function<ColliderDesc()> make;
    bool onBody;
    // Only a part of the exception text, so the rest of the wording may change freely.
    const char* message;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class PhysicsBadCollider : public testing::TestWithParam<BadCase> {};

// Broken shape data is refused with a message naming the fault, and the world carries on.
TEST_P(PhysicsBadCollider, IsRefusedWithAClearMessage) {
    const BadCase& c = GetParam();
    test::Scene world;
    test::addGround(world);
    BulletBody* body = c.onBody ? test::addBody(world, {0, 5, 0}, 2) : nullptr;
    try {
        world.addCollider(c.make(), body);
        // Reached only if nothing was thrown; FAIL() records the failure and returns from the
        // test.
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    BulletRayHit hit;
    // x = 20 is well clear of the bad shapes and of the body, so this ray can only find the
    // ground.
    EXPECT_TRUE(world.raycast({20, 10, 0}, {0, -1, 0}, 20, hit));
}

// Each fault is one edit to good data: index 9 with four vertices, five of six indices, eight of
// nine heights. The mesh on a body is itself intact and is refused for its holder alone.
INSTANTIATE_TEST_SUITE_P(
    Faults, PhysicsBadCollider,
    testing::Values(
        BadCase{"MeshIndexPastVertices", [] { auto m = quadMesh(0); m.indices[4] = 9; return m; }, false, "mesh index 9"},
        BadCase{"MeshPartTriangle", [] { auto m = quadMesh(0); m.indices.pop_back(); return m; }, false, "5 indices"},
        BadCase{"HeightFieldShort", [] { auto h = ramp(); h.heights.pop_back(); return h; }, false,
                "8 heights for 3 x 3"},
        BadCase{"MeshOnBody", [] { return quadMesh(0); }, true, "must be static"},
        BadCase{"Layer", [] { ColliderDesc b; b.layer = 32; return b; }, false, "layer 32"},
        BadCase{"FlatSphere", [] { return test::sphere(0); }, false, "radius must be positive"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hv
