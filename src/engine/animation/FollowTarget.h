#pragma once
// Keeps its object at an offset from a target object, after every frame's updates: the offset in
// the target's frame (taking on the target's rotation too) or in world axes, reached at once or
// smoothly, optionally turned to look at the target. Without a target it stays where it is.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace hv {

class FollowTarget : public Behaviour {
    HV_TYPE(FollowTarget)
public:
    Handle<GameObject> target;
    Vec3 offset;
    // 0: on the offset every frame; otherwise how quickly position and rotation close in, per
    // second (the gap shrinks by a factor e each 1/smoothing seconds of game time).
    float smoothing = 0;
    // True: the offset is in the target's frame (its rotation, not its scale) and the object
    // turns with the target. False: the offset is in world axes and the rotation is left alone.
    bool followRotation = false;
    // Turns the object to face the target (instead of taking on the target's rotation).
    bool lookAtTarget = false;

    void LateUpdate() override;
};

}  // namespace hv
