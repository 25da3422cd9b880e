/*
 * Moves and turns an object towards a point set by its target, in LateUpdate. One step factor,
 * from the smoothing and the frame's time, drives both position and rotation, and the look
 * direction is taken from the position just reached.
 */
#include "engine/animation/FollowTarget.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace hv {

HV_REGISTER(FollowTarget, Behaviour) {
    t.field("target", &FollowTarget::target)
        .field("offset", &FollowTarget::offset)
        .field("smoothing", &FollowTarget::smoothing)
        .field("followRotation", &FollowTarget::followRotation)
        .field("lookAtTarget", &FollowTarget::lookAtTarget);
}

void FollowTarget::LateUpdate() {
    GameObject* to = target.get();
    if (!to) return;
    const Transform& goal = to->transform();
    Transform& self = transform();
    const Vec3 goalPosition = goal.position();
    const Quat goalRotation = goal.rotation();

    Vec3 wanted = goalPosition + (followRotation ? goalRotation * offset : offset);
    // Exponential closing is the same whatever the frame rate.
    float step = smoothing > 0 ? 1.0f - std::exp(-smoothing * Time::deltaTime()) : 1.0f;
    // With smoothing 2 and a frame of 0.1 s the step is 1 - e^-0.2, so about 18% of the gap
    // closes.
    Vec3 position = lerp(self.position(), wanted, step);

    Quat rotation = self.rotation();
    if (lookAtTarget) {
        Vec3 towards = goalPosition - position;
        // Closer than about 1e-5 there is no usable direction, so the rotation is kept.
        if (towards.sqrLength() > 1e-10f) rotation = Quat::slerp(rotation, Quat::lookRotation(towards), step);
    } else if (followRotation) {
        rotation = Quat::slerp(rotation, goalRotation, step);
    }
    self.setPositionAndRotation(position, rotation.normalized());
}

}  // namespace hv
