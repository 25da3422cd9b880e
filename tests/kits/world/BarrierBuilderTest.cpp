// Barriers and fences: solid enough that a box thrown at speed stays on its side, along a road's
// edge at their offset, in stripes of alternating colour.

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "kits/world/BarrierBuilder.h"

namespace hv::test {
namespace {

using BarrierBuilderTest = WorldFixture;

constexpr const char* kGround =
    R"({"name": "Ground", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [400, 2, 400]}]})";

struct Throw {
    const char* name;
    const char* barrier;  // fields of the BarrierBuilder
    float speed;          // m/s, towards +z
    Vec3 size;            // of the box thrown
    float height;         // of its centre
    bool gravity;
};
void PrintTo(const Throw& c, std::ostream* os) { *os << c.name; }

// Physics steps every 0.02 s; a box is held while it moves less than half its depth plus half
// the barrier's thickness in one step (faster still is the vehicles' continuous collision's part).
const Throw kThrows[] = {
    {"a crate at a wall, 30 m/s", R"("points": [[-30, 0, 0], [30, 0, 0]])", 30, {1, 0.9f, 1}, 0.6f, true},
    {"a crate at a fence of thin posts and rails, 35 m/s", R"("style": "fence", "points": [[-30, 0, 0], [30, 0, 0]])", 35,
     {1, 0.9f, 1}, 0.6f, true},
    {"a car at a wall, 60 m/s", R"("points": [[-30, 0, 0], [30, 0, 0]])", 60, {1.8f, 1, 4.5f}, 0.7f, true},
    {"a car into the joint of a bend, 60 m/s", R"("points": [[-40, 0, -20], [0, 0, 0], [40, 0, -20]])", 60, {1.8f, 1, 4.5f},
     0.7f, true},
    {"a car side on at a fence, 50 m/s", R"("style": "fence", "points": [[-30, 0, 0], [30, 0, 0]])", 50, {4.5f, 1, 1.8f}, 0.7f,
     true},
    {"a crate that would clear the top of a wall half a metre high", R"("height": 0.5, "points": [[-30, 0, 0], [30, 0, 0]])", 30,
     {1, 0.9f, 1}, 0.95f, false},
};

class ThrownBox : public WorldFixture, public ::testing::WithParamInterface<Throw> {};

TEST_P(ThrownBox, StaysOnItsSideOfTheBarrier) {
    const Throw& c = GetParam();
    auto vec = [](Vec3 v) { return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]"; };
    place(std::string(kGround) + R"(, {"name": "Barrier", "components": [{"type": "BarrierBuilder", )" + c.barrier + R"(}]},
        {"name": "Box", "position": [0, )" + std::to_string(c.height) + R"(, -12], "components": [
            {"type": "Rigidbody", "mass": 1200, "useGravity": )" + (c.gravity ? "true" : "false") + R"(},
            {"type": "BoxCollider", "size": )" + vec(c.size) + R"(}]})");
    steps(1);
    object("Box").GetComponent<Rigidbody>()->setVelocity({0, 0, c.speed});
    float farthest = -100;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        farthest = std::max(farthest, object("Box").transform().position().z);
    }
    // Its centre never reaches the barrier's line, and it ends up pushed back out of it.
    EXPECT_LT(farthest, 0);
    EXPECT_LT(object("Box").transform().position().z, -0.3f - c.size.z * 0.5f + 0.05f);
    EXPECT_TRUE(errors().empty()) << errors().front();
}
INSTANTIATE_TEST_SUITE_P(Barriers, ThrownBox, ::testing::ValuesIn(kThrows));

TEST_F(BarrierBuilderTest, FollowsARoadsEdgeAtItsOffset) {
    place(R"({"name": "Road", "components": [{"type": "RoadBuilder", "width": 12, "closed": true,
                "points": [[0, 0, 0], [0, 0, 120], [60, 0, 180], [120, 0, 120], [120, 0, 0], [60, 0, -60]]}]},
             {"name": "Outer", "components": [{"type": "BarrierBuilder", "road": {"ref": "Road"}, "offset": 9}]},
             {"name": "Inner", "components": [{"type": "BarrierBuilder", "road": {"ref": "Road"}, "offset": -9}]})");
    steps(1);
    const PathCurve& centre = object("Road").GetComponent<RoadBuilder>()->curve();
    for (float s = 0; s < centre.length(); s += 7) {
        Vec3 p = centre.position(s) + Vec3{0, 0.5f, 0}, r = centre.right(s);
        for (float side : {1.0f, -1.0f}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(p, r * side, hit, 20)) << "at " << s;
            // The solid boxes stand on the line, as thick as any barrier collider is made; a bend
            // may bring a joint 0.1 closer.
            EXPECT_NEAR(hit.distance, 9 - BoxCollider::kBarrierThickness / 2, 0.15f) << "at " << s << (side > 0 ? " right" : " left");
            EXPECT_EQ(hit.collider->gameObject().GetComponentInParent<BarrierBuilder>(),
                      object(side > 0 ? "Outer" : "Inner").GetComponent<BarrierBuilder>());
        }
    }
}

TEST_F(BarrierBuilderTest, StripesAlternateTheirColours) {
    const Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    place(R"({"name": "Wall", "components": [{"type": "BarrierBuilder", "stripeLength": 8,
        "colors": [[1, 0, 0, 1], [1, 1, 1, 1]], "points": [[0, 0, 0], [80, 0, 0]]}]})");
    std::map<std::string, float> length;  // along x, by colour
    std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
        if (g.GetComponent<MeshRenderer>()) {
            const auto& m = *g.GetComponent<MeshFilter>()->meshData;
            // Each block is a box of 24 vertices.
            for (std::size_t b = 0; b + 24 <= m.positions.size(); b += 24) {
                float lo = 1e9f, hi = -1e9f;
                for (std::size_t i = b; i < b + 24; ++i) lo = std::min(lo, m.positions[i].x), hi = std::max(hi, m.positions[i].x);
                Color c = vertexColour(g, b);
                std::string key = c == red ? "red" : c == white ? "white" : "other";
                length[key] += hi - lo;
                // Where a red block is, its neighbours are white.
                float mid = (lo + hi) / 2;
                EXPECT_EQ(static_cast<int>(mid / 8) % 2 == 0, key == "red") << "block at " << mid;
            }
        }
        for (const auto& c : g.children()) walk(*c);
    };
    walk(*builder<BarrierBuilder>("Wall").built());
    EXPECT_NEAR(length["red"], 40, 0.01f);
    EXPECT_NEAR(length["white"], 40, 0.01f);
    EXPECT_EQ(length.count("other"), 0u);
}

}  // namespace
}  // namespace hv::test
