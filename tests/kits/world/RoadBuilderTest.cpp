// Roads along control points: the surface where a car stands (its height, its width, the kerbs),
// the curve through the points, markings that stop at junction patches.

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "kits/world/RoadBuilder.h"

namespace hv::test {
namespace {

using RoadBuilderTest = WorldFixture;

// Points at y = 1: the road's top lies 0.2 above them, the kerbs' 0.3.
constexpr const char* kBend = R"({"name": "Road", "components": [{"type": "RoadBuilder", "width": 8, "thickness": 0.2,
    "kerbWidth": 0.5, "kerbHeight": 0.3, "points": [[0, 1, 0], [0, 1, 40], [30, 1, 70], [60, 1, 70]]}]})";

// One place to probe on the kBend road: `along` is metres down the curve and `sideways` is metres
// along its right vector, so negative values lie to the left. `height` is compared only when `hit`
// is true; the misses leave it at 0.
struct Spot {
    const char* name;
    float along, sideways;
    bool hit;
    float height;
};
void PrintTo(const Spot& c, std::ostream* os) { *os << c.name; }

// The half width is 4 and the kerb adds 0.5, so 3.9 is still road surface, 4.25 and 4.3 land on
// the kerb between 4 and 4.5, and 4.7 is past it. The first leg is 40 m long, so 55 and 60 fall
// beyond it.
const Spot kSpots[] = {
    {"the middle of the straight", 20, 0, true, 1.2f},
    {"just inside the left edge", 20, -3.9f, true, 1.2f},
    {"just inside the right edge in the bend", 55, 3.9f, true, 1.2f},
    {"on the right kerb", 20, 4.25f, true, 1.3f},
    {"on the left kerb in the bend", 60, -4.3f, true, 1.3f},
    {"past the kerb", 20, 4.7f, false, 0},
    {"far off in the bend", 55, -6, false, 0},
};

class RoadSurface : public WorldFixture, public ::testing::WithParamInterface<Spot> {};

TEST_P(RoadSurface, HeightAndWidthWhereACarStands) {
    place(kBend);
    steps(1);
    const auto& road = builder<RoadBuilder>("Road");
    const Spot& c = GetParam();
    // kBend gives the road no position or rotation, so a point on its curve serves directly as a
    // world position for the ray.
    Vec3 p = road.curve().position(c.along) + road.curve().right(c.along) * c.sideways;
    RaycastHit hit;
    bool found = Physics::Raycast(p + Vec3{0, 10, 0}, {0, -1, 0}, hit, 20);
    ASSERT_EQ(found, c.hit);
    float height = 0;
    // The road's own answer must agree with the collider's, for misses as well as hits.
    ASSERT_EQ(road.surfaceAt(p, height), c.hit);
    if (!c.hit) return;
    EXPECT_NEAR(hit.point.y, c.height, 0.01f);
    EXPECT_NEAR(height, c.height, 0.01f);
}
INSTANTIATE_TEST_SUITE_P(Spots, RoadSurface, ::testing::ValuesIn(kSpots));

// The box is 1 high, so its centre settles 0.5 above the surface at 1.2, that is at 1.7. Turned 90
// degrees, its 4.2 m length lies along x, the way the road's last leg runs.
TEST_F(RoadBuilderTest, ACarSizedBoxComesToRestOnTheSurface) {
    place(std::string(kBend) + R"(, {"name": "Car", "position": [30, 3, 68], "rotation": [0, 90, 0],
        "components": [{"type": "Rigidbody", "mass": 1200}, {"type": "BoxCollider", "size": [1.8, 1, 4.2]}]})");
    steps(150);
    Vec3 at = object("Car").transform().position();
    EXPECT_NEAR(at.y, 1.2f + 0.5f, 0.03f);
    EXPECT_NEAR(at.x, 30, 0.2f);
}

TEST_F(RoadBuilderTest, TheCentreLinePassesThroughEveryControlPoint) {
    for (bool closed : {false, true}) {
        // Clears the open road before the closed one is placed, since both are looked up by the
        // same name.
        world().destroyAll();
        place(std::string(R"({"name": "Road", "components": [{"type": "RoadBuilder", "closed": )") + (closed ? "true" : "false") +
              R"(, "points": [[0, 0, 0], [50, 2, 10], [80, 0, 60], [20, 0, 90], [-30, 1, 40]]}]})");
        const auto& road = builder<RoadBuilder>("Road");
        for (Vec3 p : road.points) {
            PathCurve::Nearest n;
            ASSERT_TRUE(road.curve().nearest(p, 1, n)) << (closed ? "closed" : "open");
            EXPECT_LT(n.distance, 0.01f);
            EXPECT_NEAR(n.point.y, p.y, 0.01f);
        }
        // Closed, the road comes back to its first point; open, it ends at the last.
        Vec3 end = road.curve().position(road.curve().length());
        EXPECT_LT(distance(end, closed ? road.points.front() : road.points.back()), 0.01f);
    }
}

TEST_F(RoadBuilderTest, MarkingsStopAtAJunctionPatch) {
    place(R"({"name": "Road", "components": [{"type": "RoadBuilder", "width": 10, "lanes": 2, "dashGap": 0,
        "markingColor": [1, 1, 0, 1], "points": [[0, 0, 0], [0, 0, 100]], "junctions": [[0, 0, 50]], "junctionSize": 16}]})");
    int inside = 0, outside = 0;
    const GameObject& built = *builder<RoadBuilder>("Road").built();
    std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
        if (g.GetComponent<MeshRenderer>()) {
            const auto& positions = g.GetComponent<MeshFilter>()->meshData->positions;
            // The patch is 16 wide around z = 50, so it covers 42 to 58. The strict < 8 counts
            // vertices lying exactly on those edges as outside.
            for (std::size_t i = 0; i < positions.size(); ++i)
                if (vertexColour(g, i) == Color{1, 1, 0, 1}) ++(std::fabs(positions[i].z - 50) < 8 ? inside : outside);
        }
        for (const auto& c : g.children()) walk(*c);
    };
    walk(built);
    EXPECT_EQ(inside, 0);
    // Without this the test would also pass on a road that had no markings at all.
    EXPECT_GT(outside, 0);
    // The patch itself is road: solid and level with the surface.
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({7, 5, 50}, {0, -1, 0}, hit, 10));  // beside the road, on the patch
    EXPECT_NEAR(hit.point.y, 0.044f, 0.01f);
}

}  // namespace
}  // namespace hv::test
