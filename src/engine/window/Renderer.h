#pragma once
// Draws a RenderScene with OpenGL 3.3: per camera (in depth order) a shadow map, the sky, the
// opaque meshes instanced by mesh and texture, strips, blended meshes back to front, particles.
// Needs the window's GL context current for its whole life.

#include <functional>

#include "engine/window/EffectsPass.h"
#include "engine/window/LitShaders.h"
#include "engine/window/MeshBatcher.h"
#include "engine/window/PresentPass.h"
#include "engine/window/RenderTarget.h"
#include "engine/window/ShadowMap.h"
#include "engine/window/SkyPass.h"
#include "engine/window/TextureLibrary.h"

namespace hv {

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void setQuality(const RenderQuality& quality) { quality_ = quality; }
    const RenderQuality& quality() const { return quality_; }

    // Draws into the window's back buffer of that size (at the quality's resolution scale);
    // swap the window afterwards.
    RenderStats render(const RenderScene& scene, int width, int height);
    // Draws off screen and reads the picture back. `overlay` runs after the scene with the
    // off-screen target bound and its viewport set (the UI of a screenshot).
    PixelImage renderImage(const RenderScene& scene, int width, int height,
                           const std::function<void(int width, int height)>& overlay = {});
    const RenderStats& lastStats() const { return stats_; }

    MeshCache& meshes() { return meshes_; }
    TextureLibrary& textures() { return textures_; }

private:
    void drawFrame(const RenderScene& scene, RenderTarget& target);
    void drawCamera(const RenderScene& scene, const RenderCamera& camera, const RenderTarget& target);
    // The item's mesh as drawn from `distance` metres: the full one or a coarser stand-in.
    // The data drawn for an item this far away (its own, or a coarser level); null when hidden.
    const std::shared_ptr<const MeshData>* levelOfDetail(const DrawItem& item, float distance) const;
    void collect(const RenderScene& scene, const RenderCamera& camera, const Mat4& viewProjection, bool shadows);
    // The camera's and the light's values in both lit programs of this shadow setting.
    void prepareLit(const RenderScene& scene, const RenderCamera& camera, const Mat4& viewProjection, bool shadows,
                    float shadowDistance);
    // Draws a batch with the lit program each run's texture needs (none: the plain one).
    int drawLit(MeshBatcher& batch, MeshBatcher::Order order, bool shadows);

    RenderQuality quality_;
    RenderStats stats_;
    MeshCache meshes_;
    static constexpr std::size_t kMeshChecksPerFrame = 32;
    static constexpr long kOpaqueFlushEvery = 40000;  // triangles
    std::size_t lastItemCount_ = 0;
    TextureLibrary textures_;
    LitShaders lit_;
    Shader depth_;
    SkyPass sky_;
    PresentPass present_;
    EffectsPass effects_;
    ShadowMap shadowMap_;
    MeshBatcher opaque_, blended_, casters_;
    // Bound to the mesh textures' unit while a camera draws at a quality without trilinear
    // filtering: repeating, bilinear within the nearer mip level.
    GLuint bilinear_ = 0;
    RenderTarget windowTarget_, imageTarget_;
};

}  // namespace hv
