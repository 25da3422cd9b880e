#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsTestScene.h"

namespace hv {
namespace {

struct RayCase {
    const char* name;
    Vec3 from, to;  // a ray of length |to - from| along it, or the line itself
    bool line;
    std::uint32_t mask;
    bool triggers;
    std::uint64_t id;  // 0: no hit
    float distance;
    Vec3 normal;
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRay : public testing::TestWithParam<RayCase> {
protected:
    void SetUp() override {
        test::addGround(world, 1);
        test::addStaticBox(world, {0, 2, 0}, {1, 1, 1}, 2, true);
        test::addStaticBox(world, {5, 1, 0}, {1, 1, 1}, 3)->setLayer(3);
        BulletBody* body = world.addBody(test::still(), {-5, 1, 0});
        for (int i = 0; i < 2; ++i) {
            ColliderDesc part;
            part.center = {0, float(2 * i), 0};
            part.layer = 5 * i;
            part.userId = 4 + std::uint64_t(i);
            world.addCollider(part, body);
        }
    }
    test::Scene world;
};

TEST_P(PhysicsRay, HitsTheFirstColliderItMayHit) {
    const RayCase& c = GetParam();
    BulletRayHit hit;
    bool found = c.line ? world.linecast(c.from, c.to, hit, c.mask, c.triggers)
                        : world.raycast(c.from, c.to - c.from, distance(c.from, c.to), hit, c.mask, c.triggers);
    ASSERT_EQ(found, c.id != 0);
    if (!found) return;
    EXPECT_EQ(hit.colliderId, c.id);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(distance(hit.point, c.from + (c.to - c.from).normalized() * c.distance), 0, 1e-3f);
    EXPECT_NEAR(dot(hit.normal, c.normal), 1, 1e-4f);
}

constexpr Vec3 kUp{0, 1, 0};
constexpr std::uint32_t kAll = kAllLayers;

INSTANTIATE_TEST_SUITE_P(
    Casts, PhysicsRay,
    testing::Values(RayCase{"SkipsTrigger", {0, 10, 0}, {0, -90, 0}, false, kAll, false, 1, 10, kUp},
                    RayCase{"HitsTriggerWhenAsked", {0, 10, 0}, {0, -90, 0}, false, kAll, true, 2, 7.5f, kUp},
                    RayCase{"TooShort", {0, 10, 0}, {0, 5, 0}, false, kAll, false, 0, 0, {}},
                    RayCase{"Layer", {0, 1, 0}, {50, 1, 0}, false, kAll, false, 3, 4.5f, {-1, 0, 0}},
                    RayCase{"LayerMaskedOut", {0, 1, 0}, {50, 1, 0}, false, ~(1u << 3), false, 0, 0, {}},
                    RayCase{"BodyPartOnTop", {-5, 10, 0}, {-5, -90, 0}, false, kAll, false, 5, 6.5f, kUp},
                    RayCase{"BodyPartMaskedOut", {-5, 10, 0}, {-5, -90, 0}, false, ~(1u << 5), false, 4, 8.5f, kUp},
                    RayCase{"LineShort", {3, 10, 0}, {3, 0.5f, 0}, true, kAll, false, 0, 0, {}},
                    RayCase{"LineThrough", {3, 10, 0}, {3, -1, 0}, true, kAll, false, 1, 10, kUp}),
    [](const auto& p) { return std::string(p.param.name); });

// Boxes are tested after the other shapes a ray meets, and only when they could be nearer: a road
// of triangles lying a few millimetres above or below the top of a ground slab, a stack of thin
// slabs (more than are held back at once), a turned box.
struct NearCase {
    const char* name;
    float roadHeight;  // the triangles' plane; the slab's top is y = 0
    int slabs;         // thin slabs stacked under the top slab, 1 cm apart
    std::uint64_t id;  // 1: the slab, 9: the road, 20+: a stacked slab
    float distance;    // from y = 1 straight down
};
void PrintTo(const NearCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRayBoxAndMesh : public testing::TestWithParam<NearCase> {};

TEST_P(PhysicsRayBoxAndMesh, FindsTheNearerOfBoxAndTriangles) {
    const NearCase& c = GetParam();
    test::Scene world;
    test::addGround(world, 1);
    ColliderDesc road;
    road.shape = ColliderShape::Mesh;
    road.vertices = {{-5, c.roadHeight, -5}, {5, c.roadHeight, -5}, {5, c.roadHeight, 5}, {-5, c.roadHeight, 5}};
    road.indices = {0, 2, 1, 0, 3, 2};
    road.userId = 9;
    world.addCollider(road);
    for (int i = 0; i < c.slabs; ++i)
        test::addStaticBox(world, {0, -0.01f * float(i + 1) - 0.001f, 0}, {4, 0.002f, 4}, 20 + std::uint64_t(i));
    BulletRayHit hit;
    ASSERT_TRUE(world.raycast({0.3f, 1, 0.2f}, {0, -1, 0}, 2, hit));
    EXPECT_EQ(hit.colliderId, c.id);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Near, PhysicsRayBoxAndMesh,
    testing::Values(NearCase{"RoadWellAbove", 0.05f, 0, 9, 0.95f}, NearCase{"RoadJustAbove", 0.003f, 0, 9, 0.997f},
                    NearCase{"RoadJustBelow", -0.003f, 0, 1, 1}, NearCase{"RoadWellBelow", -0.5f, 0, 1, 1},
                    NearCase{"ManySlabsUnderRoadAbove", 0.003f, 12, 9, 0.997f},
                    NearCase{"ManySlabsUnderRoadBelow", -0.5f, 12, 1, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PhysicsRayBox, HitsATurnedBoxFace) {
    test::Scene world;
    const Quat turn = Quat::euler(0, 35, 0);
    test::addStaticBox(world, {0, 0, 0}, {2, 2, 2}, 7, false, turn);
    const Vec3 axis = turn * Vec3{1, 0, 0};
    BulletRayHit hit;
    ASSERT_TRUE(world.raycast(axis * -5 + Vec3{0, 0.5f, 0}, axis, 10, hit));
    EXPECT_EQ(hit.colliderId, 7u);
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_FALSE(world.raycast(axis * -5 + Vec3{0, 1.1f, 0}, axis, 10, hit));
}

}  // namespace
}  // namespace hv
