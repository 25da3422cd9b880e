// World builders on screen (a hidden OpenGL window under Xvfb): their chunks are culled one by one
// by the frustum and by the camera's distance for their layer, and cost a draw call per chunk
// (their colours merged into one mesh, drawing the same pixels as a mesh per colour); the two
// test tracks seen from above have their road under the opponents' circuit.
// With HV_RENDER_SCREENSHOT_DIR set, the track test saves track-<scene>.png there.

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/GameRun.h"
#include "TestScene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/EngineError.h"
#include "engine/window/Renderer.h"
#include "engine/window/SceneCollector.h"
#include "engine/window/Screenshot.h"
#include "engine/window/Window.h"
#include "kits/WaypointCircuit.h"
#include "kits/world/WorldBuilder.h"
#include "kits/world/WorldChunks.h"
#include "engine/render/MeshFactory.h"

namespace hv {
namespace {

using test::kHeight;
using test::kWidth;

Vec2 project(const RenderCamera& c, Vec3 p) {
    Mat4 vp = Mat4::perspective(c.fieldOfView, static_cast<float>(kWidth) / static_cast<float>(kHeight), c.nearClip, c.farClip) *
              Mat4::view(c.position, c.rotation);
    auto row = [&](int r) { return vp.at(r, 0) * p.x + vp.at(r, 1) * p.y + vp.at(r, 2) * p.z + vp.at(r, 3); };
    float cw = row(3);
    return {(row(0) / cw * 0.5f + 0.5f) * static_cast<float>(kWidth), (0.5f - row(1) / cw * 0.5f) * static_cast<float>(kHeight)};
}

class WorldChunksDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            window_ = new Window({.title = "WorldChunksDrawTest", .width = kWidth, .height = kHeight, .vsync = false,
                                  .hidden = true});
        } catch (const EngineError& e) {
            skipReason_ = std::string("no X display or OpenGL 3.3 (run under xvfb-run): ") + e.what();
        }
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << skipReason_;
        if (!renderer_) renderer_ = new Renderer;
        renderer_->setQuality(RenderQuality::level(5));
    }

    static inline Window* window_ = nullptr;
    static inline Renderer* renderer_ = nullptr;
    static inline std::string skipReason_;
};

TEST_F(WorldChunksDrawTest, ChunksAreCulledOneByOneAndByTheirLayersDistance) {
    TempDir dir;
    Engine engine{EngineOptions{.headless = true, .assetsDir = HV_TEST_DATA "/assets", .dataDir = dir.path, .seed = 1}};
    engine.log().setEcho(false);
    SceneLoader loader(engine.scenes().templates());
    // A kilometre of fence with a post every half metre, on layer 9, running away from the camera.
    engine.world().adoptRoots(loader.loadSceneText(R"({"objects": [{"name": "Fence", "layer": 9, "components": [
        {"type": "BarrierBuilder", "style": "fence", "postSpacing": 0.5, "smooth": false,
         "points": [[3, 0, 0], [3, 0, 1000]]}]}]})", "Fence.json"));
    const auto& counts = engine.world().findPath("Fence")->GetComponent<WorldBuilder>()->counts();
    ASSERT_EQ(counts.chunks, 16);

    RenderScene scene = test::testScene();
    scene.items.clear();
    SceneCollector().collect(engine.world(), scene);
    scene.cameras = {test::lookingAt({0, 2, -5}, {0, 2, 10})};
    scene.cameras[0].farClip = 2000;
    ASSERT_EQ(static_cast<int>(scene.items.size()), counts.meshes);

    RenderStats all = renderer_->render(scene, kWidth, kHeight);
    // Every chunk is in view: its posts and its rails, their colours in one merged mesh.
    EXPECT_EQ(counts.meshes, counts.chunks);
    EXPECT_EQ(all.itemsDrawn, counts.meshes);
    EXPECT_LE(all.drawCalls, 2 * counts.meshes + 2);  // with their shadows, and the sky

    scene.cameras[0].layerCullDistances[9] = 150;
    RenderStats near = renderer_->render(scene, kWidth, kHeight);
    EXPECT_EQ(near.itemsDrawn, 3);  // the chunks reaching to 150 m: 0..64, 64..128, 128..192

    scene.cameras[0] = test::lookingAt({0, 2, -5}, {0, 2, -20});  // turned away
    EXPECT_EQ(renderer_->render(scene, kWidth, kHeight).itemsDrawn, 0);
}

struct Track {
    const char* scene;
    const char* circuit;
    Vec3 above;  // the camera, looking straight down
};
void PrintTo(const Track& t, std::ostream* os) { *os << t.scene; }

class TrackFromAbove : public WorldChunksDrawTest, public ::testing::WithParamInterface<Track> {};

TEST_P(TrackFromAbove, TheRoadLiesUnderTheOpponentsCircuit) {
    TempDir dir;
    auto session = makeSession(dir.path, "", 1);
    std::string error;
    ASSERT_TRUE(session->loadScene(GetParam().scene, error)) << error;
    session->frame();
    World& world = session->engine().world();
    RenderScene scene;
    SceneCollector().collect(world, scene);
    RenderCamera top;
    top.position = GetParam().above;
    top.rotation = Quat::lookRotation({0, -1, 0}, {0, 0, 1});
    top.farClip = 2000;
    scene.cameras = {top};
    scene.fog.mode = FogMode::Off;
    PixelImage img = renderer_->renderImage(scene, kWidth, kHeight);
    if (const char* out = std::getenv("HV_RENDER_SCREENSHOT_DIR"))
        Screenshot::savePng(img, std::string(out) + "/track-" + GetParam().scene + ".png");

    auto* circuit = world.findPath(GetParam().circuit)->GetComponent<WaypointCircuit>();
    ASSERT_GT(circuit->count(), 50);
    int onGrass = 0;
    for (int i = 0; i < circuit->count(); ++i) {
        Vec2 at = project(top, circuit->point(i));
        ASSERT_TRUE(at.x > 2 && at.x < kWidth - 3 && at.y > 2 && at.y < kHeight - 3) << "waypoint " << i << " out of the picture";
        Color c = img.average(static_cast<int>(at.x) - 1, static_cast<int>(at.y) - 1, static_cast<int>(at.x) + 2,
                              static_cast<int>(at.y) + 2);
        // Grass is clearly greener than it is red or blue; the road is grey or white.
        onGrass += c.g > 1.2f * c.r && c.g > 1.2f * c.b;
    }
    EXPECT_EQ(onGrass, 0);
}
INSTANTIATE_TEST_SUITE_P(Tracks, TrackFromAbove,
                         ::testing::Values(Track{"Race_Track_01", "RaceCircuit", {100, 420, 150}},
                                           Track{"Race_Track_02-2", "BikeCircuit", {40, 500, 210}}));

// The off-road world from 750 m up (the picture's long side along z): its race circuit lies on
// the dirt of the loop trail (one in ten or so falls under a crown beside the trail or the ford's water).
TEST_F(WorldChunksDrawTest, OffroadCircuitLiesOnItsDirtTrail) {
    TempDir dir;
    auto session = makeSession(dir.path, "", 1);
    std::string error;
    ASSERT_TRUE(session->loadScene("Offroad5Day", error)) << error;
    session->frame();
    World& world = session->engine().world();
    RenderScene scene;
    SceneCollector().collect(world, scene);
    RenderCamera top;
    top.position = {-480, 750, -80};
    top.rotation = Quat::lookRotation({0, -1, 0}, {-1, 0, 0});
    top.farClip = 2000;
    scene.cameras = {top};
    scene.fog.mode = FogMode::Off;
    PixelImage img = renderer_->renderImage(scene, kWidth, kHeight);
    if (const char* out = std::getenv("HV_RENDER_SCREENSHOT_DIR")) Screenshot::savePng(img, std::string(out) + "/offroad-above.png");

    auto* circuit = world.findPath("RaceCircuit")->GetComponent<WaypointCircuit>();
    ASSERT_GT(circuit->count(), 200);
    int onGrass = 0;
    for (int i = 0; i < circuit->count(); ++i) {
        Vec2 at = project(top, circuit->point(i));
        ASSERT_TRUE(at.x > 0 && at.x < kWidth - 1 && at.y > 0 && at.y < kHeight - 1) << "waypoint " << i << " out of the picture";
        // The trail is three pixels wide here: grass only if no pixel next to the point shows dirt.
        bool grass = true;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                Color c = img.average(x, y, x + 1, y + 1);
                grass = grass && c.g > 1.2f * c.r && c.g > 1.2f * c.b;
            }
        onGrass += grass;
    }
    EXPECT_LT(onGrass, circuit->count() / 8);  // the rest under crowns beside the trail or the ford
}

// One chunk's props in five colours, once merged into a mesh with the colours in its vertices
// and once kept a mesh per colour (tagged, so they stay apart): the same picture, pixel for
// pixel, with fewer draw calls.
TEST_F(WorldChunksDrawTest, AChunkMergedByColourDrawsTheSamePixelsAsAMeshPerColour) {
    const Color colours[] = {test::kRed, test::kBlue, test::kGreen, test::kYellow, {0.6f, 0.3f, 0.7f, 1}};
    auto build = [&](World& world, bool merge) {
        WorldChunks chunks(64);
        MeshData box = MeshFactory::box(), ball = MeshFactory::sphere(0.6f);
        for (int i = 0; i < 40; ++i) {
            auto look = WorldChunks::Look::colour(colours[i % 5]);
            if (!merge) look.tag = "Colour" + std::to_string(i % 5);
            Vec3 at{static_cast<float>(i % 8) * 2.5f + 1, 0.5f, static_cast<float>(i / 8) * 2.5f + 2};  // all in chunk 0 0
            chunks.add(i % 3 ? box : ball, Mat4::trs(at, Quat::euler(0, static_cast<float>(i) * 17, 0), {1, 1 + (i % 4) * 0.3f, 1}), look);
        }
        GameObject* root = world.CreateObject(merge ? "Merged" : "PerColour");
        return chunks.emit(world, *root, 0, 0);
    };
    auto picture = [&](bool merge, RenderStats& stats) {
        TempDir dir;
        Engine engine{EngineOptions{.headless = true, .assetsDir = HV_TEST_DATA "/assets", .dataDir = dir.path, .seed = 1}};
        engine.log().setEcho(false);
        WorldChunks::Counts counts = build(engine.world(), merge);
        EXPECT_EQ(counts.meshes, merge ? 1 : 5);
        RenderScene scene = test::testScene();
        scene.items.clear();
        SceneCollector().collect(engine.world(), scene);
        scene.cameras = {test::lookingAt({10, 8, -10}, {10, 0, 8})};
        PixelImage img = renderer_->renderImage(scene, kWidth, kHeight);
        stats = renderer_->lastStats();
        return img;
    };
    RenderStats mergedStats, apartStats;
    PixelImage merged = picture(true, mergedStats), apart = picture(false, apartStats);
    ASSERT_EQ(merged.width(), apart.width());
    int differ = 0, coloured = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Color a = merged.pixel(x, y), b = apart.pixel(x, y);
            differ += a.r != b.r || a.g != b.g || a.b != b.b;
            coloured += a.r > 2 * a.b || a.b > 2 * a.r;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(coloured, kWidth * kHeight / 20);  // the props are in the picture
    EXPECT_LT(mergedStats.drawCalls, apartStats.drawCalls - 6);
    if (const char* out = std::getenv("HV_RENDER_SCREENSHOT_DIR")) Screenshot::savePng(merged, std::string(out) + "/chunk-merged.png");
}

}  // namespace
}  // namespace hv
