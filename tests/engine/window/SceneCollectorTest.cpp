// What the frame's RenderScene holds, collected from a world's cameras, mesh renderers, light,
// particle systems and strip sources. No display needed.

#include "engine/window/SceneCollector.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace hv {

// A strip source as a skid-mark component would be: one two-point ribbon under its object.
class TestStrips : public StripSource {
    HV_TYPE(TestStrips)
public:
    void fillStrips(std::vector<Strip>& out) const override {
        Vec3 p = transform().position();
        out.push_back({{{p, p + Vec3{1, 0, 0}, 1}, {p + Vec3{0, 0, 1}, p + Vec3{1, 0, 1}, 0.5f}}, {0.1f, 0.1f, 0.1f, 1}});
    }
};
HV_REGISTER(TestStrips, Behaviour) {}

namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SceneCollectorTest : public ::testing::Test {
protected:
    SceneCollectorTest() { engine.log().setEcho(false); }

    GameObject* object(const char* name, Vec3 at = {}, GameObject* parent = nullptr) {
        GameObject* g = engine.world().CreateObject(name, parent);
        g->transform().setLocalPosition(at);
        return g;
    }
    RenderScene collect() {
        RenderScene s;
        s.items.resize(3);  // what a previous frame left goes
        SceneCollector::collect(engine.world(), s);
        return s;
    }

    Engine engine{EngineOptions{}};
};

TEST_F(SceneCollectorTest, CamerasAreTheEnabledOnesOnActiveObjectsWithTheirSettings) {
    GameObject* g = object("Cam", {1, 2, 3});
    g->transform().setLocalRotation(Quat::euler({10, 20, 0}));
    auto* c = g->AddComponent<Camera>();
    c->fieldOfView = 45;
    c->nearClipPlane = 0.5f;
    c->farClipPlane = 300;
    c->depth = 2;
    c->rect = {0.5f, 0, 0.5f, 1};
    c->clearFlags = CameraClearFlags::DepthOnly;
    c->cullingMask = 1 << 3;
    c->layerCullDistances[4] = 50;
    object("Off")->AddComponent<Camera>()->setEnabled(false);
    GameObject* hidden = object("Hidden");
    hidden->AddComponent<Camera>();
    hidden->SetActive(false);

    RenderScene s = collect();
    ASSERT_EQ(s.cameras.size(), 1u);
    const RenderCamera& r = s.cameras[0];
    expectNear(r.position, {1, 2, 3});
    expectNear(r.rotation * Vec3::forward(), g->transform().forward());
    EXPECT_EQ(r.fieldOfView, 45);
    EXPECT_EQ(r.nearClip, 0.5f);
    EXPECT_EQ(r.farClip, 300);
    EXPECT_EQ(r.depth, 2);
    EXPECT_EQ(r.viewport.x, 0.5f);
    EXPECT_EQ(r.viewport.width, 0.5f);
    EXPECT_EQ(r.clear, CameraClear::DepthOnly);
    EXPECT_EQ(r.cullingMask, 8u);
    EXPECT_EQ(r.layerCullDistances[4], 50);
    EXPECT_EQ(r.layerCullDistances[5], 0);
}

TEST_F(SceneCollectorTest, MeshesNeedAFilterAndARendererAndTakeTheirWorldPlacementLayerAndMaterial) {
    GameObject* parent = object("Truck", {10, 0, 0});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* body = object("Body", {0, 1, 0}, parent);
    body->setLayer(8);
    auto* f = body->AddComponent<MeshFilter>();
    f->shape = "sphere";
    auto* r = body->AddComponent<MeshRenderer>();
    r->material.color = {0.2f, 0.4f, 0.6f, 0.5f};
    r->material.texture = "checker";
    r->material.textureScale = {4, 2};
    r->material.SetTextureOffset("_MainTex", {0.25f, 0.5f});
    r->material.SetTextureOffset("_BumpMap", {9, 9});
    r->castShadows = false;
    object("FilterOnly")->AddComponent<MeshFilter>();
    GameObject* off = object("RendererOff");
    off->AddComponent<MeshFilter>();
    off->AddComponent<MeshRenderer>()->setEnabled(false);
    GameObject* hidden = object("Hidden");
    hidden->AddComponent<MeshFilter>();
    hidden->AddComponent<MeshRenderer>();
    hidden->SetActive(false);

    RenderScene s = collect();
    ASSERT_EQ(s.items.size(), 1u);
    const DrawItem& d = s.items[0];
    EXPECT_EQ(d.meshData, f->mesh());
    expectNear(d.world.transformPoint({0, 0, 0}), {10, 2, 0});
    expectNear(d.world.transformVector({1, 0, 0}), {2, 0, 0});
    EXPECT_EQ(d.layer, 8);
    EXPECT_FALSE(d.castShadows);
    EXPECT_EQ(d.material.color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_EQ(d.material.texture, "checker");
    EXPECT_EQ(d.material.textureScale, (Vec2{4, 2}));
    EXPECT_EQ(d.material.textureOffset, (Vec2{0.25f, 0.5f}));
}

TEST_F(SceneCollectorTest, TheFirstActiveLightGivesSunAmbientFogAndSkyAndWithoutOneTheDefaultsStay) {
    RenderScene none = collect();
    RenderScene defaults;
    EXPECT_EQ(none.light.intensity, defaults.light.intensity);
    EXPECT_EQ(none.fog.mode, FogMode::Off);
    EXPECT_EQ(none.sky.top, defaults.sky.top);

    GameObject* off = object("Moon");
    off->AddComponent<Light>()->setEnabled(false);
    GameObject* sun = object("Sun");
    sun->transform().setLocalRotation(Quat::euler({50, -30, 0}));
    auto* l = sun->AddComponent<Light>();
    l->color = {1, 0.5f, 0.25f, 1};
    l->intensity = 0.75f;
    l->shadows = false;
    l->ambient = {0.1f, 0.2f, 0.3f, 1};
    l->fog = FogKind::Exponential;
    l->fogColor = {0.5f, 0.5f, 0.5f, 1};
    l->fogDensity = 0.02f;
    l->skyTop = {0, 0, 1, 1};
    l->skyHorizon = {1, 1, 1, 1};
    object("Second")->AddComponent<Light>()->intensity = 3;

    RenderScene s = collect();
    expectNear(s.light.direction, sun->transform().forward());
    EXPECT_EQ(s.light.color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(s.light.intensity, 0.75f);
    EXPECT_FALSE(s.light.shadows);
    EXPECT_EQ(s.ambient, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(s.fog.mode, FogMode::Exponential);
    EXPECT_EQ(s.fog.density, 0.02f);
    EXPECT_EQ(s.fog.color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(s.sky.top, (Color{0, 0, 1, 1}));
    EXPECT_EQ(s.sky.horizon, (Color{1, 1, 1, 1}));
}

TEST_F(SceneCollectorTest, ParticlesAndStripsComeFromEnabledSources) {
    GameObject* smoke = object("Smoke", {0, 5, 0});
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->Emit(3);
    object("Skid", {2, 0, 0})->AddComponent<TestStrips>();
    object("OldSkid")->AddComponent<TestStrips>()->setEnabled(false);

    RenderScene s = collect();
    ASSERT_EQ(s.particles.size(), 3u);
    const ParticleSystem::Particle& p = ps->particles()[1];
    expectNear(s.particles[1].position, ps->worldPosition(p));
    EXPECT_EQ(s.particles[1].size, ps->sizeOf(p));
    EXPECT_EQ(s.particles[1].color, ps->colorOf(p));
    ASSERT_EQ(s.strips.size(), 1u);
    ASSERT_EQ(s.strips[0].points.size(), 2u);
    expectNear(s.strips[0].points[0].left, {2, 0, 0});
}

// Objects of one shape and size draw one mesh (the renderer instances it); another size, or a
// height field's own heights, make a mesh of their own; a far level of a mesh goes with it.
TEST_F(SceneCollectorTest, SameShapesShareOneMeshAndLevelsGoWithTheirItem) {
    auto shape = [&](const char* name, const char* kind, Vec3 size) {
        GameObject* g = object(name);
        auto* f = g->AddComponent<MeshFilter>();
        f->shape = kind;
        f->size = size;
        g->AddComponent<MeshRenderer>();
        return f;
    };
    shape("A", "box", {1, 2, 3});
    shape("B", "box", {1, 2, 3});
    shape("C", "box", {1, 2, 4});
    shape("D", "cylinder", {1, 2, 3});
    shape("E", "cylinder", {1, 2, 3});
    for (const char* name : {"F", "G"}) {
        auto* f = shape(name, "heightfield", {1, 1, 1});
        f->columns = 2;
        f->heights = {0, 1, 2, name[0] == 'F' ? 3.0f : 4.0f};
    }
    auto far = std::make_shared<const MeshData>(MeshFactory::box());
    shape("H", "box", {1, 2, 3})->lods = {{far, 50}};
    RenderScene s = collect();
    ASSERT_EQ(s.items.size(), 8u);
    EXPECT_EQ(s.items[0].meshData, s.items[1].meshData);
    EXPECT_NE(s.items[0].meshData, s.items[2].meshData);
    EXPECT_EQ(s.items[3].meshData, s.items[4].meshData);
    EXPECT_NE(s.items[0].meshData, s.items[3].meshData);
    EXPECT_NE(s.items[5].meshData, s.items[6].meshData);
    EXPECT_EQ(s.items[7].meshData, s.items[0].meshData);
    ASSERT_EQ(s.items[7].lods.size(), 1u);
    EXPECT_EQ(s.items[7].lods[0].mesh, far);
    EXPECT_EQ(s.items[7].lods[0].from, 50);
    EXPECT_TRUE(s.items[0].lods.empty());
}

// A shape hidden from a distance draws its own far levels nearer than that, then nothing.
TEST_F(SceneCollectorTest, AShapeHiddenFromADistanceEndsItsLevelsWithAnEmptyOne) {
    auto near = std::make_shared<const MeshData>(MeshFactory::box());
    auto coarse = std::make_shared<const MeshData>(MeshFactory::box());
    struct Case {
        float hideFrom;
        std::vector<float> froms;  // of the item's levels; a negative one: empty from there
    };
    const Case cases[] = {
        {0, {20, 60}},        // not set: the levels as given
        {-5, {20, 60}},       // nor below 0
        {100, {20, 60, -100}},
        {40, {20, -40}},      // levels from past the hiding distance go
        {10, {-10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hideFrom " + std::to_string(c.hideFrom));
        GameObject* g = object("Wheel");
        auto* f = g->AddComponent<MeshFilter>();
        f->lods = {{near, 20}, {coarse, 60}};
        f->hideFrom = c.hideFrom;
        g->AddComponent<MeshRenderer>();
        RenderScene s = collect();
        ASSERT_EQ(s.items.size(), 1u);
        ASSERT_EQ(s.items[0].lods.size(), c.froms.size());
        for (std::size_t i = 0; i < c.froms.size(); ++i) {
            const MeshLod& l = s.items[0].lods[i];
            EXPECT_EQ(l.from, std::abs(c.froms[i]));
            if (c.froms[i] < 0) {
                ASSERT_TRUE(l.mesh);
                EXPECT_TRUE(l.mesh->indices.empty());
            } else {
                EXPECT_EQ(l.mesh, i == 0 ? near : coarse);
            }
        }
        engine.world().Destroy(g);
        engine.world().flushDestroyed();
    }
}

}  // namespace
}  // namespace hv
