// The off-road world "Offroad5Day" as shipped: its size, its trails and fords drivable by the
// car and the bike, its water tagged and catching what drives in (but not over the fords), its
// race circuit on the loop trail and followed by an opponent, and its named places on the ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "../TrackSession.h"
#include "WorldFixture.h"
#include "kits/BikeController.h"
#include "kits/CarController.h"
#include "kits/OpponentCarController.h"
#include "kits/WaypointCircuit.h"
#include "kits/world/BridgeBuilder.h"
#include "kits/world/ScatterBuilder.h"
#include "kits/world/TerrainBuilder.h"
#include "kits/world/WaterBuilder.h"

namespace hv::test {
namespace {

constexpr float kWater = -1;  // the river's and the lake's level

struct Offroad : ::testing::Test {
    TrackSession t{"Offroad5Day", 1, TrackSession::From::GameAssets};
    Offroad() { t.seconds(0.2); }
    const TerrainBuilder& land() { return *t.component<TerrainBuilder>("Terrain"); }

    // What a wheel would stand on at (x, z): the first solid collider straight down.
    static bool ground(float x, float z, RaycastHit& hit) {
        return Physics::Raycast({x, 200, z}, {0, -1, 0}, hit, 400, Physics::kDefaultRaycastLayers, false);
    }
    static bool waterTriggerAt(Vec3 p) {
        RaycastHit hit;
        // Only triggers answer a ray that starts inside them going nowhere solid first; look
        // down from just above the water for a "Water" trigger.
        if (!Physics::Raycast({p.x, kWater + 0.5f, p.z}, {0, -1, 0}, hit, 1.0f)) return false;
        return hit.collider->isTrigger && hit.collider->gameObject().tag() == WaterBuilder::kTag;
    }
    // A vehicle from its template placed at (x, z) on the ground, heading `yaw` degrees.
    GameObject* placeVehicle(const char* name, Vec3 at, float yaw) {
        GameObject& tmpl = t.engine().scenes().templates().get(name, "test");
        return t.world().Instantiate(tmpl, {at.x, land().heightAt(at.x, at.z) + 0.4f, at.z}, Quat::euler(0, yaw, 0));
    }
};

TEST_F(Offroad, IsAtLeastTwoKilometresSquareAndLoadsAsChunks) {
    ASSERT_TRUE(t.loaded);
    EXPECT_GE(land().size.x, 2000);
    EXPECT_GE(land().size.y, 2000);
    // Solid ground reaches every corner.
    for (float x : {-1190.0f, 1190.0f})
        for (float z : {-1190.0f, 1190.0f}) {
            RaycastHit hit;
            ASSERT_TRUE(ground(x, z, hit)) << x << ", " << z;
            EXPECT_NEAR(hit.point.y, land().heightAt(x, z), 0.05f);
        }
    // Thousands of trees, merged per chunk and colour: a mesh for hundreds of trees. The forests are
    // seen to the horizon; rocks and bushes go at the near culling distance.
    int trees = 0, meshes = 0;
    for (const char* patch : {"Forest/NorthWest", "Forest/NorthEast", "Forest/West", "Forest/SouthEast", "Forest/Scattered"}) {
        const auto* s = t.component<ScatterBuilder>(patch);
        trees += static_cast<int>(s->layout().size());
        meshes += WorldFixture::made(*s->built()).meshes;
        EXPECT_EQ(t.find(patch)->layer(), 0) << patch;
    }
    EXPECT_GT(trees, 5000);
    EXPECT_LT(meshes * 4, trees);
    EXPECT_EQ(t.find("Rocks")->layer(), 9);
    EXPECT_EQ(t.find("Bushes")->layer(), 9);
}

TEST_F(Offroad, TrailsAreClearSolidGroundOrBridgeDecksAllAlong) {
    const TerrainBuilder& l = land();
    ASSERT_EQ(l.trails.size(), 4u);
    for (std::size_t i = 0; i < l.trails.size(); ++i) {
        const PathCurve& line = l.trailCurve(i);
        int checked = 0;
        for (float s = 0; s < line.length(); s += 5) {
            for (float side : {-2.0f, 0.0f, 2.0f}) {
                Vec3 p = line.position(s) + line.right(s) * side;
                RaycastHit hit;
                ASSERT_TRUE(ground(p.x, p.z, hit)) << "trail " << i << " at " << s;
                GameObject& g = hit.collider->gameObject();
                bool terrain = g.GetComponentInParent<TerrainBuilder>() != nullptr;
                bool deck = g.GetComponentInParent<BridgeBuilder>() != nullptr;
                bool mud = g.tag() == "Mud";
                ASSERT_TRUE(terrain || deck || mud) << "trail " << i << " at " << s << ": " << g.path() << " in the way";
                if (terrain || mud) {
                    EXPECT_NEAR(hit.point.y, l.heightAt(p.x, p.z), 0.1f) << "trail " << i << " at " << s;
                }
                // Nothing stands on the trail at a wheel's or a cab's height (the ground rising
                // ahead and a bridge's deck are no obstacles).
                Vec3 top = hit.point + Vec3{0, 0.6f, 0};
                RaycastHit ahead;
                if (Physics::Raycast(top + line.tangent(s) * -2.5f, line.tangent(s), ahead, 5, Physics::kDefaultRaycastLayers, false)) {
                    GameObject& o = ahead.collider->gameObject();
                    EXPECT_TRUE(o.GetComponentInParent<TerrainBuilder>() || o.GetComponentInParent<BridgeBuilder>() || o.tag() == "Mud")
                        << "trail " << i << " at " << s << ": " << o.path() << " in the way";
                }
                ++checked;
            }
        }
        EXPECT_GT(checked, 100) << "trail " << i;
    }
    EXPECT_TRUE(l.trailLoops(0));
}

// A vehicle that follows a trail onto a bridge arrives on the middle of the deck, pointing along
// it, and stays on the centre line to the far end: no rail to hit, no edge to drop off.
TEST_F(Offroad, TrailsMeetEachBridgeDeckEndOnItsCentreLine) {
    const TerrainBuilder& l = land();
    for (const char* name : {"Bridges/B1", "Bridges/B2"}) {
        const BridgeBuilder& b = *t.component<BridgeBuilder>(name);
        const Mat4 toLand = l.transform().worldToLocalMatrix() * b.transform().localToWorldMatrix();
        const PathCurve deck = b.plan().transformed(toLand);
        int met = 0;
        for (std::size_t i = 0; i < l.trails.size(); ++i) {
            const PathCurve& trail = l.trailCurve(i);
            PathCurve::Nearest first, last;
            if (!trail.nearest(deck.position(0), 15, first) || !trail.nearest(deck.position(deck.length()), 15, last)) continue;
            ++met;
            for (auto [end, at] : {std::pair{0.0f, first}, std::pair{deck.length(), last}}) {
                EXPECT_LT(at.distance, 0.5f) << name << " end at " << end << " m, trail " << i;
                float along = std::fabs(dot(trail.tangent(at.s), deck.tangent(end)));
                EXPECT_GT(along, std::cos(3 * kDeg2Rad)) << name << " end at " << end << " m, trail " << i << " meets it at an angle";
            }
            float worst = 0, worstAt = 0;
            for (float s = 0; s <= deck.length(); s += 2) {
                PathCurve::Nearest n;
                ASSERT_TRUE(trail.nearest(deck.position(s), 15, n)) << name << " at " << s;
                if (n.distance > worst) worst = n.distance, worstAt = s;
            }
            EXPECT_LT(worst, 0.5f) << name << ": trail " << i << " leaves the centre line " << worstAt << " m along the deck";
        }
        EXPECT_EQ(met, 1) << name << ": one trail runs over it";
    }
}

TEST_F(Offroad, FordsAreShallowAndNotWaterHazardsTheRiverElsewhereIs) {
    const TerrainBuilder& l = land();
    ASSERT_EQ(l.fords.size(), 2u);
    for (const TerrainFord& f : l.fords) {
        RaycastHit hit;
        ASSERT_TRUE(ground(f.at.x, f.at.z, hit));
        EXPECT_LT(hit.point.y, kWater);                 // under the water,
        EXPECT_GT(hit.point.y, kWater - f.depth - 0.1f); // but only by the ford's depth
        EXPECT_FALSE(waterTriggerAt(f.at)) << f.at.x << ", " << f.at.z;
    }
    // Between the fords the river is deep and drives into its "Water" trigger; so does the lake.
    for (Vec3 deep : {Vec3{-60, 0, 60}, Vec3{-600, 0, 520}, Vec3{350, 0, -350}}) {
        EXPECT_TRUE(waterTriggerAt(deep)) << deep.x << ", " << deep.z;
        EXPECT_LT(l.heightAt(deep.x, deep.z), kWater - 2);
    }
    for (const char* water : {"Water/River", "Water/Lake"}) {
        GameObject* built = t.component<WaterBuilder>(water)->built();
        ASSERT_NE(built, nullptr);
        int tagged = 0;
        std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
            tagged += g.tag() == WaterBuilder::kTag && g.GetComponent<MeshRenderer>();
            for (const auto& c : g.children()) walk(*c);
        };
        walk(*built);
        EXPECT_GT(tagged, 0) << water;
    }
}

struct Crossing {
    const char* vehicle;
    std::size_t trail;  // crossing the river at this ford
    Vec3 ford;
};
void PrintTo(const Crossing& c, std::ostream* os) { *os << c.vehicle << " at " << c.ford.x << ", " << c.ford.z; }

class OffroadCrossing : public Offroad, public ::testing::WithParamInterface<Crossing> {};

// From 90 m before the ford to 40 m past it, at part throttle, steered at a point 12 m
// ahead on the trail as a driver would.
TEST_P(OffroadCrossing, DrivesThroughTheFordAndOnUpTheFarBank) {
    const Crossing& c = GetParam();
    const PathCurve& line = land().trailCurve(c.trail);
    PathCurve::Nearest at;
    ASSERT_TRUE(line.nearest(c.ford, 5, at));
    float from = at.s - 90;
    Vec3 start = line.position(from), dir = line.tangent(from);
    GameObject* v = placeVehicle(c.vehicle, start, std::atan2(dir.x, dir.z) * kRad2Deg);
    t.seconds(1);
    float lowest = 1e9f, s = from;
    for (int i = 0; i < 500 && s < at.s + 40; ++i) {
        Vec3 p = v->transform().position();
        PathCurve::Nearest n;
        ASSERT_TRUE(line.nearest(p, 10, n)) << "left the trail at " << p.x << ", " << p.z;
        s = n.s;
        Vec3 d = line.position(s + 12) - p;
        float angle = std::atan2(dot(d, v->transform().right()), dot(d, v->transform().forward())) * kRad2Deg;
        float steer = std::clamp(angle / 25, -1.0f, 1.0f);
        if (auto* car = v->GetComponent<CarController>()) car->gasInput = 0.5f, car->steerInput = steer;
        if (auto* bike = v->GetComponent<BikeController>()) bike->gasInput = 0.6f, bike->steerInput = steer;
        t.seconds(0.1);
        lowest = std::min(lowest, v->transform().position().y);
        ASSERT_GT(v->transform().up().y, 0.7f) << "overturned at " << p.x << ", " << p.z;
    }
    EXPECT_GT(s, at.s + 40) << "stuck at " << v->transform().position().x << ", " << v->transform().position().z;
    EXPECT_GT(lowest, kWater - 1);  // through the shallows, not down into the river
}
INSTANTIATE_TEST_SUITE_P(Fords, OffroadCrossing,
                         ::testing::Values(Crossing{"Vehicle4", 3, {130, 0, -130}}, Crossing{"Bike", 3, {130, 0, -130}},
                                           Crossing{"Vehicle4", 0, {-300, 0, 300}}, Crossing{"Bike", 0, {-300, 0, 300}}));

TEST_F(Offroad, TheRaceCircuitFollowsTheLoopTrailAndAnOpponentDrivesIt) {
    const auto& circuit = *t.component<WaypointCircuit>("RaceCircuit");
    const PathCurve& loop = land().trailCurve(0);
    ASSERT_GT(circuit.count(), 200);
    EXPECT_NEAR(circuit.length(), loop.length(), loop.length() * 0.02f);
    for (int i = 0; i < circuit.count(); ++i) {
        PathCurve::Nearest n;
        ASSERT_TRUE(loop.nearest(circuit.point(i), 0.5f, n)) << "waypoint " << i;
    }
    Vec3 grid = t.find("Places/Start_Race/Grid0")->transform().position();
    GameObject* car = placeVehicle("Opponent", grid, t.find("Places/Start_Race")->transform().eulerAngles().y);
    auto* ai = car->GetComponent<OpponentCarController>();
    ASSERT_NE(ai, nullptr);
    float start = circuit.closestDistance(grid), off = 0;
    for (int i = 0; i < 45; ++i) {
        t.seconds(1);
        PathCurve::Nearest n;
        Vec3 p = car->transform().position();
        off = loop.nearest(p, 50, n) ? std::max(off, n.distance) : 1e9f;
        ASSERT_GT(car->transform().up().y, 0.7f) << "overturned after " << i << " s";
    }
    float driven = circuit.closestDistance(car->transform().position()) - start;
    if (driven < 0) driven += circuit.length();
    EXPECT_GT(driven, 400) << "the opponent made little way round the loop";
    EXPECT_LT(off, land().trailWidth);  // never far off the trail
}

TEST_F(Offroad, PlacesStandOnTheGround) {
    int places = 0;
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        if (g.children().empty()) {
            Vec3 p = g.transform().position();
            RaycastHit hit;
            ASSERT_TRUE(ground(p.x, p.z, hit)) << g.path();
            EXPECT_NEAR(p.y, hit.point.y, 0.4f) << g.path();
            ++places;
        }
        for (const auto& c : g.children()) walk(*c);
    };
    walk(*t.find("Places"));
    EXPECT_GT(places, 20);
    for (const char* p : {"Places/Depot", "Places/Farm", "Places/Start_Depot", "Places/Start_Race/Grid3", "Places/Checkpoints/CP_Loop1"})
        EXPECT_NE(t.world().findPath(p), nullptr) << p;
}

}  // namespace
}  // namespace hv::test
