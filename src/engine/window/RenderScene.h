#pragma once
// What one frame draws, as plain data the engine fills from its camera, mesh renderer, light and
// particle components. The renderer reads it and keeps nothing of it between frames.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/MeshLod.h"
#include "engine/render/StripSource.h"  // Strip, StripPoint

namespace hv {

using MeshId = std::uint32_t;  // from MeshCache::upload; 0 = none
constexpr int kLayerCount = 32;

// Part of the target a camera draws to, 0..1, origin at the bottom left.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

enum class CameraClear { Sky, DepthOnly };

struct RenderCamera {
    Vec3 position;
    Quat rotation;             // looks along rotation * +z
    float fieldOfView = 60;    // vertical, degrees
    float minAspect = 0;       // narrower screens widen the view to keep this shape's width
    float nearClip = 0.3f;
    float farClip = 1000;
    bool enabled = true;
    float depth = 0;           // cameras draw in increasing depth
    ViewportRect viewport;
    CameraClear clear = CameraClear::Sky;
    std::uint32_t cullingMask = 0xFFFFFFFFu;           // bit L set: layer L drawn
    std::array<float, kLayerCount> layerCullDistances{};  // 0 = the far clip plane
};

struct DrawMaterial {
    Color color;
    std::string texture;                      // name in the TextureLibrary; empty = none
    std::string textureProperty = "_MainTex";  // slot offset and scale apply to; only _MainTex is drawn
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
};

struct DrawItem {
    MeshId mesh = 0;                          // either an uploaded mesh ...
    std::shared_ptr<const MeshData> meshData;  // ... or CPU data, uploaded on first use
    std::vector<MeshLod> lods;                // coarser data for far away, nearest first
    Mat4 world;
    DrawMaterial material;                    // colour alpha < 1 draws blended
    int layer = 0;                            // 0..31
    bool enabled = true;
    bool castShadows = true;
};

struct DirectionalLight {
    Vec3 direction{0.4f, -1, 0.3f};  // the way the light travels
    Color color;
    float intensity = 1;
    bool shadows = true;
};

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

struct Fog {
    FogMode mode = FogMode::Off;
    Color color{0.7f, 0.75f, 0.8f, 1};
    float start = 50, end = 400;  // linear
    float density = 0.01f;        // exponential
};

struct Sky {
    Color top{0.25f, 0.45f, 0.8f, 1};
    Color horizon{0.75f, 0.82f, 0.9f, 1};
    Color hills{0.3f, 0.42f, 0.36f, 0};  // alpha 0: no far hills
    float hillsHeight = 2.5f;            // degrees above the horizon at the highest
};

// Camera-facing round sprite.
struct Particle {
    Vec3 position;
    float size = 1;
    Color color;
};

struct RenderScene {
    std::vector<RenderCamera> cameras;
    std::vector<DrawItem> items;
    DirectionalLight light;
    Color ambient{0.35f, 0.38f, 0.42f, 1};
    Fog fog;
    Sky sky;
    std::vector<Particle> particles;
    std::vector<Strip> strips;
};

struct RenderQuality {
    bool shadows = true;
    int shadowMapSize = 2048;
    float shadowDistance = 80;  // metres from the camera that get shadows
    int msaaSamples = 4;        // 0 = off
    float drawDistanceScale = 1;  // scales far plane, layer cull distances and far mesh levels
    float resolutionScale = 1;    // of the window's size the 3D picture is drawn at (without
                                  // multisampling), then stretched to the window
    bool trilinear = true;        // textures blend two mip levels (else they read the nearer one:
                                  // about half a software rasteriser's texture work)

    // Settings levels 0 (fastest) .. 5 (best); out-of-range levels are clamped. Multisampling
    // costs a software rasteriser twice to three times the frame (shadows far less), so it
    // starts at level 4; the lowest levels also shade fewer pixels and filter textures bilinearly.
    static RenderQuality level(int level) {
        static constexpr RenderQuality kLevels[6] = {
            {false, 1024, 40, 0, 0.4f, 0.6f, false}, {false, 1024, 50, 0, 0.6f, 0.75f, false},
            {false, 1024, 60, 0, 0.75f, 1, true},    {true, 1024, 50, 0, 0.85f, 1, true},
            {true, 2048, 70, 2, 0.95f, 1, true},     {true, 2048, 80, 4, 1.0f, 1, true}};
        return kLevels[std::clamp(level, 0, 5)];
    }
};

struct RenderStats {
    int drawCalls = 0;
    int itemsDrawn = 0;  // draw items that passed culling, summed over cameras
    long triangles = 0;  // of the meshes drawn for the cameras (not the shadows), instances counted
};

}  // namespace hv
