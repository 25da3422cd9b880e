#include "engine/window/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/window/Frustum.h"
#include "engine/window/ShaderSources.h"

namespace hv {

namespace {

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

struct PixelRect {
    int x, y, width, height;
};

PixelRect pixels(const ViewportRect& v, const RenderTarget& t) {
    auto edge = [](float f, int size) { return static_cast<int>(std::lround(clamp01(f) * static_cast<float>(size))); };
    int x0 = edge(v.x, t.width()), y0 = edge(v.y, t.height());
    int x1 = edge(v.x + v.width, t.width()), y1 = edge(v.y + v.height, t.height());
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec3 lightDirection(const DirectionalLight& light) {
    Vec3 d = light.direction.normalized();
    return d.sqrLength() > 0 ? d : Vec3{0, -1, 0};
}

}  // namespace

Renderer::Renderer()
    : depth_("depth", std::string(shaders::kVersion) + shaders::kDepthVertex,
             std::string(shaders::kVersion) + shaders::kDepthFragment) {
    // The opaque meshes are most of a frame: a software rasteriser fills the first of them while
    // the rest are still being set up (measured off-road: a frame about 1 ms shorter).
    opaque_.setFlushEvery(kOpaqueFlushEvery);
    glGenSamplers(1, &bilinear_);
    glSamplerParameteri(bilinear_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(bilinear_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(bilinear_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(bilinear_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

Renderer::~Renderer() { glDeleteSamplers(1, &bilinear_); }

RenderStats Renderer::render(const RenderScene& scene, int width, int height) {
    // A multisampled picture can only be copied at its own size.
    float scale = quality_.msaaSamples > 0 ? 1.0f : std::clamp(quality_.resolutionScale, 0.25f, 1.0f);
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    windowTarget_.resize(w, h, quality_.msaaSamples);
    drawFrame(scene, windowTarget_);
    present_.draw(windowTarget_, width, height);
    return stats_;
}

PixelImage Renderer::renderImage(const RenderScene& scene, int width, int height,
                                 const std::function<void(int width, int height)>& overlay) {
    imageTarget_.resize(width, height, quality_.msaaSamples);
    drawFrame(scene, imageTarget_);
    if (overlay) {
        imageTarget_.bind();
        glViewport(0, 0, width, height);
        overlay(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return imageTarget_.read();
}

void Renderer::drawFrame(const RenderScene& scene, RenderTarget& target) {
    stats_ = {};
    target.bind();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, target.width(), target.height());
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<const RenderCamera*> cameras;
    for (const RenderCamera& c : scene.cameras)
        if (c.enabled) cameras.push_back(&c);
    std::stable_sort(cameras.begin(), cameras.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    for (const RenderCamera* c : cameras) drawCamera(scene, *c, target);

    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A few cached meshes are checked a frame; all of them when the scene has shrunk, which is
    // when a lot of data is likely to have gone at once.
    meshes_.collectUnused(scene.items.size() < lastItemCount_ ? SIZE_MAX : kMeshChecksPerFrame);
    lastItemCount_ = scene.items.size();
}

const std::shared_ptr<const MeshData>* Renderer::levelOfDetail(const DrawItem& item, float distance) const {
    const std::shared_ptr<const MeshData>* chosen = &item.meshData;
    for (const MeshLod& lod : item.lods) {
        if (distance < lod.from * quality_.drawDistanceScale) break;
        if (!lod.mesh) continue;
        if (lod.mesh->indices.empty()) return nullptr;
        chosen = &lod.mesh;
    }
    return chosen;
}

void Renderer::collect(const RenderScene& scene, const RenderCamera& camera, const Mat4& viewProjection,
                       bool shadows) {
    opaque_.clear();
    blended_.clear();
    casters_.clear();
    Frustum view(viewProjection);
    Frustum light(shadowMap_.viewProjection());
    // Culled first from the meshes' own data, so that the GPU copies are looked up only for
    // what is drawn: most items of a big world are out of reach or out of view.
    for (const DrawItem& item : scene.items) {
        if (!item.enabled || item.layer < 0 || item.layer >= kLayerCount) continue;
        if (!(camera.cullingMask & (1u << item.layer))) continue;
        const GpuMesh* uploaded = item.meshData ? nullptr : meshes_.find(item.mesh);
        if (item.meshData ? item.meshData->indices.empty() : !uploaded || uploaded->indexCount == 0) continue;
        Bounds box = (item.meshData ? item.meshData->bounds : uploaded->bounds).transformed(item.world);
        float cull = camera.layerCullDistances[static_cast<std::size_t>(item.layer)];
        float reach = (cull > 0 ? cull : camera.farClip) * quality_.drawDistanceScale;
        float away = box.distanceTo(camera.position);
        if (away > reach) continue;

        const std::shared_ptr<const MeshData>* level = levelOfDetail(item, away);
        if (!level) continue;
        bool caster = shadows && item.castShadows && light.intersects(box);
        bool seen = view.intersects(box);
        if (!caster && !seen) continue;
        const GpuMesh* mesh = *level ? meshes_.resolve(*level) : uploaded;
        if (!mesh || mesh->indexCount == 0) continue;

        if (caster) casters_.add(mesh, 0, item.world, {}, {});
        if (!seen) continue;
        const DrawMaterial& m = item.material;
        bool mainSlot = m.textureProperty == "_MainTex";
        Vec4 uv = mainSlot ? Vec4{m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y}
                       : Vec4{1, 1, 0, 0};
        GLuint texture = m.texture.empty() ? 0 : textures_.get(m.texture);
        ++stats_.itemsDrawn;
        float dist = distance(box.center(), camera.position);
        (m.color.a < 1 ? blended_ : opaque_).add(mesh, texture, item.world, m.color, uv, dist);
    }
}

namespace {
// The camera as drawn on a viewport of this shape: narrower than its minAspect, the vertical
// field of view widens so the view keeps its width.
RenderCamera fitted(const RenderCamera& given, float aspect) {
    RenderCamera c = given;
    if (c.minAspect > 0 && aspect > 0 && aspect < c.minAspect) {
        float halfTan = std::tan(c.fieldOfView * kDeg2Rad * 0.5f) * c.minAspect / aspect;
        c.fieldOfView = std::min(150.0f, 2 * std::atan(halfTan) / kDeg2Rad);
    }
    return c;
}
}  // namespace

void Renderer::prepareLit(const RenderScene& scene, const RenderCamera& camera, const Mat4& viewProjection,
                          bool shadows, float shadowDistance) {
    for (bool textured : {false, true}) {
        const Shader& lit = lit_.get(shadows, textured);
        lit.use();
        lit.set("uViewProjection", viewProjection);
        lit.set("uLightDirection", lightDirection(scene.light));
        lit.set("uLightColor", rgb(scene.light.color) * scene.light.intensity);
        lit.set("uAmbient", rgb(scene.ambient));
        lit.set("uCameraPosition", camera.position);
        shaders::setFog(lit, scene.fog);
        if (!shadows) continue;
        lit.set("uLightViewProjection", shadowMap_.viewProjection());
        lit.set("uNormalOffset", shadowMap_.texelWorldSize() * 1.5f);
        lit.set("uShadowTexel", 1.0f / static_cast<float>(shadowMap_.size()));
        lit.set("uShadowDistance", shadowDistance);
    }
}

int Renderer::drawLit(MeshBatcher& batch, MeshBatcher::Order order, bool shadows) {
    int current = -1;
    return batch.draw(order, true, [&](GLuint texture) {
        int textured = texture != 0 ? 1 : 0;
        if (textured == current) return;
        lit_.get(shadows, textured != 0).use();
        current = textured;
    });
}

void Renderer::drawCamera(const RenderScene& scene, const RenderCamera& given, const RenderTarget& target) {
    PixelRect rect = pixels(given.viewport, target);
    if (rect.width <= 0 || rect.height <= 0) return;
    float aspect = static_cast<float>(rect.width) / static_cast<float>(rect.height);
    const RenderCamera camera = fitted(given, aspect);
    Mat4 viewProjection = Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
                          Mat4::view(camera.position, camera.rotation);
    Vec3 lightDir = lightDirection(scene.light);
    bool shadows = quality_.shadows && scene.light.shadows && scene.light.intensity > 0;
    float shadowDistance = std::min(quality_.shadowDistance, camera.farClip);
    if (shadows) shadowMap_.fit(camera, aspect, lightDir, shadowDistance, quality_.shadowMapSize);
    collect(scene, camera, viewProjection, shadows);

    if (shadows) {
        shadowMap_.begin();
        depth_.use();
        depth_.set("uViewProjection", shadowMap_.viewProjection());
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // Only faces towards the light cast: half the work, and no self-shadowing from the back.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2, 4);
        stats_.drawCalls += casters_.draw(MeshBatcher::Order::Grouped, false);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    target.bind();
    glViewport(rect.x, rect.y, rect.width, rect.height);
    glScissor(rect.x, rect.y, rect.width, rect.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    prepareLit(scene, camera, viewProjection, shadows, shadowDistance);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_.texture() : 0);
    // Mesh textures are all repeating and mipmapped; the sampler is unbound again below, so
    // that the picture's presentation and the UI sample their own textures as set.
    if (!quality_.trilinear) glBindSampler(0, bilinear_);

    // Meshes wind front faces clockwise seen from outside. The view only mirrors depth, so on
    // screen they stay clockwise.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    stats_.drawCalls += drawLit(opaque_, MeshBatcher::Order::Grouped, shadows);
    stats_.triangles += opaque_.triangles();
    // After the opaque meshes, so that only the pixels they left are shaded.
    if (camera.clear == CameraClear::Sky) {
        stats_.drawCalls += sky_.draw(camera, aspect, scene.sky);
    }

    stats_.drawCalls += effects_.drawStrips(scene.strips, viewProjection, camera.position, scene.fog);
    if (!blended_.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        stats_.drawCalls += drawLit(blended_, MeshBatcher::Order::BackToFront, shadows);
        stats_.triangles += blended_.triangles();
    }
    stats_.drawCalls += effects_.drawParticles(scene.particles, camera, viewProjection, scene.fog);
    glBindSampler(0, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace hv
