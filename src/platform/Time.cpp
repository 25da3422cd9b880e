/*
 * beginFrame moves the clocks on by one frame, and the Time calls read them from the current
 * engine, narrowed to float.
 */
#include "platform/Time.h"

#include <algorithm>

#include "platform/Engine.h"

namespace hv {

void TimeState::beginFrame(double realSeconds) {
    ++frameCount;
    realtime += realSeconds;
    // Caps a long frame: with a maximum of 0.1, a 2 second stall adds 2 to realtime, but at
    // timeScale 0.5 only 0.05 to time.
    unscaledDeltaTime = std::min(realSeconds, maximumDeltaTime);
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
}

namespace {
const TimeState& ts() { return Engine::current().time(); }
}  // namespace

float Time::time() { return static_cast<float>(ts().time); }
// Inside a fixed step this answers the fixed step's length.
float Time::deltaTime() { return static_cast<float>(ts().inFixedStep ? ts().fixedDeltaTime : ts().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(ts().unscaledDeltaTime); }
float Time::fixedDeltaTime() { return static_cast<float>(ts().fixedDeltaTime); }
float Time::fixedTime() { return static_cast<float>(ts().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(ts().realtime); }
float Time::timeScale() { return static_cast<float>(ts().timeScale); }
void Time::setTimeScale(float scale) { Engine::current().time().timeScale = std::max(0.0f, scale); }
std::uint64_t Time::frameCount() { return ts().frameCount; }

}  // namespace hv
