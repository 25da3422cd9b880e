#pragma once
// How far something has come along a waypoint circuit: distance driven along the route (it keeps
// counting past the end of each lap) and whole laps completed since its start place.

#include "engine/core/Math.h"

namespace hv {

class WaypointCircuit;

class RouteProgress {
public:
    // Starts at the route place nearest to pos.
    void reset(const WaypointCircuit& route, Vec3 pos);
    // Follows pos along the route, looking at most `window` metres either way from the last place.
    void update(const WaypointCircuit& route, Vec3 pos, float window = 30);

    bool started() const { return started_; }
    // Unwrapped distance along the route (route distance of the start place plus what was driven).
    float distance() const { return progress_; }
    float travelled() const { return progress_ - start_; }
    // Whole laps completed since the start place (never below 0).
    int laps(const WaypointCircuit& route) const;

private:
    bool started_ = false;
    float start_ = 0, progress_ = 0;
};

}  // namespace hv
