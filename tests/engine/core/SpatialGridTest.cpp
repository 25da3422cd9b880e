// The grid answers "what lies near here" with every point within the radius, wherever the
// points and the question fall relative to the cells.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/SpatialGrid.h"

namespace hv {
namespace {

struct NearCase {
    float cell;
    Vec3 at;
    float radius;
};

class SpatialGridNear : public ::testing::TestWithParam<NearCase> {};

// Checks the grid against a plain distance test over 41 x 41 points. The spacing of 7.3 by 6.1 and
// the offsets place points at varied positions within the cells.
TEST_P(SpatialGridNear, FindsEveryPointWithinTheRadius) {
    const NearCase& c = GetParam();
    SpatialGrid grid(c.cell);
    std::vector<Vec3> points;
    for (int z = -20; z <= 20; ++z)
        for (int x = -20; x <= 20; ++x) points.push_back({float(x) * 7.3f - 1.1f, float(z % 3), float(z) * 6.1f + 0.4f});
    for (std::uint32_t i = 0; i < points.size(); ++i) grid.add(i, points[i]);
    // Called after the last add and before the first query.
    grid.finish();

    // A multiset keeps repeats, so a point reported twice is noticed.
    std::multiset<std::uint32_t> found;
    grid.forEachNear(c.at, c.radius, [&](std::uint32_t i) { found.insert(i); });
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        // Height is left out: the radius is measured in x and z alone.
        float dx = points[i].x - c.at.x, dz = points[i].z - c.at.z;
        // A point inside the radius must come exactly once. One outside may still be reported, but
        // no more than once, so callers that need an exact radius have to test the distance
        // themselves.
        if (std::sqrt(dx * dx + dz * dz) <= c.radius) EXPECT_EQ(found.count(i), 1u) << "point " << i;
        else EXPECT_LE(found.count(i), 1u) << "point " << i;
    }
}

// Covers a radius spanning several cells, one far smaller than a cell, a radius of zero and a
// question beyond the outermost points.
INSTANTIATE_TEST_SUITE_P(Cases, SpatialGridNear,
                         ::testing::Values(NearCase{48, {0, 0, 0}, 40}, NearCase{48, {-47.9f, 0, 48.1f}, 40},
                                           NearCase{10, {100, 5, -90}, 35}, NearCase{100, {-3, 0, 3}, 1},
                                           NearCase{5, {0, 0, 0}, 0}, NearCase{48, {500, 0, 500}, 30}));

TEST(SpatialGrid, FarOffAndBrokenPointsDoNotBreakIt) {
    SpatialGrid grid(10);
    grid.add(0, {1e30f, 0, -1e30f});
    grid.add(1, {std::nanf(""), 0, 0});
    grid.add(2, {1, 0, 1});
    grid.finish();
    std::set<std::uint32_t> found;
    grid.forEachNear({0, 0, 0}, 5, [&](std::uint32_t i) { found.insert(i); });
    // Point 2 is about 1.41 away and must be found. Whether the NaN point is reported is left
    // open.
    EXPECT_TRUE(found.count(2));
    EXPECT_FALSE(found.count(0));
}

}  // namespace
}  // namespace hv
