#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/RouteGraph.h"
#include "kits/world/WorldFixture.h"

namespace {

class RouteGraphTest : public hv::test::WorldFixture {};

float levelDistance(hv::Vec3 a, hv::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// An L-shaped road, placed 100 m east: a vehicle on it aims along its centre line, round the
// corner, towards a target near the road's end; the same target seen from open ground, or one
// far from every road, is a straight line.
TEST_F(RouteGraphTest, FollowsTheRoadItIsOnAndCrossesOpenGroundStraight) {
    place(R"({"name": "Road", "position": [100, 0, 0], "components": [
        {"type": "RoadBuilder", "points": [[0, 0, 0], [0, 0, 60], [60, 0, 60]], "width": 8}]})");
    RouteGraph routes;
    routes.build(world());
    ASSERT_EQ(routes.roadCount(), 1);

    const hv::Vec3 target{160, 0, 62};  // beside the road's end
    // On the road's first leg: the aim point lies on the centre line, ahead along the road.
    hv::Vec3 aim = routes.aimPoint({101, 0, 10}, target, 15);
    EXPECT_LT(std::fabs(aim.x - 100), 4.0f) << aim.x;  // the smooth centre line starts into the bend
    EXPECT_GT(aim.z, 20);
    EXPECT_LT(aim.z, 30);
    // Round the corner the aim stays on the road, never straight across the inside of the bend.
    for (float z = 10; z < 60; z += 5) {
        hv::Vec3 a = routes.aimPoint({100, 0, z}, target, 15);
        bool onFirstLeg = std::fabs(a.x - 100) < 4.5f, onSecondLeg = std::fabs(a.z - 60) < 4.5f;
        EXPECT_TRUE(onFirstLeg || onSecondLeg) << "from z " << z << ": " << a.x << " " << a.z;
    }
    // The last stretch heads for the target itself.
    EXPECT_EQ(levelDistance(routes.aimPoint({150, 0, 60}, target, 15), target), 0);
    // From open ground, or to a target no road reaches: straight.
    EXPECT_EQ(levelDistance(routes.aimPoint({0, 0, 0}, target, 15), target), 0);
    const hv::Vec3 far{400, 0, -300};
    EXPECT_EQ(levelDistance(routes.aimPoint({100, 0, 10}, far, 15), far), 0);
}

TEST_F(RouteGraphTest, WithoutRoadsEveryLegIsStraight) {
    RouteGraph routes;
    routes.build(world());
    EXPECT_TRUE(routes.empty());
    EXPECT_EQ(levelDistance(routes.aimPoint({0, 0, 0}, {5, 0, 9}, 10), {5, 0, 9}), 0);
}

namespace {

hv::PathCurve line(std::vector<hv::Vec3> points, bool closed = false) { return hv::PathCurve::polyline(std::move(points), closed); }

// A way 10 m wide through the points.
void addRoad(RouteGraph& g, std::vector<hv::Vec3> points, bool closed = false) { g.addWay(line(std::move(points), closed), 5.0f, 0.0f); }

// Whether the route passes within `within` metres of p.
bool passes(const RouteGraph::Route& r, hv::Vec3 p, float within = 1.0f) {
    hv::PathCurve::Nearest n;
    return r.line().nearest(p, within, n);
}

}  // namespace

// Shortest routes over small graphs: each case's ways, start and target (on the ways, so the
// whole route runs along them), the length of the shortest chain, and a place it must pass.
TEST(RouteGraphSearch, FindsTheShortestChainOfWays) {
    using V = hv::Vec3;
    const std::vector<std::vector<V>> square = {{{0, 0, 0}, {100, 0, 0}}, {{100, 0, 0}, {100, 0, 100}},
                                                {{100, 0, 100}, {0, 0, 100}}, {{0, 0, 100}, {0, 0, 0}}};
    std::vector<std::vector<V>> grid;
    for (float c : {0.0f, 50.0f, 100.0f}) {
        grid.push_back({{c, 0, 0}, {c, 0, 100}});
        grid.push_back({{0, 0, c}, {100, 0, c}});
    }
    struct Case {
        const char* name;
        std::vector<std::vector<V>> ways;
        bool closedLoop;  // one closed way through the points of ways[0]
        V from, to;
        float length;
        V via;
    } cases[] = {
        {"round the nearer corner of a square", square, false, {10, 0, 0}, {0, 0, 90}, 100, {0, 0, 0}},
        {"across a grid, turning at a junction", grid, false, {0, 0, 10}, {10, 0, 100}, 100, {0, 0, 100}},
        {"the short way round a loop, past its seam", {{{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}}}, true,
         {10, 0, 0}, {0, 0, 10}, 20, {0, 0, 0}},
        {"along one way, no junction between", square, false, {20, 0, 0}, {70, 0, 0}, 50, {45, 0, 0}},
        {"a shortcut street beats the long way round", {{{0, 0, 0}, {200, 0, 0}}, {{200, 0, 0}, {200, 0, 100}},
                                                         {{0, 0, 0}, {0, 0, 100}}, {{0, 0, 100}, {200, 0, 100}},
                                                         {{100, 0, 0}, {100, 0, 100}}},
         false, {10, 0, 0}, {110, 0, 100}, 200, {100, 0, 50}},
        {"a road ending 4 m short of another's centre line joins it", {{{0, 0, 0}, {100, 0, 0}}, {{50, 0, 4}, {50, 0, 100}}},
         false, {0, 0, 0}, {50, 0, 100}, 150, {50, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteGraph g;
        if (c.closedLoop) addRoad(g, c.ways[0], true);
        else
            for (const auto& w : c.ways) addRoad(g, w);
        g.join();
        RouteGraph::Route r = g.plan(c.from, c.to);
        EXPECT_TRUE(r.byRoad);
        EXPECT_NEAR(r.length, c.length, 0.5f);
        EXPECT_TRUE(passes(r, c.via)) << c.via.x << " " << c.via.z;
        EXPECT_EQ(r.points.front(), c.from);
        EXPECT_EQ(r.points.back(), c.to);
    }
}

// Crossings, ends on a crossing and ends on another road's middle are joined: a 3 x 3 grid has a
// node at each of its nine junctions and an edge each way along each of its twelve stretches;
// three roads meeting at one point make one node there.
TEST(RouteGraphSearch, JoinsWaysAtTheirJunctions) {
    RouteGraph g;
    for (float c : {0.0f, 50.0f, 100.0f}) {
        addRoad(g, {{c, 0, 0}, {c, 0, 100}});
        addRoad(g, {{0, 0, c}, {100, 0, c}});
    }
    g.join();
    EXPECT_EQ(g.nodeCount(), 9);
    EXPECT_EQ(g.edgeCount(), 24);

    RouteGraph star;
    addRoad(star, {{0, 0, 0}, {60, 0, 0}});
    addRoad(star, {{0, 0, 0}, {0, 0, 60}});
    addRoad(star, {{0, 0, 0}, {-40, 0, -40}});
    star.join();
    EXPECT_EQ(star.nodeCount(), 4);  // the meeting and three far ends
    EXPECT_EQ(star.edgeCount(), 6);
}

// A target no chain of ways reaches, or one no way passes near, is straight over open ground;
// so is every route once water has cut the only way.
TEST(RouteGraphSearch, AnUnreachableTargetFallsBackToAStraightLine) {
    RouteGraph g;
    addRoad(g, {{0, 0, 0}, {100, 0, 0}});
    addRoad(g, {{0, 0, 200}, {100, 0, 200}});
    g.join();
    for (hv::Vec3 to : {hv::Vec3{50, 0, 200}, hv::Vec3{50, 0, 120}}) {
        RouteGraph::Route r = g.plan({50, 0, 0}, to);
        EXPECT_FALSE(r.byRoad);
        ASSERT_EQ(r.points.size(), 2u);
        EXPECT_EQ(r.aim({50, 0, 0}, 10), to);
    }
    RouteGraph cut;
    addRoad(cut, {{0, 0, 0}, {100, 0, 0}});
    cut.join([](hv::Vec3 p) { return p.x > 40 && p.x < 60; });
    EXPECT_FALSE(cut.plan({10, 0, 0}, {90, 0, 0}).byRoad);
    EXPECT_TRUE(cut.plan({10, 0, 0}, {30, 0, 0}).byRoad);
}

// Water on the short way sends the route the long way round the square; the route never
// passes through the wet stretch.
TEST(RouteGraphSearch, KeepsOutOfWater) {
    RouteGraph g;
    addRoad(g, {{0, 0, 0}, {100, 0, 0}});
    addRoad(g, {{100, 0, 0}, {100, 0, 100}});
    addRoad(g, {{100, 0, 100}, {0, 0, 100}});
    addRoad(g, {{0, 0, 100}, {0, 0, 0}});
    auto wet = [](hv::Vec3 p) { return p.x > 40 && p.x < 60 && p.z < 20; };
    g.join(wet);
    RouteGraph::Route r = g.plan({10, 0, 0}, {90, 0, 0});
    EXPECT_TRUE(r.byRoad);
    EXPECT_NEAR(r.length, 320, 0.5f);
    for (float s = 0; s < r.length; s += 1) EXPECT_FALSE(wet(r.line().position(s))) << s;
}

// The ways of a world: roads and a bridge are collected and joined; a water
// volume over a road (found by a ray straight down) cuts it, a bridge deck over the same water
// does not.
TEST_F(RouteGraphTest, CollectsRoadsAndBridgesAndKeepsOutOfWaterVolumes) {
    place(R"({"name": "Roads", "children": [
        {"name": "South", "components": [{"type": "RoadBuilder", "points": [[0, 0, 0], [120, 0, 0]], "width": 8}]},
        {"name": "West", "components": [{"type": "RoadBuilder", "points": [[0, 0, 0], [0, 0, 80]], "width": 8}]},
        {"name": "North", "components": [{"type": "RoadBuilder", "points": [[0, 0, 80], [50, 0, 80]], "width": 8}]},
        {"name": "East", "components": [{"type": "RoadBuilder", "points": [[120, 0, 0], [120, 0, 80], [70, 0, 80]], "width": 8}]}]},
        {"name": "Bridge", "components": [{"type": "BridgeBuilder", "points": [[50, 0.1, 80], [60, 1.5, 80], [70, 0.1, 80]], "width": 8}]},
        {"name": "Pond", "position": [60, 0.3, 0], "components": [{"type": "WaterBuilder", "size": [16, 30]}]},
        {"name": "Under", "position": [60, -0.5, 80], "components": [{"type": "WaterBuilder", "size": [14, 30]}]})");
    steps(5);
    RouteGraph g;
    g.build(world());
    EXPECT_EQ(g.roadCount(), 5);
    // From the south road's west end to the far side of the pond: round by the west road, the
    // bridge and the east road, never through the pond.
    RouteGraph::Route r = g.plan({10, 0, 0}, {110, 0, 0});
    ASSERT_TRUE(r.byRoad);
    EXPECT_TRUE(passes(r, {60, 0, 80}, 2));
    for (float s = 0; s < r.length; s += 1) {
        hv::Vec3 p = r.line().position(s);
        EXPECT_FALSE(std::fabs(p.x - 60) < 8 && std::fabs(p.z) < 15) << p.x << " " << p.z;
    }
    EXPECT_NEAR(r.length, 10 + 80 + 120 + 80 + 10, 6.0f);
}
