/*
 * Fits an orthographic light box around a stretch of the camera's view and supplies the depth
 * texture that box is rendered into. Each frame fit() comes first: it makes the target through
 * allocate() and works out the matrix and texel size. begin() then binds and clears that target
 * for the casters to be drawn. The accessors hand the results to whatever samples the map.
 */
#include "engine/window/ShadowMap.h"

#include <string>

#include "engine/services/EngineError.h"

namespace hv {

namespace {
// Casters this far beyond the shadowed region towards the light still throw shadows into it.
constexpr float kCasterReach = 150;
}  // namespace

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &texture_);
}

// Reuses the same texture and framebuffer names when the size changes, so only the storage is
// replaced.
void ShadowMap::allocate(int size) {
    if (size == size_) return;
    if (!texture_) glGenTextures(1, &texture_);
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    size_ = size;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison, 1 where the reference is at or nearer
    // than the stored depth, and linear filtering blends those results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is no colour attachment, so drawing and reading colour are switched off for this
    // framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) throw EngineError("shadow map: size " + std::to_string(size) + " is not supported");
}

void ShadowMap::fit(const RenderCamera& camera, float aspect, Vec3 lightDirection, float distance, int size) {
    allocate(size);
    Vec3 dir = lightDirection.normalized();
    if (dir.sqrLength() == 0) dir = {0, -1, 0};
    // Smallest sphere around the view cone up to `distance`, its centre kept inside the cone.
    float tanY = std::tan(camera.fieldOfView * kDeg2Rad * 0.5f), tanX = tanY * aspect;
    float k = tanX * tanX + tanY * tanY;
    // The centre lies equally far from the camera and the far corners. With distance 60 and k =
    // 2/3 both along and radius are 50; from k = 1 upwards the centre stays at the far end and the
    // corners set the radius.
    float along = std::min(distance * (1 + k) * 0.5f, distance);
    float radius = std::max(along, std::sqrt((distance - along) * (distance - along) + distance * distance * k));
    Vec3 centre = camera.position + camera.rotation.rotate(Vec3::forward()) * along;

    // A light close to vertical is nearly parallel to up, which would leave the rotation
    // undefined, so forward takes its place.
    Quat rot = Quat::lookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up());
    texelWorld_ = 2 * radius / static_cast<float>(size);
    // Snapping happens in the light's own axes, where texels line up with x and y: with 0.05 per
    // texel, 1.23 becomes 1.20.
    Vec3 local = rot.conjugate().rotate(centre);
    local.x = std::floor(local.x / texelWorld_) * texelWorld_;
    local.y = std::floor(local.y / texelWorld_) * texelWorld_;
    centre = rot.rotate(local);

    // The eye sits this far behind the centre. A radius of 50 gives 200, and a far plane at 250
    // that just reaches the sphere's far side.
    float back = radius + kCasterReach;
    viewProjection_ = Mat4::ortho(-radius, radius, -radius, radius, 0, back + radius) *
                      Mat4::view(centre - dir * back, rot);
}

void ShadowMap::begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // Both the scissor test and the depth mask apply to glClear, so state left by another pass
    // could keep old depths in the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace hv
