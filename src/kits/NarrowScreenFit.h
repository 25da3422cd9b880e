#pragma once
// How a driving camera framed for a wide screen keeps its vehicle's share of the width on a
// narrower one (a phone held upright): the view widens, up to a limit, and the rest of the way
// the camera draws back. The car's and the bike's cameras frame by this one rule.

#include "engine/core/Math.h"

namespace hv {

class Camera;

struct NarrowScreenFit {
    float widen = 1;     // the tangent of half the view's angle grows by this
    float pullBack = 1;  // the eye's distance from what it frames grows by this

    // For a screen of `screenAspect` (width / height) and a view framed for `frameAspect` with a
    // field of view of `baseFov` degrees, opened at most to `fovLimit` degrees; nothing changes on
    // a screen at least as wide.
    static NarrowScreenFit of(float screenAspect, float frameAspect, float baseFov, float fovLimit);
    // As `of`, for the screen part `camera` draws on; nothing changes for a camera that keeps its
    // own width when drawn (Camera.minAspect), which would widen it twice.
    static NarrowScreenFit forCamera(const Camera* camera, float frameAspect, float baseFov, float fovLimit);

    // A field of view of `fov` degrees, widened.
    float widened(float fov) const;
    // An eye `dist` metres from its subject, drawn back: `near` metres of that (from the subject's
    // middle to its face nearest the eye, which is what fills the width) stay as they are.
    float drawnBack(float dist, float near) const;
};

}  // namespace hv
