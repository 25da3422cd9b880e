#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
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

// The route lookups done the plain way, every segment looked at: what the quick lookups must
// answer to the last bit.
struct PlainRoute {
    std::vector<Vec3> pts;
    std::vector<float> dist;  // cumulative; last = length
    bool smooth = true;

    explicit PlainRoute(const WaypointCircuit& c) : smooth(c.smoothRoute) {
        for (int i = 0; i < c.count(); ++i) pts.push_back(c.point(i));
        float length = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            dist.push_back(length);
            length += hv::distance(pts[i], pts[(i + 1) % pts.size()]);
        }
        dist.push_back(length);
    }
    int n() const { return static_cast<int>(pts.size()); }
    float length() const { return dist.back(); }
    Vec3 at(int i) const { return pts[static_cast<size_t>(((i % n()) + n()) % n())]; }
    Vec3 position(float d) const {
        d = std::fmod(d, length());
        if (d < 0) d += length();
        int seg = 0;
        for (int i = 0; i < n(); ++i)
            if (dist[static_cast<size_t>(i)] <= d) seg = i;
        float segLen = dist[static_cast<size_t>(seg) + 1] - dist[static_cast<size_t>(seg)];
        float t = segLen > 1e-6f ? (d - dist[static_cast<size_t>(seg)]) / segLen : 0;
        Vec3 p = hv::lerp(at(seg), at(seg + 1), t);
        if (!smooth || n() < 3) return p;
        Vec3 p0 = at(seg - 1), p1 = at(seg), p2 = at(seg + 1), p3 = at(seg + 2);
        float t2 = t * t, t3 = t2 * t;
        return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) * 0.5f;
    }
    float closest(Vec3 p) const {
        float best = 0, bestSq = 1e30f;
        for (int i = 0; i < n(); ++i) {
            Vec3 a = at(i), b = at(i + 1), ab = b - a;
            float l2 = ab.sqrLength();
            float t = l2 > 1e-10f ? hv::clamp01(hv::dot(p - a, ab) / l2) : 0;
            float sq = (a + ab * t - p).sqrLength();
            if (sq < bestSq) {
                bestSq = sq;
                best = dist[static_cast<size_t>(i)] + t * std::sqrt(l2);
            }
        }
        return best;
    }
    float closestNear(Vec3 p, float near, float window) const {
        float best = near, bestSq = 1e30f;
        float lap = std::floor(near / length()) * length();
        for (int k = -1; k <= 1; ++k)
            for (int i = 0; i < n(); ++i) {
                float d0 = dist[static_cast<size_t>(i)] + lap + k * length();
                float d1 = dist[static_cast<size_t>(i) + 1] + lap + k * length();
                if (d1 < near - window || d0 > near + window) continue;
                Vec3 a = at(i), ab = at(i + 1) - a;
                float l2 = ab.sqrLength();
                float t = l2 > 1e-10f ? hv::clamp01(hv::dot(p - a, ab) / l2) : 0;
                float d = std::clamp(d0 + t * (d1 - d0), near - window, near + window);
                float u = d1 > d0 ? (d - d0) / (d1 - d0) : 0;
                float sq = (a + ab * u - p).sqrLength();
                if (sq < bestSq) {
                    bestSq = sq;
                    best = d;
                }
            }
        return best;
    }
};

// Routes whose lookups are easy to get wrong: a square, a figure of eight that crosses itself,
// a road out and back (every place on it twice, each way), points bunched with a repeated one,
// and a loop far from the origin.
std::vector<std::vector<Vec3>> awkwardRoutes() {
    std::vector<std::vector<Vec3>> routes;
    routes.push_back({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}});
    std::vector<Vec3> eight;
    for (int i = 0; i < 48; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / 48;
        eight.push_back({120 * std::sin(a), 2 * std::sin(3 * a), 60 * std::sin(2 * a)});
    }
    routes.push_back(eight);
    std::vector<Vec3> outAndBack;
    for (int i = 0; i <= 20; ++i) outAndBack.push_back({7.5f * static_cast<float>(i), 0, 0.3f * static_cast<float>(i * i % 7)});
    for (int i = 19; i >= 1; --i) outAndBack.push_back(outAndBack[static_cast<size_t>(i)]);
    routes.push_back(outAndBack);
    routes.push_back({{0, 0, 0}, {0.5f, 0, 3}, {0.5f, 0, 3}, {1, 0, 40}, {30, 1, 42}, {31, 1, 2}, {29, 0, -1}});
    std::vector<Vec3> far;
    for (int i = 0; i < 90; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / 90;
        far.push_back({1800 + 400 * std::cos(a), 35, -2100 + 250 * std::sin(a) + 30 * std::sin(5 * a)});
    }
    routes.push_back(far);
    return routes;
}

TEST(WaypointCircuit, QuickLookupsAnswerAsThePlainScan) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    for (const auto& pts : awkwardRoutes())
        for (bool smooth : {false, true}) {
            WaypointCircuit c;
            c.smoothRoute = smooth;
            c.SetPoints(pts);
            const PlainRoute plain(c);
            const float L = plain.length();
            SCOPED_TRACE(testing::Message() << pts.size() << " points, smooth " << smooth);
            // Along the route: before 0, at 0, inside, at and past the lap's end, several laps on.
            std::vector<float> along = {0, -0.0f, 1e-3f, L * 0.5f, L - 1e-3f, L, L + 1e-3f, 1.5f * L, 2 * L, 2.5f * L,
                                        7.25f * L, -1e-3f, -0.5f * L, -L, -1.75f * L, -6.4f * L};
            for (int i = 0; i < plain.n(); ++i) along.push_back(plain.dist[static_cast<size_t>(i)]);
            for (int i = 0; i < 200; ++i) along.push_back((unit(rng) * 4 - 2) * L);
            for (float d : along) EXPECT_EQ(c.routePosition(d), plain.position(d)) << d;
            // Places on, beside, between the crossings of, and far from the route.
            std::vector<Vec3> places;
            for (int i = 0; i < plain.n(); ++i) places.push_back(plain.at(i));
            for (int i = 0; i < 300; ++i) {
                Vec3 on = plain.position(unit(rng) * L);
                float spread = i < 200 ? 6.0f : 400.0f;
                places.push_back(on + Vec3{(unit(rng) - 0.5f) * spread, (unit(rng) - 0.5f) * 4, (unit(rng) - 0.5f) * spread});
            }
            places.push_back({-5000, 0, 7000});
            for (Vec3 p : places) EXPECT_EQ(c.closestDistance(p), plain.closest(p)) << p.x << ", " << p.y << ", " << p.z;
            // Followed near a place: windows over the lap's start and end, before 0, laps on.
            for (int i = 0; i < 300; ++i) {
                float near = (unit(rng) * 6 - 2) * L;
                float window = i % 3 == 0 ? 30.0f : unit(rng) * 0.45f * L;
                Vec3 p = plain.position(near + (unit(rng) - 0.5f) * 2 * window) + Vec3{unit(rng) - 0.5f, 0, unit(rng) - 0.5f};
                EXPECT_EQ(c.closestDistanceNear(p, near, window), plain.closestNear(p, near, window)) << near << " " << window;
            }
        }
}

}  // namespace
