/*
 * Moves the clocks on for a new frame: 0.5 s at timeScale 2 adds 0.5 to realtime but about 0.667
 * to time.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace hv {

void TimeState::beginFrame(double realSeconds) {
    ++frameCount;
    realtime += realSeconds;
    unscaledDeltaTime = std::min(realSeconds, maximumDeltaTime);
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
}

}  // namespace hv
