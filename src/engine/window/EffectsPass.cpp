/*
 * Draws ground strips and particles by flattening them into floats, streaming those to a GL buffer
 * and issuing one draw call. Both draw methods clear and refill the shared vertices_, so its
 * contents matter only within a call. The order in which they push floats must match the attribute
 * layouts the constructor sets up. Blending stays on and depth writes stay off after a draw
 * returns, so whatever is drawn next has to set the state it needs. A current GL context is needed
 * from construction to destruction.
 */
#include "engine/window/EffectsPass.h"

#include "engine/window/ShaderSources.h"

namespace hv {

namespace {

std::string fogged(const char* stage) {
    // The version text leads because GLSL accepts no code ahead of #version, and the fog functions
    // must be declared before the stage that calls them.
    return std::string(shaders::kVersion) + shaders::kFogFunctions + stage;
}

// Points a vertex array at interleaved float attributes of the given sizes in buffer.
void layout(GLuint vao, GLuint buffer, std::initializer_list<GLint> sizes, bool perInstance) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLint stride = 0;
    // Sizes {3, 4} give a stride of 7 floats, or 28 bytes, with attribute 0 at byte 0 and
    // attribute 1 at byte 12.
    for (GLint s : sizes) stride += s;
    GLuint index = 0;
    std::size_t offset = 0;
    for (GLint s : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, s, GL_FLOAT, GL_FALSE, stride * static_cast<GLint>(sizeof(float)),
                              reinterpret_cast<void*>(offset * sizeof(float)));
        // Divisor 1 moves the attribute on once per instance, 0 once per vertex.
        glVertexAttribDivisor(index, perInstance ? 1 : 0);
        offset += static_cast<std::size_t>(s);
        ++index;
    }
    glBindVertexArray(0);
}

void blended() {
    glEnable(GL_BLEND);
    // Colour blends over; the target keeps its alpha so read-back pictures stay opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    // Solid things still hide these surfaces through the depth test, but the surfaces write no
    // depth and so cannot hide one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
}

}  // namespace

EffectsPass::EffectsPass()
    : stripShader_("strip", std::string(shaders::kVersion) + shaders::kStripVertex, fogged(shaders::kStripFragment)),
      particleShader_("particle", fogged(shaders::kParticleVertex),
                      std::string(shaders::kVersion) + shaders::kParticleFragment) {
    GLuint vaos[2], buffers[2];
    glGenVertexArrays(2, vaos);
    glGenBuffers(2, buffers);
    stripVao_ = vaos[0], particleVao_ = vaos[1], stripBuffer_ = buffers[0], particleBuffer_ = buffers[1];
    // Strips: position, then colour. Particles: position with size as the fourth float, then
    // colour, one set per instance.
    layout(stripVao_, stripBuffer_, {3, 4}, false);
    layout(particleVao_, particleBuffer_, {4, 4}, true);
}

EffectsPass::~EffectsPass() {
    GLuint vaos[2] = {stripVao_, particleVao_}, buffers[2] = {stripBuffer_, particleBuffer_};
    glDeleteVertexArrays(2, vaos);
    glDeleteBuffers(2, buffers);
}

int EffectsPass::drawStrips(const std::vector<Strip>& strips, const Mat4& viewProjection, Vec3 cameraPosition,
                            const Fog& fog) {
    vertices_.clear();
    for (const Strip& s : strips)
        for (std::size_t i = 1; i < s.points.size(); ++i) {
            // Each pair of neighbouring points becomes a quad of two triangles sharing the
            // diagonal from a.left to b.right. Three points give 12 vertices; a strip with fewer
            // than two points gives none.
            const StripPoint &a = s.points[i - 1], &b = s.points[i];
            auto put = [&](Vec3 p, float alpha) {
                vertices_.insert(vertices_.end(), {p.x, p.y, p.z, s.color.r, s.color.g, s.color.b, s.color.a * alpha});
            };
            put(a.left, a.alpha), put(a.right, a.alpha), put(b.right, b.alpha);
            put(a.left, a.alpha), put(b.right, b.alpha), put(b.left, b.alpha);
        }
    if (vertices_.empty()) return 0;
    stripShader_.use();
    stripShader_.set("uViewProjection", viewProjection);
    stripShader_.set("uCameraPosition", cameraPosition);
    shaders::setFog(stripShader_, fog);
    blended();
    // Lie on the ground without fighting it for depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the strips' depth towards the viewer, the first factor growing with the
    // slope of the surface.
    glPolygonOffset(-1, -2);
    glBindBuffer(GL_ARRAY_BUFFER, stripBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(stripVao_);
    // Seven floats make a vertex: three of position and four of colour.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 7));
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return 1;
}

int EffectsPass::drawParticles(const std::vector<Particle>& particles, const RenderCamera& camera,
                               const Mat4& viewProjection, const Fog& fog) {
    if (particles.empty()) return 0;
    vertices_.clear();
    for (const Particle& p : particles)
        vertices_.insert(vertices_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g,
                                           p.color.b, p.color.a});
    particleShader_.use();
    particleShader_.set("uViewProjection", viewProjection);
    particleShader_.set("uCameraPosition", camera.position);
    // The camera's own right and up axes in world space, the directions in which a particle must
    // spread to face it.
    particleShader_.set("uRight", camera.rotation.rotate(Vec3::right()));
    particleShader_.set("uUp", camera.rotation.rotate(Vec3::up()));
    shaders::setFog(particleShader_, fog);
    blended();
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(particleVao_);
    // Each particle is a fan of 8 vertices, or 6 triangles. Both attributes advance per instance,
    // so the vertex shader can tell the corners apart only by gl_VertexID.
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 8, static_cast<GLsizei>(particles.size()));
    glBindVertexArray(0);
    return 1;
}

}  // namespace hv
