#pragma once
// Blended, unlit extras: ground strips such as skid marks, and camera-facing particles.

#include <vector>

#include "engine/window/RenderScene.h"
#include "engine/window/Shader.h"

namespace hv {

class EffectsPass {
public:
    EffectsPass();
    ~EffectsPass();
    EffectsPass(const EffectsPass&) = delete;
    EffectsPass& operator=(const EffectsPass&) = delete;

    // Each returns the number of draw calls (0 or 1).
    int drawStrips(const std::vector<Strip>& strips, const Mat4& viewProjection, Vec3 cameraPosition, const Fog& fog);
    int drawParticles(const std::vector<Particle>& particles, const RenderCamera& camera, const Mat4& viewProjection,
                      const Fog& fog);

private:
    Shader stripShader_, particleShader_;
    GLuint stripVao_ = 0, stripBuffer_ = 0, particleVao_ = 0, particleBuffer_ = 0;
    std::vector<float> vertices_;
};

}  // namespace hv
