#pragma once
// The ways the autopilot knows through a world: the centre lines of the scene's roads and trails
// (RoadBuilder), joined where they meet. A leg from a place to a target follows the road both lie
// on, in the right-hand lane of a road of two lanes or more; from off the roads, or to a target no
// road reaches, it is a straight line over open ground.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "kits/world/PathCurve.h"

class RouteGraph {
public:
    // Collects the centre lines of every RoadBuilder in the world, in world space.
    void build(const hv::World& world);
    bool empty() const { return roads_.empty(); }
    int roadCount() const { return static_cast<int>(roads_.size()); }

    // The point to aim at next, going from `from` to `to` with `lookAhead` metres of sight.
    hv::Vec3 aimPoint(hv::Vec3 from, hv::Vec3 to, float lookAhead) const;

private:
    struct Road {
        hv::PathCurve curve;
        float halfWidth = 0;
        int lanes = 1;
    };
    std::vector<Road> roads_;
};
