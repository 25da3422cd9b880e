#include <gtest/gtest.h>

#include <cmath>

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
