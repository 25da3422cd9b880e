#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kits/RouteProgress.h"
#include "kits/WaypointCircuit.h"

using hv::Vec3;
using hv::WaypointCircuit;

namespace {

// A 100 m square, corners in order, driven clockwise seen from above (+z, then +x, ...).
void makeSquare(WaypointCircuit& c, bool smooth = false) {
    c.smoothRoute = smooth;
    c.SetPoints({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}});
}

bool near(Vec3 a, Vec3 b, float eps = 1e-3f) { return hv::distance(a, b) < eps; }

TEST(WaypointCircuit, DistancesRunAlongTheLoopAndWrap) {
    WaypointCircuit c;
    makeSquare(c);
    EXPECT_FLOAT_EQ(c.length(), 400);
    struct Case {
        float d;
        Vec3 at;
    } cases[] = {{0, {0, 0, 0}}, {50, {0, 0, 50}}, {150, {50, 0, 100}}, {399, {1, 0, 0}},
                 {400, {0, 0, 0}}, {450, {0, 0, 50}}, {-50, {50, 0, 0}}, {-350, {0, 0, 50}}};
    for (const Case& k : cases) EXPECT_TRUE(near(c.routePosition(k.d), k.at)) << k.d;
    EXPECT_TRUE(near(c.routeDirection(50), {0, 0, 1}));
    EXPECT_TRUE(near(c.routeDirection(150), {1, 0, 0}));
    EXPECT_FLOAT_EQ(c.pointDistance(2), 200);
    EXPECT_FLOAT_EQ(c.pointDistance(6), 200);  // wraps too
}

TEST(WaypointCircuit, SmoothRoutePassesThroughThePoints) {
    WaypointCircuit c;
    makeSquare(c, true);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(c.routePosition(c.pointDistance(i)), c.point(i))) << i;
    // Between corners it bulges off the straight line, but stays near it.
    Vec3 mid = c.routePosition(50);
    EXPECT_NEAR(mid.z, 50, 1e-3f);
    EXPECT_LT(std::fabs(mid.x), 20);
}

TEST(WaypointCircuit, ClosestDistance) {
    WaypointCircuit c;
    makeSquare(c);
    EXPECT_NEAR(c.closestDistance({-5, 0, 30}), 30, 1e-3f);
    EXPECT_NEAR(c.closestDistance({60, 3, 104}), 160, 1e-3f);
    EXPECT_NEAR(c.closestDistance({103, 0, 40}), 260, 1e-3f);
    // Searched near a place, the answer stays in the same lap (unwrapped).
    EXPECT_NEAR(c.closestDistanceNear({-1, 0, 2}, 398, 20), 402, 1e-3f);
    EXPECT_NEAR(c.closestDistanceNear({-1, 0, 60}, 398, 20), 418, 1e-3f);  // no farther than the window
}

TEST(WaypointCircuit, EmptyAndSinglePointRoutes) {
    WaypointCircuit c;
    c.SetPoints({});
    EXPECT_EQ(c.count(), 0);
    EXPECT_TRUE(near(c.routePosition(10), {}));
    c.SetPoints({{5, 0, 5}});
    EXPECT_FLOAT_EQ(c.length(), 0);
    EXPECT_TRUE(near(c.routePosition(10), {5, 0, 5}));
}

// A 300 m square street loop written as its corners, each rounded with radius 15 m by two points
// on the arc between the two where it meets the straights.
std::vector<Vec3> roundedSquare() {
    const float r = 15, side = 300;
    const Vec3 corners[] = {{0, 0, 0}, {0, 0, side}, {side, 0, side}, {side, 0, 0}};
    std::vector<Vec3> pts;
    for (int c = 0; c < 4; ++c) {
        Vec3 at = corners[c], from = corners[(c + 3) % 4], to = corners[(c + 1) % 4];
        Vec3 in = (from - at).normalized(), out = (to - at).normalized();
        Vec3 centre = at + (in + out) * r;
        for (int k = 0; k <= 3; ++k) {
            float a = 1.5707963f * static_cast<float>(k) / 3;
            pts.push_back(centre - out * (r * std::cos(a)) - in * (r * std::sin(a)));
        }
    }
    return pts;
}

// The sharpest turn back of the smoothed route against the straight pieces it runs along:
// the least dot product of the route's direction with its segment's direction.
float worstHeading(const WaypointCircuit& c) {
    float worst = 1;
    for (float d = 0; d < c.length(); d += 0.5f) {
        int i = 0;
        while (i + 1 < c.count() && c.pointDistance(i + 1) <= d) ++i;
        Vec3 seg = (c.point(i + 1) - c.point(i)).normalized();
        worst = std::min(worst, hv::dot(c.routeDirection(d), seg));
    }
    return worst;
}

TEST(WaypointCircuit, FillStepSpreadsPointsEvenlyDownTheStraights) {
    WaypointCircuit c;
    c.fillStep = 12;
    c.SetPoints(roundedSquare());
    // Corners of 3 pieces of 7.9 m each; straights of 270 m in 23 pieces of 11.7 m.
    EXPECT_EQ(c.count(), 4 * (3 + 23));
    float shortest = 1e9f, longest = 0;
    for (int i = 0; i < c.count(); ++i) {
        float gap = hv::distance(c.point(i), c.point(i + 1));
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
    }
    EXPECT_LE(longest, 12.0f);
    EXPECT_GT(shortest, 7.5f);
    EXPECT_NEAR(c.length(), 4 * (270 + 3 * 2 * 15 * std::sin(0.2617994f)), 0.01f);  // the arcs as chords
    // The listed points stay where they were, in order.
    EXPECT_TRUE(near(c.point(0), roundedSquare()[0]));
    EXPECT_TRUE(near(c.point(3), roundedSquare()[3]));
    EXPECT_TRUE(near(c.point(26), roundedSquare()[4]));
}

TEST(WaypointCircuit, EvenPointsKeepTheSmoothedRouteFromLoopingAtCorners) {
    // Only the corner points: the long straights bend the smoothed route back on itself where it
    // enters the corners. Filled down the straights, it follows them and the corners forwards.
    WaypointCircuit bunched;
    bunched.SetPoints(roundedSquare());
    EXPECT_LT(worstHeading(bunched), 0.0f);
    WaypointCircuit even;
    even.fillStep = 12;
    even.SetPoints(roundedSquare());
    EXPECT_GT(worstHeading(even), 0.9f);
    // And it keeps to the straight between the corners (within a hand's width where it leaves them).
    for (float d = 30; d < 260; d += 5) EXPECT_NEAR(even.routePosition(d).x, 0, 0.15f) << d;
}

// Drives a point round the square in 2 m steps, `steps` times, forwards or backwards.
int lapsAfter(int steps, float step, float startAt = 10) {
    WaypointCircuit c;
    makeSquare(c);
    hv::RouteProgress p;
    float d = startAt;
    p.reset(c, c.routePosition(d));
    for (int i = 0; i < steps; ++i) {
        d += step;
        p.update(c, c.routePosition(d) + Vec3{1.5f, 0, 0});
    }
    return p.laps(c);
}

TEST(RouteProgress, CountsWholeLapsFromTheStartPlace) {
    struct Case {
        int steps;
        float step;
        int laps;
    } cases[] = {
        {199, 2, 0},   // 398 m: not quite round
        {201, 2, 1},   // 402 m
        {450, 2, 2},   // 900 m
        {300, -2, 0},  // backwards never counts
        {0, 2, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(lapsAfter(k.steps, k.step), k.laps) << k.steps << " x " << k.step;
}

TEST(RouteProgress, DoesNotJumpAcrossTheLoop) {
    // A place close to the start line but far along the route (the last corner) is not a lap.
    WaypointCircuit c;
    makeSquare(c);
    hv::RouteProgress p;
    p.reset(c, {0, 0, 20});
    p.update(c, {4, 0, 0});  // on the last side, 4 m before the line
    EXPECT_EQ(p.laps(c), 0);
    EXPECT_NEAR(p.distance(), -4, 1e-3f);
}

}  // namespace
