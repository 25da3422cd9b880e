#include "engine/window/SkyPass.h"

#include <algorithm>
#include <cmath>

#include "engine/window/ShaderSources.h"

namespace hv {

SkyPass::SkyPass()
    : shader_("sky", std::string(shaders::kVersion) + shaders::kSkyVertex,
              std::string(shaders::kVersion) + shaders::kSkyFragment) {
    glGenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() { glDeleteVertexArrays(1, &vao_); }

void SkyPass::draw(const RenderCamera& camera, float aspect, const Sky& sky) {
    float tanY = std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
    shader_.use();
    shader_.set("uForward", camera.rotation.rotate(Vec3::forward()));
    shader_.set("uRight", camera.rotation.rotate(Vec3::right()));
    shader_.set("uUp", camera.rotation.rotate(Vec3::up()));
    shader_.set("uTanHalfFov", Vec2{tanY * aspect, tanY});
    shader_.set("uTop", Vec3{sky.top.r, sky.top.g, sky.top.b});
    shader_.set("uHorizon", Vec3{sky.horizon.r, sky.horizon.g, sky.horizon.b});
    shader_.set("uHills", sky.hills);
    shader_.set("uHillsHeight", std::tan(std::clamp(sky.hillsHeight, 0.0f, 30.0f) * kDeg2Rad));
    // At the far plane: only where nothing was drawn.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

}  // namespace hv
