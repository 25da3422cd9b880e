#include "kits/NarrowScreenFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace hv {

namespace {
constexpr float kWidestFov = 170;  // degrees: a perspective view cannot open further
}  // namespace

NarrowScreenFit NarrowScreenFit::of(float aspect, float frameAspect, float baseFov, float fovLimit) {
    NarrowScreenFit fit;
    if (aspect <= 0 || frameAspect <= 0 || aspect >= frameAspect) return fit;
    // The vehicle's share of the width goes with 1 / (distance * tan(half the view's width)); on
    // this screen that tangent is smaller by `narrow` at the same field of view.
    float narrow = frameAspect / aspect;
    float base = baseFov > 0 ? baseFov : 60;
    float limit = std::clamp(fovLimit, base, kWidestFov);
    float room = std::tan(limit * kDeg2Rad * 0.5f) / std::tan(base * kDeg2Rad * 0.5f);
    fit.widen = std::clamp(narrow, 1.0f, room);
    fit.pullBack = narrow / fit.widen;
    return fit;
}

NarrowScreenFit NarrowScreenFit::forCamera(const Camera* camera, float frameAspect, float baseFov, float fovLimit) {
    if (camera && camera->minAspect > 0) return {};
    Vec2 screen = Engine::current().input().screenSize();
    float w = screen.x * (camera ? camera->rect.z : 1), h = screen.y * (camera ? camera->rect.w : 1);
    return of(h > 0 ? w / h : 0, frameAspect, baseFov, fovLimit);
}

float NarrowScreenFit::widened(float fov) const {
    float half = std::atan(std::tan(fov * kDeg2Rad * 0.5f) * widen);
    return std::min(kWidestFov, 2 * half / kDeg2Rad);
}

float NarrowScreenFit::drawnBack(float dist, float near) const {
    if (pullBack <= 1) return dist;
    float kept = std::clamp(near, 0.0f, dist * 0.9f);
    return kept + (dist - kept) * pullBack;
}

}  // namespace hv
