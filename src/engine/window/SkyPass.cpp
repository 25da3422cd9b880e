/*
 * Paints the sky in one or two draw calls: a three-vertex gradient first, then, if the hills have
 * any opacity, a ring of triangles blended over it. The constructor uploads the ring once, and
 * draw() varies only uniforms from frame to frame. Both draws test depth without writing it, so
 * opaque geometry must already be in the depth buffer.
 */
#include "engine/window/SkyPass.h"

#include <algorithm>
#include <cmath>

#include "engine/window/ShaderSources.h"

static_assert(sizeof(hv::Vec2) == 2 * sizeof(float), "corners are uploaded as packed floats");

namespace hv {

// Each column is two triangles, six corners, or 2160 in all. A column's right angle comes from the
// same expression as its neighbour's left one, so no cracks open between them; the last ends at a
// full turn.
std::vector<Vec2> SkyPass::hillCorners() {
    std::vector<Vec2> out;
    out.reserve(static_cast<size_t>(kColumns) * 6);
    for (int i = 0; i < kColumns; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / kColumns;
        float a1 = 2 * kPi * static_cast<float>(i + 1) / kColumns;
        out.insert(out.end(), {{a0, 0}, {a1, 0}, {a1, 1}, {a0, 0}, {a1, 1}, {a0, 1}});
    }
    return out;
}

SkyPass::SkyPass()
    : shader_("sky", std::string(shaders::kVersion) + shaders::kSkyVertex,
              std::string(shaders::kVersion) + shaders::kSkyFragment),
      hills_("sky hills", std::string(shaders::kVersion) + shaders::kSkyHillsVertex,
             std::string(shaders::kVersion) + shaders::kSkyHillsFragment) {
    glGenVertexArrays(1, &vao_);
    std::vector<Vec2> c = hillCorners();
    hillsCount_ = static_cast<GLsizei>(c.size());
    glGenVertexArrays(1, &hillsVao_);
    glGenBuffers(1, &hillsBuffer_);
    glBindVertexArray(hillsVao_);
    glBindBuffer(GL_ARRAY_BUFFER, hillsBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.size() * sizeof(Vec2)), c.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer along with this layout, so both can be unbound
    // afterwards.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

SkyPass::~SkyPass() {
    glDeleteBuffers(1, &hillsBuffer_);
    glDeleteVertexArrays(1, &hillsVao_);
    glDeleteVertexArrays(1, &vao_);
}

int SkyPass::draw(const RenderCamera& camera, float aspect, const Sky& sky) {
    float tanY = std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
    Vec3 horizon{sky.horizon.r, sky.horizon.g, sky.horizon.b};
    Color hills = sky.hills;
    hills.a = std::clamp(hills.a, 0.0f, 1.0f);
    shader_.use();
    shader_.set("uForward", camera.rotation.rotate(Vec3::forward()));
    shader_.set("uRight", camera.rotation.rotate(Vec3::right()));
    shader_.set("uUp", camera.rotation.rotate(Vec3::up()));
    // Half the view's extent at unit distance, across and up: a 90 degree field of view with
    // aspect 1.5 gives (1.5, 1).
    shader_.set("uTanHalfFov", Vec2{tanY * aspect, tanY});
    shader_.set("uTop", Vec3{sky.top.r, sky.top.g, sky.top.b});
    shader_.set("uHorizon", horizon);
    shader_.set("uHills", hills);
    // At the far plane: only where nothing was drawn.
    glEnable(GL_DEPTH_TEST);
    // Cleared depth equals that of the far plane, so GL_LESS would reject the sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // No attributes are set up in this vertex array; it is bound because a core profile cannot
    // draw without one.
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    int calls = 1;
    if (hills.a > 0) {
        hills_.use();
        // The view is placed at the origin, so the hills turn with the camera but never come
        // nearer as it moves.
        hills_.set("uViewRotation", Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
                                        Mat4::view({0, 0, 0}, camera.rotation));
        hills_.set("uHorizon", horizon);
        hills_.set("uHills", hills);
        // An elevation in degrees becomes a height at unit distance: 30 gives about 0.577, and
        // larger values are held there.
        hills_.set("uHillsHeight", std::tan(std::clamp(sky.hillsHeight, 0.0f, 30.0f) * kDeg2Rad));
        glEnable(GL_BLEND);
        // The last two factors leave the target's alpha as it was while the colours blend.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glBindVertexArray(hillsVao_);
        glDrawArrays(GL_TRIANGLES, 0, hillsCount_);
        glDisable(GL_BLEND);
        ++calls;
    }
    glBindVertexArray(0);
    // A depth mask left off would also stop the next depth clear from working.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return calls;
}

}  // namespace hv
