/*
 * Keeps an unwrapped distance along a circuit by searching around the previous place, so laps can
 * be counted from the start.
 */
#include "kits/RouteProgress.h"

#include <algorithm>
#include <cmath>

#include "kits/WaypointCircuit.h"

namespace hv {

void RouteProgress::reset(const WaypointCircuit& route, Vec3 pos) {
    start_ = progress_ = route.closestDistance(pos);
    started_ = true;
}

void RouteProgress::update(const WaypointCircuit& route, Vec3 pos, float window) {
    if (!started_) {
        reset(route, pos);
        return;
    }
    progress_ = route.closestDistanceNear(pos, progress_, window);
}

int RouteProgress::laps(const WaypointCircuit& route) const {
    // Avoids dividing by zero; driving backwards from the start floors to -1, raised to 0.
    if (route.length() <= 0) return 0;
    return std::max(0, static_cast<int>(std::floor(travelled() / route.length())));
}

}  // namespace hv
