/*
 * Turns live components into the plain data a frame is drawn from, in two stages. A rebuild walks
 * the world and stores pointers to the relevant components in one flat list, with a range into it
 * for each object that has some; the per-frame pass then visits only those ranges and copies
 * current values out. The stored pointers are not owned and hold only while the world and the
 * structure version are the ones they were gathered under, so that check has to come before they
 * are used.
 */
#include "engine/window/SceneCollector.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/StripSource.h"

namespace hv {

namespace {

// Copies the values, so the result does not depend on the component afterwards. Any clear flag
// other than DepthOnly becomes Sky.
RenderCamera toRender(const Camera& c) {
    RenderCamera r;
    const Transform& t = c.transform();
    r.position = t.position();
    r.rotation = t.rotation();
    r.fieldOfView = c.fieldOfView;
    r.minAspect = c.minAspect;
    r.nearClip = c.nearClipPlane;
    r.farClip = c.farClipPlane;
    r.depth = c.depth;
    r.viewport = {c.rect.x, c.rect.y, c.rect.z, c.rect.w};
    r.clear = c.clearFlags == CameraClearFlags::DepthOnly ? CameraClear::DepthOnly : CameraClear::Sky;
    r.cullingMask = static_cast<std::uint32_t>(c.cullingMask);
    // Only the length both sides share is copied: a shorter list on the component leaves the
    // remaining layers at RenderCamera's defaults, and a longer one is cut off.
    std::size_t n = std::min(c.layerCullDistances.size(), r.layerCullDistances.size());
    std::copy_n(c.layerCullDistances.begin(), n, r.layerCullDistances.begin());
    return r;
}

// Ambient, fog and sky travel with the light, so the light that is chosen decides all of them. A
// fog kind other than Linear or Exponential turns fog off.
void applyLight(const Light& l, RenderScene& s) {
    s.light.direction = l.transform().forward();
    s.light.color = l.color;
    s.light.intensity = l.intensity;
    s.light.shadows = l.shadows;
    s.ambient = l.ambient;
    s.fog.mode = l.fog == FogKind::Linear ? FogMode::Linear : l.fog == FogKind::Exponential ? FogMode::Exponential : FogMode::Off;
    s.fog.color = l.fogColor;
    s.fog.start = l.fogStart;
    s.fog.end = l.fogEnd;
    s.fog.density = l.fogDensity;
    s.sky = {l.skyTop, l.skyHorizon, l.skyHills, l.skyHillsHeight};
}

// The renderer applies a material's texture scale and offset only under this property name; under
// another it uses scale 1 and offset 0.
const std::string kMainTexture = "_MainTex";

// Writes the item in place, touching its strings and levels only where they differ.
void fillDraw(DrawItem& d, const GameObject& g, const MeshFilter& filter, const MeshRenderer& renderer) {
    // The slot may have held another object last frame, so a field not written here would keep
    // that object's value. The handle is cleared because these items carry their mesh as data.
    d.mesh = 0;
    std::shared_ptr<const MeshData> mesh = filter.mesh();
    if (d.meshData != mesh) d.meshData = std::move(mesh);
    filter.fillDrawnLods(d.lods);
    d.world = g.transform().localToWorldMatrix();
    const Material& m = renderer.material;
    DrawMaterial& dm = d.material;
    dm.color = m.color;
    if (dm.texture != m.texture) dm.texture = m.texture;
    if (dm.textureProperty != kMainTexture) dm.textureProperty = kMainTexture;
    dm.textureScale = m.textureScale;
    dm.textureOffset = m.offsets.empty() ? Vec2{} : m.GetTextureOffset(kMainTexture);
    d.layer = g.layer();
    d.enabled = true;
    d.castShadows = renderer.castShadows;
}

}  // namespace

// Runs the casts once per type and remembers the answer, None included, across rebuilds. The tests
// run in order, so a type that passed several would take the first.
SceneCollector::Kind SceneCollector::kindOf(Component& c) {
    auto [at, fresh] = kinds_.try_emplace(&c.type(), Kind::None);
    if (fresh) {
        Component* raw = &c;
        if (GameObject::as<Camera>(raw)) at->second = Kind::Camera;
        else if (GameObject::as<MeshFilter>(raw)) at->second = Kind::Filter;
        else if (GameObject::as<MeshRenderer>(raw)) at->second = Kind::Renderer;
        else if (GameObject::as<Light>(raw)) at->second = Kind::Light;
        else if (GameObject::as<ParticleSystem>(raw)) at->second = Kind::Particles;
        else if (GameObject::as<StripSource>(raw)) at->second = Kind::Strips;
    }
    return at->second;
}

void SceneCollector::rebuild(const World& world) {
    world_ = &world;
    version_ = GameObject::structureVersion();
    entries_.clear();
    parts_.clear();
    world.forEachObject([&](GameObject& g) {
        // Parts of one object lie next to each other, so a start and a count describe them.
        // Objects with 2, 0 and 3 parts give the entries (0, 2) and (2, 3), the middle one being
        // left out.
        const auto first = static_cast<std::uint32_t>(parts_.size());
        for (const auto& c : g.components())
            if (Kind k = kindOf(*c); k != Kind::None) parts_.push_back({static_cast<const Behaviour*>(c.get()), k});
        const auto count = static_cast<std::uint32_t>(parts_.size()) - first;
        if (count > 0) entries_.push_back({&g, first, count});
        return true;
    });
}

void SceneCollector::collect(const World& world, RenderScene& out) {
    if (world_ != &world || version_ != GameObject::structureVersion()) rebuild(world);
    out.cameras.clear();
    out.particles.clear();
    out.strips.clear();
    static const RenderScene defaults;
    // Reset each frame, so that a world whose light has gone does not keep the last frame's light,
    // fog and sky.
    out.light = defaults.light;
    out.ambient = defaults.ambient;
    out.fog = defaults.fog;
    out.sky = defaults.sky;
    bool lit = false;
    std::size_t items = 0;

    for (const Entry& e : entries_) {
        // Activity is tested each frame rather than in rebuild, so the entries also hold objects
        // that are inactive at the moment.
        if (!e.object->activeInHierarchy()) continue;
        const MeshFilter* filter = nullptr;
        const MeshRenderer* renderer = nullptr;
        for (std::uint32_t i = e.first, end = e.first + e.count; i < end; ++i) {
            const Part& p = parts_[i];
            if (!p.behaviour->isActiveAndEnabled()) continue;
            switch (p.kind) {
                case Kind::Camera: out.cameras.push_back(toRender(*static_cast<const Camera*>(p.behaviour))); break;
                case Kind::Filter:
                    // The first enabled filter wins, and likewise the first enabled renderer
                    // below; a disabled one has been skipped above, so a later one can take its
                    // place.
                    if (!filter) filter = static_cast<const MeshFilter*>(p.behaviour);
                    break;
                case Kind::Renderer:
                    if (!renderer) renderer = static_cast<const MeshRenderer*>(p.behaviour);
                    break;
                case Kind::Light:
                    if (!lit) applyLight(*static_cast<const Light*>(p.behaviour), out);
                    lit = true;
                    break;
                case Kind::Particles: {
                    const auto& ps = *static_cast<const ParticleSystem*>(p.behaviour);
                    for (const auto& q : ps.particles()) out.particles.push_back({ps.worldPosition(q), ps.sizeOf(q), ps.colorOf(q)});
                    break;
                }
                case Kind::Strips: static_cast<const StripSource*>(p.behaviour)->fillStrips(out.strips); break;
                case Kind::None: break;
            }
        }
        if (!filter || !renderer) continue;
        // The list grows only when the existing slots are used up; until then items is the next
        // slot to overwrite.
        if (items == out.items.size()) out.items.emplace_back();
        fillDraw(out.items[items++], *e.object, *filter, *renderer);
    }
    // Drops slots left from a longer frame: with 5 items before and 3 now, slots 0 to 2 were
    // rewritten and 3 and 4 go.
    out.items.erase(out.items.begin() + static_cast<std::ptrdiff_t>(items), out.items.end());
}

}  // namespace hv
