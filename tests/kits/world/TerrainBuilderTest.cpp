// Terrain, water, bridges and city blocks: the height field a vehicle feels is the one heightAt
// reads, carvings show where they were asked for, water catches what drives in, bridges and
// buildings are solid.

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "kits/world/BlockBuilder.h"
#include "kits/world/ScatterBuilder.h"
#include "kits/world/TerrainBuilder.h"
#include "kits/world/WaterBuilder.h"
#include "kits/world/WorldRandom.h"

namespace hv::test {
namespace {

using TerrainBuilderTest = WorldFixture;

constexpr const char* kLand = R"({"name": "Land", "position": [10, 0, -20], "components": [{"type": "TerrainBuilder",
    "seed": 3, "size": [256, 256], "cellSize": 4, "chunkSize": 64, "hillHeight": 14, "hillScale": 90,
    "hills": [{"at": [-60, 0, -60], "radius": 40, "height": 20}],
    "trails": [[[-100, 0, 80], [0, 0, 60], [100, 0, 90]]], "trailDepth": 0.5,
    "river": [[-120, -3, -10], [0, -3, 10], [120, -3, -5]], "riverWidth": 14, "riverDepth": 2,
    "roads": [{"ref": "Lane"}],
    "ramps": [{"at": [60, 0, -80], "heading": 90, "length": 12, "width": 6, "height": 2.5}]}]},
  {"name": "Lane", "components": [{"type": "RoadBuilder", "width": 6,
    "points": [[-20, 1.5, -110], [-20, 1.5, -40]]}]})";

TEST_F(TerrainBuilderTest, TheColliderIsTheHeightFieldThatHeightAtReads) {
    place(kLand);
    steps(1);
    const auto& land = builder<TerrainBuilder>("Land");
    Made m = made(*land.built());
    EXPECT_EQ(m.terrainColliders, 16);  // 256 m in chunks of 64
    EXPECT_EQ(m.meshes, 16);
    WorldRandom rng(9);
    for (int i = 0; i < 200; ++i) {
        float x = rng.range(-127, 127), z = rng.range(-127, 127);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3{x + 10, 100, z - 20}, {0, -1, 0}, hit, 300)) << x << ", " << z;
        if (hit.collider->gameObject().GetComponentInParent<TerrainBuilder>() != &land) continue;  // the lane
        EXPECT_NEAR(hit.point.y, land.heightAt(x, z), 0.02f) << x << ", " << z;
    }
}

// A crate that falls off a vehicle loses the level when it lands on ground tagged "Land": the
// height-field pieces carry the terrain object's tag.
TEST_F(TerrainBuilderTest, TheGroundPiecesCarryTheTerrainsTag) {
    std::string tagged = kLand;
    tagged.replace(tagged.find(R"("name": "Land",)"), 15, R"("name": "Land", "tag": "Land",)");
    place(tagged);
    steps(1);
    const auto& land = builder<TerrainBuilder>("Land");
    int hits = 0;
    for (float x : {-100.0f, -30.0f, 40.0f, 110.0f})
        for (float z : {-110.0f, 0.0f, 100.0f}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(Vec3{x + 10, 100, z - 20}, {0, -1, 0}, hit, 300)) << x << ", " << z;
            if (hit.collider->gameObject().GetComponentInParent<TerrainBuilder>() != &land) continue;
            EXPECT_EQ(hit.collider->gameObject().tag(), "Land") << x << ", " << z;
            ++hits;
        }
    EXPECT_GT(hits, 8);
}

TEST_F(TerrainBuilderTest, CarvingsShowWhereTheyWereAskedFor) {
    place(kLand);
    const auto& land = builder<TerrainBuilder>("Land");
    // The river's bed lies its depth under the water at its middle.
    EXPECT_NEAR(land.heightAt(0, 10), -5, 0.2f);
    EXPECT_LT(land.heightAt(0, 14), -3);
    // The ground under the lane is level with the lane's points, in the object's own space.
    for (float z : {-100.0f, -80.0f, -50.0f}) EXPECT_NEAR(land.heightAt(-30, z + 20), 1.5f, 0.05f) << z;
    // The ramp rises to its height at its far end, then drops.
    float start = land.heightAt(60.5f, -80), top = land.heightAt(71.5f, -80);
    EXPECT_NEAR(top - start, 2.5f * 11 / 12, 0.3f);
    EXPECT_LT(land.heightAt(76, -80), top - 1);
    // The hill stands above the rolling ground round it.
    EXPECT_GT(land.heightAt(-60, -60), land.heightAt(-60, -110) + 10);
}

TEST_F(TerrainBuilderTest, ATrailIsWornIntoTheGroundAndLeavesTheRestAsItWas) {
    place(R"({"name": "Worn", "components": [{"type": "TerrainBuilder", "seed": 3, "size": [128, 128], "hillHeight": 14,
                "trails": [[[-60, 0, 10], [0, 0, 0], [60, 0, 20]]], "trailWidth": 4, "trailDepth": 0.5}]},
             {"name": "Plain", "components": [{"type": "TerrainBuilder", "seed": 3, "size": [128, 128], "hillHeight": 14}]})");
    const auto& worn = builder<TerrainBuilder>("Worn");
    const auto& plain = builder<TerrainBuilder>("Plain");
    // On the trail's line the ground is its depth lower (the trail is level across).
    EXPECT_NEAR(worn.heightAt(0, 0), plain.heightAt(0, 0) - 0.5f, 0.05f);
    // Off the trail (past its width and the blend beside it) nothing changed.
    for (float z : {-12.0f, 14.0f, 40.0f}) EXPECT_FLOAT_EQ(worn.heightAt(0, z), plain.heightAt(0, z)) << z;
}

TEST_F(TerrainBuilderTest, ScatteredRocksStandOnTheTerrain) {
    place(std::string(kLand) + R"(, {"name": "Rocks", "position": [10, 0, -20], "components": [{"type": "ScatterBuilder",
        "shape": "rock", "count": 50, "areaSize": [200, 200], "ground": {"ref": "Land"}}]})");
    const auto& land = builder<TerrainBuilder>("Land");
    auto items = builder<ScatterBuilder>("Rocks").layout();
    ASSERT_EQ(items.size(), 50u);
    for (const auto& it : items) EXPECT_NEAR(it.position.y, land.heightAt(it.position.x, it.position.z), 1e-3f);
}

TEST_F(TerrainBuilderTest, WaterCatchesWhatFallsInAndItsBedHoldsIt) {
    place(R"({"name": "Lake", "position": [0, 2, 0], "components": [{"type": "WaterBuilder", "size": [40, 30], "depth": 3}]},
             {"name": "Crate", "position": [0, 6, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    GameObject& lake = object("Lake");
    steps(150);
    EXPECT_NEAR(object("Crate").transform().position().y, 2 - 3 + 0.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 10, 5}, {0, -1, 0}, hit, 20, Physics::kDefaultRaycastLayers, true));
    EXPECT_TRUE(hit.collider->isTrigger);
    EXPECT_EQ(hit.collider->gameObject().tag(), "Water");
    EXPECT_NEAR(hit.point.y, 2, 0.01f);
    Made m = made(*lake.GetComponent<WorldBuilder>()->built());
    EXPECT_EQ(m.triggers, 1);
    EXPECT_EQ(m.boxes, 1);
    bool taggedSurface = false;
    std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
        taggedSurface = taggedSurface || (g.GetComponent<MeshRenderer>() && g.tag() == "Water");
        for (const auto& c : g.children()) walk(*c);
    };
    walk(lake);
    EXPECT_TRUE(taggedSurface);
}

TEST_F(TerrainBuilderTest, ABridgeDeckCarriesABoxAndItsParapetsStopOne) {
    place(R"({"name": "Bridge", "components": [{"type": "BridgeBuilder", "width": 10, "groundLevel": -8,
                "points": [[0, 6, -40], [0, 6, 40]]}]},
             {"name": "Crate", "position": [0, 9, 0], "components": [{"type": "Rigidbody", "mass": 500}, {"type": "BoxCollider"}]},
             {"name": "Thrown", "position": [0, 7, 20], "components": [{"type": "Rigidbody", "mass": 500}, {"type": "BoxCollider"}]})");
    steps(1);
    object("Thrown").GetComponent<Rigidbody>()->setVelocity({30, 0, 0});
    steps(100);
    EXPECT_NEAR(object("Crate").transform().position().y, 6.5f, 0.05f);
    EXPECT_LT(object("Thrown").transform().position().x, 5 - 0.6f);
    EXPECT_GT(object("Thrown").transform().position().y, 6);
    // Piers reach the ground under the deck.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, -9, -40 + 80.0f / 3}, {0, 1, 0}, hit, 20));
    EXPECT_NEAR(hit.point.y, -8, 0.05f);
}

TEST_F(TerrainBuilderTest, CityBlocksHaveWholeFloorsWithinTheirRangeAndStandSolid) {
    place(R"({"name": "City", "components": [{"type": "BlockBuilder", "seed": 4, "columns": 3, "rows": 2, "lots": 2,
        "heightRange": [10, 40], "floorHeight": 3}]})");
    const auto& city = builder<BlockBuilder>("City");
    auto buildings = city.layout();
    ASSERT_EQ(buildings.size(), 3u * 2 * 4);
    int lowest = 100, highest = 0;
    for (const auto& b : buildings) {
        lowest = std::min(lowest, b.floors);
        highest = std::max(highest, b.floors);
        EXPECT_GE(b.floors * 3, 10);
        EXPECT_LE(b.floors * 3, 40);
    }
    EXPECT_LT(lowest, highest);  // seeded heights differ
    steps(1);
    Made m = made(*city.built());
    EXPECT_EQ(m.boxes, 24 + 6);  // every building and every pavement
    const auto& b = buildings[5];
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(b.base + Vec3{0, 200, 0}, {0, -1, 0}, hit, 300));
    EXPECT_NEAR(hit.point.y, b.base.y + static_cast<float>(b.floors) * 3, 0.01f);
}

}  // namespace
}  // namespace hv::test
