#include "engine/window/SceneCollector.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/StripSource.h"

namespace hv {

namespace {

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
    std::size_t n = std::min(c.layerCullDistances.size(), r.layerCullDistances.size());
    std::copy_n(c.layerCullDistances.begin(), n, r.layerCullDistances.begin());
    return r;
}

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

DrawItem toDraw(const GameObject& g, const MeshFilter& filter, const MeshRenderer& renderer) {
    DrawItem d;
    d.meshData = filter.mesh();
    d.lods = filter.drawnLods();
    d.world = g.transform().localToWorldMatrix();
    const Material& m = renderer.material;
    d.material.color = m.color;
    d.material.texture = m.texture;
    d.material.textureScale = m.textureScale;
    d.material.textureOffset = m.GetTextureOffset(d.material.textureProperty);
    d.layer = g.layer();
    d.castShadows = renderer.castShadows;
    return d;
}

}  // namespace

void SceneCollector::collect(const World& world, RenderScene& out) {
    out.cameras.clear();
    out.items.clear();
    out.particles.clear();
    out.strips.clear();
    RenderScene defaults;
    out.light = defaults.light;
    out.ambient = defaults.ambient;
    out.fog = defaults.fog;
    out.sky = defaults.sky;
    bool lit = false;

    world.forEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy()) return true;
        const MeshFilter* filter = nullptr;
        const MeshRenderer* renderer = nullptr;
        for (const auto& c : g.components()) {
            auto* b = dynamic_cast<const Behaviour*>(c.get());
            if (!b || !b->isActiveAndEnabled()) continue;
            if (auto* cam = dynamic_cast<const Camera*>(b)) out.cameras.push_back(toRender(*cam));
            else if (auto* f = dynamic_cast<const MeshFilter*>(b)) filter = filter ? filter : f;
            else if (auto* r = dynamic_cast<const MeshRenderer*>(b)) renderer = renderer ? renderer : r;
            else if (auto* l = dynamic_cast<const Light*>(b); l && !lit) {
                applyLight(*l, out);
                lit = true;
            } else if (auto* ps = dynamic_cast<const ParticleSystem*>(b)) {
                for (const auto& p : ps->particles()) out.particles.push_back({ps->worldPosition(p), ps->sizeOf(p), ps->colorOf(p)});
            } else if (auto* strips = dynamic_cast<const StripSource*>(b)) {
                strips->fillStrips(out.strips);
            }
        }
        if (filter && renderer) out.items.push_back(toDraw(g, *filter, *renderer));
        return true;
    });
}

}  // namespace hv
