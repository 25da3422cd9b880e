// A street grid from road builders: crossings found between paths, junction patches laid once
// where roads cross or run into each other, blocks left open for parks, circuits that follow a
// road's centre line for the traffic.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "WorldFixture.h"
#include "kits/WaypointCircuit.h"
#include "kits/world/BlockBuilder.h"
#include "kits/world/PathCurve.h"
#include "kits/world/RoadBuilder.h"

namespace hv::test {
namespace {

using StreetGridTest = WorldFixture;

// Two paths and the places where they should meet. Path a is always open; `closedB` joins b's last
// point back to its first.
struct Meeting {
    const char* name;
    std::vector<Vec3> a, b;
    bool closedB;
    std::vector<Vec3> expected;  // on path a
};
void PrintTo(const Meeting& m, std::ostream* os) { *os << m.name; }

// The gap allowed is 1 m. In the second case a stops at z = 40, 0.5 short of b, and the meeting is
// expected at a's end; in the third b starts 0.4 beside a, and the meeting is expected on a at x =
// 20. The loop is crossed on two opposite sides, so it has to give two meetings.
const Meeting kMeetings[] = {
    {"a crossing", {{0, 0, -50}, {0, 0, 50}}, {{-50, 0, 10}, {50, 0, 10}}, false, {{0, 0, 10}}},
    {"a road running into another", {{0, 0, 0}, {0, 0, 40}}, {{-50, 0, 40.5f}, {50, 0, 40.5f}}, false, {{0, 0, 40}}},
    {"another road running into this one", {{-50, 0, 0}, {50, 0, 0}}, {{20, 0, 0.4f}, {20, 0, 60}}, false, {{20, 0, 0}}},
    {"parallel roads apart", {{0, 0, 0}, {0, 0, 100}}, {{20, 0, 0}, {20, 0, 100}}, false, {}},
    {"through a loop", {{0, 0, -100}, {0, 0, 100}}, {{-30, 0, -30}, {30, 0, -30}, {30, 0, 30}, {-30, 0, 30}}, true,
     {{0, 0, -30}, {0, 0, 30}}},
};

class PathMeeting : public ::testing::TestWithParam<Meeting> {};

TEST_P(PathMeeting, IsFoundOnceWhereItIs) {
    const Meeting& m = GetParam();
    PathCurve a = PathCurve::polyline(m.a, false), b = PathCurve::polyline(m.b, m.closedB);
    std::vector<Vec3> found = a.meetings(b, 1);
    // The equal count is what rules out a crossing reported twice, for example once for each of
    // two neighbouring segments.
    ASSERT_EQ(found.size(), m.expected.size());
    for (Vec3 e : m.expected) {
        // The 0.6 m tolerance is a little more than the widest gap in the table, 0.5, so a point
        // on either path is accepted.
        bool near = std::any_of(found.begin(), found.end(), [&](Vec3 f) { return distance(f, e) < 0.6f; });
        EXPECT_TRUE(near) << "no meeting at " << e.x << ", " << e.z;
    }
}
INSTANTIATE_TEST_SUITE_P(Paths, PathMeeting, ::testing::ValuesIn(kMeetings));

// Two avenues and a street across them, the street ending on the second avenue.
constexpr const char* kGrid = R"({"name": "Roads", "children": [
    {"name": "West", "components": [{"type": "RoadBuilder", "width": 10, "dashGap": 0, "markingColor": [1, 1, 0, 1],
        "junctionSize": 14, "junctionRoads": {"ref": "Roads"}, "points": [[0, 0, -60], [0, 0, 60]]}]},
    {"name": "East", "components": [{"type": "RoadBuilder", "width": 10, "dashGap": 0, "markingColor": [1, 1, 0, 1],
        "junctionSize": 14, "junctionRoads": {"ref": "Roads"}, "points": [[80, 0, -60], [80, 0, 60]]}]},
    {"name": "Street", "components": [{"type": "RoadBuilder", "width": 10, "dashGap": 0, "markingColor": [1, 0, 1, 1],
        "junctionSize": 14, "junctionRoads": {"ref": "Roads"}, "points": [[-60, 0, 20], [80, 0, 20]]}]}]})";

// Vertices of a road's marking meshes within `r` of a point, and of its asphalt patches.
int markingsNear(const GameObject& built, Color colour, Vec3 at, float r) {
    // The area is a square reaching `r` to each side, not a circle, and height is ignored.
    // Positions are compared as the mesh stores them, with no transform applied, so `at` has to be
    // in the mesh's own space.
    int n = 0;
    std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
        if (g.GetComponent<MeshRenderer>()) {
            const auto& positions = g.GetComponent<MeshFilter>()->meshData->positions;
            for (std::size_t i = 0; i < positions.size(); ++i)
                n += WorldFixture::vertexColour(g, i) == colour && std::fabs(positions[i].x - at.x) < r && std::fabs(positions[i].z - at.z) < r ? 1 : 0;
        }
        for (const auto& c : g.children()) walk(*c);
    };
    walk(built);
    return n;
}

TEST_F(StreetGridTest, RoadsUnderOneObjectMeetAtJunctionsTheyFindThemselves) {
    place(kGrid);
    const Color avenue{1, 1, 0, 1}, street{1, 0, 1, 1};
    // The street crosses the west avenue at x = 0 but only ends on the east one, at x = 80, so
    // both kinds of junction are covered.
    for (Vec3 at : {Vec3{0, 0, 20}, Vec3{80, 0, 20}}) {
        const char* avenueName = at.x == 0 ? "Roads/West" : "Roads/East";
        // A patch of 14 reaches 7 from its centre. Looking only 5 out stays inside it, clear of
        // markings that end at its edge.
        EXPECT_EQ(markingsNear(*builder<RoadBuilder>(avenueName).built(), avenue, at, 5), 0) << avenueName;
        EXPECT_EQ(markingsNear(*builder<RoadBuilder>("Roads/Street").built(), street, at, 5), 0) << avenueName;
        // Away from the junction the markings run on.
        EXPECT_GT(markingsNear(*builder<RoadBuilder>(avenueName).built(), avenue, at + Vec3{0, 0, 20}, 6.5f), 0);
    }
    // Midway between the avenues: the window covers x from 33.5 to 46.5, while the patches end at
    // 7 and 73.
    EXPECT_GT(markingsNear(*builder<RoadBuilder>("Roads/Street").built(), street, {40, 0, 20}, 6.5f), 0);
    // Each junction is driveable road: a patch lies there, one only (the first road's).
    steps(1);
    // Both points lie 6 from a junction's centre in x and in z: outside the roads, whose half
    // width is 5, but inside the patch, which reaches 7. Only the patch can answer the ray there.
    for (Vec3 at : {Vec3{6, 5, 26}, Vec3{74, 5, 14}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(at, {0, -1, 0}, hit, 10)) << at.x;
        EXPECT_NEAR(hit.point.y, 0.044f, 0.01f) << at.x;
    }
    float height = 0;
    // Both roads must report the patch as their surface, although only one of them lays its mesh.
    EXPECT_TRUE(builder<RoadBuilder>("Roads/Street").surfaceAt({74, 0, 14}, height));
    EXPECT_TRUE(builder<RoadBuilder>("Roads/East").surfaceAt({74, 0, 14}, height));
}

// Vertices of patch tops (a junction's slab stands a little above the road's surface) within `r`.
int patchTopsNear(const GameObject& built, Vec3 at, float r, float top) {
    // The height tolerance of 1e-4 is far below the 0.004 between a patch's top and the road's
    // surface, so vertices of the surface itself are not counted.
    int n = 0;
    std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
        if (auto* f = g.GetComponent<MeshFilter>(); f && f->meshData && g.GetComponent<MeshRenderer>())
            for (Vec3 p : f->meshData->positions)
                n += std::fabs(p.y - top) < 1e-4f && std::fabs(p.x - at.x) < r && std::fabs(p.z - at.z) < r ? 1 : 0;
        for (const auto& c : g.children()) walk(*c);
    };
    walk(built);
    return n;
}

// A lone road with one junction listed by hand shows how many top vertices a single patch has. At
// each crossing the three roads together must reach just that number: no patch would give 0, and
// one from each road would give double.
TEST_F(StreetGridTest, TwoRoadsThatMeetLayOnePatchBetweenThem) {
    place(kGrid);
    place(R"({"name": "Single", "position": [0, 0, 500], "components": [{"type": "RoadBuilder", "width": 10,
        "junctionSize": 14, "points": [[0, 0, -60], [0, 0, 60]], "junctions": [[0, 0, 20]]}]})");
    const float top = 0.04f + 0.004f;
    // The point leaves out the road's offset of 500 in z because mesh positions are relative to
    // the object. A reach of 8 takes in the patch's edges at 7.
    int one = patchTopsNear(*builder<RoadBuilder>("Single").built(), {0, 0, 20}, 8, top);
    // If this were 0, the comparisons below could pass with no patch laid anywhere.
    ASSERT_GT(one, 0);
    for (Vec3 at : {Vec3{0, 0, 20}, Vec3{80, 0, 20}}) {
        int laid = 0;
        for (const char* road : {"Roads/West", "Roads/East", "Roads/Street"})
            laid += patchTopsNear(*builder<RoadBuilder>(road).built(), at, 8, top);
        EXPECT_EQ(laid, one) << "at " << at.x;
    }
}

// Both cities share a seed, so leaving blocks out must not shift the random choices made for the
// rest. Six blocks of 4 buildings give 24; without two blocks, 16 remain.
TEST_F(StreetGridTest, BlocksListedAsEmptyAreLeftOpenAndTheOthersStayAsTheyWere) {
    const char* full = R"({"name": "City", "components": [{"type": "BlockBuilder", "seed": 3, "columns": 3, "rows": 2}]})";
    const char* open = R"({"name": "Park", "position": [1000, 0, 0], "components": [{"type": "BlockBuilder", "seed": 3, "columns": 3, "rows": 2,
        "emptyBlocks": [[1, 0], [2, 1]]}]})";
    place(full);
    place(open);
    auto all = builder<BlockBuilder>("City").layout(), kept = builder<BlockBuilder>("Park").layout();
    ASSERT_EQ(all.size(), 6u * 4);
    ASSERT_EQ(kept.size(), 4u * 4);
    const auto& park = builder<BlockBuilder>("Park");
    for (const auto& b : kept) {
        EXPECT_GT(distance(b.base, park.blockCenter(1, 0)), 40);
        EXPECT_GT(distance(b.base, park.blockCenter(2, 1)), 40);
        // Bases match although the park stands 1000 m away, because the layout is in each object's
        // own space.
        bool same = std::any_of(all.begin(), all.end(), [&](const BlockBuilder::Building& a) {
            return distance(a.base, b.base) < 1e-4f && a.floors == b.floors && a.footprint.x == b.footprint.x;
        });
        EXPECT_TRUE(same);
    }
    steps(1);
    EXPECT_EQ(made(*park.built()).boxes, 16 + 4);  // buildings and the pavements of the built blocks
    RaycastHit hit;
    // blockCenter is in the city's own space too, while the ray needs a world position.
    Vec3 c = park.transform().TransformPoint(park.blockCenter(1, 0));
    // The ray starts 50 above the block's centre and runs 60, so a pavement left there would be
    // hit as well.
    EXPECT_FALSE(Physics::Raycast(c + Vec3{0, 50, 0}, {0, -1, 0}, hit, 60));
}

// With 3 columns the last index is 2, so 3 is the first one out of range. The whole message is
// compared, so any change to its wording has to be made here too.
TEST_F(StreetGridTest, ARefusedEmptyBlockNamesTheBlock) {
    std::string message = refusal(R"({"name": "City", "components": [{"type": "BlockBuilder", "columns": 3,
        "rows": 2, "emptyBlocks": [[3, 0]]}]})");
    EXPECT_EQ(message, "Fixture.json: City: BlockBuilder.emptyBlocks: [3, 0] is not a block: columns run 0 to 2, rows 0 to 1");
}

struct Follow {
    const char* name;
    const char* road;
    // 0 means the length is taken from the road's own curve, as for the closed road; the open one
    // is 100 m long, so out and back makes 200.
    float length;  // of the circuit
};
void PrintTo(const Follow& f, std::ostream* os) { *os << f.name; }

const Follow kFollows[] = {
    {"round a closed road", R"({"name": "Road", "position": [100, 2, 0], "components": [{"type": "RoadBuilder",
        "closed": true, "thickness": 0.1, "points": [[-40, 0, -40], [40, 0, -40], [40, 0, 40], [-40, 0, 40]]}]})",
     0},
    {"out along an open road and back", R"({"name": "Road", "position": [100, 2, 0], "components": [{"type": "RoadBuilder",
        "thickness": 0.1, "points": [[0, 0, -50], [0, 0, 50]]}]})",
     200},
};

class RoadCircuit : public WorldFixture, public ::testing::WithParamInterface<Follow> {};

TEST_P(RoadCircuit, RunsOnTheSurfaceAlongTheCentreLine) {
    place(std::string(GetParam().road) +
          R"(, {"name": "Circuit", "components": [{"type": "WaypointCircuit", "road": {"ref": "Road"}, "roadStep": 5}]})");
    const auto& road = builder<RoadBuilder>("Road");
    auto* circuit = object("Circuit").GetComponent<WaypointCircuit>();
    ASSERT_GT(circuit->count(), 10);
    float expected = GetParam().length > 0 ? GetParam().length : road.curve().length();
    EXPECT_NEAR(circuit->length(), expected, expected * 0.02f);
    // Steps of 7 against waypoints about 5 apart put most samples between waypoints, so the route
    // is checked there as well as at the points.
    for (float d = 0; d < circuit->length(); d += 7) {
        Vec3 p = circuit->routePosition(d);
        // The curve is in the road's space. The road is moved but not turned, so subtracting its
        // position is enough.
        Vec3 local = p - Vec3{100, 2, 0};
        PathCurve::Nearest n;
        ASSERT_TRUE(road.curve().nearest(local, 0.5f, n)) << "at " << d;
        // The road's height of 2 plus its thickness of 0.1: the circuit runs on the surface, not
        // on the control points.
        EXPECT_NEAR(p.y, 2.1f, 0.01f) << "at " << d;
    }
}
INSTANTIATE_TEST_SUITE_P(Roads, RoadCircuit, ::testing::ValuesIn(kFollows));

}  // namespace
}  // namespace hv::test
