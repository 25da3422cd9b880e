// The 3D renderer on a hidden 1280x720 OpenGL window (run under Xvfb), checked by reading the
// pictures back: colours where objects project, culling, camera order, shadows, fog, effects.
// With HV_RENDER_SCREENSHOT_DIR set, the scene test also saves render-scene.png there.

#include "engine/window/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "TestScene.h"
#include "engine/services/EngineError.h"
#include "engine/window/Screenshot.h"

namespace hv {
namespace {

using test::kHeight;
using test::kWidth;

// Where a world point lands in a picture drawn by a full-viewport camera (y down).
Vec2 project(const RenderCamera& c, Vec3 p, int w = kWidth, int h = kHeight) {
    Mat4 vp = Mat4::perspective(c.fieldOfView, static_cast<float>(w) / static_cast<float>(h), c.nearClip, c.farClip) *
              Mat4::view(c.position, c.rotation);
    auto row = [&](int r) { return vp.at(r, 0) * p.x + vp.at(r, 1) * p.y + vp.at(r, 2) * p.z + vp.at(r, 3); };
    float cw = row(3);
    return {(row(0) / cw * 0.5f + 0.5f) * static_cast<float>(w), (0.5f - row(1) / cw * 0.5f) * static_cast<float>(h)};
}

Color patch(const PixelImage& img, Vec2 at, int half = 4) {
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    return img.average(x - half, y - half, x + half + 1, y + half + 1);
}

float brightness(Color c) { return (c.r + c.g + c.b) / 3; }

// Hue and saturation without brightness: the colour scaled so its largest channel is 1.
Color chroma(Color c) {
    float m = std::max({c.r, c.g, c.b, 1e-3f});
    return {c.r / m, c.g / m, c.b / m, 1};
}

::testing::AssertionResult sameHue(Color got, Color want, float tolerance = 0.2f) {
    Color a = chroma(got), b = chroma(want);
    if (std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want the hue of ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

bool isRed(Color c) { return c.r > 0.4f && c.r > 2.5f * c.g && c.r > 2.5f * c.b; }

std::shared_ptr<const MeshData> sharedBox() {
    static const auto box = std::make_shared<const MeshData>(MeshFactory::box());
    return box;
}

std::shared_ptr<const MeshData> sharedGround() {
    static const auto ground = std::make_shared<const MeshData>(MeshFactory::plane({200, 200}));
    return ground;
}

// Sky, light and a camera at eye height looking along +z; no objects.
RenderScene emptyScene() {
    RenderScene s = test::testScene();
    s.items.clear();
    s.fog.mode = FogMode::Off;
    s.cameras = {test::lookingAt({0, 1, -10}, {0, 1, 0})};
    return s;
}

class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            window_ = new Window({.title = "RendererTest", .width = kWidth, .height = kHeight, .vsync = false,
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
    void TearDown() override {
        if (window_) {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }

    static PixelImage draw(const RenderScene& scene) { return renderer_->renderImage(scene, kWidth, kHeight); }

    static inline Window* window_ = nullptr;
    static inline Renderer* renderer_ = nullptr;
    static inline std::string skipReason_;
};

TEST_F(RendererTest, DrawsTheSceneWhereItProjects) {
    RenderScene scene = test::testScene();
    PixelImage img = draw(scene);
    const RenderCamera& cam = scene.cameras[0];
    if (const char* dir = std::getenv("HV_RENDER_SCREENSHOT_DIR"))
        Screenshot::savePng(img, std::string(dir) + "/render-scene.png");

    struct Spot {
        const char* what;
        Vec3 world;
        Color hue;
    };
    const Spot spots[] = {
        {"red box in the middle", {0, 1, -1}, test::kRed},
        {"blue box on the left", {-4, 0.75f, 1.25f}, test::kBlue},
        {"green box on the right", {4, 0.75f, 1.25f}, test::kGreen},
        {"yellow sphere in front", {-2.5f, 0.8f, -4.8f}, test::kYellow},
        {"ground before the red box", {0, 0, -6}, test::kGround},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.what);
        EXPECT_TRUE(sameHue(patch(img, project(cam, s.world)), s.hue));
    }
    Vec2 red = project(cam, {0, 1, -1});
    EXPECT_NEAR(red.x, kWidth / 2.0f, 2);  // really the middle of the picture

    // The top rows are sky, between its horizon and top colours.
    Color top = img.average(0, 0, kWidth, 20);
    for (auto [got, lo, hi] : {std::tuple{top.r, scene.sky.top.r, scene.sky.horizon.r},
                               std::tuple{top.g, scene.sky.top.g, scene.sky.horizon.g},
                               std::tuple{top.b, scene.sky.top.b, scene.sky.horizon.b}}) {
        EXPECT_GE(got, std::min(lo, hi) - 0.03f);
        EXPECT_LE(got, std::max(lo, hi) + 0.03f);
    }
    // Not one flat colour: the bottom half is ground, far from the sky's blue.
    EXPECT_FALSE(sameHue(img.average(0, kHeight - 100, kWidth, kHeight), scene.sky.top));
    EXPECT_EQ(renderer_->lastStats().itemsDrawn, 5);
}

// Far hills along the horizon when the sky has them: just above the horizon the row takes their
// colour, higher up it is plain sky; without them the horizon row is sky too.
TEST_F(RendererTest, FarHillsRiseOverTheHorizonWhenTheSkyHasThem) {
    struct Case {
        const char* what;
        float alpha;
        bool hills;
    };
    for (const Case& c : {Case{"with hills", 1, true}, Case{"without", 0, false}}) {
        SCOPED_TRACE(c.what);
        RenderScene scene = emptyScene();
        scene.cameras = {test::lookingAt({0, 1, -10}, {0, 1, 0})};  // level: the horizon is the middle row
        scene.sky.hills = {0.8f, 0.1f, 0.1f, c.alpha};
        scene.sky.hillsHeight = 5;
        PixelImage img = draw(scene);
        float tanHalf = std::tan(scene.cameras[0].fieldOfView * 0.5f * kDeg2Rad);
        auto rowAt = [&](float degrees) {
            int y = static_cast<int>(kHeight / 2.0f * (1 - std::tan(degrees * kDeg2Rad) / tanHalf));
            return img.average(0, y - 1, kWidth, y + 1);
        };
        Color low = rowAt(0.5f), high = rowAt(12);
        EXPECT_EQ(low.r - low.b > 0.1f, c.hills) << low.r << " " << low.b;
        EXPECT_LT(high.r - high.b, 0.0f);  // the sky's blue
    }
}

// The sky's colour along a view ray: the gradient from the horizon up, and the far hills'
// ridge line round the compass below which their colour (lighter towards the top) covers it.
// `nearRidge`: the ray is so close to the ridge line that a pixel may fall either side.
Color skyAlong(const Sky& sky, Vec3 dir, bool& nearRidge) {
    auto mix = [](Color a, Color b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
    };
    Color c = mix(sky.horizon, sky.top, std::pow(std::clamp(dir.y, 0.0f, 1.0f), 0.6f));
    nearRidge = false;
    if (sky.hills.a <= 0) return c;
    float az = std::atan2(dir.x, dir.z);
    float ridge = 0.55f + 0.22f * std::sin(az * 3 + 0.7f) + 0.13f * std::sin(az * 7 + 2.1f) + 0.07f * std::sin(az * 17 + 4);
    float top = std::tan(sky.hillsHeight * kDeg2Rad) * ridge;
    float rise = dir.y / std::max(std::sqrt(dir.x * dir.x + dir.z * dir.z), 1e-4f);
    nearRidge = std::fabs(rise - top) < 0.006f;
    if (rise >= top) return c;
    float up = std::clamp(rise / std::max(top, 1e-4f), 0.0f, 1.0f);
    return mix(c, mix(sky.hills, sky.horizon, 0.25f + 0.45f * up), sky.hills.a);
}

// The sky is worked out per corner of a dome and per pixel only from the ray: every pixel
// still shows the colour its view ray gives, looking along the horizon (hills opaque, half
// seen through, none), straight up and straight down.
TEST_F(RendererTest, TheSkyShowsEachPixelTheColourOfItsViewRay) {
    struct Case {
        const char* what;
        Vec3 look;  // from the camera
        float hillsAlpha;
    };
    for (const Case& c : {Case{"over opaque hills", {0.6f, 0.08f, 0.8f}, 1}, Case{"through half hills", {-0.9f, 0.1f, -0.4f}, 0.5f},
                          Case{"no hills", {0.2f, 0.05f, -1}, 0}, Case{"up", {0.1f, 3, 0.2f}, 1},
                          Case{"down", {-0.2f, -3, 0.1f}, 1}}) {
        SCOPED_TRACE(c.what);
        RenderScene scene = emptyScene();
        scene.cameras = {test::lookingAt({0, 1, -10}, Vec3{0, 1, -10} + c.look)};
        scene.sky.hills = {0.7f, 0.2f, 0.15f, c.hillsAlpha};
        scene.sky.hillsHeight = 6;
        PixelImage img = draw(scene);
        const RenderCamera& cam = scene.cameras[0];
        float tanY = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad), tanX = tanY * kWidth / kHeight;
        Vec3 forward = cam.rotation.rotate(Vec3::forward()), right = cam.rotation.rotate(Vec3::right()),
             up = cam.rotation.rotate(Vec3::up());
        int checked = 0;
        for (int y = 5; y < kHeight; y += 23)
            for (int x = 7; x < kWidth; x += 41) {
                float nx = (static_cast<float>(x) + 0.5f) / kWidth * 2 - 1, ny = 1 - (static_cast<float>(y) + 0.5f) / kHeight * 2;
                bool nearRidge = false;
                Color want = skyAlong(scene.sky, (forward + right * (nx * tanX) + up * (ny * tanY)).normalized(), nearRidge);
                if (nearRidge) continue;
                Color got = img.pixel(x, y);
                ++checked;
                ASSERT_TRUE(std::fabs(got.r - want.r) < 0.02f && std::fabs(got.g - want.g) < 0.02f &&
                            std::fabs(got.b - want.b) < 0.02f)
                    << "pixel " << x << ", " << y << ": (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                    << want.r << ", " << want.g << ", " << want.b << ")";
            }
        EXPECT_GT(checked, 900);
    }
}

TEST_F(RendererTest, LayerCullDistancesAndDrawDistanceHideFarItems) {
    struct Case {
        const char* what;
        int cullLayer;
        float cull, scale, farClip;
        bool visible;
    };
    // The box's near side is 49 m from the camera.
    const Case cases[] = {
        {"no cull distance: the far plane", 8, 0, 1, 1000, true},
        {"cull distance short of the box", 8, 30, 1, 1000, false},
        {"cull distance past the box", 8, 60, 1, 1000, true},
        {"draw distance scale brings it short", 8, 60, 0.5f, 1000, false},
        {"far plane short of the box", 8, 0, 1, 45, false},
        {"another layer's distance", 7, 10, 1, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderScene scene = emptyScene();
        DrawItem box = test::item(sharedBox(), {0, 1, 40}, test::kRed, {2, 2, 2});
        box.layer = 8;
        scene.items.push_back(box);
        scene.cameras[0].layerCullDistances[static_cast<std::size_t>(c.cullLayer)] = c.cull;
        scene.cameras[0].farClip = c.farClip;
        RenderQuality q = RenderQuality::level(5);
        q.drawDistanceScale = c.scale;
        renderer_->setQuality(q);
        PixelImage img = draw(scene);
        EXPECT_EQ(isRed(patch(img, project(scene.cameras[0], {0, 1, 39}))), c.visible);
        EXPECT_EQ(renderer_->lastStats().itemsDrawn, c.visible ? 1 : 0);
    }
}

TEST_F(RendererTest, OnlyItemsInsideTheViewAreDrawn) {
    struct Case {
        const char* what;
        Vec3 at;
        bool inside;
    };
    // The camera stands at (0, 1, -10) looking along +z.
    for (const Case& c : {Case{"ahead", {0, 1, 10}, true}, Case{"behind", {0, 1, -20}, false},
                          Case{"far to the left", {-60, 1, 10}, false}, Case{"high above", {0, 60, 10}, false},
                          Case{"partly in at the edge", {-21, 1, 10}, true}}) {
        SCOPED_TRACE(c.what);
        RenderScene scene = emptyScene();
        scene.items = {test::item(sharedBox(), c.at, test::kRed, {2, 2, 2})};
        draw(scene);
        EXPECT_EQ(renderer_->lastStats().itemsDrawn, c.inside ? 1 : 0);
    }
}

TEST_F(RendererTest, CamerasDrawInDepthOrderAndDisabledOnesDrawNothing) {
    RenderScene scene = emptyScene();
    scene.items.push_back(test::item(sharedBox(), {0, 1, 0}, test::kRed, {2, 2, 2}));
    RenderCamera wide = test::lookingAt({0, 1, -10}, {0, 1, 0});
    // Close enough that the red box fills its half of the picture.
    RenderCamera close = test::lookingAt({0, 1, -2.5f}, {0, 1, 0});
    close.viewport = {0, 0, 0.5f, 1};

    struct Case {
        const char* what;
        float wideDepth, closeDepth;
        bool wideOn, closeOn;
        bool leftRed, black;
    };
    const Case cases[] = {
        {"close camera drawn last", 0, 1, true, true, true, false},
        {"wide camera drawn last covers it", 1, 0, true, true, false, false},
        {"close camera disabled", 0, 1, true, false, false, false},
        {"all disabled: nothing", 0, 1, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wide.depth = c.wideDepth, close.depth = c.closeDepth;
        wide.enabled = c.wideOn, close.enabled = c.closeOn;
        scene.cameras = {wide, close};
        PixelImage img = draw(scene);
        EXPECT_EQ(isRed(patch(img, {kWidth * 0.25f, kHeight * 0.5f})), c.leftRed);
        if (c.black) {
            EXPECT_EQ(brightness(img.average(0, 0, kWidth, kHeight)), 0);
            EXPECT_EQ(renderer_->lastStats().drawCalls, 0);
            EXPECT_EQ(renderer_->lastStats().itemsDrawn, 0);
        }
    }
}

TEST_F(RendererTest, ScreenshotsAtTwiceTheWindowSizeAreSavedAsPng) {
    RenderScene scene = test::testScene();
    PixelImage img = Screenshot::capture(*renderer_, scene, *window_, 2);
    ASSERT_EQ(img.width(), 2 * kWidth);
    ASSERT_EQ(img.height(), 2 * kHeight);
    EXPECT_TRUE(isRed(patch(img, project(scene.cameras[0], {0, 1, -1}, 2 * kWidth, 2 * kHeight))));

    std::string path = ::testing::TempDir() + "hv-screenshot-2x.png";
    Screenshot::savePng(img, path);
    std::ifstream f(path, std::ios::binary);
    unsigned char head[24] = {};
    f.read(reinterpret_cast<char*>(head), sizeof head);
    ASSERT_TRUE(f) << path;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
    auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), 2 * kWidth);
    EXPECT_EQ(be32(20), 2 * kHeight);

    for (auto [call, message] : std::initializer_list<std::pair<std::function<void()>, std::string>>{
             {[&] { Screenshot::capture(*renderer_, scene, *window_, 0); }, "screenshot: size multiple 0 is not in 1..8"},
             {[&] { Screenshot::savePng(img, "/nonexistent-dir/shot.png"); },
              "screenshot '/nonexistent-dir/shot.png': cannot write the file"}}) {
        try {
            call();
            ADD_FAILURE() << "no error for: " << message;
        } catch (const EngineError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

TEST_F(RendererTest, ShadowsDarkenOnlyTheGroundBehindABox) {
    RenderScene scene = emptyScene();
    scene.cameras = {test::lookingAt({0, 3, -10}, {0, 1, 0})};
    DrawItem ground = test::item(sharedGround(), {0, 0, 0}, test::kGround);
    ground.castShadows = false;
    scene.items = {ground, test::item(sharedBox(), {0, 1, 0}, test::kRed, {1, 2, 1})};
    scene.light.direction = {1, -1, 0};  // the box's shadow falls along +x up to x = 2.5
    const Vec3 shaded{2, 0, 0}, open{-3, 0, 0};

    renderer_->setQuality(RenderQuality::level(1));
    PixelImage without = draw(scene);
    renderer_->setQuality(RenderQuality::level(5));
    PixelImage with = draw(scene);
    const RenderCamera& cam = scene.cameras[0];
    EXPECT_LT(brightness(patch(with, project(cam, shaded))), 0.7f * brightness(patch(without, project(cam, shaded))));
    EXPECT_NEAR(brightness(patch(with, project(cam, open))), brightness(patch(without, project(cam, open))), 0.03f);
}

TEST_F(RendererTest, GroundPlaneShowsFromAboveOnly) {
    RenderScene scene = emptyScene();
    scene.items = {test::item(sharedGround(), {0, 0, 0}, test::kGround)};
    struct Case {
        const char* what;
        float height;
        Color hue;
    };
    for (const Case& c : {Case{"above", 5, test::kGround}, Case{"below: its back is culled", -5, scene.sky.top}}) {
        SCOPED_TRACE(c.what);
        // Looking steeply down (or up) so only the plane or the sky fills the middle.
        scene.cameras = {test::lookingAt({0, c.height, 0}, {0, 0, 1})};
        EXPECT_TRUE(sameHue(patch(draw(scene), {kWidth / 2.0f, kHeight / 2.0f}), c.hue));
    }
}

TEST_F(RendererTest, FogBlendsFarObjectsIntoItsColour) {
    struct Case {
        const char* what;
        FogMode mode;
        float density;
        bool fogged;
    };
    const Case cases[] = {
        {"off", FogMode::Off, 0, false},
        {"linear, past its end", FogMode::Linear, 0, true},
        {"exponential, dense", FogMode::Exponential, 0.05f, true},
        {"exponential squared, thin", FogMode::ExponentialSquared, 0.001f, false},
    };
    const Color fog{0.5f, 0.5f, 0.5f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderScene scene = emptyScene();
        scene.items = {test::item(sharedBox(), {0, 1, 250}, test::kRed, {20, 20, 20})};
        scene.fog = {c.mode, fog, 10, 100, c.density};
        Color got = patch(draw(scene), project(scene.cameras[0], {0, 1, 240}));
        if (c.fogged) {
            EXPECT_NEAR(got.r, fog.r, 0.03f);
            EXPECT_NEAR(got.g, fog.g, 0.03f);
        } else {
            EXPECT_TRUE(isRed(got));
        }
    }
}

TEST_F(RendererTest, StripsAndParticlesDrawOverTheGround) {
    struct Case {
        const char* what;
        float stripAlpha;
        bool stripDark;
    };
    for (const Case& c : {Case{"opaque skid mark", 1, true}, Case{"faded skid mark", 0, false}}) {
        SCOPED_TRACE(c.what);
        RenderScene scene = emptyScene();
        scene.cameras = {test::lookingAt({0, 3, -10}, {0, 0, 0})};
        scene.items = {test::item(sharedGround(), {0, 0, 0}, {0.6f, 0.6f, 0.6f, 1})};
        scene.strips = {Strip{{{{-0.5f, 0, -5}, {0.5f, 0, -5}, c.stripAlpha}, {{-0.5f, 0, -1}, {0.5f, 0, -1}, c.stripAlpha}},
                              {0.05f, 0.05f, 0.05f, 1}}};
        scene.particles = {Particle{{2, 1, -5}, 1.5f, {1, 1, 1, 1}}};
        PixelImage img = draw(scene);
        const RenderCamera& cam = scene.cameras[0];
        float ground = brightness(patch(img, project(cam, {-2, 0, -3})));
        float strip = brightness(patch(img, project(cam, {0, 0, -3})));
        EXPECT_EQ(strip < 0.5f * ground, c.stripDark) << strip << " vs " << ground;
        EXPECT_GT(brightness(patch(img, project(cam, {2, 1, -5}), 2)), 0.9f);
    }
}

// A mesh without a texture draws with a program that samples none, and a frame without shadows
// with one that reads no shadow map: they must look as the full program does with a white
// texture, side by side in one frame, opaque and blended.
TEST_F(RendererTest, MeshesWithoutATextureLookAsWithAWhiteOneAtEveryQuality) {
    for (int quality : {0, 1, 3, 5}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        renderer_->setQuality(RenderQuality::level(quality));
        RenderScene scene = emptyScene();
        scene.cameras = {test::lookingAt({0, 2, -8}, {0, 1, 0})};
        for (float alpha : {1.0f, 0.6f}) {
            float z = alpha < 1 ? -2.0f : 0.0f;
            // Casting no shadows, so that the two sides are lit alike.
            DrawItem plain = test::item(sharedBox(), {-1.2f, alpha < 1 ? 2.6f : 1, z}, {0.8f, 0.3f, 0.2f, alpha});
            plain.castShadows = false;
            DrawItem textured = plain;
            textured.world = Mat4::trs({1.2f, alpha < 1 ? 2.6f : 1, z}, Quat::identity(), Vec3::one());
            textured.material.texture = "white";
            scene.items.push_back(plain);
            scene.items.push_back(textured);
        }
        PixelImage img = draw(scene);
        // The lowest levels' own sampler is let go again, so that the UI and the picture's
        // presentation sample their textures as they set them.
        GLint sampler = -1;
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        EXPECT_EQ(sampler, 0);
        const RenderCamera& cam = scene.cameras[0];
        for (Vec3 at : {Vec3{0, 1, -0.5f}, Vec3{0, 1.3f, 0}, Vec3{0, 2.6f, -2.5f}}) {
            Color plain = patch(img, project(cam, at - Vec3{1.2f, 0, 0}), 2);
            Color white = patch(img, project(cam, at + Vec3{1.2f, 0, 0}), 2);
            EXPECT_NEAR(plain.r, white.r, 0.02f);
            EXPECT_NEAR(plain.g, white.g, 0.02f);
            EXPECT_NEAR(plain.b, white.b, 0.02f);
            if (at.y < 2) {
                EXPECT_TRUE(sameHue(plain, {0.8f, 0.3f, 0.2f, 1}, 0.3f));
            }
        }
    }
}

// Round sprites: solid in the middle, nothing drawn past their rim (where a square's corners
// would be).
TEST_F(RendererTest, ParticlesAreRoundAndFadeOutByTheirRim) {
    RenderScene scene = emptyScene();
    scene.cameras = {test::lookingAt({0, 1, -10}, {0, 1, 0})};
    scene.items = {test::item(sharedBox(), {0, 1, 2}, {0.1f, 0.1f, 0.6f, 1}, {20, 20, 1})};
    scene.particles = {Particle{{0, 1, 0}, 4, {1, 1, 1, 1}}};
    PixelImage img = draw(scene);
    const RenderCamera& cam = scene.cameras[0];
    Color wall = patch(img, project(cam, {5, 1, 2}), 2);
    EXPECT_GT(brightness(patch(img, project(cam, {0, 1, 0}), 2)), 0.9f);
    EXPECT_GT(brightness(patch(img, project(cam, {0.7f, 1.5f, 0}), 1)), 0.85f);  // within 0.4 of the radius
    for (Vec3 corner : {Vec3{1.7f, 2.7f, 0}, Vec3{-1.7f, -0.7f, 0}, Vec3{2.05f, 1, 0}}) {
        Color c = patch(img, project(cam, corner), 1);
        EXPECT_NEAR(c.r, wall.r, 0.02f);
        EXPECT_NEAR(c.b, wall.b, 0.02f);
    }
}

TEST_F(RendererTest, BlendedItemsShowWhatIsBehindThem) {
    RenderScene scene = emptyScene();
    scene.items = {test::item(sharedBox(), {0, 1, 0}, test::kRed, {2, 2, 2}),
                   test::item(sharedBox(), {0, 1, -3}, {0.1f, 0.2f, 1, 0.5f}, {2, 2, 0.2f})};
    Color c = patch(draw(scene), project(scene.cameras[0], {0, 1, -1}));
    EXPECT_GT(c.r, 0.2f);  // red through the glass
    EXPECT_GT(c.b, 0.2f);  // tinted blue
}

TEST_F(RendererTest, ThousandsOfIdenticalBoxesTakeAFewDrawCalls) {
    RenderScene scene = emptyScene();
    scene.cameras = {test::lookingAt({0, 40, -20}, {0, 0, 20})};
    for (int z = 0; z < 50; ++z)
        for (int x = 0; x < 60; ++x)
            scene.items.push_back(test::item(sharedBox(), {(x - 29.5f) * 0.6f, 0.25f, z * 0.6f}, test::kGreen,
                                             {0.4f, 0.5f, 0.4f}));
    draw(scene);
    EXPECT_EQ(renderer_->lastStats().itemsDrawn, 3000);
    EXPECT_LE(renderer_->lastStats().drawCalls, 4);  // sky, shadow casters, boxes
}

TEST_F(RendererTest, BrokenMeshesAreRejectedByName) {
    struct Case {
        std::function<void(MeshData&)> breakIt;
        std::string message;
    };
    const Case cases[] = {
        {[](MeshData& m) { m.normals.pop_back(); }, "mesh 'box': 23 normals for 24 positions"},
        {[](MeshData& m) { m.uvs.resize(3); }, "mesh 'box': 3 uvs for 24 positions"},
        {[](MeshData& m) { m.indices.push_back(0); }, "mesh 'box': 37 indices is not a whole number of triangles"},
        {[](MeshData& m) { m.indices[5] = 99; }, "mesh 'box': index 99 past 24 vertices"},
    };
    for (const Case& c : cases) {
        MeshData m = MeshFactory::box();
        c.breakIt(m);
        try {
            renderer_->meshes().upload(m);
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const EngineError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST_F(RendererTest, MeshesDrawByIdOrSharedDataAndAreFreedWhenDone) {
    MeshCache& cache = renderer_->meshes();
    std::size_t before = cache.size();
    RenderScene scene = emptyScene();
    DrawItem byId = test::item(nullptr, {0, 1, 0}, test::kRed, {2, 2, 2});
    byId.mesh = cache.upload(MeshFactory::box());
    scene.items = {byId};
    Vec2 middle{kWidth / 2.0f, kHeight / 2.0f};
    EXPECT_TRUE(isRed(patch(draw(scene), middle)));
    cache.release(byId.mesh);
    EXPECT_FALSE(isRed(patch(draw(scene), middle)));  // a released id draws nothing
    EXPECT_EQ(cache.size(), before);

    // Shared data is uploaded once however many items use it, and dropped after it is gone.
    auto data = std::make_shared<const MeshData>(MeshFactory::box());
    scene.items = {test::item(data, {0, 1, 0}, test::kRed, {2, 2, 2}), test::item(data, {3, 1, 0}, test::kRed)};
    EXPECT_TRUE(isRed(patch(draw(scene), middle)));
    EXPECT_EQ(cache.size(), before + 1);
    scene.items.clear();
    data.reset();
    draw(scene);
    EXPECT_EQ(cache.size(), before);
}

// A big world's meshes reach the GPU only once something draws them; meshes whose data has gone
// are found a few a frame.
TEST_F(RendererTest, OnlyDrawnMeshesAreUploadedAndGoneOnesAreFreedAFewAtATime) {
    MeshCache& cache = renderer_->meshes();
    renderer_->setQuality(RenderQuality::level(2));  // no shadows: what is out of view casts none
    std::size_t before = cache.size();
    RenderScene scene = emptyScene();
    auto seen = std::make_shared<const MeshData>(MeshFactory::box());
    auto behind = std::make_shared<const MeshData>(MeshFactory::box());
    auto beyond = std::make_shared<const MeshData>(MeshFactory::box());
    auto hidden = std::make_shared<const MeshData>(MeshFactory::box());
    DrawItem far = test::item(seen, {0, 1, 0}, test::kRed);
    far.lods = {{hidden, 5}};  // only the far level is drawn from 5 m: the near mesh stays off the GPU
    scene.items = {test::item(seen, {0, 1, 0}, test::kRed), test::item(behind, {0, 1, -30}, test::kRed),
                   test::item(beyond, {0, 1, scene.cameras[0].farClip + 50}, test::kRed), far};
    draw(scene);
    EXPECT_EQ(cache.size(), before + 2);  // `seen` (once for two items) and `hidden`

    std::vector<std::shared_ptr<const MeshData>> datas;
    std::vector<const GpuMesh*> uploaded;
    for (int i = 0; i < 100; ++i) {
        datas.push_back(std::make_shared<const MeshData>(MeshFactory::box()));
        uploaded.push_back(cache.resolve(datas.back()));
    }
    std::size_t full = cache.size();
    for (int i = 0; i < 100; i += 2) datas[static_cast<std::size_t>(i)].reset();
    cache.collectUnused(10);
    EXPECT_GE(cache.size(), full - 10);
    for (int i = 0; i < 20; ++i) cache.collectUnused(10);
    EXPECT_EQ(cache.size(), full - 50);
    for (int i = 1; i < 100; i += 2)  // the others stay where they were
        EXPECT_EQ(cache.resolve(datas[static_cast<std::size_t>(i)]), uploaded[static_cast<std::size_t>(i)]);
}

TEST_F(RendererTest, FarItemsDrawTheirCoarserMeshes) {
    // A fine sphere standing in for a chunk; a coarse sphere from 30 m, a box from 60 m, nothing
    // from 80 m.
    auto fine = std::make_shared<const MeshData>(MeshFactory::sphere(1, 32, 20));
    auto coarse = std::make_shared<const MeshData>(MeshFactory::sphere(1, 8, 5));
    auto box = std::make_shared<const MeshData>(MeshFactory::box({2, 2, 2}));
    auto nothing = std::make_shared<const MeshData>();
    auto triangles = [](const std::shared_ptr<const MeshData>& m) { return static_cast<long>(m->indices.size() / 3); };
    struct Case {
        float z;      // the sphere's centre ahead of the camera at z = -10
        float scale;  // the quality's draw distance scale
        std::shared_ptr<const MeshData> drawn;
    };
    // The sphere's box is z + 8 m from the camera.
    const Case cases[] = {{10, 1, fine}, {18, 1, fine}, {25, 1, coarse}, {45, 1, coarse}, {55, 1, box},
                          {75, 1, nothing}, {10, 0.5f, coarse}, {25, 0.5f, box}, {35, 0.5f, nothing}};
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.z) + " scale " + std::to_string(c.scale));
        RenderScene scene = emptyScene();
        DrawItem item = test::item(fine, {0, 1, c.z}, test::kRed, {2, 2, 2});
        item.lods = {{coarse, 30}, {box, 60}, {nothing, 80}};
        scene.items = {item};
        RenderQuality q = RenderQuality::level(5);
        q.drawDistanceScale = c.scale;
        renderer_->setQuality(q);
        PixelImage img = draw(scene);
        EXPECT_EQ(renderer_->lastStats().triangles, triangles(c.drawn));
        EXPECT_EQ(isRed(patch(img, project(scene.cameras[0], {0, 1, c.z}), 1)), c.drawn != nothing);
    }
}

// The lowest levels draw the 3D picture smaller and stretch it over the window.
TEST_F(RendererTest, AResolutionScaleStretchesASmallerPictureOverTheWindow) {
    RenderScene scene = emptyScene();
    scene.items = {test::item(sharedBox(), {0, 1, 0}, test::kRed, {2, 2, 2})};
    auto windowPixel = [](int x, int y) {
        std::uint8_t p[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    };
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        RenderQuality q = RenderQuality::level(1);
        q.resolutionScale = scale;
        renderer_->setQuality(q);
        renderer_->render(scene, kWidth, kHeight);
        Vec2 box = project(scene.cameras[0], {0, 1, -1});
        EXPECT_TRUE(isRed(windowPixel(static_cast<int>(box.x), static_cast<int>(box.y))));
        EXPECT_FALSE(isRed(windowPixel(20, 20)));  // the sky in the corner
        EXPECT_FALSE(isRed(windowPixel(kWidth - 20, kHeight / 2)));
    }
    EXPECT_EQ(RenderQuality::level(1).msaaSamples, 0);
    EXPECT_LT(RenderQuality::level(1).resolutionScale, 1);
    EXPECT_EQ(RenderQuality::level(3).resolutionScale, 1);
}

}  // namespace
}  // namespace hv
