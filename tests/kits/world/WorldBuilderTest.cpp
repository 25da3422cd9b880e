// What every world builder promises: the same output for the same fields and seed, another with
// another seed; merged chunks instead of an object per post or tree; bad fields refused with one
// message naming the file, object and field.

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "kits/world/BarrierBuilder.h"
#include "kits/world/RoadBuilder.h"
#include "kits/world/ScatterBuilder.h"

namespace hv::test {
namespace {

using WorldBuilderTest = WorldFixture;

// One builder of each kind that uses its seed, as a scene writes it ("SEED" is replaced).
struct SeededCase {
    const char* name;
    // One or more scene objects as comma-separated JSON. One must be named W, because its output
    // is the one compared.
    const char* object;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its output instead of the struct's raw bytes.
void PrintTo(const SeededCase& c, std::ostream* os) { *os << c.name; }

// Each text holds SEED once, since only the first occurrence is replaced. The last case also needs
// the road that W refers to, so both objects go into the world together.
const SeededCase kSeeded[] = {
    {"scatter", R"({"name": "W", "components": [{"type": "ScatterBuilder", "seed": SEED, "count": 80, "areaSize": [200, 200]}]})"},
    {"terrain", R"({"name": "W", "components": [{"type": "TerrainBuilder", "seed": SEED, "size": [128, 128], "hillHeight": 10}]})"},
    {"blocks", R"({"name": "W", "components": [{"type": "BlockBuilder", "seed": SEED, "columns": 2, "rows": 2}]})"},
    {"scatter along a road",
     R"({"name": "Road", "components": [{"type": "RoadBuilder", "points": [[0, 0, 0], [100, 0, 50], [200, 0, 0]]}]},
        {"name": "W", "components": [{"type": "ScatterBuilder", "seed": SEED, "shape": "rock", "count": 40,
                                      "along": {"ref": "Road"}, "bandNear": 8, "bandFar": 30}]})"},
};

// WorldFixture is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class SeededBuilder : public WorldFixture, public ::testing::WithParamInterface<SeededCase> {
protected:
    // Builds the case from nothing with this seed and reduces what W made to one number, so that
    // two builds can be compared with a single test. A builder that made nothing fails here and
    // yields 0.
    std::uint64_t buildWith(int seed) {
        std::string text = GetParam().object;
        // A text without SEED would make find return npos, and replace would then throw instead of
        // quietly testing an unseeded scene.
        text.replace(text.find("SEED"), 4, std::to_string(seed));
        // The test builds three times in one world. Clearing it first means the W looked up by
        // name below is the new one.
        world().destroyAll();
        place(text);
        GameObject* built = object("W").GetComponent<WorldBuilder>()->built();
        EXPECT_NE(built, nullptr);
        return built ? fingerprint(*built) : 0;
    }
};

TEST_P(SeededBuilder, SameSeedSameOutputOtherSeedOther) {
    // The second build with 5 follows a full build and clear, so anything carried over from the
    // first, such as a random generator that was not reseeded, would show up as a different
    // fingerprint.
    std::uint64_t first = buildWith(5);
    EXPECT_EQ(buildWith(5), first) << "built again with the same fields and seed";
    EXPECT_NE(buildWith(6), first) << "built with another seed";
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}
INSTANTIATE_TEST_SUITE_P(Builders, SeededBuilder, ::testing::ValuesIn(kSeeded));

TEST_F(WorldBuilderTest, ThousandsOfPostsAndTreesBecomeAFewChunkMeshes) {
    // A fence round a circle of 300 m (about 3,800 posts with their rails) and 2,000 trees.
    std::string circle;
    // Corners every 15 degrees: i = 0 gives (0, 0, 300) and i = 6 gives (300, 0, 0). The first is
    // not repeated at the end because the fence is marked closed.
    for (int i = 0; i < 24; ++i) {
        float a = static_cast<float>(i) * 2 * kPi / 24;
        // to_string writes fixed decimals, so the near-zero sine at i = 12 stays a plain number
        // rather than turning into exponent form.
        circle += (i ? ", [" : "[") + std::to_string(300 * std::sin(a)) + ", 0, " + std::to_string(300 * std::cos(a)) + "]";
    }
    place(R"({"name": "Fence", "components": [{"type": "BarrierBuilder", "style": "fence", "closed": true,
              "postSpacing": 0.5, "points": [)" + circle + R"(]}]},
             {"name": "Trees", "components": [{"type": "ScatterBuilder", "count": 2000, "spacing": 3,
              "areaSize": [400, 400], "colors": [[0.2, 0.4, 0.2], [0.1, 0.35, 0.15]]}]})");
    // The builders' own chunk counts set the limits for the meshes, while made() counts what
    // really stands under the built objects.
    const auto& fence = builder<BarrierBuilder>("Fence").counts();
    const auto& trees = builder<ScatterBuilder>("Trees").counts();
    Made f = made(*object("Fence").GetComponent<WorldBuilder>()->built());
    Made t = made(*object("Trees").GetComponent<WorldBuilder>()->built());

    // Posts, rails in two colours: three meshes a chunk at most, whatever the number of posts.
    EXPECT_GT(f.vertices, 3700u * 24);
    // The limit grows with chunks, not posts. The circle is about 1,885 m round, so at 0.5 m there
    // are some 3,770 posts, and a mesh for each would go far past it.
    EXPECT_LE(f.meshes, 3 * fence.chunks);
    EXPECT_LE(fence.chunks, 60);
    // Solid boxes follow the circle within 0.1 m: about one every 15 m, not one a post.
    EXPECT_LT(f.boxes, 160);
    // The lower limit guards the fit to the curve. A straight box of length c strays c * c / (8 *
    // 300) from the circle: 0.09 m at 15 m, but about 0.4 m at the 31 m that 60 boxes would need.
    EXPECT_GT(f.boxes, 60);
    EXPECT_LT(f.objects, 400);

    // The area leaves 80 square metres a tree, so a spacing of 3 m must not cost any of the 2,000
    // asked for.
    EXPECT_EQ(builder<ScatterBuilder>("Trees").layout().size(), 2000u);
    // Trunks and two crown colours.
    EXPECT_LE(t.meshes, 3 * trees.chunks);
    EXPECT_LE(trees.chunks, 64);
    EXPECT_EQ(t.boxes, 2000);  // one solid trunk each ...
    EXPECT_LT(t.objects, 400);  // ... on an object a chunk
    EXPECT_TRUE(errors().empty()) << errors().front();
}

struct Refusal {
    const char* name;
    const char* object;
    // The start of the expected message: file, path of the object from its root, then type and
    // field. It may stop before the end, as the unknown scatter shape does ahead of the value it
    // got.
    const char* message;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

// Each entry has one bad field, so the message cannot depend on which field is checked first. The
// road under Track shows that a nested object is named by its whole path.
const Refusal kRefusals[] = {
    {"a road of one point", R"({"name": "Road", "components": [{"type": "RoadBuilder", "points": [[0, 0, 0]]}]})",
     "Fixture.json: Road: RoadBuilder.points: needs at least 2 control points, has 1"},
    {"a negative width",
     R"({"name": "Track", "children": [{"name": "Road", "components": [
          {"type": "RoadBuilder", "width": -3, "points": [[0, 0, 0], [0, 0, 50]]}]}]})",
     "Fixture.json: Track/Road: RoadBuilder.width: must be more than 0, got -3"},
    {"a closed road of two points",
     R"({"name": "Road", "components": [{"type": "RoadBuilder", "closed": true, "points": [[0, 0, 0], [0, 0, 50]]}]})",
     "Fixture.json: Road: RoadBuilder.points: needs at least 3 control points for a closed road, has 2"},
    {"a point given twice",
     R"({"name": "Road", "components": [{"type": "RoadBuilder", "points": [[0, 0, 0], [5, 0, 5], [5, 0, 5]]}]})",
     "Fixture.json: Road: RoadBuilder.points[2]: is the same place as points[1]"},
    {"a barrier with neither points nor a road", R"({"name": "Wall", "components": [{"type": "BarrierBuilder"}]})",
     "Fixture.json: Wall: BarrierBuilder.points: needs at least 2 control points (or a road), has 0"},
    {"a barrier of an unknown style",
     R"({"name": "Wall", "components": [{"type": "BarrierBuilder", "style": "hedge", "points": [[0, 0, 0], [9, 0, 0]]}]})",
     "Fixture.json: Wall: BarrierBuilder.style: must be \"wall\" or \"fence\", got \"hedge\""},
    {"a chunk size of 0",
     R"({"name": "Wall", "components": [{"type": "BarrierBuilder", "chunkSize": 0, "points": [[0, 0, 0], [9, 0, 0]]}]})",
     "Fixture.json: Wall: BarrierBuilder.chunkSize: must be more than 0, got 0"},
    {"a scatter of an unknown shape", R"({"name": "Props", "components": [{"type": "ScatterBuilder", "shape": "cactus"}]})",
     "Fixture.json: Props: ScatterBuilder.shape: must be \"tree\", \"bush\", \"rock\", \"lamp\" or \"box\""},
    {"a size range upside down",
     R"({"name": "Props", "components": [{"type": "ScatterBuilder", "sizeRange": [3, 1]}]})",
     "Fixture.json: Props: ScatterBuilder.sizeRange: must be [least, most] with least <= most, got [3, 1]"},
    {"a farther level that is not past the far one",
     R"({"name": "Props", "components": [{"type": "ScatterBuilder", "farFrom": 150, "fartherFrom": 100}]})",
     "Fixture.json: Props: ScatterBuilder.fartherFrom: must be 0 or past farFrom (150), got 100"},
    {"a terrain without cells", R"({"name": "Land", "components": [{"type": "TerrainBuilder", "cellSize": 0}]})",
     "Fixture.json: Land: TerrainBuilder.cellSize: must be more than 0, got 0"},
    {"a ramp of no length",
     R"({"name": "Land", "components": [{"type": "TerrainBuilder", "ramps": [{"at": [0, 0, 0], "length": 0}]}]})",
     "Fixture.json: Land: TerrainBuilder.ramps[0].length: must be more than 0, got 0"},
    {"a ramp with a field it does not have",
     R"({"name": "Land", "components": [{"type": "TerrainBuilder", "ramps": [{"at": [0, 0, 0], "slope": 3}]}]})",
     "Fixture.json: Land: TerrainBuilder.ramps[0]: has no \"slope\""},
    {"a bridge of one point", R"({"name": "Bridge", "components": [{"type": "BridgeBuilder", "points": [[0, 5, 0]]}]})",
     "Fixture.json: Bridge: BridgeBuilder.points: needs at least 2 control points, has 1"},
    {"water without depth", R"({"name": "Lake", "components": [{"type": "WaterBuilder", "depth": 0}]})",
     "Fixture.json: Lake: WaterBuilder.depth: must be more than 0, got 0"},
    {"blocks with no room for buildings",
     R"({"name": "City", "components": [{"type": "BlockBuilder", "blockSize": [10, 10], "setback": 5}]})",
     "Fixture.json: City: BlockBuilder.setback: leaves no room for 2 buildings a side"},
    {"a mesh written into a file",
     R"({"name": "Box", "components": [{"type": "MeshFilter", "meshData": {"vertices": 3}}]})",
     "Fixture.json: Box: MeshFilter.meshData: is made in code"},
};

class RefusedBuilder : public WorldFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedBuilder, TheSceneIsRefusedNamingObjectAndField) {
    std::string message = refusal(GetParam().object);
    // rfind with position 0 matches only at the very start, so the message must open with the
    // file's name. A plain find would also accept the text after some other error.
    EXPECT_EQ(message.rfind(GetParam().message, 0), 0u) << message;
    // Refusal is all or nothing: even the valid parent Track must not be left in the world.
    EXPECT_EQ(world().objectCount(), 0u);
}
INSTANTIATE_TEST_SUITE_P(Fields, RefusedBuilder, ::testing::ValuesIn(kRefusals));

TEST_F(WorldBuilderTest, ABuilderSetUpInCodeWithBadFieldsSaysSoAndBuildsNothing) {
    GameObject* g = world().CreateObject("Street");
    // Kept inactive while the fields are set, so the builder first wakes, in SetActive(true), with
    // its points and the bad width in place.
    g->SetActive(false);
    auto* road = g->AddComponent<RoadBuilder>();
    // Two distinct points make a valid road, which leaves the width as the only thing to complain
    // about and exactly one error to expect.
    road->points = {{0, 0, 0}, {0, 0, 40}};
    road->width = -1;
    g->SetActive(true);
    EXPECT_EQ(road->built(), nullptr);
    // Stops the test here if the list is empty, since the next line reads its first entry.
    ASSERT_EQ(errors().size(), 1u);
    // The same wording as for a scene, but without the file's name, because this object came from
    // code.
    EXPECT_EQ(errors()[0], "Street: RoadBuilder.width: must be more than 0, got -1");
}

TEST_F(WorldBuilderTest, ACopyOfABuiltObjectSharesItsMeshesAndBuildsNothingMore) {
    place(R"({"name": "Wall", "components": [{"type": "BarrierBuilder", "smooth": false,
              "points": [[0, 0, 0], [40, 0, 0], [40, 0, 40]]}]})");
    GameObject& original = object("Wall");
    // The original reaches only to z = 40, so at z = 100 the downward ray below can meet nothing
    // but the copy's first leg.
    GameObject* copy = world().Instantiate(original, {0, 0, 100}, Quat::identity());
    Made a = made(*original.GetComponent<WorldBuilder>()->built()), b = made(*copy->GetComponent<WorldBuilder>()->built());
    // The single child is the built geometry that came with the copy. Building again on waking
    // would add a second.
    EXPECT_EQ(copy->children().size(), 1u);
    EXPECT_EQ(b.meshes, a.meshes);
    EXPECT_EQ(b.boxes, a.boxes);
    EXPECT_EQ(b.vertices, a.vertices);
    steps(1);
    // The copy's boxes stand where the copy stands.
    EXPECT_TRUE(Physics::Raycast({20, 5, 100}, {0, -1, 0}, 10));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(WorldBuilderTest, ATemplateScatteredAlongARoadIsPlacedAsObjectsFacingIt) {
    place(R"({"name": "Street", "components": [{"type": "RoadBuilder", "width": 8, "points": [[0, 0, 0], [0, 0, 100]]}]},
             {"name": "Lamps", "components": [{"type": "ScatterBuilder", "placed": {"template": "Crate"}, "pattern": "along",
              "along": {"ref": "Street"}, "spacing": 20, "bandNear": 6}]})");
    GameObject* built = builder<ScatterBuilder>("Lamps").built();
    ASSERT_NE(built, nullptr);
    // Every 20 m on both sides, each a whole copy of the template with its behaviours woken.
    ASSERT_EQ(built->children().size(), 10u);
    // Ten copies are five places along the 100 m road, at z = 10, 30, 50, 70 and 90, times two
    // sides.
    for (const auto& copy : built->children()) {
        // The sign of x tells the side. Facing the road squarely makes forward.x * p.x equal -6 on
        // both sides, and the limit of -5.94 allows about 8 degrees of error.
        Vec3 p = copy->transform().position();
        // The band is measured from the road's centre line, not its edge: 6 m out is 2 m beyond
        // the half width of 4.
        EXPECT_NEAR(std::fabs(p.x), 6, 1e-3f);
        // The row starts half a spacing in. A remainder of 10 also lies far from where fmod wraps,
        // so rounding cannot turn it into 0 or 20.
        EXPECT_NEAR(std::fmod(p.z, 20.0f), 10, 1e-3f);
        // Turned to face the road: its forward points back across to x = 0.
        EXPECT_LT(copy->transform().forward().x * p.x, -0.99f * std::fabs(p.x));
        ASSERT_NE(copy->transform().Find("Lid"), nullptr);
        // The probe's reference must point to the Lid inside its own copy, not to the template's
        // or another copy's.
        EXPECT_EQ(copy->GetComponent<TestProbe>()->other.get(), &copy->transform().Find("Lid")->gameObject());
    }
}

TEST_F(WorldBuilderTest, SolidBoxesCanGoOnALayerOfTheirOwn) {
    // The object's layer and the collider's differ, so a box that merely inherited its object's
    // layer would be caught.
    place(R"({"name": "Wall", "layer": 3, "components": [{"type": "BarrierBuilder", "colliderLayer": 8,
        "points": [[-10, 0, 5], [10, 0, 5]]}]})");
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().layer(), 8);
    // The same ray with only layer 8 masked out must miss, which shows that no second box was left
    // on layer 3.
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, 10, ~(1u << 8)));
    bool meshesOnTheObjectsLayer = true;
    // A std::function, because the lambda has to call itself by name to go down through the
    // children.
    std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
        // The flag is combined with its old value, so one mesh on the wrong layer keeps it false
        // whatever comes after.
        if (g.GetComponent<MeshRenderer>()) meshesOnTheObjectsLayer = meshesOnTheObjectsLayer && g.layer() == 3;
        for (const auto& c : g.children()) walk(*c);
    };
    walk(object("Wall"));
    EXPECT_TRUE(meshesOnTheObjectsLayer);
}

}  // namespace
}  // namespace hv::test
