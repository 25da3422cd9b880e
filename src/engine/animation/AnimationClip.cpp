/*
 * Samples keyframe curves and turns played seconds into a time within the clip. Both samplers
 * answer a track without keys themselves, because spanAt needs at least one, and otherwise blend
 * the two keys it returns.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// The keys around t: {a, b, u} with the value at t = a + (b - a) * u.
struct Span {
    const AnimationClip::Key* a;
    const AnimationClip::Key* b;
    float u;
};

Span spanAt(const AnimationClip::Track& track, float t) {
    const auto& keys = track.keys;
    // The first key later than t, so a.time <= t < b.time and the division below is never by zero,
    // even where keys share a time. Keys at 1 and 3 with t = 1.5 give u = 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const AnimationClip::Key& k) { return time < k.time; });
    if (next == keys.begin()) return {&keys.front(), &keys.front(), 0};
    if (next == keys.end()) return {&keys.back(), &keys.back(), 0};
    const auto& b = *next;
    const auto& a = *(next - 1);
    return {&a, &b, (t - a.time) / (b.time - a.time)};
}

}  // namespace

Vec3 AnimationClip::sampleVector(const Track& track, float t) {
    if (track.keys.empty()) return {};
    Span s = spanAt(track, t);
    return lerp(s.a->value, s.b->value, s.u);
}

Quat AnimationClip::sampleRotation(const Track& track, float t) {
    if (track.keys.empty()) return Quat::identity();
    Span s = spanAt(track, t);
    return Quat::slerp(s.a->rotation, s.b->rotation, s.u).normalized();
}

float AnimationClip::positionAt(double played) const {
    if (length <= 0) return 0;
    if (!loop) return static_cast<float>(std::min<double>(played, length));
    // 2.5 seconds played in a clip of 2 give 0.5; exactly 2 give 0, the start again.
    return static_cast<float>(std::fmod(played, static_cast<double>(length)));
}

}  // namespace hv
