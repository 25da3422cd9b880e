// The two test tracks as world builders: their geometry is a handful of chunks, the road lies
// under the opponents' circuit with the barriers either side of it.

#include <gtest/gtest.h>

#include "../TrackSession.h"
#include "WorldFixture.h"
#include "kits/WaypointCircuit.h"
#include "kits/world/BarrierBuilder.h"
#include "kits/world/RoadBuilder.h"

namespace hv::test {
namespace {

struct Track {
    const char* scene;
    const char* circuit;
    float barrierOffset;
    int pieces, solidPieces;  // road, barrier and tree objects, and barrier boxes, when written out one by one
};
void PrintTo(const Track& t, std::ostream* os) { *os << t.scene; }

class TestTrack : public ::testing::TestWithParam<Track> {};

TEST_P(TestTrack, IsAFewChunksWithTheCircuitOnItsRoad) {
    TrackSession t(GetParam().scene, 1, TrackSession::From::GameAssets);
    ASSERT_TRUE(t.loaded);
    int objects = 0, meshes = 0, boxes = 0;
    for (const char* part : {"Track", "Barriers/Outer", "Barriers/Inner", "Trees"}) {
        GameObject* built = t.find(part)->GetComponent<WorldBuilder>()->built();
        ASSERT_NE(built, nullptr) << part;
        auto m = WorldFixture::made(*built);
        objects += m.objects;
        meshes += m.meshes;
        boxes += m.boxes;
    }
    EXPECT_LT(objects, GetParam().pieces * 4 / 5);
    EXPECT_LT(meshes, GetParam().pieces / 4);
    EXPECT_LT(boxes, GetParam().solidPieces);

    const auto& road = *t.component<RoadBuilder>("Track");
    const auto& circuit = *t.component<WaypointCircuit>(GetParam().circuit);
    int blocked = 0;
    for (int i = 0; i < circuit.count(); ++i) {
        Vec3 p = circuit.point(i);
        PathCurve::Nearest n;
        ASSERT_TRUE(road.curve().nearest(p, road.width, n)) << "waypoint " << i;
        EXPECT_LT(std::fabs(n.lateral), road.width * 0.5f - 2) << "waypoint " << i << " near the road's edge";
        // A barrier on each side, at its offset from the road's centre.
        for (float side : {1.0f, -1.0f}) {
            RaycastHit hit;
            Vec3 across = road.curve().right(n.s) * side;
            ASSERT_TRUE(Physics::Raycast(n.point + Vec3{0, 0.5f, 0}, across, hit, 20)) << "waypoint " << i;
            if (!hit.collider->gameObject().GetComponentInParent<BarrierBuilder>()) {
                ++blocked;  // a vehicle on the grid is in the way
                continue;
            }
            EXPECT_NEAR(hit.distance, GetParam().barrierOffset - BarrierBuilder::kMinThickness / 2, 0.2f) << "waypoint " << i;
        }
    }
    EXPECT_LT(blocked, 8);
}
INSTANTIATE_TEST_SUITE_P(Tracks, TestTrack,
                         ::testing::Values(Track{"Race_Track_01", "RaceCircuit", 9.5f, 699, 390},
                                           Track{"Race_Track_02-2", "BikeCircuit", 7, 625, 356}));

}  // namespace
}  // namespace hv::test
