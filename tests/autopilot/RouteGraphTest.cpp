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

// On a street of two lanes it keeps to the lane on the right of the way it goes (either way
// along the road), so oncoming traffic, which stops for anything in its lane, is not blocked; a
// one-lane trail is followed on its centre line.
TEST_F(RouteGraphTest, KeepsToTheRightHandLaneOfAStreet) {
    place(R"({"name": "Street", "components": [
        {"type": "RoadBuilder", "points": [[0, 0, 0], [0, 0, 300]], "width": 12, "lanes": 2}]},
        {"name": "Trail", "components": [
        {"type": "RoadBuilder", "points": [[200, 0, 0], [200, 0, 300]], "width": 6, "lanes": 1}]})");
    RouteGraph routes;
    routes.build(world());
    struct Case {
        hv::Vec3 from, to;
        float x;  // of the aim point
    };
    for (const Case& c : {Case{{0, 0, 50}, {0, 0, 280}, 3}, Case{{0, 0, 250}, {0, 0, 20}, -3},
                          Case{{200, 0, 50}, {200, 0, 280}, 200}, Case{{200, 0, 250}, {200, 0, 20}, 200}}) {
        hv::Vec3 aim = routes.aimPoint(c.from, c.to, 20);
        EXPECT_NEAR(aim.x, c.x, 0.05f) << c.from.x << " " << c.from.z;
        EXPECT_NEAR(std::fabs(aim.z - c.from.z), 20, 0.5f);
    }
}
