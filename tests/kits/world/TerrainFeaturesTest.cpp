// What the off-road world needs of its builders: flat places, mud hollows with a slippery
// surface, fords across a river (shallow, and without the water's trigger), loop trails and
// graded trails, a dirt surface over the trails, bridges whose ends meet the ground, scatters
// that keep off the trails, and a circuit laid along a trail.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "WorldFixture.h"
#include "kits/WaypointCircuit.h"
#include "kits/world/BridgeBuilder.h"
#include "kits/world/ScatterBuilder.h"
#include "kits/world/TerrainBuilder.h"
#include "kits/world/TerrainSurfaces.h"
#include "kits/world/TrailRoute.h"
#include "kits/world/WaterBuilder.h"

namespace hv::test {
namespace {

using TerrainFeaturesTest = WorldFixture;

// A river along z = 0 (water at -1), a ford where a trail crosses it at x = 40, a loop trail,
// a flat place and a mud hollow.
constexpr const char* kLand = R"({"name": "Land", "components": [{"type": "TerrainBuilder",
    "seed": 4, "size": [320, 320], "cellSize": 2, "chunkSize": 80, "baseHeight": 8, "hillHeight": 10, "hillScale": 120,
    "flats": [{"at": [-100, 6, 100], "radius": 20, "blend": 15}],
    "trails": [[[40, 0, -120], [40, 0, 0], [40, 0, 120]],
               [[-120, 0, -60], [-60, 0, -100], [0, 0, -60], [-60, 0, -30], [-120, 0, -60]]],
    "trailWidth": 6, "trailSurface": true,
    "river": [[-160, -1, 0], [0, -1, 0], [160, -1, 0]], "riverWidth": 12, "riverDepth": 3, "riverBank": 20,
    "fords": [{"at": [40, 0, 0], "width": 16, "depth": 0.3, "ramp": 60}],
    "mud": [{"at": [40, 0, 80], "radius": 6, "depth": 0.3}]}]},
  {"name": "River", "components": [{"type": "WaterBuilder", "points": [[-160, -1, 0], [0, -1, 0], [160, -1, 0]],
    "width": 12, "depth": 2, "fords": [[40, -1, 0]], "fordWidth": 16}]})";

bool waterTriggerUnder(float x, float z) {
    RaycastHit hit;
    return Physics::Raycast({x, -0.5f, z}, {0, -1, 0}, hit, 1.0f) && hit.collider->isTrigger &&
           hit.collider->gameObject().tag() == WaterBuilder::kTag;
}

TEST_F(TerrainFeaturesTest, AFordIsShallowAcrossTheRiverWithGentleBanksAndNoWaterTrigger) {
    place(kLand);
    steps(1);
    const auto& land = builder<TerrainBuilder>("Land");
    EXPECT_NEAR(land.heightAt(40, 0), -1.3f, 0.05f);     // the ford's bed, 0.3 under the water
    EXPECT_NEAR(land.heightAt(-40, 0), -4, 0.1f);        // the river elsewhere, its full depth
    float steepest = 0;
    for (float z = -60; z < 60; z += 2) steepest = std::max(steepest, std::fabs(land.heightAt(40, z + 2) - land.heightAt(40, z)) / 2);
    EXPECT_LT(steepest, 0.3f);  // the trail comes down to the water and out again gently
    EXPECT_FALSE(waterTriggerUnder(40, 0));
    EXPECT_FALSE(waterTriggerUnder(46, 0));
    for (float x = -150.5f; x <= 150; x += 5)
        if (std::fabs(x - 40) > 8) {
            EXPECT_TRUE(waterTriggerUnder(x, 0)) << x;
        }
}

TEST_F(TerrainFeaturesTest, FlatsAreLevelAndMudIsASlipperySolidHollow) {
    place(kLand);
    steps(1);
    const auto& land = builder<TerrainBuilder>("Land");
    for (auto [x, z] : {std::pair{-100.0f, 100.0f}, {-115.0f, 95.0f}, {-90.0f, 110.0f}}) EXPECT_NEAR(land.heightAt(x, z), 6, 0.01f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({40, 50, 80}, {0, -1, 0}, hit, 100, Physics::kDefaultRaycastLayers, false));
    EXPECT_EQ(hit.collider->gameObject().tag(), "Mud");
    EXPECT_LT(hit.collider->friction, land.friction);
    EXPECT_NEAR(hit.point.y, land.heightAt(40, 80) + TerrainSurfaces::kLift * 0.5f, 0.03f);
    // The hollow: its middle lies lower than the trail either side of it.
    EXPECT_LT(land.heightAt(40, 80), land.heightAt(40, 90) - 0.15f);
}

TEST_F(TerrainFeaturesTest, ALoopTrailClosesAndACircuitFollowsItOnTheGround) {
    place(std::string(kLand) + R"(, {"name": "Circuit", "components": [{"type": "WaypointCircuit"},
        {"type": "TrailRoute", "terrain": {"ref": "Land"}, "trail": 1, "spacing": 8, "lift": 0.5}]})");
    const auto& land = builder<TerrainBuilder>("Land");
    EXPECT_FALSE(land.trailLoops(0));
    ASSERT_TRUE(land.trailLoops(1));
    const PathCurve& loop = land.trailCurve(1);
    EXPECT_TRUE(loop.closed());
    const auto& circuit = *object("Circuit").GetComponent<WaypointCircuit>();
    EXPECT_EQ(circuit.count(), static_cast<int>(std::floor(loop.length() / 8)));
    EXPECT_NEAR(circuit.length(), loop.length(), loop.length() * 0.01f);
    for (int i = 0; i < circuit.count(); ++i) {
        Vec3 p = circuit.point(i);
        PathCurve::Nearest n;
        ASSERT_TRUE(loop.nearest(p, 0.05f, n)) << "waypoint " << i;
        EXPECT_NEAR(p.y, land.heightAt(p.x, p.z) + 0.5f, 0.01f) << "waypoint " << i;
    }
    // A copy of the circuit keeps the waypoints it came with.
    GameObject* copy = world().Instantiate(object("Circuit"));
    EXPECT_EQ(static_cast<int>(copy->children().size()), circuit.count());
    EXPECT_EQ(copy->GetComponent<WaypointCircuit>()->count(), circuit.count());

    // The trails' dirt surface: drawn just over their ground, in the trail's colour.
    int vertices = 0;
    std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
        auto* r = g.GetComponent<MeshRenderer>();
        auto* f = g.GetComponent<MeshFilter>();
        if (r && f && f->meshData)
            for (std::size_t i = 0; i < f->meshData->positions.size(); ++i) {
                Color c = vertexColour(g, i);
                if (c.r != land.trailMaterial.color.r || c.g != land.trailMaterial.color.g) continue;
                Vec3 w = g.transform().TransformPoint(f->meshData->positions[i]);
                EXPECT_NEAR(w.y, land.heightAt(w.x, w.z) + TerrainSurfaces::kLift, 0.05f);
                ++vertices;
            }
        for (const auto& c : g.children()) walk(*c);
    };
    walk(*land.built());
    EXPECT_GT(vertices, static_cast<int>((land.trailCurve(0).length() + loop.length()) / 2 * 5 * 0.9f));
}

TEST_F(TerrainFeaturesTest, GradingTakesTheFineRisesAndDipsOutOfATrail) {
    auto bumpiness = [&](float grade) {
        world().destroyAll();
        place(R"({"name": "Land", "components": [{"type": "TerrainBuilder", "seed": 7, "size": [400, 100], "cellSize": 2,
            "hillHeight": 20, "hillScale": 200, "octaves": 5, "trailGrade": )" + std::to_string(grade) +
              R"(, "trails": [[[-180, 0, 0], [180, 0, 0]]]}]})");
        const auto& land = builder<TerrainBuilder>("Land");
        float worst = 0;  // the largest change of slope over 10 m
        for (float x = -160; x < 160; x += 2) {
            float a = land.heightAt(x - 10, 0), b = land.heightAt(x, 0), c = land.heightAt(x + 10, 0);
            worst = std::max(worst, std::fabs(a - 2 * b + c) / 100);
        }
        return worst;
    };
    float rough = bumpiness(0), graded = bumpiness(60);
    EXPECT_LT(graded, rough * 0.5f) << rough << " " << graded;
}

TEST_F(TerrainFeaturesTest, BridgeEndsMeetTheGroundAndScattersKeepOffTheTrails) {
    place(std::string(kLand) + R"(, {"name": "Bridge", "components": [{"type": "BridgeBuilder", "onGround": true,
        "ground": {"ref": "Land"}, "width": 8, "points": [[-40, 0, -30], [-40, 1, 0], [-40, 0, 30]]}]},
      {"name": "Trees", "components": [{"type": "ScatterBuilder", "count": 800, "spacing": 3, "areaSize": [300, 300],
        "ground": {"ref": "Land"}, "clearOfTrails": true, "keepOutMargin": 2}]})");
    steps(1);
    const auto& land = builder<TerrainBuilder>("Land");
    // No step up onto the deck at either end: what a wheel meets there is at the ground's height.
    for (float z : {-31.0f, -29.5f, -28.0f, 28.0f, 29.5f, 31.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({-40, 60, z}, {0, -1, 0}, hit, 100, Physics::kDefaultRaycastLayers, false));
        EXPECT_NEAR(hit.point.y, land.heightAt(-40, z), 0.15f) << z << " " << hit.collider->gameObject().path();
    }
    RaycastHit mid;
    ASSERT_TRUE(Physics::Raycast({-40, 60, 0}, {0, -1, 0}, mid, 100, Physics::kDefaultRaycastLayers, false));
    EXPECT_NEAR(mid.point.y, (land.heightAt(-40, -30) + land.heightAt(-40, 30)) * 0.5f + 1, 0.1f);

    auto items = builder<ScatterBuilder>("Trees").layout();
    ASSERT_GT(items.size(), 300u);
    for (const auto& it : items) {
        EXPECT_FALSE(land.keepsClear(it.position, 2)) << it.position.x << ", " << it.position.z;
        if (std::fabs(it.position.z) < 110) {  // beside the straight trail: its half width and the margin off it
            EXPECT_GT(std::fabs(it.position.x - 40), 3 + 2 - 0.01f) << it.position.z;
        }
    }
}

// A trail that passes a bridge a few metres off its deck runs onto the deck at each end on its
// centre line, pointing along it, and over it on that line; the rest of the trail stays whole.
TEST_F(TerrainFeaturesTest, ATrailRunsOverAListedBridgeOnTheDecksCentreLine) {
    struct Case {
        const char* name;
        const char* trail;
        bool loop;
    } cases[] = {
        {"north, swinging east of the deck", "[[0, 0, -150], [6, 0, -20], [5, 0, 40], [70, 0, 150]]", false},
        {"south, the other way", "[[70, 0, 150], [5, 0, 40], [6, 0, -20], [0, 0, -150]]", false},
        {"a loop", "[[0, 0, -160], [3, 0, -80], [6, 0, -20], [5, 0, 40], [20, 0, 100], [90, 0, 130], [100, 0, -160], [0, 0, -160]]", true},
        {"a loop starting just short of the deck",
         "[[3, 0, -45], [6, 0, -20], [5, 0, 40], [20, 0, 100], [90, 0, 130], [100, 0, -160], [0, 0, -160], [3, 0, -45]]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().destroyAll();
        place(std::string(R"({"name": "Land", "components": [{"type": "TerrainBuilder", "size": [400, 400], "cellSize": 2,
            "hillHeight": 0, "bridges": [{"ref": "Bridge"}], "trails": [)") + c.trail + R"(, [[-150, 0, -150], [-150, 0, 150]]]}]},
            {"name": "Bridge", "components": [{"type": "BridgeBuilder", "onGround": true, "ground": {"ref": "Land"},
            "width": 8, "points": [[0, 0, -30], [0, 1, 0], [0, 0, 30]]}]})");
        const auto& land = builder<TerrainBuilder>("Land");
        const PathCurve& trail = land.trailCurve(0);
        const PathCurve deck = builder<BridgeBuilder>("Bridge").plan();
        EXPECT_EQ(trail.closed(), c.loop);
        for (float end : {0.0f, deck.length()}) {
            PathCurve::Nearest at;
            ASSERT_TRUE(trail.nearest(deck.position(end), 5, at)) << end;
            EXPECT_LT(at.distance, 0.05f) << end;
            EXPECT_GT(std::fabs(dot(trail.tangent(at.s), deck.tangent(end))), 0.999f) << end;
        }
        // Straight on and off: on the deck's line for the run-in before and after it.
        for (float s = -land.bridgeRunIn; s <= deck.length() + land.bridgeRunIn; s += 1) {
            PathCurve::Nearest n;
            float past = s < 0 ? s : std::max(0.0f, s - deck.length());
            Vec3 p = deck.position(s) + deck.tangent(s) * past;
            ASSERT_TRUE(trail.nearest(p, 5, n));
            EXPECT_LT(n.distance, 0.05f) << s;
        }
        // In one piece, with no kink where it turns onto the deck and off it.
        const auto& pts = trail.points();
        for (std::size_t i = 1; i < pts.size(); ++i) {
            ASSERT_LT(distance(pts[i], pts[i - 1]), 1.0f) << i;
            if (i + 1 < pts.size()) {
                Vec3 a = (pts[i] - pts[i - 1]).normalized(), b = (pts[i + 1] - pts[i]).normalized();
                ASSERT_GT(dot(a, b), std::cos(5 * kDeg2Rad)) << "at " << pts[i].x << ", " << pts[i].z;
            }
        }
        if (!c.loop) {
            EXPECT_LT(distance(pts.front(), land.trails[0].front()), 0.01f);
            EXPECT_LT(distance(pts.back(), land.trails[0].back()), 0.01f);
        }
        // The ground is worn along the trail as it runs now: onto the deck's ends.
        EXPECT_NEAR(land.heightAt(0, -40), -land.trailDepth, 0.01f);
        EXPECT_NEAR(land.heightAt(8, -40), 0, 0.01f);
        // A trail that passes nowhere near the bridge is as it was.
        EXPECT_NEAR(land.trailCurve(1).length(), 300, 0.01f);
    }
}

TEST_F(TerrainFeaturesTest, BadFeaturesAreRefusedNamingTheField) {
    struct Case {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"("fords": [{"at": [0, 0, 0]}])", "Land: TerrainBuilder.fords: need a river to cross"},
        {R"("trails": [[[0, 0, 0], [10, 0, 0], [0, 0, 0]]])", "Land: TerrainBuilder.trails[0]: needs at least 4 control points"},
        {R"("mud": [{"at": [0, 0, 0], "radius": 0}])", "Land: TerrainBuilder.mud[0].radius"},
        {R"("flats": [{"at": [0, 0, 0], "radius": 5, "wide": 3}])", "has no \"wide\""},
        {R"("trailGrade": -1, "trails": [[[0, 0, 0], [10, 0, 0]]])", "Land: TerrainBuilder.trailGrade"},
    };
    for (const Case& c : cases) {
        std::string msg = refusal(std::string(R"({"name": "Land", "components": [{"type": "TerrainBuilder", )") + c.fields + "}]}");
        EXPECT_NE(msg.find(c.message), std::string::npos) << c.fields << "\n  " << msg;
        EXPECT_NE(msg.find("Fixture.json"), std::string::npos) << msg;
    }
    std::string water = refusal(R"({"name": "Pond", "components": [{"type": "WaterBuilder", "fords": [[0, 0, 0]]}]})");
    EXPECT_NE(water.find("Pond: WaterBuilder.fords: need a river (points) to cross"), std::string::npos) << water;
    std::string route = refusal(R"({"name": "R", "components": [{"type": "WaypointCircuit"}, {"type": "TrailRoute", "spacing": 0}]})");
    EXPECT_NE(route.find("R: TrailRoute.spacing"), std::string::npos) << route;
}

}  // namespace
}  // namespace hv::test
