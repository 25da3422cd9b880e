// What the frame's RenderScene holds, collected from a world's cameras, mesh renderers, light,
// particle systems and strip sources. No display needed.

#include "engine/window/SceneCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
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
    // Appends to whatever the list already holds, without clearing it, so several sources can
    // share one list. Both points are built from the object's world position: at (2, 0, 0) the
    // edge runs from (2, 0, 0) to (3, 0, 0) at full alpha, then from (2, 0, 1) to (3, 0, 1) at
    // half.
    void fillStrips(std::vector<Strip>& out) const override {
        Vec3 p = transform().position();
        out.push_back({{{p, p + Vec3{1, 0, 0}, 1}, {p + Vec3{0, 0, 1}, p + Vec3{1, 0, 1}, 0.5f}}, {0.1f, 0.1f, 0.1f, 1}});
    }
};
HV_REGISTER(TestStrips, Behaviour) {}

namespace {

// For values that have gone through rotations or parent matrices and so carry rounding. Fields the
// collector should hand over unchanged are compared exactly instead.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SceneCollectorTest : public ::testing::Test {
protected:
    SceneCollectorTest() { engine.log().setEcho(false); }

    // The position is local, so under a parent it is scaled and moved by it. The object starts
    // active, and a test that wants it hidden has to call SetActive(false) itself.
    GameObject* object(const char* name, Vec3 at = {}, GameObject* parent = nullptr) {
        GameObject* g = engine.world().CreateObject(name, parent);
        g->transform().setLocalPosition(at);
        return g;
    }
    // Uses a new collector on each call, so nothing can carry over between two calls in one test.
    // Tests about what a collector keeps from frame to frame hold on to their own.
    RenderScene collect() {
        RenderScene s;
        s.items.resize(3);  // what a previous frame left goes
        SceneCollector().collect(engine.world(), s);
        return s;
    }

    // The test framework builds a new fixture for each test, so each starts with its own engine
    // and a world without the objects of the test before.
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
    // Layer 3 as a bit: 1 << 3 is 8, the value expected in the collected mask.
    c->cullingMask = 1 << 3;
    // One slot is set and its neighbour is checked to stay 0, which shows the distances keep their
    // layer index and are not spread over the rest.
    c->layerCullDistances[4] = 50;
    object("Off")->AddComponent<Camera>()->setEnabled(false);
    GameObject* hidden = object("Hidden");
    hidden->AddComponent<Camera>();
    // The camera component itself stays enabled here; the inactive object alone has to keep it
    // out. The camera on "Off" is the opposite case.
    hidden->SetActive(false);

    RenderScene s = collect();
    // An assertion that ends the test, because the next line indexes the list and must not run on
    // an empty one.
    ASSERT_EQ(s.cameras.size(), 1u);
    const RenderCamera& r = s.cameras[0];
    expectNear(r.position, {1, 2, 3});
    // Compared by where it turns the forward axis rather than by components, since a quaternion
    // and its negation stand for the same rotation.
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
    // Placed to show the parent's share: (0, 1, 0) doubled by the truck's scale is (0, 2, 0), and
    // moved by its position (10, 0, 0) it ends at (10, 2, 0).
    GameObject* body = object("Body", {0, 1, 0}, parent);
    body->setLayer(8);
    auto* f = body->AddComponent<MeshFilter>();
    f->shape = "sphere";
    auto* r = body->AddComponent<MeshRenderer>();
    r->material.color = {0.2f, 0.4f, 0.6f, 0.5f};
    r->material.texture = "checker";
    r->material.textureScale = {4, 2};
    r->material.SetTextureOffset("_MainTex", {0.25f, 0.5f});
    // Set after the main offset and with other numbers, so a collector that took the latest
    // offset, whatever its property, would give (9, 9) instead of (0.25, 0.5).
    r->material.SetTextureOffset("_BumpMap", {9, 9});
    r->castShadows = false;
    // From here on each object misses one condition: no renderer, a disabled renderer, or an
    // inactive object. Any of them getting through would raise the item count above 1.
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
    // Compares pointers: the item must refer to the very mesh the filter hands out, not to an
    // equal copy of it.
    EXPECT_EQ(d.meshData, f->mesh());
    expectNear(d.world.transformPoint({0, 0, 0}), {10, 2, 0});
    // A vector takes the scale but not the position, so (1, 0, 0) becomes (2, 0, 0) without the 10
    // of the truck's place.
    expectNear(d.world.transformVector({1, 0, 0}), {2, 0, 0});
    EXPECT_EQ(d.layer, 8);
    EXPECT_FALSE(d.castShadows);
    EXPECT_EQ(d.material.color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_EQ(d.material.texture, "checker");
    EXPECT_EQ(d.material.textureScale, (Vec2{4, 2}));
    EXPECT_EQ(d.material.textureOffset, (Vec2{0.25f, 0.5f}));
}

TEST_F(SceneCollectorTest, TheFirstActiveLightGivesSunAmbientFogAndSkyAndWithoutOneTheDefaultsStay) {
    // Collected while the world has no light yet, and compared with a scene nobody has touched, so
    // the test need not repeat the default values.
    RenderScene none = collect();
    RenderScene defaults;
    EXPECT_EQ(none.light.intensity, defaults.light.intensity);
    EXPECT_EQ(none.fog.mode, FogMode::Off);
    EXPECT_EQ(none.sky.top, defaults.sky.top);

    GameObject* off = object("Moon");
    // Created before the sun but disabled: being first counts among active lights alone.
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
    // A later light with a different intensity. If the last one won, or the lights were added up,
    // the result would not be 0.75.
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
    // With no emission over time the count rests on Emit(3) alone.
    ps->rateOverTime = 0;
    ps->Emit(3);
    object("Skid", {2, 0, 0})->AddComponent<TestStrips>();
    object("OldSkid")->AddComponent<TestStrips>()->setEnabled(false);

    RenderScene s = collect();
    ASSERT_EQ(s.particles.size(), 3u);
    // The middle particle is checked against the same index in the system, so both the order and
    // the conversion to world position have to be right.
    const ParticleSystem::Particle& p = ps->particles()[1];
    expectNear(s.particles[1].position, ps->worldPosition(p));
    EXPECT_EQ(s.particles[1].size, ps->sizeOf(p));
    EXPECT_EQ(s.particles[1].color, ps->colorOf(p));
    // The disabled source would have added a second strip.
    ASSERT_EQ(s.strips.size(), 1u);
    ASSERT_EQ(s.strips[0].points.size(), 2u);
    expectNear(s.strips[0].points[0].left, {2, 0, 0});
}

// Objects of one shape and size draw one mesh (the renderer instances it); another size, or a
// height field's own heights, make a mesh of their own; a far level of a mesh goes with it.
TEST_F(SceneCollectorTest, SameShapesShareOneMeshAndLevelsGoWithTheirItem) {
    // Gives back the filter so that a caller can set more fields after the renderer is attached.
    // This works because the mesh is asked for at collect time, once all fields are set.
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
    // The two height fields agree in shape, size and columns and differ in their last height, 3
    // against 4. A mesh shared by shape and size alone would wrongly serve both.
    for (const char* name : {"F", "G"}) {
        auto* f = shape(name, "heightfield", {1, 1, 1});
        f->columns = 2;
        f->heights = {0, 1, 2, name[0] == 'F' ? 3.0f : 4.0f};
    }
    // Held here as a shared pointer so that the collected level can be compared by identity
    // further down.
    auto far = std::make_shared<const MeshData>(MeshFactory::box());
    // Same shape and size as A, plus a far level. The base mesh must still be A's, so levels
    // belong to the item and take no part in deciding which mesh is shared.
    shape("H", "box", {1, 2, 3})->lods = {{far, 50}};
    RenderScene s = collect();
    // Items come in the order the objects were made, which the indexes below rely on: A is 0, F is
    // 5, H is 7.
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
    // Both meshes have the same content but are separate allocations, so the pointer comparison
    // below can tell which level was taken.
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
    // Traced for levels at 20 and 60: hiding from 100 keeps both and adds an empty level at 100;
    // hiding from 40 drops the one at 60 and ends at 40; hiding from 10 drops both and leaves a
    // single empty level at 10.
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
            // The sign in the table is just a marker for an empty level; the distance itself is
            // the absolute value.
            EXPECT_EQ(l.from, std::abs(c.froms[i]));
            if (c.froms[i] < 0) {
                // Nothing to draw is expressed by a mesh that exists but has no indices. A null
                // pointer would fail here, before it is dereferenced on the next line.
                ASSERT_TRUE(l.mesh);
                EXPECT_TRUE(l.mesh->indices.empty());
            } else {
                // Levels are dropped from the far end, so a kept level at index 0 is the near one
                // and at index 1 the coarse one.
                EXPECT_EQ(l.mesh, i == 0 ? near : coarse);
            }
        }
        // Both calls are needed before the next round: the object is marked and then really
        // removed, so that the next collect again finds a single item.
        engine.world().Destroy(g);
        engine.world().flushDestroyed();
    }
}

// What tells two scenes apart, field by field: "" when nothing does.
std::string difference(const RenderScene& a, const RenderScene& b) {
    std::ostringstream d;
    // Reports unequal counts and also serves as the guard of each loop: elements are compared
    // pairwise when the counts match, so indexing the second scene stays in range.
    auto sizes = [&](const char* what, std::size_t x, std::size_t y) {
        if (x != y) d << what << ": " << x << " against " << y << "; ";
        return x == y;
    };
    if (sizes("cameras", a.cameras.size(), b.cameras.size()))
        for (std::size_t i = 0; i < a.cameras.size(); ++i) {
            const RenderCamera &x = a.cameras[i], &y = b.cameras[i];
            if (!(x.position == y.position && x.rotation == y.rotation && x.fieldOfView == y.fieldOfView &&
                  x.minAspect == y.minAspect && x.nearClip == y.nearClip && x.farClip == y.farClip && x.enabled == y.enabled &&
                  x.depth == y.depth && x.viewport.x == y.viewport.x && x.viewport.y == y.viewport.y &&
                  x.viewport.width == y.viewport.width && x.viewport.height == y.viewport.height && x.clear == y.clear &&
                  x.cullingMask == y.cullingMask && x.layerCullDistances == y.layerCullDistances))
                d << "camera " << i << "; ";
        }
    if (sizes("items", a.items.size(), b.items.size()))
        for (std::size_t i = 0; i < a.items.size(); ++i) {
            const DrawItem &x = a.items[i], &y = b.items[i];
            // The size check comes first because this form of std::equal takes its length from the
            // first range and would read past a shorter second one.
            bool lods = x.lods.size() == y.lods.size() &&
                        std::equal(x.lods.begin(), x.lods.end(), y.lods.begin(),
                                   [](const MeshLod& p, const MeshLod& q) { return p.mesh == q.mesh && p.from == q.from; });
            const DrawMaterial &m = x.material, &n = y.material;
            // Meshes are compared by pointer, so two collectors must receive the same shared mesh
            // for an unchanged shape. The same holds for the levels above, including the empty one
            // that ends a hidden shape.
            if (x.mesh != y.mesh || x.meshData != y.meshData || !lods || !std::equal(x.world.m, x.world.m + 16, y.world.m) ||
                m.color != n.color || m.texture != n.texture || m.textureProperty != n.textureProperty ||
                m.textureOffset != n.textureOffset || m.textureScale != n.textureScale || x.layer != y.layer ||
                x.enabled != y.enabled || x.castShadows != y.castShadows)
                d << "item " << i << "; ";
        }
    const DirectionalLight &l = a.light, &k = b.light;
    if (!(l.direction == k.direction && l.color == k.color && l.intensity == k.intensity && l.shadows == k.shadows)) d << "light; ";
    if (a.ambient != b.ambient) d << "ambient; ";
    if (!(a.fog.mode == b.fog.mode && a.fog.color == b.fog.color && a.fog.start == b.fog.start && a.fog.end == b.fog.end &&
          a.fog.density == b.fog.density))
        d << "fog; ";
    if (!(a.sky.top == b.sky.top && a.sky.horizon == b.sky.horizon && a.sky.hills == b.sky.hills &&
          a.sky.hillsHeight == b.sky.hillsHeight))
        d << "sky; ";
    if (sizes("particles", a.particles.size(), b.particles.size()))
        for (std::size_t i = 0; i < a.particles.size(); ++i) {
            const Particle &p = a.particles[i], &q = b.particles[i];
            if (!(p.position == q.position && p.size == q.size && p.color == q.color)) d << "particle " << i << "; ";
        }
    if (sizes("strips", a.strips.size(), b.strips.size()))
        for (std::size_t i = 0; i < a.strips.size(); ++i) {
            const Strip &p = a.strips[i], &q = b.strips[i];
            // As with the levels of an item, the sizes must agree before the points are walked.
            bool points = p.points.size() == q.points.size() &&
                          std::equal(p.points.begin(), p.points.end(), q.points.begin(), [](const StripPoint& u, const StripPoint& v) {
                              return u.left == v.left && u.right == v.right && u.alpha == v.alpha;
                          });
            if (!points || p.color != q.color) d << "strip " << i << "; ";
        }
    return d.str();
}

// A world with some of everything the collector reads, and things it must pass over: cameras
// (one on a child, one disabled, one under an inactive parent), three lights of which the first
// is disabled, meshes with and without far levels, an object with two filters and two renderers,
// halves of pairs, particles and strips.
struct Fixture {
    // The order of creation matters: it decides which light is first and at which index an item
    // lands. The tests count on it, so new objects are best added with those in mind.
    explicit Fixture(World& w) : world(w) {
        auto make = [&](const char* name, Vec3 at, GameObject* parent = nullptr) {
            GameObject* g = w.CreateObject(name, parent);
            g->transform().setLocalPosition(at);
            return g;
        };
        // Adds an enabled filter and renderer and gives back the filter; callers that need the
        // renderer fetch it from the object.
        auto mesh = [&](GameObject* g, const char* shape, const char* texture) {
            auto* f = g->AddComponent<MeshFilter>();
            f->shape = shape;
            g->AddComponent<MeshRenderer>()->material.texture = texture;
            return f;
        };
        mainCam = make("MainCam", {0, 2, -10})->AddComponent<Camera>();
        rig = make("Rig", {0, 3, 0});
        // A child of the rig, so its place in the world depends on a parent that has no camera
        // itself.
        auto* mirror = make("MirrorCam", {0, 1, 0}, rig)->AddComponent<Camera>();
        mirror->depth = 1;
        mirror->rect = {0.7f, 0.7f, 0.3f, 0.3f};
        mirror->cullingMask = 1;
        auto* off = make("OffCam", {})->AddComponent<Camera>();
        off->depth = 5;
        off->setEnabled(false);
        hidden = make("HiddenRig", {5, 0, 0});
        make("HiddenCam", {}, hidden)->AddComponent<Camera>()->depth = 6;
        mesh(make("HiddenBox", {}, hidden), "box", "wood");
        // Deactivated after its children are made. They stay active in themselves, so activating
        // this one object brings back both the camera and the box.
        hidden->SetActive(false);

        // Made before the sun and disabled, so the sun is the light in use until the moon is
        // enabled. The lamp comes third and takes over when the sun is disabled.
        moon = make("Moon", {})->AddComponent<Light>();
        moon->intensity = 0.2f;
        moon->setEnabled(false);
        sun = make("Sun", {})->AddComponent<Light>();
        sun->transform().setLocalRotation(Quat::euler({50, -30, 0}));
        sun->intensity = 0.9f;
        sun->fog = FogKind::Linear;
        sun->skyTop = {0, 0, 1, 1};
        make("Lamp", {})->AddComponent<Light>()->intensity = 3;

        truck = make("Truck", {10, 0, 0});
        truck->transform().setLocalScale({2, 2, 2});
        body = make("Body", {0, 1, 0}, truck);
        body->setLayer(8);
        mesh(body, "sphere", "checker");
        bodyRenderer = body->GetComponent<MeshRenderer>();
        bodyRenderer->material.SetTextureOffset("_MainTex", {0.25f, 0.5f});
        bodyRenderer->material.textureScale = {4, 2};
        wheel = make("Wheel", {1, 0, 1}, truck);
        wheelFilter = mesh(wheel, "tyre", "");
        wheelFilter->lods = {{std::make_shared<const MeshData>(MeshFactory::box()), 20}, {std::make_shared<const MeshData>(MeshFactory::box()), 60}};
        // Lies between the two levels, so what is drawn is the level at 20 followed by an empty
        // one at 40, and the level at 60 is dropped.
        wheelFilter->hideFrom = 40;
        wheel->GetComponent<MeshRenderer>()->castShadows = false;

        crate = make("Crate", {0, 0, 5});
        crateFilters[0] = crate->AddComponent<MeshFilter>();
        crateFilters[0]->size = {2, 2, 2};
        // With the first filter off, the crate draws at size 3 from the second filter, in the red
        // of its first renderer. Enabling this one switches it to size 2. The crate gives one item
        // either way.
        crateFilters[0]->setEnabled(false);
        crateFilters[1] = crate->AddComponent<MeshFilter>();
        crateFilters[1]->size = {3, 3, 3};
        crate->AddComponent<MeshRenderer>()->material.color = {1, 0, 0, 1};
        crate->AddComponent<MeshRenderer>()->material.color = {0, 0, 1, 1};
        filterOnly = make("FilterOnly", {});
        // Half of a pair, and so not drawn until a renderer is added to the same object.
        filterOnly->AddComponent<MeshFilter>();
        mesh(make("RendererOff", {}), "box", "wood")->GetComponent<MeshRenderer>()->setEnabled(false);
        auto* ground = mesh(make("Ground", {}), "heightfield", "grass");
        ground->columns = 2;
        // Four heights in two columns make two rows.
        ground->heights = {0, 1, 2, 3};
        ground->lods = {{std::make_shared<const MeshData>(MeshFactory::box()), 100}};

        smoke = make("Smoke", {0, 5, 0})->AddComponent<ParticleSystem>();
        smoke->rateOverTime = 0;
        smoke->Emit(3);
        skid = make("Skid", {2, 0, 0})->AddComponent<TestStrips>();
        make("OldSkid", {})->AddComponent<TestStrips>()->setEnabled(false);
    }

    // The fixture refers to the world and removes nothing when it goes. The pointers below are
    // valid until their objects are destroyed or the scene is unloaded.
    World& world;
    Camera* mainCam;
    GameObject *rig, *hidden, *truck, *body, *wheel, *crate, *filterOnly;
    Light *moon, *sun;
    MeshRenderer* bodyRenderer;
    MeshFilter* wheelFilter;
    MeshFilter* crateFilters[2];
    ParticleSystem* smoke;
    TestStrips* skid;
};

// The fixture as a walk of every component of every active object reads it, in scene order.
TEST_F(SceneCollectorTest, ItDrawsWhatAWalkOfEveryComponentFindsInSceneOrder) {
    // The expected lists are gathered once, before the collects, and serve both frames because
    // nothing in the world changes in between.
    Fixture fx(engine.world());
    std::vector<const Camera*> cameras;
    std::vector<std::pair<const MeshFilter*, const MeshRenderer*>> pairs;
    const Light* light = nullptr;
    std::size_t particles = 0, strips = 0;
    engine.world().forEachObject([&](GameObject& g) {
        // Returning true lets the walk go on. Children of an inactive object are visited too and
        // fail this same test, since it takes their parents into account.
        if (!g.activeInHierarchy()) return true;
        const MeshFilter* f = nullptr;
        const MeshRenderer* r = nullptr;
        for (const auto& c : g.components()) {
            // Components that are not behaviours have no enabled state to ask for and cannot be
            // one of the kinds looked for here, so they are passed over.
            auto* b = dynamic_cast<const Behaviour*>(c.get());
            if (!b || !b->isActiveAndEnabled()) continue;
            if (auto* cam = dynamic_cast<const Camera*>(b)) cameras.push_back(cam);
            // The first enabled filter of an object wins, and likewise the first enabled renderer
            // and the first light of the whole world. Cameras, particle systems and strip sources
            // all count.
            if (auto* mf = dynamic_cast<const MeshFilter*>(b); mf && !f) f = mf;
            if (auto* mr = dynamic_cast<const MeshRenderer*>(b); mr && !r) r = mr;
            if (auto* l = dynamic_cast<const Light*>(b); l && !light) light = l;
            if (auto* ps = dynamic_cast<const ParticleSystem*>(b)) particles += ps->particles().size();
            // Counting sources equals counting strips because each TestStrips adds exactly one.
            if (dynamic_cast<const StripSource*>(b)) ++strips;
        }
        // Decided after all components are seen, as the filter and the renderer may come in either
        // order and others may stand between them.
        if (f && r) pairs.push_back({f, r});
        return true;
    });
    ASSERT_EQ(pairs.size(), 4u);  // body, wheel, crate, ground
    EXPECT_EQ(pairs[2].first, fx.crateFilters[1]);

    SceneCollector collector;
    // Collector and scene are both kept for the second frame. If results were appended instead of
    // replaced, the counts would double there.
    RenderScene s;
    s.items.resize(7);  // what a previous frame left goes
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "first collect" : "again, nothing changed");
        collector.collect(engine.world(), s);
        ASSERT_EQ(s.cameras.size(), cameras.size());
        // The depth tells which camera it is: the disabled one has 5 and the one under the
        // inactive parent 6, so either would show up here.
        for (std::size_t i = 0; i < cameras.size(); ++i) EXPECT_EQ(s.cameras[i].depth, cameras[i]->depth);
        ASSERT_EQ(s.items.size(), pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const DrawItem& d = s.items[i];
            const auto [f, r] = pairs[i];
            EXPECT_EQ(d.meshData, f->mesh());
            const std::vector<MeshLod> lods = f->drawnLods();
            ASSERT_EQ(d.lods.size(), lods.size());
            for (std::size_t k = 0; k < lods.size(); ++k) {
                EXPECT_EQ(d.lods[k].mesh, lods[k].mesh);
                EXPECT_EQ(d.lods[k].from, lods[k].from);
            }
            // All sixteen elements must match exactly; the matrix is expected to be the
            // transform's own, without further arithmetic.
            EXPECT_TRUE(std::equal(d.world.m, d.world.m + 16, f->transform().localToWorldMatrix().m));
            EXPECT_EQ(d.material.color, r->material.color);
            EXPECT_EQ(d.material.texture, r->material.texture);
            EXPECT_EQ(d.material.textureProperty, "_MainTex");
            EXPECT_EQ(d.material.textureOffset, r->material.GetTextureOffset());
            EXPECT_EQ(d.material.textureScale, r->material.textureScale);
            EXPECT_EQ(d.layer, f->gameObject().layer());
            EXPECT_EQ(d.castShadows, r->castShadows);
            // The item carries its geometry in meshData, and the numeric mesh stays at 0.
            EXPECT_EQ(d.mesh, 0u);
            EXPECT_TRUE(d.enabled);
        }
        // Ends the test before the pointer is used if the walk found no light. Here it is the sun,
        // with 0.9.
        ASSERT_TRUE(light);
        EXPECT_EQ(s.light.intensity, light->intensity);
        EXPECT_EQ(s.fog.mode, FogMode::Linear);
        EXPECT_EQ(s.particles.size(), particles);
        EXPECT_EQ(s.strips.size(), strips);
    }
}

// Between two collects by the same collector the world changes; the second shows the world as a
// new collector sees it, field for field, and the change shows.
TEST_F(SceneCollectorTest, ItFollowsTheWorldAsItChangesBetweenTwoCollects) {
    struct Case {
        const char* name;
        // Takes the fixture so that each change can reach the objects by their stored pointers. It
        // runs once, between the two collects.
        std::function<void(Fixture&)> change;
    };
    const Case cases[] = {
        {"an object with a mesh comes", [](Fixture& f) {
             // Made under the truck, so the new item must also pick up the placement of a parent
             // that was there before.
             GameObject* g = f.world.CreateObject("Barrel", f.truck);
             g->AddComponent<MeshFilter>()->shape = "cylinder";
             g->AddComponent<MeshRenderer>()->material.texture = "rust";
         }},
        {"a renderer joins a filter", [](Fixture& f) { f.filterOnly->AddComponent<MeshRenderer>(); }},
        {"a camera joins an object", [](Fixture& f) { f.crate->AddComponent<Camera>()->depth = 3; }},
        {"an object goes", [](Fixture& f) {
             f.world.Destroy(f.body);
             // The removal must be complete before the second collect, or the body might still be
             // found. The wheel, also under the truck, stays.
             f.world.flushDestroyed();
         }},
        {"a parent is deactivated", [](Fixture& f) { f.truck->SetActive(false); }},
        {"a hidden parent is activated", [](Fixture& f) { f.hidden->SetActive(true); }},
        {"a renderer is disabled", [](Fixture& f) { f.bodyRenderer->setEnabled(false); }},
        {"the first of two filters is enabled", [](Fixture& f) { f.crateFilters[0]->setEnabled(true); }},
        {"a camera is disabled", [](Fixture& f) { f.mainCam->setEnabled(false); }},
        {"the sun sets and the next light takes over", [](Fixture& f) { f.sun->setEnabled(false); }},
        {"a disabled light comes first", [](Fixture& f) { f.moon->setEnabled(true); }},
        {"a parent moves", [](Fixture& f) { f.truck->transform().setLocalPosition({-4, 1, 2}); }},
        {"an object changes parent", [](Fixture& f) { f.crate->transform().SetParent(&f.rig->transform()); }},
        {"a material changes", [](Fixture& f) {
             // A reference, so the lines below edit the renderer's own material. The shadow flag
             // and the layer change as well, and they reach the same item from the renderer and
             // from the object.
             Material& m = f.bodyRenderer->material;
             m.color = {0, 1, 0, 0.5f};
             m.texture = "";
             m.textureScale = {1, 1};
             m.SetTextureOffset("_MainTex", {0.5f, 0});
             f.bodyRenderer->castShadows = false;
             f.body->setLayer(3);
         }},
        {"a texture is given", [](Fixture& f) { f.wheel->GetComponent<MeshRenderer>()->material.texture = "mud"; }},
        {"far levels and hiding change", [](Fixture& f) {
             // With hiding off and the level at 60 removed, the level at 20 is what remains, and
             // the empty one at 40 goes.
             f.wheelFilter->hideFrom = 0;
             f.wheelFilter->lods.pop_back();
         }},
        {"a shape changes size", [](Fixture& f) { f.crateFilters[1]->size = {1, 4, 1}; }},
        {"particles are emitted", [](Fixture& f) { f.smoke->Emit(2); }},
        {"a strip source is disabled", [](Fixture& f) { f.skid->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx(engine.world());
        // Has to live through both collects: anything it keeps from the first one is what the
        // change could leave out of date.
        SceneCollector collector;
        RenderScene s;
        collector.collect(engine.world(), s);
        // A copy, because the second collect writes into the same scene.
        const RenderScene before = s;
        c.change(fx);
        collector.collect(engine.world(), s);
        RenderScene fresh;
        // The reference result comes from a collector that has not seen the world before the
        // change.
        SceneCollector().collect(engine.world(), fresh);
        EXPECT_EQ(difference(s, fresh), "");
        // Guards against a case that proves nothing: a change with no effect on the scene would
        // pass the comparison above even with a collector that never updates.
        EXPECT_NE(difference(before, s), "");
        // Empties the world so the next case starts from its own fixture alone. The fixture's
        // pointers are stale from here on, and it goes out of scope at the end of this round.
        engine.world().unloadScene();
    }
}

}  // namespace
}  // namespace hv
