#include "engine/window/SkyPass.h"

#include <algorithm>
#include <cmath>

#include "engine/window/ShaderSources.h"

static_assert(sizeof(hv::Vec3) == 3 * sizeof(float), "corners are uploaded as packed floats");

namespace hv {

std::vector<Vec3> SkyPass::corners() {
    constexpr float kNadir = 0, kHorizon = 1, kRidge = 2, kZenith = 3;
    std::vector<Vec3> out;
    out.reserve(static_cast<size_t>(kColumns) * 12);
    for (int i = 0; i < kColumns; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / kColumns;
        float a1 = 2 * kPi * static_cast<float>(i + 1) / kColumns;
        // Below the horizon, then the hills up to the ridge, then the open sky.
        out.insert(out.end(), {{a0, kNadir, 1}, {a1, kHorizon, 1}, {a0, kHorizon, 1}});
        out.insert(out.end(), {{a0, kHorizon, 1}, {a1, kHorizon, 1}, {a1, kRidge, 1}});
        out.insert(out.end(), {{a0, kHorizon, 1}, {a1, kRidge, 1}, {a0, kRidge, 1}});
        out.insert(out.end(), {{a0, kRidge, 0}, {a1, kRidge, 0}, {a0, kZenith, 0}});
    }
    return out;
}

SkyPass::SkyPass()
    : shader_("sky", std::string(shaders::kVersion) + shaders::kSkyVertex,
              std::string(shaders::kVersion) + shaders::kSkyFragment) {
    std::vector<Vec3> c = corners();
    count_ = static_cast<GLsizei>(c.size());
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.size() * sizeof(Vec3)), c.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

SkyPass::~SkyPass() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

void SkyPass::draw(const RenderCamera& camera, float aspect, const Sky& sky) {
    shader_.use();
    shader_.set("uViewRotation", Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
                                     Mat4::view({0, 0, 0}, camera.rotation));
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
    glDrawArrays(GL_TRIANGLES, 0, count_);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

}  // namespace hv
